// The keeper of windows on the screen under a real X server with a window manager, which frames
// each window only once it is shown and answers each request for a place or a size in its own
// time: the offscreen platform has neither.
#include "app/OnScreenKeeper.h"

#include "TestSupport.h"
#include "WindowManagerProcess.h"
#include "controls/WindowUtilities.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

using verbexa::test::waitUntil;
using verbexa::test::WindowManagerProcess;

namespace {

std::string describe(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// Lets the event loop run for a while, for what must not happen in it.
void runEventsFor(int ms)
{
    waitUntil([] { return false; }, ms);
}

class OnScreenKeeping : public testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no X server for this run (platform "
                         << QGuiApplication::platformName().toStdString() << ")";
        if (!mManager.running())
            GTEST_SKIP() << "no window manager (openbox) to run";
        ASSERT_TRUE(mManager.framesWindows()) << "the window manager frames nothing";
        qApp->installEventFilter(&mKeeper);
    }
    void TearDown() override { qApp->removeEventFilter(&mKeeper); }

    // Framed, wholly inside the area and no longer looked at: as it stands once the keeper is
    // done with it.
    bool settledInside(const QWidget& window, const QRect& area) const
    {
        return WindowUtilities::isFramed(&window) && area.contains(WindowUtilities::outerFrame(&window)) &&
               !mKeeper.watching(&window);
    }

    WindowManagerProcess mManager;
    OnScreenKeeper mKeeper;
};

} // namespace

// A window manager that answers an earlier request only after the window has settled (seconds
// late on a busy machine) puts back the size or the place the keeper took the window from: the
// window is brought inside the area again, however late the answer. A place the user gives it
// partly off the screen, which is none of those, stays.
TEST_F(OnScreenKeeping, ALateAnswerThatPutsBackAnEarlierSizeOrPlaceIsTakenBack)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kept"));
    // Taller than the area, and placed by the program with its bottom beyond it.
    const QSize designed(400, area.height() + 200);
    const QPoint placed(area.left() + 60, area.bottom() - 100);
    window.resize(designed);
    window.move(placed);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return settledInside(window, area); }, 60000))
        << describe(WindowUtilities::outerFrame(&window)) << " in " << describe(area);
    const QSize fitted = window.size();
    ASSERT_LT(fitted.height(), designed.height());

    // The answer to the size it was shown with, after it settled.
    window.resize(designed);
    // Outside the area, or looked at again: either lasts seconds.
    ASSERT_TRUE(waitUntil([&] { return !settledInside(window, area); }, 30000));
    EXPECT_TRUE(waitUntil([&] { return settledInside(window, area); }, 60000))
        << "the earlier size stayed: " << describe(WindowUtilities::outerFrame(&window)) << " in "
        << describe(area);
    EXPECT_EQ(window.size(), fitted);

    // The answer to the place it was shown at.
    window.move(placed);
    ASSERT_TRUE(waitUntil([&] { return !settledInside(window, area); }, 30000));
    EXPECT_TRUE(waitUntil([&] { return settledInside(window, area); }, 60000))
        << "the earlier place stayed: " << describe(WindowUtilities::outerFrame(&window)) << " in "
        << describe(area);

    // The user's own place, partly below the area's bottom, is left alone.
    const QPoint usersPlace(area.left() + 90, area.bottom() - 150);
    window.move(usersPlace);
    ASSERT_TRUE(
        waitUntil([&] { return WindowUtilities::outerFrame(&window).topLeft() == usersPlace; }, 30000))
        << describe(WindowUtilities::outerFrame(&window));
    runEventsFor(2 * OnScreenKeeper::FrameRecheckMs + 1000);
    EXPECT_EQ(WindowUtilities::outerFrame(&window).topLeft(), usersPlace)
        << describe(WindowUtilities::outerFrame(&window));
}
