/*
 * Checks how a SmartSplitter turns a requested move into a bar position, and how its attached
 * controls, limits and proportion follow. A typical test builds a window with a bar and its
 * neighbours, sets properties, shows the window so that the splitter opens and attaches the
 * neighbours, and then moves the bar by a distance, a position, a proportion or a window resize.
 * Opening works out the limits and the proportion range, so it matters whether a property is set
 * before or after it. In the standard 800 by 600 window the bar is 10 thick, stands at 300 and has
 * a proportion range from -10 to 800.
 */
#include "SplitterTestWindow.h"

#include "controls/ControlLocks.h"

#include <QFrame>
#include <QGroupBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using splitter_test::Window;

namespace {

// The panes with the control after the bar locked to every side of the window, so that it
// follows the window's size.
struct Panes : splitter_test::Panes
{
    explicit Panes(bool vertical = true) : splitter_test::Panes(vertical)
    {
        // The base constructor has already created this control, so it can be locked here, before
        // the window is first shown. Locks on opposite sides make it stretch: 490 wide in a window
        // of 800, 690 wide in one of 1000.
        ControlLocks::setLocks(right, true, true, true, true);
    }

    // Opening is a step of its own, so a test can set locks, StayProportional or DisableLiveDrag
    // between construction and this call.
    void open() { window.show(); }

    // What the window's resize handler does: its locked controls follow, then the splitter.
    void resizeWindow(int width, int height)
    {
        // The old size must be read before the resize, because applyResize works from the change
        // between the two sizes. The splitter comes last so that it finds its neighbours where the
        // locks have put them.
        const QSize old = window.widget()->size();
        window.resize(width, height);
        ControlLocks::applyResize(window.widget(), old, QSize(width, height));
        bar->behave();
    }

    // Limits as a window would design them, applied to an open splitter.
    void limits(qint64 minLimit, qint64 minOffset, qint64 maxLimit, qint64 maxOffset, bool stopMin = false,
                bool stopMax = false)
    {
        // Both stop flags are written on every call, so leaving them out turns stopping off. The
        // proportion range is not touched here; a test that needs a certain one sets it itself.
        bar->MinLimit = minLimit;
        bar->MinLimitOffset = minOffset;
        bar->MaxLimit = maxLimit;
        bar->MaxLimitOffset = maxOffset;
        bar->StopAtMinOffset = stopMin;
        bar->StopAtMaxOffset = stopMax;
    }

