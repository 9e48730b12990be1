/*
 * Lays out a small modal form by hand and turns its amount and direction into one call to
 * TimecodeRewriter::adjustField. The static adjustTimesInField makes the dialog, hands it the
 * target field, the style and the formatter, and runs it. Both buttons and reject() end in
 * dismiss, which does the rewriting before it closes the dialog. Target and formatter have to be
 * set before the dialog runs: without a field or a style, dismiss(true) closes and changes
 * nothing.
 */
#include "window/AdjustTimesDialog.h"

#include "controls/CP_PushButton.h"
#include "controls/DialogControls.h"
#include "controls/ModalRun.h"
#include "controls/ZDK_Controls.h"
#include "editing/TranscriptField.h"
#include "timecode/ui/TimeCodeField.h"
#include "timecode/ui/TimeCodeFieldHelp.h"
#include "window/TimecodeRewriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <memory>

using namespace DialogControls;

AdjustTimesDialog::AdjustTimesDialog(QWidget* parent) : QDialog(parent)
{
    shapeWindow(this, QStringLiteral("Adjust Timecodes"), 480, 223, false);
    mAddSubtractPopupMenu = new QComboBox(this);
    mAddSubtractPopupMenu->setObjectName(QStringLiteral("AddSubtractPopupMenu"));
    mAddSubtractPopupMenu->setGeometry(20, 16, 110, 20);
    // The order matters: getAdjustmentTime recognises "Subtract" by its index 1, not by its text.
    mAddSubtractPopupMenu->addItems({QStringLiteral("Add"), QStringLiteral("Subtract")});
    mAddSubtractPopupMenu->setCurrentIndex(0);
    mAdjustField = new TimeCodeField(this);
    mAdjustField->setObjectName(QStringLiteral("AdjustField"));
    mAdjustField->setGeometry(142, 14, 120, 22);
    auto* help = new TimeCodeFieldHelp(this);
    help->setObjectName(QStringLiteral("TimeCodeFieldHelp1"));
    help->setGeometry(268, 17, 16, 16);
    label(this, QStringLiteral("Label1"), QStringLiteral("to each timecode."), QRect(304, 14, 144, 20));
    QLabel* note = label(this, QStringLiteral("StaticText1"),
                         QStringLiteral("Enter an adjustment amount. This action is undoable."),
                         QRect(142, 48, 318, 39), Align::Left, Font::Small);
    note->setWordWrap(true);
    mSelectionOnly = check(this, QStringLiteral("SelectionOnly"), QStringLiteral("Adjust Selection Only"),
                           QRect(142, 89, 208, 20));
    QLabel* scope = label(this, QStringLiteral("StaticText3"),
                          QStringLiteral("Normally all timecodes in the document will be adjusted. Check "
                                         "this box to adjust only those timecodes within the current "
                                         "selection."),
                          QRect(142, 121, 318, 46), Align::Left, Font::Small);
    scope->setWordWrap(true);
    mCancelButton =
        button(this, QStringLiteral("CancelButton"), QStringLiteral("Cancel"), QRect(288, 183, 80, 20));
    mAdjustButton =
        button(this, QStringLiteral("AdjustButton"), QStringLiteral("Adjust"), QRect(380, 183, 80, 20));
    mAdjustButton->setDefault(true);
    mAdjustButton->setEnabled(true);
    ZDK_Controls::swap(mAdjustButton, mCancelButton);

    // Adjust starts enabled and then follows the field's reports, so it cannot be clicked while
    // the last reported amount is invalid.
    connect(mAdjustField, &TimeCodeField::ValidationStatus, this,
            [this](bool valid) { mAdjustButton->setEnabled(valid); });
    connect(mAdjustButton, &QPushButton::clicked, this, [this] { dismiss(true); });
    connect(mCancelButton, &QPushButton::clicked, this, [this] { dismiss(false); });
}

void AdjustTimesDialog::adjustTimesInField(TranscriptField& field, const TranscriptWindowInterface& style,
                                           const TimeCodeFormatter& formatter)
{
    // The dialog has two possible owners, this pointer and its Qt parent, which deletes its
    // children. The result of execSurvivingParent decides whether the dialog may still be touched
    // afterwards.
    auto dialog = std::make_unique<AdjustTimesDialog>(field.window());
    // The dialog keeps bare pointers to both, so they have to stay alive until it ends; this call
    // waits for that.
    dialog->setTarget(&field, &style);
    dialog->setFormatter(formatter);
    // The amount field has the focus with its text selected, so that typing replaces it.
    dialog->adjustField()->setFocus();
    dialog->adjustField()->selectAll();
    dialog->setWindowModality(Qt::ApplicationModal);
    // The dialog is a child of the document window; should that window go while the dialog is up,
    // it takes the dialog with it and nothing more is done here.
    if (ModalRun::execSurvivingParent(dialog))
        dialog->close();
}

void AdjustTimesDialog::setFormatter(const TimeCodeFormatter& formatter)
{
    // The clone supplies the rate that dismiss passes to the rewriter. The field gets the same
    // formatter, so the amount is entered in the terms in which it is applied.
    mFormatter = formatter.clone();
    mAdjustField->setFormatter(formatter);
}

TimeCode AdjustTimesDialog::getAdjustmentTime()
{
    TimeCode amount = mAdjustField->getTime();
    // The sign is flipped, not set: five seconds become minus five, and an amount already negative
    // would become positive.
    if (mAddSubtractPopupMenu->currentIndex() == 1)
        amount.toggleNegative();
    return amount;
}

void AdjustTimesDialog::dismiss(bool adjust)
{
    // The rewriting comes before done() ends the modal run, so the timecodes have moved by the
    // time adjustTimesInField returns.
    if (adjust && mField != nullptr && mStyle != nullptr) {
        const TimeCode amount = getAdjustmentTime();
        TimecodeRewriter::adjustField(*mField, amount, mFormatter.rate(), *mStyle,
                                      mSelectionOnly->isChecked());
    }
    hide();
    done(adjust ? Accepted : Rejected);
}
