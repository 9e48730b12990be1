/*
 * Drives a SmartSplitter with simulated mouse events and direct calls, and checks where the bar
 * and the controls beside it end up, which signals are sent and what the per-control lists hold.
 * Panes puts one control on either side of a vertical bar; Boxes nests containers for a drag that
 * snaps, hides and carries. In a drag, press fixes the grab point, moveTo brings the bar under the
 * pointer and release ends it. With live drag the controls follow at once, otherwise they wait for
 * the release. The mouse helpers take window coordinates, not the bar's own.
 */
#include "SplitterTestWindow.h"

#include "controls/ControlLocks.h"

#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

using splitter_test::Window;

namespace {

// The panes, shown, with the bar dragging live or by an outline.
struct Panes : splitter_test::Panes
{
    // The left control covers x from 0 to 300, the bar 300 to 310 and the right control 310 to
    // 800, at a height of 600; the numbers in the tests below start from this.
    explicit Panes(bool liveDrag = true)
    {
        bar->DisableLiveDrag = !liveDrag;
        window.show();
    }
};

TEST(SmartSplitterInteraction, ALiveDragMovesTheControlsAtEveryStep)
{
    Panes panes;
    QSignalSpy moved(panes.bar, &SmartSplitter::moved);
    QSignalSpy downs(panes.bar, &SmartSplitter::mouseDown);
    QSignalSpy drags(panes.bar, &SmartSplitter::mouseDrag);
    QSignalSpy ups(panes.bar, &SmartSplitter::mouseUp);

    // The press lands at window x 305 on a bar at 300, so the grab point is 5, and later positions
    // are the pointer's x less 5.
    splitter_test::press(panes.bar, {305, 200});
    EXPECT_TRUE(panes.bar->mouseDownTriggered);
    EXPECT_EQ(panes.bar->mouseDownX, 5);
    EXPECT_EQ(panes.bar->mouseDownY, 200);
    EXPECT_EQ(panes.bar->positionAtMouseDown, 300);
    ASSERT_EQ(downs.count(), 1);
    EXPECT_EQ(downs.at(0).at(0).toLongLong(), 5);

    splitter_test::moveTo(panes.bar, {355, 210});
    EXPECT_EQ(panes.bar->position(), 350);
    EXPECT_EQ(Window::rect(panes.left), QRect(0, 0, 350, 600));
    EXPECT_EQ(Window::rect(panes.right), QRect(360, 0, 440, 600));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toLongLong(), 50);

    // The grab point is under the pointer again: a step to the same place moves nothing.
    splitter_test::moveTo(panes.bar, {355, 220});
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(drags.count(), 2);

    splitter_test::moveTo(panes.bar, {330, 220});
    EXPECT_EQ(panes.bar->position(), 325);
    EXPECT_EQ(moved.count(), 2);

    // Far past the end: the bar snaps to its limit (the right control's far edge).
    splitter_test::moveTo(panes.bar, {2000, 220});
    EXPECT_EQ(panes.bar->position(), 800);
    EXPECT_TRUE(panes.right->isHidden());

    // The right edge stays at 800 while the left one goes to 810, hence -10. A QWidget cannot take
    // a negative width, so its own geometry would not show this; geometryOf does.
    EXPECT_EQ(panes.bar->geometryOf(panes.right).width, -10);

    // Back again: the squeezed control comes back at the size it had, and shows again.
    splitter_test::moveTo(panes.bar, {355, 220});
    EXPECT_EQ(Window::rect(panes.right), QRect(360, 0, 440, 600));
    EXPECT_FALSE(panes.right->isHidden());

    splitter_test::release(panes.bar, {355, 220});
    EXPECT_FALSE(panes.bar->mouseDownTriggered);
    EXPECT_EQ(ups.count(), 1);
    // Moves to 350, 325, 800 and 350 again; the repeated step and the release add none.
    EXPECT_EQ(moved.count(), 4);
}