    // moveDistance takes a relative distance, so the target is converted from where the bar stands
    // now: from 300 to 112 is -188. The move is not forced, and a target equal to the position
    // gives a distance of 0.
    void moveTo(qint64 target) { bar->moveDistance(target - bar->position(), false); }
};

// An offset makes a zone beside a limit in which the bar does not come to rest. A target in the
// half nearer the limit goes to the limit itself, and other targets in the zone go to its inner
// edge. With the stop flag set, the inner edge is as far as the bar gets.
TEST(SmartSplitterMove, OffsetZonesSnapOrStop)
{
    // Limit 100 with offset 20 puts the inner edge at 120 and the middle at 110, so 109 goes to
    // 100 while 110 and 112 go to 120. At the other end, limit 500 with offset 120 gives an inner
    // edge of 380 and a middle of 440, so 441 goes to 500 and 440 goes back to 380.
    struct Case
    {
        qint64 minLimit, minOffset, maxLimit, maxOffset;
        bool stopMin, stopMax;
        qint64 start, target;
        qint64 expected;
        // Both flags can be true together: with the minimum at 300 and the maximum at 200, the bar
        // ends at 200 and counts as being at both limits.
        bool atMin, atMax;
    } cases[] = {
        {100, 20, 700, 0, false, false, 300, 112, 120, false, false},
        {100, 20, 700, 0, false, false, 300, 109, 100, true, false},
        {100, 20, 700, 0, false, false, 300, 110, 120, false, false}, // the middle is not snapped
        {100, 5, 700, 0, false, false, 300, 102, 100, true, false},   // threshold 102.5
        {100, 5, 700, 0, false, false, 300, 103, 105, false, false},
        {100, 20, 700, 0, true, false, 300, 109, 120, false, false},
        {100, 20, 700, 0, true, false, 300, 110, 120, false, false},
        {100, 20, 700, 0, true, false, 300, 112, 120, false, false},
        {100, 20, 700, 0, false, false, 300, -50, 100, true, false},
        {0, 0, 500, 120, false, false, 300, 441, 500, false, true},
        {0, 0, 500, 120, false, false, 300, 440, 380, false, false},
        {0, 0, 500, 120, false, true, 300, 441, 380, false, false},
        {0, 0, 500, 120, false, false, 300, 900, 500, false, true},
        {300, 0, 200, 0, false, false, 250, 250, 200, true, true}, // crossed limits: the maximum wins
    };
    for (const Case& c : cases) {
        Panes panes;
        panes.open();
        // The start matters for the crossed limits: that case moves by 0 from 250 and must still
        // end at 200, so an unforced move of no distance applies the limits too.
        panes.bar->setGeometry(static_cast<int>(c.start), 0, 10, 600);
        panes.limits(c.minLimit, c.minOffset, c.maxLimit, c.maxOffset, c.stopMin, c.stopMax);
        panes.moveTo(c.target);
        EXPECT_EQ(panes.bar->position(), c.expected) << "target " << c.target;
        EXPECT_EQ(panes.bar->atMinLimit, c.atMin) << "target " << c.target;
        EXPECT_EQ(panes.bar->atMaxLimit, c.atMax) << "target " << c.target;
    }
}

TEST(SmartSplitterMove, ASnappedBarStaysUntilDraggedPastTheMiddle)
{
    Panes panes;
    panes.open();
    panes.limits(100, 20, 700, 0);
    panes.moveTo(105);
    ASSERT_EQ(panes.bar->position(), 100);
    ASSERT_TRUE(panes.bar->atMinLimit);
    // 100 + 4 = 104 is still below the middle at 110, so the bar snaps back to 100 and keeps its
    // flag.
    panes.bar->moveDistance(4, false);
    EXPECT_EQ(panes.bar->position(), 100);
    EXPECT_TRUE(panes.bar->atMinLimit);
    // 100 + 12 = 112 is past the middle, so the bar leaves the limit and jumps to the inner edge
    // of the zone at 120.
    panes.bar->moveDistance(12, false);
    EXPECT_EQ(panes.bar->position(), 120);
    EXPECT_FALSE(panes.bar->atMinLimit);
}

TEST(SmartSplitterMove, ASnappedBarFollowsItsLimitThroughWindowResizes)
{
    Panes panes;
    panes.open();
    // With stopping on, the bar would end at the inner edge, 800 - 30 = 770, and never reach the
    // limit. With it off, 790 lies beyond the middle at 785 and snaps.
    panes.bar->StopAtMaxOffset = false;
    panes.moveTo(790); // inside the max offset zone (limit 800, offset 30): snaps
    ASSERT_TRUE(panes.bar->atMaxLimit);
    ASSERT_EQ(panes.bar->position(), 800);
    panes.resizeWindow(1000, 600);
    EXPECT_TRUE(panes.bar->atMaxLimit);
    // The bar is compared with the limit as it is after the resize, not with a fixed number,
    // because the limit itself moves when the window grows.
    EXPECT_EQ(panes.bar->position(), panes.bar->MaxLimit);
    EXPECT_GT(panes.bar->MaxLimit, 800);
}

TEST(SmartSplitterMove, ZeroMovesAndTheMovedEvent)
{
    Panes panes;
    panes.open();
    QSignalSpy moved(panes.bar, &SmartSplitter::moved);
    // A value that no position can produce is planted here, so the check below passes only if a
    // move of 0 works the proportion out again: (300 + 10) / 810.
    panes.bar->proportionValue = 7.0;
    panes.bar->moveDistance(0, false);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_DOUBLE_EQ(panes.bar->proportion(), (300.0 - panes.bar->proportionMin) /
                                                  (panes.bar->proportionMax - panes.bar->proportionMin));
    // The second argument forces the move, so the event is sent even though the distance is 0.
    panes.bar->moveDistance(0, true);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toLongLong(), 0);
    // The bar goes to 325. The left control widens to meet it, and the right one starts at 335 and
    // shrinks from 490 to 465, which keeps its right edge at 800.
    panes.bar->moveDistance(25, false);
    ASSERT_EQ(moved.count(), 2);
    EXPECT_EQ(moved.at(1).at(0).toLongLong(), 25);
    EXPECT_EQ(Window::rect(panes.left), QRect(0, 0, 325, 600));
    EXPECT_EQ(Window::rect(panes.right), QRect(335, 0, 465, 600));
    EXPECT_EQ(Window::rect(panes.bar), QRect(325, 0, 10, 600));
}

