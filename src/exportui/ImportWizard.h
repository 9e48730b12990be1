#pragma once

#include "controls/DialogWindows.h"
#include "core/FileUtilities.h"

#include <memory>

class CP_PushButton;
class EncodingsPopup;
class ForeignDataFormat;
class QCheckBox;
class QComboBox;
class QLabel;
class TimeCodeRatePopup;
class ZanTextField;

// "Import Settings": the file to read into a transcript and how to read it. The window edits the
// transcript window's import context only when the user presses Import, and the context reads the
// file and puts the text into the transcript.
class ImportWizard : public ImportWizardInterface
{
    Q_OBJECT
public:
    explicit ImportWizard(QWidget* parent = nullptr);

    void setImporter(TranscriptImporter* importer) override;
    void setFormatID(const QString& formatID) override;
    QString getFormatID() const;
    std::shared_ptr<ForeignDataFormat> getFormatObject() const;
    void setTarget(const FileUtilities::OptionalItem& file);
    void setReplaceMode(qint64 mode);
    void importerToWindow();
    void updateDataFormat();
    void windowToImporter();
    void dismiss(bool ok);
    // withAnyFile: the Alt key was down, so files of every type are offered as well.
    void chooseFile(bool withAnyFile);

    const FileUtilities::OptionalItem& target() const { return mTarget; }

    void reject() override { dismiss(false); }

private:
    TranscriptImporter* mImporter = nullptr;
    FileUtilities::OptionalItem mTarget;

    CP_PushButton* mChooseFileButton = nullptr;
    QComboBox* mFormatPopup = nullptr;
    EncodingsPopup* mEncodingPop = nullptr;
    QComboBox* mReplaceModePopup = nullptr;
    TimeCodeRatePopup* mTCRatePopup = nullptr;
    QCheckBox* mTimeCodesOnSeparateLinesCheck = nullptr;
    QLabel* mFormatLabel = nullptr;
    QLabel* mFileLabel = nullptr;
    CP_PushButton* mCancelButton = nullptr;
    CP_PushButton* mImportButton = nullptr;
    QLabel* mSpeakerDelimiterLabel = nullptr;
    ZanTextField* mSpeakerDelimiterField = nullptr;
};