TEST(SmartSplitterInteraction, AHorizontalBarIsDraggedUpAndDown)
{
    Window window;
    SmartSplitter* bar = window.splitter({0, 300, 800, 10});
    QWidget* top = window.add<QWidget>({0, 0, 800, 300}, QStringLiteral("Top"));
    QWidget* bottom = window.add<QWidget>({0, 310, 800, 290}, QStringLiteral("Bottom"));
    window.show();
    splitter_test::press(bar, {400, 305});
    // The grab point is 5 below the bar's top, so y 255 puts the bar at 250. The bottom control
    // then starts at 260 and keeps its end at 600, which makes it 340 high.
    splitter_test::moveTo(bar, {500, 255}); // only the vertical travel counts
    splitter_test::release(bar, {500, 255});
    EXPECT_EQ(Window::rect(bar), QRect(0, 250, 800, 10));
    EXPECT_EQ(Window::rect(top), QRect(0, 0, 800, 250));
    EXPECT_EQ(Window::rect(bottom), QRect(0, 260, 800, 340));
}

TEST(SmartSplitterInteraction, ADragWithoutLiveDragMovesTheControlsOnRelease)
{
    Panes panes(false);
    QSignalSpy moved(panes.bar, &SmartSplitter::moved);
    splitter_test::press(panes.bar, {305, 200});
    splitter_test::moveTo(panes.bar, {355, 200});
    splitter_test::moveTo(panes.bar, {405, 200});
    EXPECT_EQ(panes.bar->position(), 400);
    EXPECT_EQ(Window::rect(panes.left), QRect(0, 0, 300, 600));
    EXPECT_EQ(Window::rect(panes.right), QRect(310, 0, 490, 600));
    EXPECT_EQ(moved.count(), 0);
    splitter_test::release(panes.bar, {405, 200});
    EXPECT_EQ(Window::rect(panes.left), QRect(0, 0, 400, 600));
    EXPECT_EQ(Window::rect(panes.right), QRect(410, 0, 390, 600));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toLongLong(), 100);

    // The reported distance is where the bar went, not where the pointer went.
    panes.bar->StopAtMaxOffset = true;
    splitter_test::press(panes.bar, {405, 200});
    splitter_test::moveTo(panes.bar, {3000, 200});
    splitter_test::release(panes.bar, {3000, 200});
    ASSERT_EQ(moved.count(), 2);
    // With StopAtMaxOffset the bar halts at MaxLimit less MaxLimitOffset instead of going on to
    // MaxLimit. The pointer asks for 2995, but moved reports the halting place less 400, where
    // this drag began.
    EXPECT_EQ(moved.at(1).at(0).toLongLong(), panes.bar->MaxLimit - panes.bar->MaxLimitOffset - 400);

    // A drag that ends where it began still reports once, with 0.
    const QPoint grab(static_cast<int>(panes.bar->position()) + 5, 200);
    splitter_test::press(panes.bar, grab);
    splitter_test::release(panes.bar, grab);
    ASSERT_EQ(moved.count(), 3);
    EXPECT_EQ(moved.at(2).at(0).toLongLong(), 0);
}

TEST(SmartSplitterInteraction, AConcealedBarRefusesThePress)
{
    Panes panes;
    panes.bar->setConceal(true);
    QSignalSpy downs(panes.bar, &SmartSplitter::mouseDown);
    QSignalSpy drags(panes.bar, &SmartSplitter::mouseDrag);
    QSignalSpy ups(panes.bar, &SmartSplitter::mouseUp);
    const qint64 maxBefore = panes.bar->MaxLimit;
    panes.bar->MaxLimit = 123; // would be recomputed by an accepted press
    EXPECT_FALSE(panes.bar->handleMouseDown(5, 5));
    EXPECT_EQ(panes.bar->MaxLimit, 123);
    panes.bar->MaxLimit = maxBefore;

    splitter_test::press(panes.bar, {305, 200});
    splitter_test::moveTo(panes.bar, {405, 200});
    splitter_test::release(panes.bar, {405, 200});
    EXPECT_FALSE(panes.bar->mouseDownTriggered);
    EXPECT_EQ(panes.bar->position(), 300);
    // The whole gesture is swallowed: after a refused press neither the move nor the release sends
    // a signal, so receivers see no mouseUp without a mouseDown.
    EXPECT_EQ(downs.count(), 0);
    EXPECT_EQ(drags.count(), 0);
    EXPECT_EQ(ups.count(), 0);
}