// The splitter keeps its own geometry for each attached control, because a widget cannot hold a
// negative width. Counting back from the widget's width of 0 would give 40 after the return move,
// where the control had 30 before.
TEST(SmartSplitterMove, SizesBelowZeroComeBackWhereTheyWere)
{
    for (bool normallyVisible : {true, false}) {
        Window window;
        SmartSplitter* bar = window.splitter({30, 0, 10, 600});
        QWidget* narrow = window.add<QWidget>({0, 0, 30, 600}, QStringLiteral("Narrow"));
        window.add<QWidget>({40, 0, 760, 600}, QStringLiteral("Wide"));
        window.show();
        // With a limit of -100 and no offset zone, the bar can rest at -10 without being snapped.
        bar->MinLimit = -100;
        bar->MinLimitOffset = 0;
        if (!normallyVisible)
            bar->setAttachedControlNormallyVisible(narrow, false);
        bar->moveDistance(-40, false);
        EXPECT_EQ(bar->position(), -10);
        EXPECT_EQ(bar->geometryOf(narrow).width, -10);
        EXPECT_EQ(narrow->width(), 0); // what Qt can hold
        EXPECT_TRUE(narrow->isHidden());
        bar->moveDistance(40, false);
        EXPECT_EQ(narrow->width(), 30);
        EXPECT_EQ(bar->geometryOf(narrow).width, 30);
        // Coming back to its old size does not show a control that was marked as not normally
        // visible.
        EXPECT_EQ(narrow->isHidden(), !normallyVisible);
    }
}

// The size is still applied while the control is hidden, and the threshold itself counts as
// visible: 12 is below 20 and hides it, exactly 20 shows it again.
TEST(SmartSplitterMove, AControlHidesBelowItsMinimumVisibleSize)
{
    Panes panes;
    panes.open();
    panes.limits(-100, 0, 800, 0);
    panes.bar->setAttachedControlMinSizeVisible(panes.left, 20);
    panes.moveTo(12);
    EXPECT_EQ(panes.left->width(), 12);
    EXPECT_TRUE(panes.left->isHidden());
    panes.moveTo(20);
    EXPECT_EQ(panes.left->width(), 20);
    EXPECT_FALSE(panes.left->isHidden());
}

// A control that neither moves nor resizes stays visible while it reaches under the bar by at most
// 1 pixel for a vertical bar or 2 for a horizontal one. One pixel more hides it.
TEST(SmartSplitterMove, AFixedControlMayLieUnderTheBarByATolerance)
{
    struct Case
    {
        bool vertical;
        int overlap;
        bool visible;
    } cases[] = {{true, 1, true}, {true, 2, false}, {false, 2, true}, {false, 3, false}};
    for (const Case& c : cases) {
        Window window;
        SmartSplitter* bar = nullptr;
        QWidget* fixed = nullptr;
        if (c.vertical) {
            bar = window.splitter({300, 0, 10, 600});
            fixed = window.add<QWidget>({200, 0, 100 + c.overlap, 600}, QStringLiteral("Fixed"));
        } else {
            bar = window.splitter({0, 300, 800, 10});
            fixed = window.add<QWidget>({0, 200, 800, 100 + c.overlap}, QStringLiteral("Fixed"));
        }
        window.show();
        // No attach call is made, so this confirms that opening attached the control despite the
        // overlap. The setters below need it to be attached.
        ASSERT_GE(bar->attachedIndexOf(fixed), 0);
        bar->setAttachedControlShouldResize(fixed, false);
        bar->setAttachedControlShouldMove(fixed, false);
        // A forced move of 0 leaves the bar in place but makes the splitter decide again which
        // controls are visible.
        bar->moveDistance(0, true);
        EXPECT_EQ(!fixed->isHidden(), c.visible) << (c.vertical ? "vertical " : "horizontal ") << c.overlap;
    }
}

