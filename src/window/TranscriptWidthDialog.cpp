/*
 * Builds the sheet for the transcript's width and turns its closing into a result. The caller
 * hands in a DialogResult with setResult() and the present width with setTranscriptWidth(). Both
 * buttons and reject() end in dismiss(), which fills that shared result before it closes the
 * sheet, so the caller can read it as soon as the sheet is gone.
 */
#include "window/TranscriptWidthDialog.h"

#include "controls/CP_PushButton.h"
#include "controls/DialogControls.h"
#include "controls/DialogResult.h"
#include "editing/ZanTextField.h"

#include <QLabel>
#include <QLocale>

#include <cmath>

using namespace DialogControls;

TranscriptWidthDialog::TranscriptWidthDialog(QWidget* parent) : TranscriptWidthDialogInterface(parent)
{
    shapeWindow(this, QStringLiteral("Set Transcript Width"), 450, 174, false);
    label(this, QStringLiteral("StaticText1"), QStringLiteral("Transcript Width:"), QRect(20, 14, 140, 20));
    mTranscriptWidthField = new ZanTextField(this);
    mTranscriptWidthField->setObjectName(QStringLiteral("TranscriptWidthField"));
    mTranscriptWidthField->setGeometry(166, 13, 80, 22);
    label(this, QStringLiteral("StaticText2"), QStringLiteral("pixels"), QRect(258, 14, 100, 20));
    QLabel* note = label(this, QStringLiteral("StaticText3"),
                         QStringLiteral("Set the width of the transcript edit field to a specific value. For "
                                        "example, if you plan to export subtitles, you can set the width "
                                        "(along with the font) to preview subtitle appearance."),
                         QRect(166, 46, 264, 76), Align::Left, Font::Small);
    note->setWordWrap(true);
    mCancelButton =
        button(this, QStringLiteral("CancelButton"), QStringLiteral("Cancel"), QRect(282, 134, 68, 20));
    mOKButton = button(this, QStringLiteral("OKButton"), QStringLiteral("OK"), QRect(362, 134, 68, 20));
    mOKButton->setDefault(true);
    // Tab goes from the field to Cancel and then to OK, the buttons' order from left to right.
    setTabOrder(mTranscriptWidthField, mCancelButton);
    setTabOrder(mCancelButton, mOKButton);
    connect(mOKButton, &QPushButton::clicked, this, [this] { dismiss(true); });
    connect(mCancelButton, &QPushButton::clicked, this, [this] { dismiss(false); });
}

void TranscriptWidthDialog::registerWindow()
{
    // The factory hands the sheet out as its interface, so code that opens it does not need this
    // class.
    DialogFactory<TranscriptWidthDialogInterface>::make.install(
        [](QWidget* parent) { return std::make_unique<TranscriptWidthDialog>(parent); });
}

void TranscriptWidthDialog::setTranscriptWidth(qint64 width)
{
    mTranscriptWidthField->setText(QString::number(width));
    // With the whole number selected, the first key typed replaces it.
    mTranscriptWidthField->selectAll();
    mTranscriptWidthField->setFocus();
}

void TranscriptWidthDialog::setResult(std::shared_ptr<DialogResult> result)
{
    mResult = std::move(result);
}

void TranscriptWidthDialog::dismiss(bool ok)
{
    // Without a result to fill, the sheet still closes.
    if (mResult) {
        if (ok) {
            mResult->setCommandID(DialogResult::CommandOK);
            const QString text = mTranscriptWidthField->text().trimmed();
            bool read = false;
            // The system's number format is tried first, so a decimal comma is read where it is
            // customary. Text it rejects gets a second try in the C format, with a decimal point.
            double width = QLocale::system().toDouble(text, &read);
            if (!read)
                width = text.toDouble(&read);
            // "inf" and "nan" read as numbers, but no width can be made of them.
            if (!read || !std::isfinite(width))
                width = 0.0;
            mResult->mParams.insert(QStringLiteral("width"), width);
        } else {
            // No "width" is entered here, so a reader must look at the command before the
            // parameter.
            mResult->setCommandID(DialogResult::CommandCancel);
        }
    }
    hide();
    // Called directly instead of through reject(), which would lead back into this method.
    done(ok ? Accepted : Rejected);
}
