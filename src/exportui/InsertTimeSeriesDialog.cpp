/*
 * Asks for an interval, a start, an end and a suffix, and turns them into one text of timecodes.
 * displayDialog is the usual way in: it sets the times, runs the dialog modally and returns what
 * dismiss left in mResult. Pressing Insert makes dismiss call generateTimes, which reads the
 * controls and leaves the arithmetic to TimeSeries. The two time fields report their validity by
 * signal, and Insert is enabled only while both are valid.
 */
#include "exportui/InsertTimeSeriesDialog.h"

#include "controls/CP_PushButton.h"
#include "controls/DialogControls.h"
#include "controls/DialogUtilities.h"
#include "controls/ZDK_Controls.h"
#include "editing/ZanTextArea.h"
#include "editing/ZanTextField.h"
#include "exportui/TimeSeries.h"
#include "timecode/ui/TimeCodeField.h"
#include "timecode/ui/TimeCodeFieldHelp.h"

#include <QComboBox>

#include <limits>

using namespace DialogControls;

InsertTimeSeriesDialog::InsertTimeSeriesDialog(QWidget* parent) : QDialog(parent)
{
    shapeWindow(this, QStringLiteral("Insert Timecode Series"), 524, 317, false);
    label(this, QStringLiteral("StaticText1"), QStringLiteral("Insert a timecode every"),
          QRect(20, 20, 180, 20), Align::Right);
    mIntervalField = new ZanTextField(this);
    mIntervalField->setObjectName(QStringLiteral("IntervalField"));
    mIntervalField->setGeometry(212, 19, 60, 22);
    mIntervalField->setText(QStringLiteral("10"));
    mIntervalPopup = new QComboBox(this);
    mIntervalPopup->setObjectName(QStringLiteral("IntervalPopup"));
    mIntervalPopup->setGeometry(284, 20, 120, 20);
    // The row number is passed to TimeSeries::interval as the unit, so the order must stay frames
    // 0, seconds 1, minutes 2. Row 1 together with the field's 10 gives a default of every ten
    // seconds.
    mIntervalPopup->addItems(
        {QStringLiteral("frames"), QStringLiteral("seconds"), QStringLiteral("minutes")});
    mIntervalPopup->setCurrentIndex(1);
    label(this, QStringLiteral("StaticText2"), QStringLiteral("starting at"), QRect(20, 52, 180, 20),
          Align::Right);
    mStartField = new TimeCodeField(this);
    mStartField->setObjectName(QStringLiteral("StartField"));
    mStartField->setGeometry(212, 51, 120, 22);
    auto* help = new TimeCodeFieldHelp(this);
    help->setObjectName(QStringLiteral("TimeCodeFieldHelp1"));
    help->setGeometry(338, 54, 16, 16);
    label(this, QStringLiteral("StaticText3"), QStringLiteral("and ending at"), QRect(20, 84, 180, 20),
          Align::Right);
    mEndTimeField = new TimeCodeField(this);
    mEndTimeField->setObjectName(QStringLiteral("EndTimeField"));
    mEndTimeField->setGeometry(212, 83, 120, 22);
    label(this, QStringLiteral("StaticText5"), QStringLiteral("After each timecode, insert"),
          QRect(20, 116, 180, 20), Align::Right);
    mSuffixPopupMenu = new QComboBox(this);
    mSuffixPopupMenu->setObjectName(QStringLiteral("SuffixPopupMenu"));
    mSuffixPopupMenu->setGeometry(212, 116, 192, 20);
    // getSuffix and the signal handler below rely on these positions; row 2 is the one that uses
    // the text area.
    mSuffixPopupMenu->addItems({QStringLiteral("one line break"), QStringLiteral("two line breaks"),
                                QStringLiteral("the text below")});
    mSuffixEditField = new ZanTextArea(this);
    mSuffixEditField->setObjectName(QStringLiteral("SuffixEditField"));
    mSuffixEditField->setGeometry(212, 146, 292, 76);
    // Matches the initial row 0, since the handler that enables the area runs only on a change of
    // row.
    mSuffixEditField->setEnabled(false);
    mSuffixEditField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mSuffixEditField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    label(this, QStringLiteral("Label1"), QStringLiteral("This action is undoable."),
          QRect(212, 230, 292, 20));
    mCancelButton =
        button(this, QStringLiteral("CancelButton"), QStringLiteral("Cancel"), QRect(344, 277, 80, 20));
    mInsertButton =
        button(this, QStringLiteral("InsertButton"), QStringLiteral("Insert"), QRect(424 + 0, 277, 80, 20));
    mInsertButton->setDefault(true);
    ZDK_Controls::swap(mCancelButton, mInsertButton);

    setTabOrder(mIntervalField, mIntervalPopup);
    setTabOrder(mIntervalPopup, mStartField);
    setTabOrder(mStartField, mEndTimeField);
    setTabOrder(mEndTimeField, mInsertButton);
    setTabOrder(mInsertButton, mCancelButton);
    setTabOrder(mCancelButton, mSuffixEditField);
    setTabOrder(mSuffixEditField, mSuffixPopupMenu);

    connect(mStartField, &TimeCodeField::ValidationStatus, this, [this](bool valid) {
        mStartTimeValid = valid;
        checkValidTimes();
    });
    connect(mEndTimeField, &TimeCodeField::ValidationStatus, this, [this](bool valid) {
        mEndTimeValid = valid;
        checkValidTimes();
    });
    connect(mSuffixPopupMenu, &QComboBox::currentIndexChanged, this,
            [this](int row) { mSuffixEditField->setEnabled(row == 2); });
    connect(mInsertButton, &QPushButton::clicked, this, [this] { dismiss(true); });
    connect(mCancelButton, &QPushButton::clicked, this, [this] { dismiss(false); });
}