TEST(SmartSplitterMove, AControlOutsideItsContainerIsHidden)
{
    Window window;
    SmartSplitter* bar = window.splitter({300, 0, 10, 600});
    window.add<QWidget>({0, 0, 300, 600}, QStringLiteral("Left"));
    auto* box = window.add<QGroupBox>({310, 0, 490, 600}, QStringLiteral("Box"));
    // The rectangles are in window coordinates and add converts them: 700 becomes 390 inside the
    // box. When the box moves to 510 the control stands at 900, past the box's right edge at 800.
    // The other one stands at 520 and stays inside.
    QWidget* nearEdge = window.add<QWidget>({700, 10, 90, 50}, QStringLiteral("NearEdge"), box);
    QWidget* nearStart = window.add<QWidget>({320, 10, 90, 50}, QStringLiteral("NearStart"), box);
    window.show();
    bar->MaxLimitOffset = 0;
    bar->moveDistance(200, false);
    EXPECT_EQ(Window::rect(box), QRect(510, 0, 290, 600));
    EXPECT_TRUE(nearEdge->isHidden()); // now at 900, beyond the box's right edge
    EXPECT_FALSE(nearStart->isHidden());
    bar->moveDistance(-200, false);
    EXPECT_FALSE(nearEdge->isHidden());
}

// A centred control is placed halfway between the bar and the window edge on its side. The
// fraction is dropped toward zero and not rounded down, so 45.5 gives 45 but -2.5 gives -2.
TEST(SmartSplitterMove, CentringTruncatesTowardZero)
{
    struct Case
    {
        qint64 barLeft;
        int controlWidth;
        bool behind;
        qint64 expectedLeft;
    } cases[] = {
        {101, 20, true, 45},   // 0 + 5 + 50.5 - 10 = 45.5
        {1, 16, true, -2},     // 0 + 5 + 0.5 - 8 = -2.5
        {300, 20, false, 545}, // 310 + (800 - 310) / 2 - 10
        {301, 21, false, 545}, // 311 + 244.5 - 10.5 = 545
    };
    for (const Case& c : cases) {
        Window window;
        SmartSplitter* bar = window.splitter({static_cast<int>(c.barLeft), 0, 10, 600});
        // Neither starting place touches the bar. The control before it ends one pixel short, for
        // example at 80 + 20 = 100 for a bar at 101, and the one after it starts at 400.
        const int left = c.behind ? static_cast<int>(c.barLeft) - c.controlWidth - 1 : 400;
        QWidget* centred = window.add<QWidget>({left, 0, c.controlWidth, 600}, QStringLiteral("Centred"));
        // The connection must exist before the window is shown, because opening emits the signal.
        // The lambda holds references to this round's locals, which outlive the window's opening.
        QObject::connect(bar, &SmartSplitter::opened, bar, [&]() { bar->attach(centred); });
        window.show();
        ASSERT_NE(centred, nullptr);
        bar->setAttachedControlShouldCenter(centred, true);
        EXPECT_FALSE(bar->attachedControlShouldResize.at(bar->attachedIndexOf(centred)));
        // Without offset zones a bar at 1 is not snapped away, so the control's place depends on
        // the centring alone.
        bar->MinLimit = 0;
        bar->MaxLimit = 800;
        bar->MinLimitOffset = 0;
        bar->MaxLimitOffset = 0;
        bar->moveDistance(0, true);
        EXPECT_EQ(bar->position(), c.barLeft);
        EXPECT_EQ(bar->geometryOf(centred).left, c.expectedLeft) << c.barLeft;
        EXPECT_EQ(centred->width(), c.controlWidth);
    }
}

// Setting a position always moves the attached controls; DisableLiveDrag only decides whether the
// moved event is sent. The second half repeats the move with live drag and expects one event
// carrying the distance, 400 - 300 = 100.
TEST(SmartSplitterMove, WithoutLiveDragSetPositionMovesTheControlsAtOnceAndSilently)
{
    Panes panes;
    panes.bar->DisableLiveDrag = true;
    panes.open();
    QSignalSpy moved(panes.bar, &SmartSplitter::moved);
    panes.bar->setPosition(400);
    EXPECT_EQ(panes.bar->position(), 400);
    EXPECT_EQ(Window::rect(panes.left), QRect(0, 0, 400, 600));
    EXPECT_EQ(Window::rect(panes.right), QRect(410, 0, 390, 600));
    EXPECT_EQ(moved.count(), 0);

    Panes live;
    live.open();
    QSignalSpy liveMoved(live.bar, &SmartSplitter::moved);
    live.bar->setPosition(400);
    EXPECT_EQ(Window::rect(live.left), QRect(0, 0, 400, 600));
    ASSERT_EQ(liveMoved.count(), 1);
    EXPECT_EQ(liveMoved.at(0).at(0).toLongLong(), 100);
}

