/*
 * Tests the about window and splash, the tips, the welcome assistant and the release notes by
 * clicking their real widgets and reading back what they show or store. What these windows take
 * from outside is replaced through install() calls: preferences in a temporary folder, a desktop
 * that records links, a chosen random number, a shortcut manager, a build number. A replacement
 * has to be installed before the window or call that uses it. Those that refer to local objects
 * must not be used once the test has ended.
 */
#include "ScriptedDesktop.h"
#include "TestSupport.h"

#include "commands/GameCombo.h"
#include "commands/ShortcutManager.h"
#include "commands/VX_Shortcut.h"
#include "core/Logger.h"
#include "core/StatusLogModel.h"
#include "infowin/AboutWindow.h"
#include "infowin/ReleaseNoteWindow.h"
#include "infowin/TipsWindow.h"
#include "infowin/WelcomeWizard.h"
#include "settings/AppPreferences.h"
#include "settings/AppVersion.h"
#include "settings/InstalledPreferences.h"
#include "system/DesktopServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

using verbexa::test::TempFolder;
using verbexa::test::waitUntil;

namespace {

// Preferences kept in a settings file of a temporary folder, installed as the application's.
class SavedPreferences
{
public:
    SavedPreferences()
    {
        // The file has to be set before the preferences are installed, so that whatever is saved
        // through them lands in the temporary folder.
        mPreferences.setFile(mFolder.file("settings.json"));
        InstalledPreferences::install(&mPreferences);
    }
    // The installed pointer refers to a member, so it is withdrawn here, before the members are
    // destroyed.
    ~SavedPreferences() { InstalledPreferences::install(nullptr); }
    AppPreferences& preferences() { return mPreferences; }
    // The preferences as the next start reads them.
    std::unique_ptr<AppPreferences> reloaded() const
    {
        // A separate object loads the file, so a test sees what reached the disk and not what is
        // only held in memory.
        auto next = std::make_unique<AppPreferences>();
        next->setFile(mFolder.file("settings.json"));
        next->load();
        return next;
    }

private:
    // Declared before the preferences so that the folder is created first and removed last.
    TempFolder mFolder;
    AppPreferences mPreferences;
};

// A desktop that takes every link and notes it in opened.
void installRecordingDesktop(QList<QUrl>& opened)
{
    auto desktop = std::make_shared<verbexa::test::ScriptedDesktop>();
    // The caller's list is captured by reference and must outlive every link opened through this
    // desktop. Returning true reports the link as opened.
    desktop->opener = [&opened](const QUrl& url) {
        opened.append(url);
        return true;
    };
    DesktopServices::install(desktop);
}

// ---- about window and splash ----

TEST(AboutWindowTest, ThereIsOneAboutWindowAndOnlyTheAboutBoxClosesOnAKeyOrAClick)
{
    AboutWindow* window = AboutWindow::getWindow();
    EXPECT_EQ(AboutWindow::getWindow(), window);
    EXPECT_FALSE(window->isVisible());
    // The prefix depends on the kind of build, so the check holds for development and release
    // builds alike.
    EXPECT_EQ(window->versionField()->text(),
              (AppVersion::isBeta() ? "Development version " : "Version ") + AppVersion::getDottedVersion());
    EXPECT_EQ(window->copyrightNotice()->text(), AboutWindow::CopyrightLine);
    window->showSplash();
    // A splash must survive both a key and a click; the same input closes the about box further
    // down.
    QTest::keyClick(window, Qt::Key_Space);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(250, 250));
    EXPECT_TRUE(window->isVisible());
    AboutWindow::openAbout(); // About while the splash is up gives the splash itself
    EXPECT_EQ(AboutWindow::getWindow(), window);
    EXPECT_TRUE(window->splashMode());
    window->closeSplash();
    // The window is asked for afresh on each poll and again afterwards, so the test does not rely
    // on the splash's pointer still being the current one.
    ASSERT_TRUE(waitUntil([] { return AboutWindow::getWindow()->splashMode() == false; }));

    AboutWindow::openAbout();
    AboutWindow* about = AboutWindow::getWindow();
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->splashMode());
    // A modifier alone is the start of a key, Ctrl+Q for one, which must reach the menus.
    for (const Qt::Key modifier : {Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Meta}) {
        QTest::keyPress(about, modifier);
        QTest::keyRelease(about, modifier);
    }
    EXPECT_TRUE(about->isVisible());
    QTest::keyClick(about, Qt::Key_A);
    EXPECT_FALSE(about->isVisible());
}

