/*
 * Lets the user pick the encoding and line endings of one BaseTextFormat. setBaseTextFormat copies
 * the format's two values into the popups, and dismiss(true) copies the popups' values back, so
 * nothing reaches the format while the window is open. The format is held as a bare pointer that
 * this class does not delete, so it must live until the dialog has closed.
 */
#include "exportui/AdvancedEncodingOptionsDialog.h"

#include "controls/CP_PushButton.h"
#include "controls/DialogControls.h"
#include "controls/ZDK_Controls.h"
#include "exportui/EncodingsPopup.h"
#include "exportui/LineEndingPopup.h"
#include "formats/BaseTextFormat.h"

using namespace DialogControls;

AdvancedEncodingOptionsDialog::AdvancedEncodingOptionsDialog(QWidget* parent)
    : AdvancedEncodingOptionsDialogInterface(parent)
{
    shapeWindow(this, QStringLiteral("Advanced Options"), 413, 117, true);
    label(this, QStringLiteral("StaticText1"), QStringLiteral("Text Encoding:"), QRect(28, 14, 109, 20),
          Align::Right);
    mEncodings = new EncodingsPopup(this);
    mEncodings->setObjectName(QStringLiteral("MyEncodingsPopup"));
    mEncodings->setGeometry(153, 16, 240, 20);
    // The rows must be loaded before setBaseTextFormat can select one of them.
    mEncodings->loadTextEncodings();
    label(this, QStringLiteral("StaticText2"), QStringLiteral("Line Endings:"), QRect(20, 46, 117, 19),
          Align::Right);
    mLineEndings = new LineEndingPopup(this);
    mLineEndings->setObjectName(QStringLiteral("MyLineEndingsPopup"));
    mLineEndings->setGeometry(153, 48, 240, 20);
    mOK = button(this, QStringLiteral("OKButton"), QStringLiteral("OK"), QRect(325, 77, 68, 20));
    mCancel = button(this, QStringLiteral("CancelButton"), QStringLiteral("Cancel"), QRect(245, 77, 68, 20));
    mOK->setDefault(true);
    ZDK_Controls::swap(mOK, mCancel);
    connect(mOK, &QPushButton::clicked, this, [this] { dismiss(true); });
    connect(mCancel, &QPushButton::clicked, this, [this] { dismiss(false); });
}

void AdvancedEncodingOptionsDialog::setBaseTextFormat(BaseTextFormat* format)
{
    mBaseTextFormat = format;
    // Null detaches the dialog: the popups keep what they showed, and OK then closes without
    // writing.
    if (format == nullptr)
        return;
    mEncodings->setEncoding(&format->getEncoding());
    mLineEndings->setLineEnding(format->getLineEnding());
}

void AdvancedEncodingOptionsDialog::dismiss(bool ok)
{
    if (ok && mBaseTextFormat != nullptr) {
        mBaseTextFormat->setEncoding(mEncodings->getEncoding());
        mBaseTextFormat->setLineEnding(mLineEndings->getLineEnding());
    }
    hide();
    done(ok ? Accepted : Rejected);
}