TEST(SmartSplitterInteraction, TheCursorIsChosenOnEntry)
{
    Panes panes;
    EXPECT_EQ(panes.bar->cursor().shape(), Qt::SplitHCursor);
    Window window;
    SmartSplitter* horizontal = window.splitter({0, 300, 800, 10});
    window.show();
    EXPECT_EQ(horizontal->cursor().shape(), Qt::SplitVCursor);

    QSignalSpy entered(panes.bar, &SmartSplitter::mouseEnter);
    panes.bar->setConceal(true);
    EXPECT_EQ(panes.bar->cursor().shape(), Qt::SplitHCursor); // only at the next entry
    QEnterEvent enter(QPointF(5, 5), QPointF(305, 5), QPointF(305, 5));
    QApplication::sendEvent(panes.bar, &enter);
    // Unsetting a cursor clears WA_SetCursor, so the attribute shows whether the bar has a cursor
    // of its own; cursor() would return an inherited one and could not tell.
    EXPECT_FALSE(panes.bar->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(entered.count(), 1);
    panes.bar->setConceal(false);
    panes.bar->setEnabled(false);
    QApplication::sendEvent(panes.bar, &enter);
    EXPECT_FALSE(panes.bar->testAttribute(Qt::WA_SetCursor));
    panes.bar->setEnabled(true);
    QApplication::sendEvent(panes.bar, &enter);
    EXPECT_EQ(panes.bar->cursor().shape(), Qt::SplitHCursor);
}

TEST(SmartSplitterInteraction, PerControlSettersStoreOrWarn)
{
    splitter_test::Dialogs dialogs;
    Panes panes;
    auto* stranger = panes.window.add<QLabel>({0, 0, 10, 10}, QStringLiteral("Stranger"));
    panes.bar->setAttachedControlMinSizeVisible(panes.left, 44);
    panes.bar->setAttachedControlNormallyVisible(panes.left, false);
    panes.bar->setAttachedControlShouldMove(panes.left, true);
    // The per-control lists run in parallel with attachedControl, and the left control is entry 0.
    EXPECT_EQ(panes.bar->attachedControlMinSizeVisible.at(0), 44);
    EXPECT_FALSE(panes.bar->attachedControlNormallyVisible.at(0));
    EXPECT_TRUE(panes.bar->attachedControlShouldMove.at(0));

    // Unknown and nil controls change nothing and warn only when warnings are on.
    panes.bar->setAttachedControlMinSizeVisible(stranger, 5);
    EXPECT_EQ(dialogs.responder->count(), 0);
    panes.bar->showWarningsDialogs = true;
    // Wrapping the calls lets one loop put both an unattached control and null through them. The
    // name is the one expected in the dialog text, so it must match what the splitter reports.
    struct Call
    {
        std::function<void(QWidget*)> call;
        const char* name;
    } calls[] = {
        {[&](QWidget* c) { panes.bar->setAttachedControlMinSizeVisible(c, 5); },
         "setAttachedControlMinSizeVisible"},
        {[&](QWidget* c) { panes.bar->setAttachedControlNormallyVisible(c, true); },
         "setAttachedControlNormallyVisible"},
        {[&](QWidget* c) { panes.bar->setAttachedControlShouldCenter(c, true); },
         "setAttachedControlShouldCenter"},
        {[&](QWidget* c) { panes.bar->setAttachedControlShouldMove(c, true); },
         "setAttachedControlShouldMove"},
        {[&](QWidget* c) { panes.bar->setAttachedControlShouldResize(c, true); },
         "setAttachedControlShouldResize"},
        {[&](QWidget* c) { panes.bar->unAttach(c, false); }, "unAttach"},
    };
    for (const Call& c : calls) {
        dialogs.responder->clear();
        c.call(stranger);
        ASSERT_EQ(dialogs.responder->count(), 1) << c.name;
        EXPECT_EQ(
            dialogs.responder->last().message,
            QStringLiteral("The control 'Stranger' passed to the SmartSplitter 'Split' method '") +
                QLatin1String(c.name) +
                QStringLiteral(
                    "' has not been attached.\n\nControl must be attached BEFORE calling this method."));
        dialogs.responder->clear();
        c.call(nullptr);
        ASSERT_EQ(dialogs.responder->count(), 1) << c.name;
        EXPECT_EQ(dialogs.responder->last().message,
                  QStringLiteral("The control passed to the SmartSplitter 'Split' method '") +
                      QLatin1String(c.name) +
                      QStringLiteral("' is NIL.\n\nDon't go calling this method with nonexistent controls!"));
    }
    EXPECT_EQ(panes.bar->attachedControl.size(), 2);
    EXPECT_EQ(panes.bar->attachedControlMinSizeVisible.at(0), 44);

    dialogs.responder->clear();
    // The second argument silences the dialog even with showWarningsDialogs still on.
    panes.bar->unAttach(stranger, true);
    panes.bar->unAttach(nullptr, true);
    EXPECT_EQ(dialogs.responder->count(), 0);
}

TEST(SmartSplitterInteraction, CentringAndResizingExcludeEachOther)
{
    Panes panes;
    const qsizetype i = panes.bar->attachedIndexOf(panes.right);
    // With the offset at 0 the space for centring ends at the max limit itself. Resizing and
    // moving are switched off so that centring alone places the control. Its new right edge, 400 +
    // 100 = 500, becomes the limit, because the limit follows the right control.
    panes.bar->MaxLimitOffset = 0;
    panes.bar->setAttachedControlShouldResize(panes.right, false);
    panes.bar->setAttachedControlShouldMove(panes.right, false);
    panes.right->setGeometry(400, 0, 100, 600);
    // Centring takes effect at once: between the bar's end (310) and the max limit.
    panes.bar->setAttachedControlShouldCenter(panes.right, true);
    EXPECT_TRUE(panes.bar->attachedControlShouldCenter.at(i));
    // Half of the 190 free pixels is 95, so the middle lies at 405 and the control, 100 wide,
    // starts at 355.
    EXPECT_EQ(Window::rect(panes.right).x(), 310 + (500 - 310) / 2 - 50);

    panes.bar->setAttachedControlShouldResize(panes.right, true);
    EXPECT_FALSE(panes.bar->attachedControlShouldCenter.at(i));
    EXPECT_TRUE(panes.bar->attachedControlShouldResize.at(i));
    EXPECT_EQ(Window::rect(panes.right).x(), 355); // nothing moves until the next layout

    panes.bar->setAttachedControlShouldCenter(panes.right, true);
    EXPECT_FALSE(panes.bar->attachedControlShouldResize.at(i));
    // Clearing one flag does not turn the other on, so both can be off together.
    panes.bar->setAttachedControlShouldResize(panes.right, false);
    panes.bar->setAttachedControlShouldCenter(panes.right, false);
    EXPECT_FALSE(panes.bar->attachedControlShouldResize.at(i));
    EXPECT_FALSE(panes.bar->attachedControlShouldCenter.at(i));
}

TEST(SmartSplitterInteraction, LimitControlsAndLimits)
{
    Panes panes;
    auto* sameEdge = panes.window.add<QWidget>({700, 0, 100, 10}, QStringLiteral("SameEdge"));
    auto* further = panes.window.add<QWidget>({700, 0, 101, 10}, QStringLiteral("Further"));
    // With true, a control replaces the current one only if it reaches further out: 700 + 100 =
    // 800 ties with the right control and loses, 801 wins, and null is ignored. With false it
    // takes over whatever its edge, and null clears the limit control.
    panes.bar->setMaxAttachedControl(sameEdge, true);
    EXPECT_EQ(panes.bar->maxAttachedControl.data(), panes.right);
    panes.bar->setMaxAttachedControl(further, true);
    EXPECT_EQ(panes.bar->maxAttachedControl.data(), further);
    panes.bar->setMaxAttachedControl(sameEdge, false);
    EXPECT_EQ(panes.bar->maxAttachedControl.data(), sameEdge);
    panes.bar->setMaxAttachedControl(nullptr, true);
    EXPECT_EQ(panes.bar->maxAttachedControl.data(), sameEdge);
    panes.bar->setMaxAttachedControl(nullptr, false);
    EXPECT_TRUE(panes.bar->maxAttachedControl.isNull());

    auto* atZero = panes.window.add<QWidget>({0, 0, 50, 10}, QStringLiteral("AtZero"));
    auto* before = panes.window.add<QWidget>({-1, 0, 50, 10}, QStringLiteral("Before"));
    // On this side the left edge counts: 0 ties with the left control and loses, -1 wins.
    panes.bar->setMinAttachedControl(atZero, true);
    EXPECT_EQ(panes.bar->minAttachedControl.data(), panes.left);
    panes.bar->setMinAttachedControl(before, true);
    EXPECT_EQ(panes.bar->minAttachedControl.data(), before);

    // Setting a number as the limit also drops the control that the limit followed.
    panes.bar->setMinLimit(50);
    EXPECT_EQ(panes.bar->MinLimit, 50);
    EXPECT_TRUE(panes.bar->minAttachedControl.isNull());
    panes.bar->setMaxLimit(700);
    EXPECT_EQ(panes.bar->MaxLimit, 700);
    EXPECT_TRUE(panes.bar->maxAttachedControl.isNull());
    EXPECT_EQ(panes.bar->position(), 300); // setters move nothing

    panes.bar->setMinLimitOffset(-5);
    EXPECT_EQ(panes.bar->MinLimitOffset, 0);
    panes.bar->setMaxLimitOffset(-5);
    EXPECT_EQ(panes.bar->MaxLimitOffset, 0);
    panes.bar->setMinLimitOffset(17);
    EXPECT_EQ(panes.bar->MinLimitOffset, 17);

    // The control forms stop the bar where it meets the control as it lies now.
    auto* leftStop = panes.window.add<QWidget>({60, 0, 80, 10}, QStringLiteral("LeftStop"));
    auto* rightStop = panes.window.add<QWidget>({600, 0, 50, 10}, QStringLiteral("RightStop"));
    panes.bar->setMinLimitOffset(leftStop);
    // The stop's right edge is 60 + 80 = 140, and the offset is counted from MinLimit, 50, which
    // gives 90.
    EXPECT_EQ(panes.bar->MinLimitOffset, 140 - 50);
    panes.bar->setMaxLimitOffset(rightStop);
    // On the max side the bar's own width of 10 counts: 700 + 10 - 600 = 110, so the bar halts at
    // 700 - 110 = 590 and its right edge meets the stop at 600.
    EXPECT_EQ(panes.bar->MaxLimitOffset, panes.bar->MaxLimit + 10 - 600);
    // Without these flags the bar would run on to the limits, 50 and 700, instead of halting where
    // the offset zones begin.
    panes.bar->StopAtMinOffset = true;
    panes.bar->StopAtMaxOffset = true;
    panes.bar->moveDistance(-1000, false);
    EXPECT_EQ(panes.bar->position(), 140);
    panes.bar->moveDistance(1000, false);
    EXPECT_EQ(panes.bar->position() + 10, 600);
    // A null control is ignored and the offset stays at 90; the cast selects the overload that
    // takes a control.
    panes.bar->setMinLimitOffset(static_cast<const QWidget*>(nullptr));
    EXPECT_EQ(panes.bar->MinLimitOffset, 90);
}

TEST(SmartSplitterInteraction, UnAttachRemovesAContainerWithItsControls)
{
    Window window;
    SmartSplitter* bar = window.splitter({248, 0, 10, 600});
    auto* toolbar = window.add<QFrame>({258, 0, 542, 28}, QStringLiteral("Toolbar"));
    window.add<QLabel>({262, 4, 400, 20}, QStringLiteral("Footer"), toolbar);
    QWidget* below = window.add<QWidget>({258, 28, 542, 572}, QStringLiteral("Below"));
    window.show();
    ASSERT_EQ(bar->attachedControl.size(), 3);
    // Toolbar and Below both end at 800, and a tie keeps the control that came first, so the limit
    // follows Toolbar.
    ASSERT_EQ(bar->maxAttachedControl.data(), toolbar);
    bar->unAttach(toolbar, false);
    ASSERT_EQ(bar->attachedControl.size(), 1);
    EXPECT_EQ(bar->attachedControl.at(0).data(), below);
    // The lists share one index, so a removal must shorten them alike; a list left longer would
    // give Below the settings of another control.
    for (qsizetype n : {bar->attachedControlBehind.size(), bar->attachedControlMinSizeVisible.size(),
                        bar->attachedControlNormallyVisible.size(), bar->attachedControlShouldCenter.size(),
                        bar->attachedControlShouldMove.size(), bar->attachedControlShouldResize.size(),
                        bar->attachedControlSize.size()})
        EXPECT_EQ(n, 1);
    EXPECT_EQ(bar->maxAttachedControl.data(), toolbar); // the limit still follows it

    bar->unAttachAllControls();
    EXPECT_TRUE(bar->attachedControl.isEmpty());
    EXPECT_TRUE(bar->maxAttachedControl.isNull());
    // A control can be made the limit without being attached, and unAttachAllControls clears it
    // even when the list is already empty.
    bar->setMinAttachedControl(below, false);
    bar->unAttachAllControls();
    EXPECT_TRUE(bar->minAttachedControl.isNull());
}

TEST(SmartSplitterInteraction, ClosingDropsEverything)
{
    auto panes = std::make_unique<Panes>();
    QSignalSpy closing(panes->bar, &SmartSplitter::closing);
    panes->bar->handleClose();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_TRUE(panes->bar->attachedControl.isEmpty());
    EXPECT_TRUE(panes->bar->debugCanvas.isNull());

    // A separate counter, started after handleClose, shows that destruction sends closing once
    // more on its own. It lives in the test, so it can be read after the bar is gone.
    int closed = 0;
    QObject::connect(panes->bar, &SmartSplitter::closing, [&closed]() { ++closed; });
    panes.reset(); // the window and its controls go
    EXPECT_EQ(closed, 1);
}

TEST(SmartSplitterInteraction, DestroyedControlsAreSkipped)
{
    Panes panes;
    delete panes.left;
    panes.left = nullptr;
    panes.bar->moveDistance(20, false);
    panes.bar->behave();
    // The entry of a destroyed control stays in the list as null, so the indexes of the others
    // hold. Code that walks the list has to check for it.
    EXPECT_EQ(panes.bar->attachedControl.size(), 2);
    EXPECT_TRUE(panes.bar->attachedControl.at(0).isNull());
    EXPECT_EQ(Window::rect(panes.right), QRect(330, 0, 470, 600));
}

} // namespace