TEST(AboutWindowTest, TheLinksOpenInTheBrowserAndLeaveTheWindowOpen)
{
    QList<QUrl> opened;
    installRecordingDesktop(opened);
    AboutWindow::openAbout();
    AboutWindow* window = AboutWindow::getWindow();
    // A click on a link must be used up by the link; if it also counted as a click on the about
    // box, the box would close and the later visibility check would fail.
    QTest::mouseClick(window->zanLink(), Qt::LeftButton);
    QTest::mouseClick(window->homePageText(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].toString().endsWith("/zandrel/"));
    EXPECT_TRUE(opened[1].toString().endsWith("/home/"));
    EXPECT_TRUE(window->isVisible());
    window->closeSplash();
}

TEST(AboutWindowTest, TheSplashLogsItsTimingRecordsUnderTheStartupStopwatch)
{
    StatusLogModel log;
    Logger::setLevel(Logger::LevelDebug);
    Logger::setLogWindow(&log);
    // The stopwatch is started before the splash appears, because the record looked for below
    // carries its name as a prefix.
    Logger::time(QStringLiteral("startup"));
    AboutWindow* window = AboutWindow::getWindow();
    window->showSplash();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    // The result is ignored on purpose: the wait only gives the splash time to log something, and
    // the closing record is what the test insists on.
    waitUntil([&] { return log.rowCount() > 0; }, 1000);
    window->closeSplash();
    bool closing = false;
    for (int row = 0; row < log.rowCount(); ++row)
        if (log.row(row).message.startsWith("[timer:startup] ") &&
            log.row(row).message.endsWith("s: Splash closing"))
            closing = true;
    EXPECT_TRUE(closing);
    // The log is a local object, so the logger must let go of it before the test returns.
    Logger::setLogWindow(nullptr);
}

// ---- tips ----

TEST(TipsWindowTest, TheTipsStepRoundInBothDirections)
{
    // Both bounds are possible results: 14 tips make the range 0 to 13. Returning 13 starts on the
    // last tip, so the first step forward already has to wrap round to "1 / 14".
    TipsWindow::randomizer().install([](int low, int high) {
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, 13);
        return 13;
    });
    TipsWindow window;
    ASSERT_EQ(window.tips().size(), 14);
    EXPECT_EQ(window.counter()->text(), "14 / 14");
    EXPECT_EQ(window.myTip()->text(), window.tips().last());
    window.nextTipButton()->click();
    EXPECT_EQ(window.counter()->text(), "1 / 14");
    EXPECT_EQ(window.myTip()->text(),
              "A fast way to select a media file is to drag it into the document window.");
    window.prevTipButton()->click();
    EXPECT_EQ(window.counter()->text(), "14 / 14");
    // Fourteen steps back through fourteen tips make a full circle, from index 13 back to 13.
    for (int i = 0; i < 14; ++i)
        window.prevTip();
    EXPECT_EQ(window.tipIndex(), 13);
    EXPECT_EQ(window.windowTitle(), "Verbexa Tips");
}

TEST(TipsWindowTest, ClosingHidesTheWindowWithItsTipAndLongTipsWrap)
{
    // Index 7 is displayed as "8 / 14", since the counter counts from one.
    TipsWindow::randomizer().install([](int, int) { return 7; });
    TipsWindow window;
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isVisible(); }));
    // close() returns false because the window refuses to be closed and hides instead, which is
    // how it still has the same tip when shown again.
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.isVisible());
    window.show();
    EXPECT_EQ(window.counter()->text(), "8 / 14");
    // The long tip wraps within the window's width instead of widening it.
    EXPECT_TRUE(window.myTip()->wordWrap());
    EXPECT_LE(window.myTip()->width(), window.width());
    // Needing more than two line heights at the present width shows that the text really breaks
    // into several lines.
    EXPECT_GT(window.myTip()->heightForWidth(window.myTip()->width()),
              window.myTip()->fontMetrics().height() * 2);
    window.resize(400, 300);
    // The new size reaches the label through the layout, so the test waits for the label to grow
    // before comparing positions.
    ASSERT_TRUE(waitUntil([&] { return window.myTip()->width() > 300; }));
    EXPECT_EQ(window.prevTipButton()->geometry().bottom(), window.counter()->geometry().bottom() - 1);
    window.closeForQuit();
    EXPECT_FALSE(window.isVisible());
}

TEST(TipsWindowTest, TheStartTipIsDrawnOverAllFourteen)
{
    QSet<int> seen;
    // Each window draws its own start tip. With an even draw, the chance that some tip is still
    // unseen after 400 windows is roughly two in a million million, and the loop stops as soon as
    // all have turned up.
    for (int i = 0; i < 400 && seen.size() < 14; ++i) {
        TipsWindow window;
        seen.insert(window.tipIndex());
    }
    EXPECT_EQ(seen.size(), 14);
}

