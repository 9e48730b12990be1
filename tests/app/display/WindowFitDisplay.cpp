// Every window of the real program on a small screen under a real X server with a window manager:
// each one it opens lies wholly inside the screen's work area, its frame as the X server has it,
// the windows designed larger than the screen made smaller (their content scrolls).
#include "AppTestSupport.h"
#include "PrivateHome.h"
#include "ProgramDisplaySupport.h"
#include "TestSupport.h"
#include "WindowManagerProcess.h"

#include "controls/MenuItemNames.h"

#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QRect>
#include <QScreen>

#include <gtest/gtest.h>

#include <string>

using verbexa::test::describe;
using verbexa::test::kDisplayDeadlineMs;
using verbexa::test::PrivateHome;
using verbexa::test::Program;
using verbexa::test::ShownWindow;
using verbexa::test::shownWindows;
using verbexa::test::waitUntil;
using verbexa::test::WindowManagerProcess;
using verbexa::test::writeBytes;

namespace {

namespace Names = MenuItemNames;

struct WindowCase
{
    QLatin1String item; // the menu item that opens it
    const char* title;
};

// In the order they are opened; the program opens each modal one once the one before is closed.
const WindowCase kWindows[] = {
    {Names::FileExportFormat, "Export Settings"},
    {Names::FileImportFormat, "Import Settings"},
    {Names::MediaEditShortcuts, "Edit Shortcuts and Snippets"},
    {Names::EditSetUpFootPedal, "Set Up Foot Pedal"},
    {Names::EditManageDevices, "Manage USB Devices"},
    {Names::MediaShowInformation, "Select Media Source"},
    {Names::TranscriptSettings, "Transcript Settings"},
    {Names::HelpReportBug, "Submit a Bug Report"},
    {Names::EditInsertTimeSeries, "Insert Timecode Series"},
    {Names::TranscriptSetTranscriptWidth, "Set Transcript Width"},
    {Names::TranscriptWordCount, "Word Count"},
    {Names::FilePageSetup, "Page Setup"},
    {Names::FilePrint, "Print"},
    {Names::FileOpen, "Select a Verbexa Document"},
    {Names::FileSaveAs, "Save Document As"},
    {Names::FileNewDocumentforMediaFile, "Select a Media File"},
    {Names::FindOpenWindow, "Find and Replace"},
    {Names::EditPreferences, "Verbexa Preferences"},
    {Names::WindowShowStatus, "Verbexa Status"},
    {Names::WindowShowBackups, "Verbexa Backups"},
    {Names::AppleAbout, "About Verbexa"},
};

struct ScreenCase
{
    const char* what;
    QSize area;
};

const ScreenCase kScreens[] = {
    {"a screen of 640 by 480", {640, 480}},
    {"a screen of 800 by 600", {800, 600}},
};

// Asks the program to close the window of that title as its close box would: that window and no
// other, where a key sent to the active window could reach the next one, which the program opens
// as soon as this one goes. The title is put in place whole, by a rename.
bool closeWindow(const QString& request, const QString& title)
{
    const QString written = request + QStringLiteral(".part");
    return writeBytes(written, title.toUtf8()) && QFile::rename(written, request);
}

} // namespace

// Each screen a test of its own, so that the two runs of the program share out among the test runs.
class EveryWindowFits : public testing::TestWithParam<ScreenCase>
{
};

TEST_P(EveryWindowFits, ASmallScreensWorkArea)
{
    if (!verbexa::test::onX())
        GTEST_SKIP() << "no X server for this run";
    verbexa::test::TempFolder folder;
    QStringList items;
    for (const WindowCase& window : kWindows)
        items.append(window.item);
    {
        const ScreenCase& screen = GetParam();
        SCOPED_TRACE(screen.what);
        const QString config = verbexa::test::marginsConfig(folder, screen.area);
        ASSERT_FALSE(config.isEmpty()) << "no openbox configuration written";
        WindowManagerProcess manager({"--config-file", config});
        if (!manager.running())
            GTEST_SKIP() << "no window manager (openbox) to run";
        ASSERT_TRUE(manager.framesWindows()) << "the window manager frames nothing";
        const QRect area = verbexa::test::marginsArea(screen.area);
        ASSERT_TRUE(waitUntil([&] { return QGuiApplication::primaryScreen()->availableGeometry() == area; },
                              kDisplayDeadlineMs))
            << "the work area is " << describe(QGuiApplication::primaryScreen()->availableGeometry());

        PrivateHome home;
        ASSERT_TRUE(Program::seed(home));
        const QString closeRequest = folder.file(QStringLiteral("close-%1").arg(screen.area.width()));
        Program program(home, items, {}, {{"VERBEXA_TEST_CLOSE_NAMED", closeRequest}});
        for (const WindowCase& window : kWindows) {
            const QString title = QString::fromLatin1(window.title);
            SCOPED_TRACE(window.title);
            QMap<QString, ShownWindow> windows;
            const auto shown = [&] {
                windows = shownWindows();
                return windows.contains(title) && (windows[title].framed || title == "About Verbexa");
            };
            ASSERT_TRUE(waitUntil(shown, kDisplayDeadlineMs))
                << "never shown" << describe(windows) << program.output();
            // The program brings a window inside the area once its frame is known.
            const bool inside = waitUntil(
                [&] {
                    windows = shownWindows();
                    return area.contains(windows.value(title).frame);
                },
                15000);
            EXPECT_TRUE(inside) << window.title << " at " << describe(windows.value(title).frame) << " in "
                                << describe(area);
            ASSERT_TRUE(closeWindow(closeRequest, title));
            const bool closed =
                waitUntil([&] { return !shownWindows().contains(title); }, kDisplayDeadlineMs);
            EXPECT_TRUE(closed) << window.title << " did not close";
        }
        EXPECT_TRUE(program.quit()) << program.output();
    }
}

INSTANTIATE_TEST_SUITE_P(ProgramWindowPlaces, EveryWindowFits, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<ScreenCase>& info) {
                             return std::to_string(info.param.area.width()) + "by" +
                                    std::to_string(info.param.area.height());
                         });