namespace {

// Two containers on either side of a bar, each with controls inside, one of them a container
// again; limits with an offset zone on the min side, as a window would design them.
struct Boxes
{
    // Members are initialised in the order written, so a container must come before the controls
    // placed in it. Rectangles are in window coordinates even for nested controls: Near at 320
    // lies 10 inside RightBox, which starts at 310.
    Window window;
    SmartSplitter* bar = window.splitter({300, 0, 10, 600});
    QFrame* leftBox = window.add<QFrame>({0, 0, 300, 600}, QStringLiteral("LeftBox"));
    // Ends at 298, two pixels short of the box's edge, and is resized along with the box; Inside
    // ends at 60 and keeps its size.
    QWidget* alongEdge = window.add<QWidget>({100, 10, 198, 50}, QStringLiteral("AlongEdge"), leftBox);
    QWidget* inside = window.add<QWidget>({10, 10, 50, 50}, QStringLiteral("Inside"), leftBox);
    QFrame* rightBox = window.add<QFrame>({310, 0, 490, 600}, QStringLiteral("RightBox"));
    QWidget* near = window.add<QWidget>({320, 10, 90, 50}, QStringLiteral("Near"), rightBox);
    QFrame* panel = window.add<QFrame>({320, 100, 100, 100}, QStringLiteral("Panel"), rightBox);
    QWidget* deep = window.add<QWidget>({330, 110, 50, 50}, QStringLiteral("Deep"), panel);