// ---- welcome assistant ----

TEST(WelcomeWizardTest, TheButtonsFollowThePages)
{
    SavedPreferences saved;
    WelcomeWizard wizard;
    EXPECT_EQ(wizard.currentPage(), 0);
    EXPECT_FALSE(wizard.backButton()->isEnabled());
    EXPECT_EQ(wizard.nextButton()->text(), "Next >");
    wizard.nextButton()->click();
    EXPECT_EQ(wizard.currentPage(), 1);
    EXPECT_TRUE(wizard.backButton()->isEnabled());
    wizard.nextButton()->click();
    // The second step reaches the last page, where the same button changes from Next to Done.
    EXPECT_EQ(wizard.nextButton()->text(), "Done");
    wizard.backButton()->click();
    EXPECT_EQ(wizard.currentPage(), 1);
    // Walking through the pages alone must not end the first run; only leaving the assistant does.
    EXPECT_TRUE(saved.preferences().firstTimeUser());
}

TEST(WelcomeWizardTest, EveryWayOutEndsTheFirstRunAndSavesTheUpdateChoice)
{
    enum class Leave { Close, Done, WindowManager };
    for (const Leave leave : {Leave::Close, Leave::Done, Leave::WindowManager}) {
        SavedPreferences saved;
        saved.preferences().setAutoUpdateEnabled(true);
        // Queued before showWizard(), which blocks, so that it runs inside the assistant's own
        // event loop.
        QTimer::singleShot(0, [leave] {
            auto* wizard = qobject_cast<WelcomeWizard*>(QApplication::activeModalWidget());
            ASSERT_NE(wizard, nullptr);
            wizard->goPage(1);
            // The box starts ticked from the preference set above, so one click clears it and
            // false is the value expected in the file.
            wizard->checkUpdatesBox()->click();
            if (leave == Leave::Close) {
                wizard->closeButton()->click();
            } else if (leave == Leave::Done) {
                // From page 1 the first click moves to the last page and the second presses the
                // same button as Done.
                wizard->nextButton()->click();
                wizard->nextButton()->click();
            } else {
                wizard->close();
            }
        });
        WelcomeWizard::showWizard();
        const std::unique_ptr<AppPreferences> next = saved.reloaded();
        EXPECT_FALSE(next->firstTimeUser()) << int(leave);
        EXPECT_FALSE(next->autoUpdateEnabled()) << int(leave);
    }
}

TEST(WelcomeWizardTest, OpeningShowsTheStoredChoiceWithoutWritingIt)
{
    SavedPreferences saved;
    saved.preferences().setAutoUpdateEnabled(false);
    WelcomeWizard wizard;
    EXPECT_FALSE(wizard.checkUpdatesBox()->isChecked());
    EXPECT_FALSE(QFile::exists(saved.preferences().file())); // nothing saved by opening
    // Two clicks bring the box back to unticked, so the preference must end as false again.
    wizard.checkUpdatesBox()->click();
    wizard.checkUpdatesBox()->click();
    EXPECT_FALSE(saved.preferences().autoUpdateEnabled());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    wizard.show();
    // Escape must not dismiss the assistant, unlike in an ordinary dialog, where it would reject
    // and hide it.
    QApplication::sendEvent(&wizard, &escape);
    EXPECT_TRUE(wizard.isVisible());
}

TEST(WelcomeWizardTest, AnyDeviceShortcutCountsAsAPedalSetUp)
{
    SavedPreferences saved;
    ShortcutManager manager;
    WelcomeWizard::shortcuts().install([&] { return &manager; });
    {
        WelcomeWizard wizard;
        wizard.updateControls();
        EXPECT_FALSE(wizard.isPedalSetup());
        // isHidden() is used because the assistant is never shown here; isVisible() would be false
        // for the label in either case.
        EXPECT_TRUE(wizard.setupCompleteLabel()->isHidden());
    }
    auto shortcut = std::make_shared<VX_Shortcut>();
    // Only a trigger is set and no action, so the trigger's kind alone must be enough to count as
    // a pedal.
    shortcut->setTrigger(std::make_shared<GameCombo>());
    manager.add(shortcut);
    WelcomeWizard wizard;
    wizard.updateControls();
    EXPECT_TRUE(wizard.isPedalSetup());
    EXPECT_FALSE(wizard.setupCompleteLabel()->isHidden());
}

// ---- release notes ----

