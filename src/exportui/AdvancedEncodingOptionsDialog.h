#pragma once

#include "controls/DialogWindows.h"

class CP_PushButton;
class EncodingsPopup;
class LineEndingPopup;

// "Advanced Options": the text encoding and line endings a text format writes. OK writes both into
// the format (the encoding first); Cancel, Escape and the close box leave it as it was.
class AdvancedEncodingOptionsDialog : public AdvancedEncodingOptionsDialogInterface
{
    Q_OBJECT
public:
    explicit AdvancedEncodingOptionsDialog(QWidget* parent = nullptr);

    void setBaseTextFormat(BaseTextFormat* format) override;
    void dismiss(bool ok);

    EncodingsPopup* encodingsPopup() const { return mEncodings; }
    LineEndingPopup* lineEndingsPopup() const { return mLineEndings; }
    CP_PushButton* okButton() const { return mOK; }
    CP_PushButton* cancelButton() const { return mCancel; }

    void reject() override { dismiss(false); }

private:
    BaseTextFormat* mBaseTextFormat = nullptr;
    EncodingsPopup* mEncodings = nullptr;
    LineEndingPopup* mLineEndings = nullptr;
    CP_PushButton* mOK = nullptr;
    CP_PushButton* mCancel = nullptr;
};
