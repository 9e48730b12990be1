#pragma once

#include "core/FileUtilities.h"
#include "timecode/TimeCode.h"
#include "timecode/TimeCodeFormatter.h"

#include <QDialog>

#include <vector>

class CP_PushButton;
class QComboBox;
class QLabel;
class QRadioButton;
class TimeSeriesWindow;
class ZanTextField;

// "Save Time Series as Images": still frames of a transcript window's video saved as JPEG files in
// a folder the user chooses, one at every timecode of the transcript or one every interval from the
// media's start to its end, each named by a prefix and the digits of its time. The user's choices
// are remembered for the rest of the program's run, for every window.
class ExportTimeSeriesDialog : public QDialog
{
    Q_OBJECT
public:
    // The remembered choices, shared by every dialog until the program quits.
    struct Remembered
    {
        bool useTranscriptTimeCodes = true;
        qint64 intervalValue = 30;
        qint64 intervalIndex = 1;
        QString prefix = QStringLiteral("image_");
        FileUtilities::OptionalItem targetFolder;
    };
    static Remembered& remembered();

    // What the last run wrote (for the caller and tests).
    struct Outcome
    {
        int written = 0;
        int skipped = 0;
        int failed = 0;
        QString firstFailure;
    };

    explicit ExportTimeSeriesDialog(QWidget* parent = nullptr);

    static void showDialog(TimeSeriesWindow& window);

    void setWindow(TimeSeriesWindow* window);
    void dismiss(bool save);
    // Writes the pictures; false when the user declined, or when files failed (a message says so).
    bool exportImages();
    std::vector<TimeCode> getFrameTimes(bool* truncated = nullptr) const;
    QString getImageFileName(const TimeCode& time) const;
    QString getNameTemplate() const;
    QString getNamePattern() const;
    void setTargetFolder(const FileUtilities::OptionalItem& folder);
    void updateExampleName();
    void chooseFolder();

    const Outcome& outcome() const { return mOutcome; }
    QRadioButton* everyTimeCodeRadio() const { return mRadioEveryTimeCode; }
    QRadioButton* intervalRadio() const { return mRadioInterval; }
    ZanTextField* intervalField() const { return mIntervalField; }
    QComboBox* intervalPopup() const { return mIntervalPopup; }
    ZanTextField* prefixField() const { return mPrefixField; }
    QLabel* folderLabel() const { return mFolderLabel; }
    QLabel* exampleName() const { return mExampleName; }
    CP_PushButton* saveButton() const { return mSaveButton; }

    void reject() override { dismiss(false); }

private:
    TimeCodeFormatter mTimeFormatter{TimeCode::kDefaultRate, false};
    TimeSeriesWindow* mWindow = nullptr;
    Outcome mOutcome;
    bool mRestoring = false;

    QRadioButton* mRadioEveryTimeCode = nullptr;
    QRadioButton* mRadioInterval = nullptr;
    ZanTextField* mIntervalField = nullptr;
    QComboBox* mIntervalPopup = nullptr;
    CP_PushButton* mChooseFolderButton = nullptr;
    QLabel* mFolderLabel = nullptr;
    ZanTextField* mPrefixField = nullptr;
    QLabel* mExampleName = nullptr;
    CP_PushButton* mCancelButton = nullptr;
    CP_PushButton* mSaveButton = nullptr;
};
