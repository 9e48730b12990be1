#pragma once

#include "timecode/TimeCode.h"
#include "timecode/TimeCodeFormatter.h"

#include <QDialog>

class CP_PushButton;
class QComboBox;
class TimeCodeField;
class ZanTextArea;
class ZanTextField;

// "Insert Timecode Series": a run of timecodes at a fixed interval from a start to an end time,
// each followed by one or two line breaks or a text the user types, handed back as one text for
// the transcript window to insert as one undoable step.
class InsertTimeSeriesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit InsertTimeSeriesDialog(QWidget* parent = nullptr);

    // Runs the dialog for the window's formatter and the media's start and end; the text to insert,
    // empty after Cancel.
    static QString displayDialog(const TimeCodeFormatter& formatter, const TimeCode& startTime,
                                 const TimeCode& endTime);

    void setTimes(const TimeCodeFormatter& formatter, const TimeCode& startTime, const TimeCode& endTime);
    QString getResult() const { return mResult; }
    void dismiss(bool accepted);
    // The run; empty for an interval below 1, a start after the end, or a large run the user declined.
    QString generateTimes();

    ZanTextField* intervalField() const { return mIntervalField; }
    QComboBox* intervalPopup() const { return mIntervalPopup; }
    TimeCodeField* startField() const { return mStartField; }
    TimeCodeField* endTimeField() const { return mEndTimeField; }
    QComboBox* suffixPopup() const { return mSuffixPopupMenu; }
    ZanTextArea* suffixEditField() const { return mSuffixEditField; }
    CP_PushButton* insertButton() const { return mInsertButton; }
    CP_PushButton* cancelButton() const { return mCancelButton; }

    void reject() override { dismiss(false); }

private:
    QString getSuffix() const;
    void checkValidTimes();

    TimeCodeFormatter mFormatter{TimeCode::kDefaultRate, false};
    QString mResult;
    bool mStartTimeValid = true;
    bool mEndTimeValid = true;

    ZanTextField* mIntervalField = nullptr;
    QComboBox* mIntervalPopup = nullptr;
    TimeCodeField* mStartField = nullptr;
    TimeCodeField* mEndTimeField = nullptr;
    QComboBox* mSuffixPopupMenu = nullptr;
    ZanTextArea* mSuffixEditField = nullptr;
    CP_PushButton* mInsertButton = nullptr;
    CP_PushButton* mCancelButton = nullptr;
};