// The text is copied out before the dialog is destroyed on return. An empty result can mean more
// than Cancel, so callers should simply insert nothing.
QString InsertTimeSeriesDialog::displayDialog(const TimeCodeFormatter& formatter, const TimeCode& startTime,
                                              const TimeCode& endTime)
{
    auto dialog = std::make_unique<InsertTimeSeriesDialog>();
    dialog->setTimes(formatter, startTime, endTime);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->exec();
    const QString result = dialog->getResult();
    dialog->close();
    return result;
}

// Keeps a clone of the formatter, because generateTimes needs its rate and format after the user
// has finished editing. Call this before the dialog runs; otherwise the default rate applies.
void InsertTimeSeriesDialog::setTimes(const TimeCodeFormatter& formatter, const TimeCode& startTime,
                                      const TimeCode& endTime)
{
    mFormatter = formatter.clone();
    mStartField->setFormatter(formatter);
    mStartField->setTime(startTime);
    mEndTimeField->setFormatter(formatter);
    mEndTimeField->setTime(endTime);
}

// Both flags start true, so Insert stays enabled until a field reports an invalid time. Only the
// fields' own validity counts here: a start after the end passes and yields an empty run.
void InsertTimeSeriesDialog::checkValidTimes()
{
    mInsertButton->setEnabled(mStartTimeValid && mEndTimeValid);
}

void InsertTimeSeriesDialog::dismiss(bool accepted)
{
    // Generated while the dialog is still showing, because generateTimes may ask for confirmation.
    // If the user declines, the result is empty but the dialog still closes as accepted.
    mResult = accepted ? generateTimes() : QString();
    hide();
    done(accepted ? Accepted : Rejected);
}

QString InsertTimeSeriesDialog::getSuffix() const
{
    switch (mSuffixPopupMenu->currentIndex()) {
    case 0:
        return QStringLiteral("\n");
    case 1:
        return QStringLiteral("\n\n");
    default:
        return mSuffixEditField->toPlainText();
    }
}

// With 10 seconds, a start of zero and an end 35 seconds later, the times are 0, 10, 20 and 30
// seconds; the end itself appears only when a step lands on it. The suffix follows each time,
// including the last.
QString InsertTimeSeriesDialog::generateTimes()
{
    // A fraction is cut off, so 2.7 counts as 2, while 0.5 and text that is no number become 0 and
    // insert nothing.
    const qint64 count = TimeSeries::wholeNumber(mIntervalField->text());
    if (count < 1)
        return QString();
    const TimeCode step = TimeSeries::interval(mFormatter.rate(), count, mIntervalPopup->currentIndex());
    const QString suffix = getSuffix();
    const TimeCode start = mStartField->getTime();
    const TimeCode end = mEndTimeField->getTime();
    bool truncated = false;
    // The first run stops at the confirmation limit, so a tiny interval over a long span costs
    // little before the user has agreed. The flag is set only if a further time would have fitted,
    // so a run of exactly the limit goes through unasked.
    std::vector<TimeCode> times = TimeSeries::run(start, end, step, TimeSeries::kConfirmAbove, &truncated);
    if (truncated) {
        // Inserting a very long run blocks the window and swamps the transcript: ask first.
        if (!DialogUtilities::dlgConfirmAction(QStringLiteral("Insert"),
                                               QStringLiteral("This inserts more than ") +
                                                   QString::number(TimeSeries::kConfirmAbove) +
                                                   QStringLiteral(" timecodes."),
                                               QStringLiteral("Do you want to insert all of them?")))
            return QString();
        // Starts over from the beginning, as the first list holds only the times up to the limit.
        times = TimeSeries::run(start, end, step, std::numeric_limits<qsizetype>::max());
    }
    QString result;
    for (const TimeCode& time : times)
        result += mFormatter.format(time) + suffix;
    return result;
}
