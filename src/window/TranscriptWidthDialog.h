#pragma once

#include "controls/DialogWindows.h"

#include <memory>

class CP_PushButton;
class DialogResult;
class ZanTextField;

// "Set Transcript Width": the sheet in which the user types a width in pixels for the transcript
// field. OK leaves command 1 and the entry under "width" (a real number; text that is no finite
// number gives 0) in the result, Cancel command 2 without "width". It is opened through
// DialogUtilities::dlgSetTranscriptWidth, which registerWindow() lets make it.
class TranscriptWidthDialog : public TranscriptWidthDialogInterface
{
    Q_OBJECT
public:
    explicit TranscriptWidthDialog(QWidget* parent = nullptr);

    static void registerWindow();

    void setTranscriptWidth(qint64 width) override;
    void setResult(std::shared_ptr<DialogResult> result) override;
    void dismiss(bool ok);

    ZanTextField* transcriptWidthField() const { return mTranscriptWidthField; }
    CP_PushButton* okButton() const { return mOKButton; }
    CP_PushButton* cancelButton() const { return mCancelButton; }

    void reject() override { dismiss(false); }

private:
    std::shared_ptr<DialogResult> mResult;
    ZanTextField* mTranscriptWidthField = nullptr;
    CP_PushButton* mCancelButton = nullptr;
    CP_PushButton* mOKButton = nullptr;
};
