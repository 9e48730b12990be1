#include "controls/NativeLayoutManager.h"
#include "controls/ControlLocks.h"
#include "controls/RectControlLockState.h"
#include "core/NilObjectException.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A window that keeps its controls at their locked edges when it is resized, as windows with
// locked controls do.
class LockFollowingWindow : public QWidget
{
protected:
    void resizeEvent(QResizeEvent* event) override
    {
        if (event->oldSize().isValid())
            ControlLocks::applyResize(this, event->oldSize(), event->size());
    }
};

class TestManager : public NativeLayoutManager
{
public:
    using NativeLayoutManager::getDPI;
    using NativeLayoutManager::NativeLayoutManager;
    using NativeLayoutManager::resizeControlHeight;
    using NativeLayoutManager::spaceControls;
};

QWidget* control(QWidget* parent, int left, int top, int width, int height)
{
    auto* w = new QPushButton(parent);
    w->setGeometry(left, top, width, height);
    return w;
}

} // namespace

TEST(NativeLayoutManager, FitsTheWindowAroundItsControlsWithMargins)
{
    struct Case
    {
        QSize window;
        QList<QRect> controls;
        QSize fitted;
        QPoint firstControlAt;
    };
    const Case cases[] = {
        {{600, 400}, {{50, 60, 100, 30}, {200, 150, 80, 20}}, {230 + 40, 110 + 34}, {20, 14}},
        {{80, 74}, {{20, 14, 40, 40}}, {80, 74}, {20, 14}}, // already fitted
        {{300, 300}, {{0, 0, 10, 10}, {-5, 8, 10, 10}}, {15 + 40, 18 + 34}, {25, 14}},
        {{300, 300}, {{30, 40, 0, 0}}, {40, 34}, {20, 14}},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.resize(c.window);
        QList<QWidget*> made;
        for (const QRect& r : c.controls)
            made << control(&window, r.left(), r.top(), r.width(), r.height());
        NativeLayoutManager manager(&window);
        manager.adjustWindow();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.size(), c.fitted) << c.controls.first().left();
        EXPECT_EQ(made.first()->pos(), c.firstControlAt) << c.controls.first().left();
        // Margins come out exactly: 20 left, right and bottom, 14 at the top.
        int minLeft = 1 << 20, minTop = 1 << 20, maxRight = 0, maxBottom = 0;
        for (QWidget* w : made) {
            minLeft = std::min(minLeft, w->x());
            minTop = std::min(minTop, w->y());
            maxRight = std::max(maxRight, w->x() + w->width());
            maxBottom = std::max(maxBottom, w->y() + w->height());
        }
        EXPECT_EQ(minLeft, 20);
        EXPECT_EQ(minTop, 14);
        EXPECT_EQ(window.width() - maxRight, 20);
        EXPECT_EQ(window.height() - maxBottom, 20);

        // Again on the unchanged window: nothing moves or resizes, and it is shown again.
        const QSize size = window.size();
        const QPoint at = made.first()->pos();
        window.hide();
        manager.adjustWindow();
        EXPECT_EQ(window.size(), size);
        EXPECT_EQ(made.first()->pos(), at);
        EXPECT_TRUE(window.isVisible());
    }
}

TEST(NativeLayoutManager, NestedControlsCountForExtentsButMoveWithTheirContainer)
{
    QWidget window;
    window.resize(500, 500);
    auto* group = new QGroupBox(&window);
    group->setGeometry(100, 100, 100, 100);
    auto* inner = new QLineEdit(group);
    inner->setGeometry(10, 150, 50, 20); // reaches below the group, to 270 in the window
    NativeLayoutManager manager(&window);
    manager.adjustWindow();
    EXPECT_EQ(group->pos(), QPoint(20, 14));
    EXPECT_EQ(inner->pos(), QPoint(10, 150));
    EXPECT_EQ(window.size(), QSize(100 + 40, 170 + 34));
}

TEST(NativeLayoutManager, WindowWithoutControlsKeepsItsSize)
{
    QWidget window;
    window.resize(321, 123);
    NativeLayoutManager manager(&window);
    manager.adjustWindow();
    EXPECT_EQ(window.size(), QSize(321, 123));
    EXPECT_TRUE(window.isVisible());
}

TEST(NativeLayoutManager, LocksAreOffWhileFittingAndRestoredAfterwards)
{
    LockFollowingWindow window;
    window.resize(600, 400);
    QWidget* left = control(&window, 40, 30, 100, 20);
    QWidget* right = control(&window, 400, 30, 100, 20);
    ControlLocks::setLocks(right, false, true, true, false);
    ControlLocks::setLocks(left, true, true, true, true);
    NativeLayoutManager manager(&window);
    manager.adjustWindow();
    EXPECT_EQ(window.size(), QSize(460 + 40, 20 + 34));
    EXPECT_EQ(left->geometry(), QRect(20, 14, 100, 20));
    EXPECT_EQ(right->geometry(), QRect(380, 14, 100, 20));
    EXPECT_TRUE(ControlLocks::lockRight(right));
    EXPECT_FALSE(ControlLocks::lockLeft(right));
    EXPECT_TRUE(ControlLocks::lockBottom(left));
    // The locks work again afterwards.
    window.resize(600, 54);
    EXPECT_EQ(right->x(), 480);
}