TEST(ReleaseNoteWindowTest, TheNotesAreDueForANewerPreReleaseOnly)
{
    SavedPreferences saved;
    const struct
    {
        bool beta;
        qint64 build;
        qint64 lastSeen;
        bool due;
    } cases[] = {{true, 5, 0, true}, {true, 5, 5, false}, {true, 6, 5, true}, {false, 5, 0, false}};
    for (const auto& c : cases) {
        // The case is captured by value, so the installed function does not depend on the loop
        // variable.
        ReleaseNoteWindow::build().install([c] { return ReleaseNoteWindow::Build{c.beta, c.build}; });
        saved.preferences().setLastSeenBetaNotes(c.lastSeen);
        EXPECT_EQ(ReleaseNoteWindow::notesDue(), c.due) << c.build << " " << c.lastSeen;
    }
}

TEST(ReleaseNoteWindowTest, DontShowAgainRecordsThisBuildAndClearingItRestoresTheOldValue)
{
    SavedPreferences saved;
    // Ticking the box replaces this 3 with build 7, and clearing it must bring the 3 back, so the
    // old value has to be remembered in between. With 3 stored, build 7 is due again.
    saved.preferences().setLastSeenBetaNotes(3);
    ReleaseNoteWindow::build().install([] { return ReleaseNoteWindow::Build{true, 7}; });
    ReleaseNoteWindow* window = ReleaseNoteWindow::showBetaWelcome();
    EXPECT_EQ(window->windowTitle(), "Verbexa Beta Release Notes");
    EXPECT_TRUE(window->htmlContent()->toPlainText().contains("Welcome to the Verbexa " +
                                                              AppVersion::getDottedVersion() + " Beta!"));
    window->dontShowAgainCheck()->click();
    EXPECT_EQ(saved.reloaded()->lastSeenBetaNotes(), 7);
    EXPECT_FALSE(ReleaseNoteWindow::notesDue());
    window->dontShowAgainCheck()->click();
    EXPECT_EQ(saved.reloaded()->lastSeenBetaNotes(), 3);
    EXPECT_TRUE(ReleaseNoteWindow::notesDue());
    window->close();
}

// A page that names local files shows none of them: the viewer reads no picture or style sheet
// by itself, not even one beside the program.
TEST(ReleaseNoteWindowTest, APageNamingLocalFilesShowsNone)
{
    TempFolder folder;
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The picture is a valid, solid red file and the style sheet would turn the text red, so
    // loading either one would leave red pixels to count.
    ASSERT_TRUE(picture.save(folder.file("secret.png"), "PNG"));
    ASSERT_TRUE(verbexa::test::writeBytes(folder.file("style.css"), "p { color: #ff0000; }"));
    const QUrl image = QUrl::fromLocalFile(folder.file("secret.png"));
    const QUrl style = QUrl::fromLocalFile(folder.file("style.css"));
    ReleaseNoteWindow window;
    // The picture is named twice, once as a file URL and once as a bare path, because the two
    // forms can be resolved differently.
    window.setContent("<html><head><title>Notes</title><link rel='stylesheet' href='" + style.toString() +
                      "'></head><body><p>Before</p><img src='" + image.toString() + "'><img src='" +
                      folder.file("secret.png") + "'><p>After</p></body></html>");
    window.show();
    QCoreApplication::processEvents();
    // Finding the last paragraph shows that the page was taken in beyond the pictures, so a lack
    // of red is not due to an empty page.
    EXPECT_TRUE(window.htmlContent()->toPlainText().contains("After"));
    const QImage shown = window.htmlContent()->viewport()->grab().toImage();
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            // The limits allow for blended edges, so strongly red pixels count even when they are
            // not pure red.
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
        }
    EXPECT_EQ(red, 0);
    window.close();
}

TEST(ReleaseNoteWindowTest, LinksOpenOutsideAndTheNotesStay)
{
    QList<QUrl> opened;
    installRecordingDesktop(opened);
    ReleaseNoteWindow window;
    window.setContent(ReleaseNoteWindow::betaWelcomePage());
    const QString before = window.htmlContent()->toPlainText();
    for (const char* link : {"mailto:support@verbexa.example", "https://www.verbexa.example/support/",
                             "file:///etc/passwd", "javascript:alert(1)"})
        Q_EMIT window.htmlContent()->anchorClicked(QUrl(QString::fromLatin1(link)));
    // Only the mail and web links get through, in the order they were sent; the file and script
    // links never reach the desktop.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].scheme(), "mailto");
    EXPECT_EQ(opened[1].scheme(), "https");
    // Unchanged text shows that the viewer did not follow any of the links itself.
    EXPECT_EQ(window.htmlContent()->toPlainText(), before);
}

} // namespace