TEST(SmartSplitterMove, SetProportionAcceptsNumbersAndRefusesOtherTypesOnlyWhenWarning)
{
    // One responder serves all the blocks below, so its count carries over from one block to the
    // next.
    splitter_test::Dialogs dialogs;
    {
        Panes panes;
        panes.open();
        panes.limits(-10, 0, 800, 0);
        // The range is 810 wide, so 0.5 means -10 + 405 = 395.
        panes.bar->proportionMin = -10;
        panes.bar->proportionMax = 800;
        panes.bar->setProportion(QVariant(0.5));
        EXPECT_EQ(panes.bar->position(), 395);
        panes.bar->setProportion(QVariant(1)); // an integer 1 is 1.0
        EXPECT_EQ(panes.bar->position(), 800);
        // The target is -10 + 202.5 = 192.5. From 800 that is a distance of -607.5, which becomes
        // -607 and leaves the bar at 193.
        panes.bar->setProportion(QVariant(0.25f));
        EXPECT_EQ(panes.bar->position(), 193); // the distance -607.5 is truncated toward zero
    }
    {
        Panes panes;
        panes.open();
        panes.bar->showWarningsDialogs = true;
        // With warnings on, an integer 2 is refused: the dialog appears and the bar stays at 300.
        panes.bar->setProportion(QVariant(2));
        EXPECT_EQ(panes.bar->position(), 300);
        ASSERT_EQ(dialogs.responder->count(), 1);
        EXPECT_EQ(dialogs.responder->last().message,
                  QStringLiteral(
                      "The value type passed to the SmartSplitter 'Split' method 'setProportion' is not a "
                      "single or double.\n\nProportion must be referenced as a single or double - double "
                      "is preferred as that is how it is referenced internally."));
        // An integer 0 passes where 2 did not, so the dialog count stays at 1.
        panes.bar->setProportion(QVariant(0));
        EXPECT_EQ(dialogs.responder->count(), 1);
        EXPECT_EQ(panes.bar->position(), panes.bar->MinLimit); // snapped: the offset zone allows it
        EXPECT_TRUE(panes.bar->atMinLimit);
    }
    {
        // Without warnings 2 is taken as 2.0: the bar goes to the far end of its range.
        Panes panes;
        panes.open();
        // 2.0 asks for -10 + 1620 = 1610, far beyond the range. With stopping on, the bar is held
        // at the inner edge of the offset zone and not at the limit.
        panes.bar->StopAtMaxOffset = true;
        panes.bar->setProportion(QVariant(2));
        EXPECT_EQ(panes.bar->position(), panes.bar->MaxLimit - panes.bar->MaxLimitOffset);
        EXPECT_LE(panes.bar->proportion(), 1.0);
        EXPECT_EQ(dialogs.responder->count(), 1);
    }
}

// With nothing attached, both calls leave the bar where it is. They do so silently until
// showWarningsDialogs is set, and then each call raises one dialog.
TEST(SmartSplitterMove, PositionAndProportionNeedAttachedControls)
{
    splitter_test::Dialogs dialogs;
    Window window;
    SmartSplitter* bar = window.splitter({300, 0, 10, 600}, QStringLiteral("Lonely"));
    window.show();
    ASSERT_TRUE(bar->attachedControl.isEmpty());
    bar->setPosition(100);
    bar->setProportion(0.1);
    EXPECT_EQ(bar->position(), 300);
    EXPECT_EQ(dialogs.responder->count(), 0);
    bar->showWarningsDialogs = true;
    bar->setPosition(100);
    EXPECT_EQ(bar->position(), 300);
    ASSERT_EQ(dialogs.responder->count(), 1);
    EXPECT_EQ(dialogs.responder->last().message,
              QStringLiteral(
                  "SmartSplitter 'Lonely' method 'setPosition' WARNING:\n\nAll controls should be attached "
                  "BEFORE calling this method.   Call will be ignored."));
    bar->setProportion(0.1);
    ASSERT_EQ(dialogs.responder->count(), 2);
    EXPECT_TRUE(
        dialogs.responder->last().message.contains(QStringLiteral("method 'setProportion' WARNING:")));
}