    Boxes()
    {
        window.show();
        // Through the setters, so the limits no longer follow the outermost controls.
        bar->setMinLimit(100);
        // The offset zone runs from 100 to 120, with its middle at 110. The max side below has no
        // zone.
        bar->setMinLimitOffset(20);
        bar->setMaxLimit(600);
        bar->setMaxLimitOffset(0);
        // At position 100 the box is 100 wide, less than 110, so it hides; at 120 it shows.
        bar->setAttachedControlMinSizeVisible(leftBox, 110);
    }

    // Where each control stands, in window coordinates, with the bar at the position.
    void expectBarAt(int position) const
    {
        // The shift from the designed position. Widths on the left go through geometryOf because
        // they can fall below zero: at position 100, AlongEdge is 198 - 200 = -2. The right box
        // loses in width what it moves, while the controls in it are carried along at their own
        // size.
        const int d = position - 300;
        EXPECT_EQ(Window::rect(bar), QRect(position, 0, 10, 600));
        EXPECT_EQ(bar->geometryOf(leftBox).width, 300 + d);
        EXPECT_EQ(bar->geometryOf(alongEdge).width, 198 + d);
        EXPECT_EQ(Window::rect(inside), QRect(10, 10, 50, 50));
        EXPECT_EQ(Window::rect(rightBox), QRect(310 + d, 0, 490 - d, 600));
        EXPECT_EQ(Window::rect(near), QRect(320 + d, 10, 90, 50));
        EXPECT_EQ(Window::rect(panel), QRect(320 + d, 100, 100, 100));
        EXPECT_EQ(Window::rect(deep), QRect(330 + d, 110, 50, 50));
    }
};

} // namespace

