/*
 * Checks the two popups that choose a text encoding and a line ending, first alone and then inside
 * the dialog that edits a format's options. The popup tests tie each row number to the value it
 * stands for, and show which row is taken for a value the popup does not list. The dialog test
 * loads one SubripFormat into several dialogs in turn, closes them in different ways and reads the
 * format back: an accepted close writes both choices, a cancelled one leaves what the dialog
 * before it wrote.
 */
#include "FormatsTestSupport.h"

#include "controls/CP_PushButton.h"
#include "exportui/AdvancedEncodingOptionsDialog.h"
#include "exportui/EncodingsPopup.h"
#include "exportui/LineEndingPopup.h"
#include "formats/SubripFormat.h"

#include <QKeyEvent>
#include <QTest>

using namespace verbexa::test;

namespace {

class EncodingOptionsTest : public FormatsTest
{
};

TEST_F(EncodingOptionsTest, EncodingRowsAndFallbacks)
{
    EncodingsPopup popup;
    popup.loadTextEncodings();
    QStringList rows;
    for (int row = 0; row < popup.count(); ++row)
        rows << popup.itemText(row);
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("Unicode\u2122 (UTF-8)"), QStringLiteral("Unicode\u2122 (UTF-16)"),
                           "Japanese (Mac OS)", "Japanese (Shift JIS)", "Korean (Mac OS)",
                           "Western (ISO Latin 1)", "Western (Mac OS Roman)", "Western (Windows Latin 1)"}));
    EXPECT_EQ(popup.currentIndex(), 0);
    popup.setEncoding(&TextEncoding::exportEncodings()[1]);
    EXPECT_EQ(popup.currentIndex(), 1);
    EXPECT_TRUE(popup.getEncoding() == TextEncoding::exportEncodings()[1]);
    const TextEncoding arabic(QStringLiteral("x-mac-arabic"), QString(), "x-mac-arabic",
                              TextEncoding::Kind::Other);
    // An encoding without a row falls back to row 0. The popup stood on row 1, so the move can be
    // seen.
    popup.setEncoding(&arabic);
    EXPECT_EQ(popup.currentIndex(), 0);
    // Moves off row 0 first, else the fallback for a null pointer would not show.
    popup.setCurrentIndex(3);
    popup.setEncoding(nullptr);
    EXPECT_EQ(popup.currentIndex(), 0);
    popup.addEncoding(arabic, QString());
    // Row 8 follows the eight loaded rows. With an empty display name the row shows the encoding's
    // own name.
    EXPECT_EQ(popup.itemText(8), QStringLiteral("x-mac-arabic"));
}

TEST_F(EncodingOptionsTest, LineEndingRowsAndFallbacks)
{
    LineEndingPopup popup;
    EXPECT_EQ(popup.count(), 3);
    EXPECT_EQ(popup.currentIndex(), -1);
    // With no row chosen yet the getter still gives an ending, LF, so a caller never gets an empty
    // one here.
    EXPECT_EQ(popup.getLineEnding(), QStringLiteral("\n"));
    struct Case
    {
        const char* set;
        int row;
    };
    // The empty string and the reversed pair LF CR match no row and take the LF row, 2.
    for (const Case& c : {Case{"\r", 0}, Case{"\r\n", 1}, Case{"\n", 2}, Case{"", 2}, Case{"\n\r", 2}}) {
        popup.setLineEnding(QString::fromLatin1(c.set));
        EXPECT_EQ(popup.currentIndex(), c.row) << c.set;
    }
    EXPECT_EQ(popup.itemText(1), QStringLiteral("Windows (CR/LF)"));
}

TEST_F(EncodingOptionsTest, OKWritesBothChoicesAndCancelNeither)
{
    SubripFormat format;
    format.setEncoding(TextEncoding::byInternetName(QStringLiteral("no-such-encoding")));
    {
        AdvancedEncodingOptionsDialog dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Advanced Options"));
        EXPECT_EQ(dialog.size(), QSize(413, 117));
        dialog.setBaseTextFormat(&format);
        EXPECT_EQ(dialog.lineEndingsPopup()->currentText(), QStringLiteral("Unix (LF)"));
        EXPECT_EQ(dialog.encodingsPopup()->currentIndex(), 0);
        dialog.okButton()->click();
        // Neither popup was touched, yet OK stores what they show, so the unknown encoding set
        // above becomes UTF-8.
        EXPECT_EQ(format.options().value(QStringLiteral("line_endings")), QStringLiteral("\n"));
        EXPECT_EQ(format.options().value(QStringLiteral("encoding")), TextEncoding::utf8().internetName());
    }
    // Round 0 cancels with the button, round 1 with Escape; both must leave the LF and UTF-8
    // stored by the OK above.
    for (int ending = 0; ending < 2; ++ending) {
        AdvancedEncodingOptionsDialog dialog;
        dialog.setBaseTextFormat(&format);
        dialog.encodingsPopup()->setCurrentIndex(5);
        dialog.lineEndingsPopup()->setCurrentIndex(1);
        if (ending == 0)
            dialog.cancelButton()->click();
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(format.getLineEnding(), QStringLiteral("\n"));
        EXPECT_TRUE(format.getEncoding().isUTF8());
    }
    AdvancedEncodingOptionsDialog dialog;
    dialog.setBaseTextFormat(&format);
    dialog.encodingsPopup()->setCurrentIndex(5);
    dialog.lineEndingsPopup()->setCurrentIndex(1);
    dialog.dismiss(true);
    EXPECT_EQ(format.getLineEnding(), QStringLiteral("\r\n"));
    EXPECT_EQ(format.getEncoding().displayName(), QStringLiteral("Western (ISO Latin 1)"));
}

} // namespace