TEST(SmartSplitterMove, EmptyRangesGiveNoUndefinedProportion)
{
    // A window with nothing but the bar: its whole range is the one position it stands at.
    Window window(10, 600);
    SmartSplitter* bar = window.splitter({0, 0, 10, 600});
    window.show();
    // Equal ends would make the proportion a division by zero. It has to come out as 0.0 instead,
    // at opening and after behave.
    EXPECT_EQ(bar->proportionMin, bar->proportionMax);
    EXPECT_TRUE(std::isfinite(bar->proportionAtOpen));
    EXPECT_DOUBLE_EQ(bar->proportion(), 0.0);
    bar->behave();
    EXPECT_DOUBLE_EQ(bar->proportion(), 0.0);

    Panes panes;
    panes.open();
    // The range is emptied by hand while the bar can still move. At 300 the proportion is 0.0, and
    // at 310, beyond the single point, it is 1.0.
    panes.bar->proportionMin = 300;
    panes.bar->proportionMax = 300;
    panes.bar->moveDistance(0, false);
    EXPECT_DOUBLE_EQ(panes.bar->proportion(), 0.0);
    panes.bar->moveDistance(10, false);
    EXPECT_DOUBLE_EQ(panes.bar->proportion(), 1.0);
    // Keeping a proportion over an empty range must also give a finite value and a position within
    // the limits.
    panes.bar->StayProportional = true;
    panes.bar->moveDistance(0, true);
    EXPECT_TRUE(std::isfinite(panes.bar->proportion()));
    EXPECT_GE(panes.bar->position(), panes.bar->MinLimit);
    EXPECT_LE(panes.bar->position(), panes.bar->MaxLimit);
}

