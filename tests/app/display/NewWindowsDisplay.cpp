// New document windows of the real program on a real X server, with a window manager and without
// one, on screens small and large: where they open, read from the X server itself.
#include "AppTestSupport.h"
#include "PrivateHome.h"
#include "ProgramDisplaySupport.h"
#include "TestSupport.h"
#include "WindowManagerProcess.h"

#include <QGuiApplication>
#include <QMap>
#include <QRect>
#include <QScreen>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

using verbexa::test::describe;
using verbexa::test::kDisplayDeadlineMs;
using verbexa::test::marginsConfig;
using verbexa::test::PrivateHome;
using verbexa::test::Program;
using verbexa::test::runShell;
using verbexa::test::ScreenOfItsOwn;
using verbexa::test::ShownWindow;
using verbexa::test::untitledWindows;
using verbexa::test::waitUntil;
using verbexa::test::WindowManagerProcess;

namespace {

struct StaggerCase
{
    const char* what;
    QSize screen;           // the size of an X server of its own, or none: the test's own X server
    bool withWindowManager; // openbox, its margins leaving windows `area`
    QSize area;             // the area left to windows, at the screen's top left; none: the whole
    const char* scale;      // the program's scale factor, or none
};

const StaggerCase kStaggerCases[] = {
    {"without a window manager", {}, false, {}, nullptr},
    {"under openbox", {}, true, {}, nullptr},
    {"without a window manager on a screen of 1024 by 768", {1024, 768}, false, {}, nullptr},
    {"without a window manager on a screen of 800 by 600", {800, 600}, false, {}, nullptr},
    {"without a window manager on a screen of 640 by 480", {640, 480}, false, {}, nullptr},
    {"without a window manager on a screen of 1920 by 1080 at scale factor 2", {1920, 1080}, false, {}, "2"},
    {"under openbox on an area of 1024 by 768", {}, true, {1024, 768}, nullptr},
    {"under openbox on an area of 800 by 600", {}, true, {800, 600}, nullptr},
    {"under openbox on an area of 640 by 480", {}, true, {640, 480}, nullptr},
};

constexpr int kWindows = 8;

} // namespace

// Each case a test of its own, so that the runs of the program share out among the test runs.
class NewDocumentWindows : public testing::TestWithParam<StaggerCase>
{
};

// File > New seven times after a plain start, by its keys: eight windows, none at the place of
// another (nearer than half the stagger's step) and each wholly inside the area left to windows,
// with a window manager and without one (where nothing else would place them), also where a window
// of the default size fills the area and the stagger has to start again along the top.
TEST_P(NewDocumentWindows, OpenStaggered)
{
    if (!verbexa::test::onX())
        GTEST_SKIP() << "no X server for this run";
    verbexa::test::TempFolder folder;
    {
        const StaggerCase& stagger = GetParam();
        SCOPED_TRACE(stagger.what);
        std::optional<ScreenOfItsOwn> screen;
        if (stagger.screen.isValid()) {
            screen.emplace(stagger.screen);
            ASSERT_FALSE(screen->display().isEmpty()) << "no X server of its own could be started";
        }
        std::optional<WindowManagerProcess> manager;
        if (stagger.withWindowManager) {
            QStringList arguments;
            if (stagger.area.isValid()) {
                const QString config = marginsConfig(folder, stagger.area);
                ASSERT_FALSE(config.isEmpty()) << "no openbox configuration written";
                arguments = QStringList{"--config-file", config};
            }
            manager.emplace(arguments);
            if (!manager->running())
                GTEST_SKIP() << "no window manager (openbox) to run";
            ASSERT_TRUE(manager->framesWindows()) << "the window manager frames nothing";
        } else if (!screen) {
            // The work area a window manager of an earlier test left on the screen is gone with it.
            runShell(QStringLiteral("xprop -root -remove _NET_WORKAREA"));
        }
        const QRect area = screen                   ? QRect(QPoint(0, 0), stagger.screen)
                           : stagger.area.isValid() ? verbexa::test::marginsArea(stagger.area)
                                                    : QGuiApplication::primaryScreen()->geometry();
        PrivateHome home;
        ASSERT_TRUE(Program::seed(home));
        QList<std::pair<QString, QString>> variables;
        if (stagger.scale)
            variables = {{"QT_SCALE_FACTOR", stagger.scale}, {"QT_AUTO_SCREEN_SCALE_FACTOR", "0"}};
        Program program(home, {}, {}, variables);
        QMap<QString, ShownWindow> windows;
        for (int made = 2; made <= kWindows; ++made) {
            const QString title = QStringLiteral("untitled %1").arg(made);
            // The newest window has the focus, as a window manager would give it.
            const QString newest =
                made == 2 ? QStringLiteral("^untitled$") : QStringLiteral("^untitled %1$").arg(made - 1);
            ASSERT_TRUE(waitUntil(
                [&] {
                    runShell(QStringLiteral("id=$(xdotool search --onlyvisible --name '%1' | tail -n 1); "
                                            "[ -n \"$id\" ] && xdotool windowfocus --sync $id && "
                                            "xdotool key --clearmodifiers ctrl+n")
                                 .arg(newest));
                    return waitUntil([&] { return untitledWindows().contains(title); }, 5000);
                },
                kDisplayDeadlineMs))
                << title.toStdString() << describe(untitledWindows()) << program.output();
        }
        const auto placed = [&] {
            if (windows.size() != kWindows)
                return false;
            for (const ShownWindow& window : std::as_const(windows)) {
                if ((stagger.withWindowManager && !window.framed) || !area.contains(window.frame))
                    return false;
            }
            return true;
        };
        const bool shown = waitUntil(
            [&] {
                windows = untitledWindows();
                return placed();
            },
            kDisplayDeadlineMs);
        EXPECT_TRUE(shown) << "the windows stand at" << describe(windows) << "\nin " << describe(area)
                           << program.output();
        // Half the program's step of 28, in the screen's pixels.
        const int near = stagger.scale ? 28 : 14;
        for (auto it = windows.cbegin(); it != windows.cend(); ++it) {
            for (auto other = std::next(it); other != windows.cend(); ++other)
                EXPECT_FALSE(std::abs(it->frame.x() - other->frame.x()) < near &&
                             std::abs(it->frame.y() - other->frame.y()) < near)
                    << it.key().toStdString() << " lies over " << other.key().toStdString()
                    << describe(windows);
        }
        EXPECT_TRUE(program.quit()) << program.output();
    }
}

INSTANTIATE_TEST_SUITE_P(ProgramWindowPlaces, NewDocumentWindows, testing::ValuesIn(kStaggerCases),
                         [](const testing::TestParamInfo<StaggerCase>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             }
                             return name;
                         });