TEST(RectControlLockState, UnlocksAndRestoresTheFourFlags)
{
    QWidget window;
    QWidget* w = control(&window, 0, 0, 10, 10);
    ControlLocks::setLocks(w, true, false, true, false);
    RectControlLockState state(w);
    state.unlock();
    EXPECT_FALSE(ControlLocks::lockLeft(w));
    EXPECT_FALSE(ControlLocks::lockRight(w));
    ControlLocks::setLocks(w, false, true, false, true);
    state.restore();
    EXPECT_TRUE(ControlLocks::lockLeft(w));
    EXPECT_FALSE(ControlLocks::lockTop(w));
    EXPECT_TRUE(ControlLocks::lockRight(w));
    EXPECT_FALSE(ControlLocks::lockBottom(w));
}

TEST(NativeLayoutManager, SpacesControlsAgainstTheOneBefore)
{
    struct Case
    {
        qint64 direction;
        bool related;
        QList<QPoint> expected;
    };
    // Three 30 x 10 controls; the first at (100, 100).
    const Case cases[] = {
        {1, true, {{100, 100}, {58, 0}, {16, 50}}},    {2, true, {{100, 100}, {0, 78}, {0, 56}}},
        {3, true, {{100, 100}, {142, 0}, {184, 50}}},  {4, true, {{100, 100}, {0, 122}, {0, 144}}},
        {3, false, {{100, 100}, {138, 0}, {176, 50}}}, {4, false, {{100, 100}, {0, 118}, {0, 136}}},
        {5, true, {{100, 100}, {0, 0}, {0, 50}}},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.resize(400, 400);
        const QList<QWidget*> controls = {control(&window, 100, 100, 30, 10), control(&window, 0, 0, 30, 10),
                                          control(&window, 0, 50, 30, 10)};
        NativeLayoutManager manager(&window);
        if (c.related)
            manager.spaceRelatedControls(c.direction, controls);
        else
            manager.spaceUnrelatedControls(c.direction, controls);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(controls.at(i)->pos(), c.expected.at(i)) << c.direction << " control " << i;
    }
}

TEST(NativeLayoutManager, SpacingStopsAtAMissingControl)
{
    QWidget window;
    QWidget* a = control(&window, 0, 0, 30, 10);
    QWidget* b = control(&window, 0, 0, 30, 10);
    QWidget* c = control(&window, 0, 0, 30, 10);
    TestManager manager(&window);
    manager.spaceControls(4, 5, {a});
    manager.spaceControls(4, 5, {});
    EXPECT_EQ(a->pos(), QPoint(0, 0));
    EXPECT_THROW(manager.spaceControls(4, 5, {a, b, nullptr, c}), NilObjectException);
    EXPECT_EQ(b->pos(), QPoint(0, 15));
    EXPECT_EQ(c->pos(), QPoint(0, 0));
}

TEST(NativeLayoutManager, DialogUnitToolkitAnswersWithoutDividingByZero)
{
    QWidget window;
    TestManager manager(&window);
    EXPECT_EQ(manager.dialogFont(), "System");
    EXPECT_EQ(manager.dialogFontSize(), 0);
    EXPECT_EQ(manager.getDPI(), 72);
    EXPECT_EQ(manager.getDPI(), 72);
    EXPECT_FALSE(manager.handleKeyDown("a"));
    EXPECT_FALSE(manager.handleKeyDown("\r"));
    EXPECT_EQ(manager.XtoDLU(100), 0.0);
    EXPECT_EQ(manager.YtoDLU(-7), 0.0);
    EXPECT_TRUE(std::isfinite(manager.XtoDLU(0)));
    QWidget* w = control(&window, 10, 20, 30, 40);
    manager.resizeControlHeight(w, 12);
    EXPECT_EQ(w->geometry(), QRect(10, 20, 30, 40));
    QWidget* other = control(&window, 0, 0, 5, 5);
    manager.placeRelativeTo(other, w, 3, 4);
    manager.placeRelativeToWithSize(other, w, 3, 4, 50, 60);
    EXPECT_EQ(other->geometry(), QRect(0, 0, 5, 5));
    NativeLayoutManager orphan(nullptr);
    EXPECT_THROW(orphan.adjustWindow(), NilObjectException);
}
