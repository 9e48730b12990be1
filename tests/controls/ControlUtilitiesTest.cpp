/*
 * Runs the control helpers on real Qt widgets and checks what a user would see: which lines an
 * editor shows after a scroll, how a label paints an ampersand, where buttons sit and which font
 * the tabs use. The scrolling tests share a 200-line editor, select lines in it, set the scroll
 * bar by hand and then call makeSelectionVisible. The label tests compare rendered pictures,
 * because the stored text alone does not tell what is painted.
 */
#include "controls/ControlUtilities.h"
#include "controls/ZDK_Controls.h"
#include "core/NilObjectException.h"

#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

struct Area
{
    QPlainTextEdit edit;
    Area()
    {
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("line %1").arg(i);
        // Without wrapping, a block takes one row, so scroll bar values count lines and can be
        // compared with block numbers.
        edit.setLineWrapMode(QPlainTextEdit::NoWrap);
        edit.setPlainText(lines.join('\n'));
        edit.resize(300, 200);
        edit.show();
        // Sizes and scroll ranges are dependable once the window is really on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&edit));
    }
    void selectLines(int first, int last)
    {
        QTextCursor c(edit.document()->findBlockByNumber(first));
        c.setPosition(edit.document()->findBlockByNumber(last).position() + 2, QTextCursor::KeepAnchor);
        edit.setTextCursor(c);
    }
    int top() const { return edit.verticalScrollBar()->value(); }
    int visibleFirst() const
    {
        return ZDK_Controls::lineNumAtCharPos(&edit, edit.cursorForPosition(QPoint(1, 1)).position());
    }
    int visibleLast() const
    {
        // The probe points lie just inside the viewport's edges, so a line cut off at the bottom
        // may count as visible.
        const int h = edit.viewport()->height();
        return ZDK_Controls::lineNumAtCharPos(&edit, edit.cursorForPosition(QPoint(1, h - 2)).position());
    }
};

QImage renderLabel(QLabel& label)
{
    QImage image(label.size(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(1);
    // A new QImage holds undefined pixels; without the fill, two equal labels could differ
    // wherever nothing is painted.
    image.fill(Qt::white);
    label.render(&image);
    return image;
}

} // namespace

TEST(MakeSelectionVisible, SelectionInViewDoesNotScroll)
{
    Area a;
    a.edit.verticalScrollBar()->setValue(50);
    a.selectLines(55, 56);
    a.edit.verticalScrollBar()->setValue(50); // setTextCursor may scroll on its own
    ZDK_Controls::makeSelectionVisible(&a.edit);
    EXPECT_EQ(a.top(), 50);
}

TEST(MakeSelectionVisible, BelowTheViewScrollsDownToItsLastLine)
{
    Area a;
    a.selectLines(120, 121);
    a.edit.verticalScrollBar()->setValue(0);
    ZDK_Controls::makeSelectionVisible(&a.edit);
    EXPECT_GT(a.top(), 0);
    EXPECT_LE(a.visibleFirst(), 120);
    EXPECT_GE(a.visibleLast(), 121);
    EXPECT_LE(a.visibleLast(), 123) << "scrolled only as far as needed";
}

TEST(MakeSelectionVisible, AboveTheViewScrollsUpToItsFirstLine)
{
    Area a;
    a.selectLines(10, 12);
    a.edit.verticalScrollBar()->setValue(100);
    ZDK_Controls::makeSelectionVisible(&a.edit);
    EXPECT_LE(a.visibleFirst(), 10);
    // The same slack at the top: the first visible line may be 8, 9 or 10.
    EXPECT_GE(a.visibleFirst(), 8);
}

TEST(ZDKControls, MissingControlsRaise)
{
    EXPECT_THROW(ZDK_Controls::makeSelectionVisible(nullptr), NilObjectException);
    EXPECT_THROW(ZDK_Controls::setText(nullptr, "x"), NilObjectException);
    EXPECT_THROW(ControlUtilities::FixTabFont(nullptr), NilObjectException);
    // Unlike the calls above, swap must accept null controls quietly.
    EXPECT_NO_THROW(ZDK_Controls::swap(nullptr, nullptr));
}

TEST(ZDKControls, SetTextShowsEveryAmpersand)
{
    // A label with a buddy takes a single "&" for a mnemonic; setText must keep it visible.
    QLineEdit buddy;
    // The text of this label is not compared, since it may have to differ from the plain one for
    // the same picture to appear.
    QLabel withBuddy;
    withBuddy.setBuddy(&buddy);
    ZDK_Controls::setText(&withBuddy, "/home/a&b/file.txt");
    QLabel plain;
    ZDK_Controls::setText(&plain, "/home/a&b/file.txt");
    EXPECT_EQ(plain.text(), "/home/a&b/file.txt");
    EXPECT_EQ(plain.textFormat(), Qt::PlainText);
    // Both show the same picture: one visible ampersand.
    for (QLabel* l : {&withBuddy, &plain})
        l->resize(300, 30);
    EXPECT_EQ(renderLabel(withBuddy), renderLabel(plain));

    // Set up through Qt alone, this label shows that the two pictures are right and not merely
    // equal to each other.
    QLabel reference;
    reference.setTextFormat(Qt::PlainText);
    reference.setText("/home/a&b/file.txt");
    reference.resize(300, 30);
    EXPECT_EQ(renderLabel(plain), renderLabel(reference));

    QLabel noAmp;
    ZDK_Controls::setText(&noAmp, "no ampersand <b>here</b>");
    EXPECT_EQ(noAmp.text(), "no ampersand <b>here</b>");
}

TEST(ZDKControls, SwapLeavesBothControlsInPlace)
{
    QWidget window;
    QPushButton ok("OK", &window), cancel("Cancel", &window);
    ok.setGeometry(200, 100, 80, 24);
    cancel.setGeometry(110, 100, 80, 24);
    // No geometry may change: OK stays at x 200, to the right of Cancel at 110.
    ZDK_Controls::swap(&ok, &cancel);
    EXPECT_EQ(ok.geometry(), QRect(200, 100, 80, 24));
    EXPECT_EQ(cancel.geometry(), QRect(110, 100, 80, 24));
}

TEST(FixTabFont, UsesTheSystemFontInPoints)
{
    QTabWidget panel;
    panel.addTab(new QWidget, "General");
    QFont odd("DejaVu Serif");
    // A font sized in pixels reports a point size of -1, so the checks below fail unless
    // FixTabFont replaces both family and size.
    odd.setPixelSize(31);
    panel.tabBar()->setFont(odd);
    ControlUtilities::FixTabFont(&panel);
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const QFont labels = panel.tabBar()->font();
    EXPECT_EQ(labels.family(), system.family());
    EXPECT_DOUBLE_EQ(labels.pointSizeF(), system.pointSizeF());
    EXPECT_EQ(labels.pixelSize(), -1) << "sized in points";
}
