/*
 * Fills the about window and the status window with sample content and saves a picture of each
 * view as a PNG; apart from the folder and the saving, nothing is checked automatically.
 */
#include "TestSupport.h"

#include "infowin/AboutWindow.h"
#include "infowin/StatusWindow.h"

#include <QDateTime>
#include <QDir>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The about window and both tabs of the status window, saved for a person to look at.
TEST(InfoWindowScreenshotTest, TheAboutWindowAndTheStatusWindow)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(VERBEXA_SCREENSHOT_DIR)));
    AboutWindow::openAbout();
    AboutWindow* about = AboutWindow::getWindow();
    // Gives the event loop time to lay out and paint the window before it is grabbed.
    QTest::qWait(50);
    EXPECT_TRUE(about->grab().save(QStringLiteral(VERBEXA_SCREENSHOT_DIR "/about-window.png")));
    about->closeSplash();

    StatusWindow status;
    // A fixed start time keeps the printed times the same on every run.
    const QDateTime start(QDate(2026, 12, 19), QTime(9, 5, 3));
    const char* const levels[] = {"INFO", "DEBUG", "WARN", "ERROR"};
    // Levels repeat every four records and sources every three, so the pairs vary: i = 5 gives
    // DEBUG, app, 09:05:38 and "Record number 6".
    for (int i = 0; i < 40; ++i)
        status.log(start.addSecs(i * 7), QLatin1String(levels[i % 4]),
                   i % 3 == 0 ? QStringLiteral("media") : QStringLiteral("app"),
                   QStringLiteral("Record number %1 of the start-up").arg(i + 1));
    status.showStatus();
    QTest::qWait(50);
    EXPECT_TRUE(status.grab().save(QStringLiteral(VERBEXA_SCREENSHOT_DIR "/status-window-logs.png")));
    // Two completed seeks with different values and one dropped seek are handled before the media
    // tab is brought to the front.
    status.handleMessage(ZDK_Message::create(ZDK_Sender(&status), QStringLiteral("seek.completed"), {0.25}));
    status.handleMessage(ZDK_Message::create(ZDK_Sender(&status), QStringLiteral("seek.completed"), {0.5}));
    status.handleMessage(ZDK_Message::create(ZDK_Sender(&status), QStringLiteral("seek.dropped")));
    status.tabPanel()->setCurrentIndex(1);
    QTest::qWait(50);
    EXPECT_TRUE(status.grab().save(QStringLiteral(VERBEXA_SCREENSHOT_DIR "/status-window-media.png")));
}

} // namespace
