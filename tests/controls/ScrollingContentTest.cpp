#include "TestSupport.h"

#include "controls/ScrollingContent.h"

#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

// A dialog laid out by hand for 480 by 532, as the windows of the program are: two fields, a
// button at its bottom edge, one control hidden, and a focus order of its own.
struct HandLaidDialog
{
    HandLaidDialog()
    {
        dialog.setFixedSize(480, 532);
        first = new QLineEdit(&dialog);
        first->setGeometry(20, 20, 200, 22);
        second = new QLineEdit(&dialog);
        second->setGeometry(20, 60, 200, 22);
        hidden = new QLineEdit(&dialog);
        hidden->setGeometry(20, 100, 200, 22);
        hidden->hide();
        bottom = new QPushButton(QStringLiteral("OK"), &dialog);
        bottom->setGeometry(380, 496, 80, 24);
        line = new QFrame(&dialog);
        line->setFrameShape(QFrame::HLine);
        line->setGeometry(0, 480, 480, 4);
        QWidget::setTabOrder(bottom, second);
        QWidget::setTabOrder(second, first);
    }
    QDialog dialog;
    QLineEdit* first;
    QLineEdit* second;
    QLineEdit* hidden;
    QPushButton* bottom;
    QFrame* line;
};

// The dialog's controls in its focus order, from the first field on.
QStringList focusOrder(const HandLaidDialog& made)
{
    const QList<QWidget*> controls{made.first, made.second, made.hidden, made.bottom};
    QStringList order;
    QWidget* next = made.first;
    do {
        if (controls.contains(next))
            order.append(next == made.first    ? "first"
                         : next == made.second ? "second"
                         : next == made.hidden ? "hidden"
                                               : "bottom");
        next = next->nextInFocusChain();
    } while (next != made.first);
    return order;
}

} // namespace

// Made to scroll, a fixed design keeps every control where it was, hidden or shown, and in its
// focus order, and is as large as before; it can be made lower than its content (a small screen)
// and then is wider by the vertical scroll bar, whose range reaches the bottom button.
TEST(ScrollingContent, AFixedDesignScrollsWhenTheWindowIsMadeSmaller)
{
    HandLaidDialog made;
    const QStringList order = focusOrder(made);
    ScrollingContent* scrolling = ScrollingContent::fixedDesign(&made.dialog);
    QWidget* content = scrolling->content();
    EXPECT_EQ(made.dialog.size(), QSize(480, 532));
    EXPECT_EQ(content->size(), QSize(480, 532));
    for (QWidget* control : {static_cast<QWidget*>(made.first), static_cast<QWidget*>(made.second),
                             static_cast<QWidget*>(made.hidden), static_cast<QWidget*>(made.bottom)})
        EXPECT_EQ(control->parentWidget(), content);
    EXPECT_EQ(made.bottom->geometry(), QRect(380, 496, 80, 24));
    EXPECT_EQ(focusOrder(made), order);

    made.dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&made.dialog));
    EXPECT_TRUE(made.first->isVisible());
    EXPECT_FALSE(made.hidden->isVisible());
    EXPECT_FALSE(scrolling->scrollArea()->verticalScrollBar()->isVisible());
    EXPECT_LE(made.dialog.minimumHeight(), 455);

    // As the program fits it to a 640 by 480 screen: lower, and no wider than the room.
    made.dialog.resize(480, 455);
    const int bar = made.dialog.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_TRUE(verbexa::test::waitUntil([&] { return made.dialog.width() == 480 + bar; }))
        << made.dialog.width();
    EXPECT_EQ(made.dialog.height(), 455);
    QScrollBar* vertical = scrolling->scrollArea()->verticalScrollBar();
    EXPECT_TRUE(verbexa::test::waitUntil([&] { return vertical->isVisible(); }));
    EXPECT_EQ(vertical->maximum(), 532 - 455);
    EXPECT_FALSE(scrolling->scrollArea()->horizontalScrollBar()->isVisible());
    // Never larger than the content and its bars.
    made.dialog.resize(900, 900);
    EXPECT_LE(made.dialog.width(), 480 + bar);
    EXPECT_LE(made.dialog.height(), 532 + bar);

    // Narrower than the design but not than its controls (a screen a little too narrow): no scroll
    // bar, and the line across the window is as wide as it.
    made.dialog.resize(468, 532);
    EXPECT_TRUE(verbexa::test::waitUntil([&] { return content->width() == 468; })) << content->width();
    EXPECT_EQ(made.line->width(), 468);
    EXPECT_FALSE(scrolling->scrollArea()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scrolling->scrollArea()->verticalScrollBar()->isVisible());
    // Narrower than its controls, it scrolls.
    made.dialog.resize(400, 532);
    EXPECT_TRUE(verbexa::test::waitUntil(
        [&] { return scrolling->scrollArea()->horizontalScrollBar()->isVisible(); }));
    EXPECT_EQ(content->width(), 460);
}

// A resizable window's content follows the window down to its least size, laid out anew each time,
// and scrolls below it.
TEST(ScrollingContent, AResizableWindowsContentFollowsItDownToItsLeastSize)
{
    QDialog dialog;
    dialog.setMinimumSize(760, 480);
    dialog.resize(760, 520);
    auto* button = new QPushButton(QStringLiteral("Done"), &dialog);
    ScrollingContent* scrolling = ScrollingContent::resizable(&dialog, QSize(760, 480));
    QList<QSize> laidOut;
    QObject::connect(scrolling, &ScrollingContent::contentResized, [&](const QSize& size) {
        laidOut.append(size);
        button->move(size.width() - 100, size.height() - 40);
    });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.size(), QSize(760, 520));
    EXPECT_TRUE(verbexa::test::waitUntil([&] { return scrolling->content()->size() == QSize(760, 520); }));
    EXPECT_LE(dialog.minimumWidth(), 640);
    dialog.resize(638, 455);
    EXPECT_TRUE(
        verbexa::test::waitUntil([&] { return !laidOut.isEmpty() && laidOut.last() == QSize(760, 480); }));
    EXPECT_EQ(button->pos(), QPoint(660, 440));
    EXPECT_TRUE(
        verbexa::test::waitUntil([&] { return scrolling->scrollArea()->verticalScrollBar()->isVisible(); }));
    dialog.resize(900, 600);
    EXPECT_TRUE(
        verbexa::test::waitUntil([&] { return !laidOut.isEmpty() && laidOut.last() == QSize(900, 600); }));
}