TEST(SmartSplitterMove, UndefinedAndInfiniteProportions)
{
    Panes panes;
    panes.open();
    const qint64 before = panes.bar->position();
    const double proportionBefore = panes.bar->proportion();
    // NaN is ignored whether it comes as a number or as text: position and proportion stay as they
    // were. Infinity is not ignored but goes to the limit on its side.
    panes.bar->setProportion(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(panes.bar->position(), before);
    EXPECT_DOUBLE_EQ(panes.bar->proportion(), proportionBefore);
    panes.bar->setProportion(QStringLiteral("nan"));
    EXPECT_EQ(panes.bar->position(), before);
    panes.bar->setProportion(std::numeric_limits<double>::infinity());
    EXPECT_EQ(panes.bar->position(), panes.bar->MaxLimit);
    EXPECT_DOUBLE_EQ(panes.bar->proportion(), 1.0);
    panes.bar->setProportion(-std::numeric_limits<double>::infinity());
    EXPECT_EQ(panes.bar->position(), panes.bar->MinLimit);
    EXPECT_DOUBLE_EQ(panes.bar->proportion(), 0.0);
    panes.bar->StopAtMinOffset = true;
    panes.bar->StopAtMaxOffset = true;
    // The extreme distances of the type must end at the inner edges of the offset zones like other
    // moves that go too far.
    panes.bar->moveDistance(std::numeric_limits<qint64>::max(), false);
    EXPECT_EQ(panes.bar->position(), panes.bar->MaxLimit - panes.bar->MaxLimitOffset);
    panes.bar->moveDistance(std::numeric_limits<qint64>::min(), false);
    EXPECT_EQ(panes.bar->position(), panes.bar->MinLimit + panes.bar->MinLimitOffset);
}

TEST(SmartSplitterMove, WindowResizesKeepTheDistanceOrTheProportion)
{
    {
        Panes panes;
        panes.open();
        panes.resizeWindow(1000, 600);
        EXPECT_EQ(panes.bar->position(), 300);
        EXPECT_EQ(Window::rect(panes.right), QRect(310, 0, 690, 600));
        EXPECT_EQ(panes.bar->MaxLimit, 1000);
        // The upper end of the proportion range grew with the window to 1000, so the bar at 300
        // now stands at (300 + 10) / 1010.
        EXPECT_DOUBLE_EQ(panes.bar->proportion(), 310.0 / 1010.0);
    }
    {
        Panes panes;
        panes.bar->StayProportional = true;
        panes.open();
        const double p = panes.bar->proportion();
        ASSERT_DOUBLE_EQ(p, 310.0 / 810.0);
        panes.resizeWindow(1000, 600);
        // 1010 * 310 / 810 is about 386.5. Less 10 that is 376.5, which the cast truncates to 376.
        const auto expected = static_cast<qint64>(-10.0 + 1010.0 * p);
        EXPECT_EQ(panes.bar->position(), expected);
        EXPECT_EQ(Window::rect(panes.left), QRect(0, 0, static_cast<int>(expected), 600));
        EXPECT_EQ(Window::rect(panes.right).right() + 1, 1000);
        // Shrinking far pushes the bar against its offset; growing back keeps that proportion.
        panes.resizeWindow(400, 600);
        EXPECT_LE(panes.bar->position(), panes.bar->MaxLimit - panes.bar->MaxLimitOffset);
    }
    {
        Panes panes(false);
        panes.open();
        panes.resizeWindow(800, 900);
        EXPECT_EQ(panes.bar->position(), 300);
        EXPECT_EQ(Window::rect(panes.right), QRect(0, 310, 800, 590));
    }
}

// The place that resetPosition returns to moves along with the bar's lock. After the window grew
// by 100 it is 400, not the 300 the bar was created at; a bar without such a resize goes back to
// 300.
TEST(SmartSplitterMove, ResetPositionOfARightLockedBar)
{
    Panes panes;
    ControlLocks::setLocks(panes.bar, false, true, true, true);
    panes.open();
    panes.resizeWindow(900, 600);
    EXPECT_EQ(panes.bar->position(), 400); // the lock moved it
    panes.bar->setPosition(200);
    ASSERT_EQ(panes.bar->position(), 200);
    panes.bar->resetPosition();
    EXPECT_EQ(panes.bar->position(), 400);

    Panes plain;
    plain.open();
    plain.bar->setPosition(200);
    plain.bar->resetPosition();
    EXPECT_EQ(plain.bar->position(), 300);
}

// Counts the calls to behave and then passes them on, so the splitter still works as usual while a
// test sees how often another splitter triggered it.
class CountingSplitter : public SmartSplitter
{
public:
    using SmartSplitter::SmartSplitter;
    void behave() override
    {
        ++behaved;
        SmartSplitter::behave();
    }
    int behaved = 0;
};

// A user move of the outer bar makes an attached splitter of the same direction behave once. An
// attached splitter lying across it is left alone, and calling behave on the outer bar passes
// nothing on.
TEST(SmartSplitterMove, NestedSplittersFollowUserMovesOnly)
{
    Window window;
    SmartSplitter* outer = window.splitter({300, 0, 10, 600}, QStringLiteral("Outer"));
    window.add<QWidget>({0, 0, 300, 600}, QStringLiteral("Left"));
    window.add<QWidget>({310, 0, 240, 600}, QStringLiteral("Middle"));
    auto* inner = window.add<CountingSplitter>({550, 0, 10, 600}, QStringLiteral("Inner"));
    auto* crossing = window.add<CountingSplitter>({560, 300, 240, 10}, QStringLiteral("Crossing"));
    window.add<QWidget>({560, 0, 240, 300}, QStringLiteral("RightTop"));
    // The inner bar starts at 550 and does not touch the outer one, which ends at 310, so the
    // controls are attached by hand when the outer bar opens.
    QObject::connect(outer, &SmartSplitter::opened, outer, [&]() {
        outer->attach(window.widget()->findChild<QWidget*>(QStringLiteral("Left")));
        outer->attach(window.widget()->findChild<QWidget*>(QStringLiteral("Middle")));
        outer->attach(inner);
        outer->attach(crossing);
    });
    window.show();
    // The counts are taken after the window is shown, so calls made during opening do not matter.
    const int innerBefore = inner->behaved;
    const int crossingBefore = crossing->behaved;
    outer->moveDistance(10, false);
    EXPECT_EQ(inner->behaved, innerBefore + 1);
    EXPECT_EQ(crossing->behaved, crossingBefore);
    outer->behave();
    EXPECT_EQ(inner->behaved, innerBefore + 1);
}

} // namespace