TEST(SmartSplitterInteraction, MouseDragsSnapHideAndCarryNestedContainers)
{
    Boxes b;
    QSignalSpy moved(b.bar, &SmartSplitter::moved);
    splitter_test::press(b.bar, {305, 200});

    // Into the offset zone short of its middle: the bar snaps to the limit, and the left box,
    // now narrower than it may be seen, hides; the control along its edge falls below zero.
    splitter_test::moveTo(b.bar, {114, 200});
    // The pointer asks for 114 - 5 = 109, just below the middle at 110.
    EXPECT_EQ(b.bar->position(), 100);
    EXPECT_TRUE(b.bar->atMinLimit);
    b.expectBarAt(100);
    EXPECT_TRUE(b.leftBox->isHidden());
    EXPECT_TRUE(b.alongEdge->isHidden());

    // A small step stays snapped; past the middle the bar leaves the limit at the zone's edge.
    splitter_test::moveTo(b.bar, {113, 200});
    EXPECT_EQ(b.bar->position(), 100);
    splitter_test::moveTo(b.bar, {118, 200});
    // The pointer asks for 113, past the middle, yet the bar goes to 120: in a drag it rests at
    // the limit or at the zone's edge, not in between.
    EXPECT_EQ(b.bar->position(), 120);
    EXPECT_FALSE(b.bar->atMinLimit);
    b.expectBarAt(120);
    EXPECT_FALSE(b.leftBox->isHidden());
    EXPECT_FALSE(b.alongEdge->isHidden());
    // With d = -180 the width is 198 - 180 = 18, so the gap of two pixels to the box's edge at 120
    // is kept.
    EXPECT_EQ(Window::rect(b.alongEdge), QRect(100, 10, 18, 50));

    // Far past the other end: held at the maximum, every control of the right box still inside it.
    splitter_test::moveTo(b.bar, {2000, 200});
    EXPECT_EQ(b.bar->position(), 600);
    EXPECT_TRUE(b.bar->atMaxLimit);
    b.expectBarAt(600);
    for (QWidget* w : {static_cast<QWidget*>(b.rightBox), b.near, static_cast<QWidget*>(b.panel), b.deep})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();

    // Back where it started: everything returns to its first place and shows.
    splitter_test::moveTo(b.bar, {305, 200});
    splitter_test::release(b.bar, {305, 200});
    b.expectBarAt(300);
    EXPECT_EQ(Window::rect(b.leftBox), QRect(0, 0, 300, 600));
    EXPECT_EQ(Window::rect(b.alongEdge), QRect(100, 10, 198, 50));
    for (QWidget* w : {static_cast<QWidget*>(b.leftBox), b.alongEdge, b.inside})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_FALSE(b.bar->mouseDownTriggered);
    // Moves to 100, 120, 600 and 300; the step that stayed snapped at 100 sends none.
    EXPECT_EQ(moved.count(), 4);
}
