/*
 * Drives the updater that the application shares between its silent start-up check and the check a
 * user asks for, against a local HTTPS server with scripted dialogs. The fixture installs
 * preferences and system facts of its own, then points the shared updater at a feed served by the
 * test. Checks run asynchronously, so a test starts one, waits for the task window to go idle and
 * then looks at the posts, dialogs, log and stored settings. The updater and the installed
 * preferences are shared state, which is why the address, folder and version are set again before
 * they are relied on.
 */
#include "PrivateHome.h"
#include "UpdaterSupport.h"

#include "controls/AppIconBadge.h"

#include "infowin/BugReportSystemFacts.h"
#include "settings/AppPreferences.h"
#include "settings/AppVersion.h"
#include "settings/InstalledPreferences.h"
#include "updater/KelpTaskWindow.h"
#include "updater/KelpUpdateWindow.h"
#include "updater/UpdaterIconBadge.h"
#include "updater/VerbexaUpdater.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

using namespace verbexa::test;

// Adds to the base fixture a settings file in the temporary folder and fixed system facts, so that
// the request body and the stored date can be compared exactly.
class VerbexaUpdaterTest : public UpdaterTest
{
protected:
    void SetUp() override
    {
        UpdaterTest::SetUp();
        // The same path is read back by storedWhen(), so the two must be changed together.
        preferences.setFile(folder.file("settings.json"));
        InstalledPreferences::install(&preferences);
        BugReportSystemFacts::source().install([] {
            BugReportSystemFacts facts;
            facts.osVersion = "Test OS 1";
            // 16 GiB in bytes; the request gives it in units of 1024 * 1024 bytes, hence the
            // "16384" expected in the tests below.
            facts.physicalMemory = 16.0 * 1024 * 1024 * 1024;
            return facts;
        });
    }
    // The shared updater, pointed at the test's server and Desktop.
    VerbexaUpdater& shared(const QString& feed)
    {
        // This is the one object that the static check methods use too, so the fields set here
        // take effect in automaticVersionCheck() and manualVersionCheck().
        VerbexaUpdater& updater = VerbexaUpdater::updater();
        updater.appcastURL = server->url(feed);
        updater.downloadFolder = desktop;
        updater.currentVersion = "3.0.0.0";
        return updater;
    }
    // Reads the date from the file on disk rather than from the preferences in memory, which
    // proves that it was really saved. A file that cannot be opened and a missing key both give an
    // empty string.
    QString storedWhen() const
    {
        QFile file(folder.file("settings.json"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QJsonDocument::fromJson(file.readAll())
            .object()
            .value("autoupdate.when")
            .toVariant()
            .toString();
    }

    // Installed by address in SetUp(), so a change a test makes here is seen by the code under
    // test without installing it again.
    AppPreferences preferences;
};

TEST_F(VerbexaUpdaterTest, TheApplicationsSettingsAndRequestFields)
{
    // Has to come before the updater is constructed, which takes its version from this key.
    preferences.setString(AppPreferences::KeyAppcastVersion, "2.0.1");
    // A separate instance, so the fields hold what the constructor gave them and not what shared()
    // writes into the shared updater.
    const VerbexaUpdater updater;
    EXPECT_EQ(updater.appName, "Verbexa");
    EXPECT_EQ(updater.appcastURL, preferences.appcastURL());
    EXPECT_TRUE(updater.appcastURL.startsWith("https://"));
    EXPECT_EQ(updater.currentVersion, "2.0.1");
    EXPECT_EQ(updater.closeUpdateWindowKey, "W");
    EXPECT_EQ(updater.downloadFolder, KelpUpdater::userDesktopFolder());
    // The request always carries the program's real version.
    const NetworkUtilities::FormFields fields = VerbexaUpdater::getVersionCheckInfo();
    // The version sent is the program's own, although the updater above was told 2.0.1 for
    // comparing with the feed.
    EXPECT_EQ(fields,
              NetworkUtilities::FormFields(
                  {{"version", AppVersion::getDottedVersion()}, {"os", "Test OS 1"}, {"ram", "16384"}}));
}

TEST_F(VerbexaUpdaterTest, TheAutomaticCheckRunsSilentlyOnlyWhenDue)
{
    serve("current.xml", feedText({{"3.0", "", server->url("x.zip"), "1", "", ""}}).toUtf8());
    VerbexaUpdater& updater = shared("current.xml");
    EXPECT_EQ(&updater, &VerbexaUpdater::updater());
    // Each row makes one change on top of an enabled automatic check; checks says whether a
    // request must reach the server.
    const struct
    {
        const char* what;
        std::function<void()> set;
        bool checks;
    } cases[] = {
        {"first start", [this] { preferences.removeKey(AppPreferences::KeyAutoUpdateWhen); }, true},
        {"switched off", [this] { preferences.setAutoUpdateEnabled(false); }, false},
        {"postponed", [this] { preferences.setAutoUpdateWhen(QDateTime::currentDateTime().addDays(3)); },
         false},
        {"date come", [this] { preferences.setAutoUpdateWhen(QDateTime::currentDateTime().addDays(-1)); },
         true},
    };
    for (const auto& c : cases) {
        preferences.setAutoUpdateEnabled(true);
        c.set();
        // Posts add up over the rows, so each row is judged by the difference.
        const int before = server->posts().size();
        VerbexaUpdater::automaticVersionCheck();
        // Returns also when no check was started, so the rows that must not check can use the same
        // wait.
        ASSERT_TRUE(waitIdle(updater));
        EXPECT_EQ(server->posts().size(), before + (c.checks ? 1 : 0)) << c.what;
        // Silent holds for the rows that do check as well: being up to date is not worth a dialog
        // at start-up.
        EXPECT_EQ(responder->count(), 0) << c.what;
    }
    // A manual check runs whatever the preferences say, and tells its outcome.
    VerbexaUpdater::manualVersionCheck();
    ASSERT_TRUE(waitIdle(updater));
    EXPECT_EQ(responder->last().message, "Verbexa is up to date!");
    const QList<HttpFileServer::Post> posts = server->posts();
    ASSERT_FALSE(posts.isEmpty());
    // Spaces in a value are sent as %20, not as a plus sign.
    EXPECT_EQ(posts.last().body,
              "version=" + AppVersion::getDottedVersion().toUtf8() + "&os=Test%20OS%201&ram=16384");
    // Progress goes to the debug log.
    EXPECT_TRUE(logged("DEBUG [debug] No update available for v. 3.0.0.0"));
}

TEST_F(VerbexaUpdaterTest, PuttingAnOfferAsidePostponesTheNextAutomaticCheckByAWeek)
{
    serveUpdate("Update.zip", "bytes");
    VerbexaUpdater& updater = shared("feed.xml");
    // Only the day is compared, by prefix, because the time of day stored after it depends on when
    // the test runs.
    const QString inAWeek = QDate::currentDate().addDays(7).toString(Qt::ISODate);
    // The ways an offer can end. Downloading is the one that does not count as putting it aside.
    const struct
    {
        const char* what;
        std::function<void(KelpUpdateWindow*)> end;
        bool postpones;
    } cases[] = {
        {"remind", [](KelpUpdateWindow* w) { w->remindButton()->click(); }, true},
        {"close box", [](KelpUpdateWindow* w) { w->close(); }, true},
        {"skip", [](KelpUpdateWindow* w) { w->dismiss(KelpUpdater::UpdateActionSkip); }, true},
        {"download", [](KelpUpdateWindow* w) { w->downloadButton()->click(); }, false},
    };
    for (const auto& c : cases) {
        // The date is removed and the file saved in every round; otherwise the download row would
        // still find the date stored by the skip row.
        preferences.removeKey(AppPreferences::KeyAutoUpdateWhen);
        ASSERT_TRUE(preferences.save());
        VerbexaUpdater::manualVersionCheck();
        ASSERT_TRUE(waitIdle(updater));
        // Being one in every round also shows that the window of the round before has left the
        // list.
        ASSERT_EQ(updater.updateWindows().size(), 1) << c.what;
        // Scripted before the offer ends, so that a dialog asked as a consequence finds its answer
        // waiting.
        responder->press(DialogAnswer::Button::Cancel);
        c.end(updater.updateWindows().constFirst());
        ASSERT_TRUE(waitIdle(updater));
        if (c.postpones) {
            // The file and the preferences in memory are checked separately: the date must be
            // stored, and it must also hold back the next automatic check.
            EXPECT_TRUE(storedWhen().startsWith(inAWeek)) << c.what << " " << storedWhen().toStdString();
            EXPECT_FALSE(preferences.timeForAutoUpdateCheck()) << c.what;
        } else {
            EXPECT_EQ(storedWhen(), QString()) << c.what;
            EXPECT_TRUE(preferences.timeForAutoUpdateCheck()) << c.what;
        }
    }
}

TEST_F(VerbexaUpdaterTest, OneUpdaterServesEveryCheckWithTheSettingsOfItsFirstUse)
{
    // The address expected below needs the shared updater to be created in this test, after this
    // line; one already pointed at the test's server by shared() would fail the prefix check.
    preferences.setString(AppPreferences::KeyDebugServer, "production");
    VerbexaUpdater& first = VerbexaUpdater::updater();
    const QString address = first.appcastURL;
    EXPECT_TRUE(address.startsWith(AppPreferences::ProductionServer));
    // The server preference is read when the updater is created, so changing it afterwards must
    // leave the address alone.
    preferences.setString(AppPreferences::KeyDebugServer, "staging");
    EXPECT_EQ(&VerbexaUpdater::updater(), &first);
    EXPECT_EQ(VerbexaUpdater::updater().appcastURL, address);
    EXPECT_TRUE(VerbexaUpdater::hasSharedUpdater());
}

// "Check for Updates..." chosen while the start-up's silent check still waits for the server is the
// user's own question: the check on its way shows its progress and tells its outcome.
TEST_F(VerbexaUpdaterTest, CheckForUpdatesWhileTheStartupCheckWaitsIsAnsweredAsAManualCheck)
{
    serve("slow-current.xml", feedText({{"3.0", "", server->url("x.zip"), "1", "", ""}}).toUtf8());
    VerbexaUpdater& updater = shared("slow-current.xml");
    KelpTaskWindow* window = updater.taskWindow();
    // With no date stored the automatic check is due, as on a first start.
    preferences.removeKey(AppPreferences::KeyAutoUpdateWhen);
    VerbexaUpdater::automaticVersionCheck();
    // The manual check must arrive while this one is under way; if it had already ended, the test
    // would prove nothing about joining it.
    ASSERT_TRUE(window->busy());
    EXPECT_FALSE(window->isVisible());
    VerbexaUpdater::manualVersionCheck();
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(waitIdle(updater));
    // A single post shows that the manual check took over the running request instead of sending a
    // second one.
    EXPECT_EQ(server->posts().size(), 1);
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().message, "Verbexa is up to date!");

    // A server that never answers: the time-out is told too.
    KelpTaskWindow::transferTimeout().install(1500);
    updater.appcastURL = server->url("stall-feed.xml");
    // Drops the dialog counted above, so that the count of one below belongs to the time-out
    // alone.
    responder->clear();
    VerbexaUpdater::automaticVersionCheck();
    // Busy again means that the check which found no update set no date holding this one back.
    ASSERT_TRUE(window->busy());
    VerbexaUpdater::manualVersionCheck();
    ASSERT_TRUE(waitIdle(updater));
    ASSERT_EQ(responder->count(), 1);
    EXPECT_TRUE(responder->last().message.startsWith("The update server could not be reached."))
        << responder->last().message.toStdString();

    // Left alone, the start-up's check stays silent.
    responder->clear();
    // The feed that never answers and the short time-out are still in force, so this check fails
    // as well, but with nobody asking the failure goes to the log and not to a dialog.
    VerbexaUpdater::automaticVersionCheck();
    ASSERT_TRUE(waitIdle(updater));
    EXPECT_EQ(responder->count(), 0);
    EXPECT_TRUE(logged("Update error: Error "));
}

// Every start removes what downloads killed before their end left in the folders a download goes
// to; nothing else there is touched.
TEST_F(VerbexaUpdaterTest, EachStartRemovesTheLeftoversOfKilledDownloads)
{
    PrivateHome home;
    // The first two folders lie inside the third. That does not disturb the listing below, which
    // takes files and leaves out folders.
    const QStringList folders = {home.file("Desktop"), home.file("Downloads"), home.path()};
    for (const QString& folder : folders) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(writeBytes(folder + "/" + KelpTaskWindow::PartialPrefix + "3fa9c2" +
                                   KelpTaskWindow::PartialSuffix,
                               "half an update"));
        ASSERT_TRUE(writeBytes(folder + "/Update.zip.part", "the user's"));
    }
    // With automatic checks switched off no request is sent, yet the leftovers must still go: the
    // clean-up does not depend on a check being due.
    preferences.setAutoUpdateEnabled(false);
    VerbexaUpdater::automaticVersionCheck();
    // There is no wait before this loop, so the files must be gone by the time the call returns.
    // Hidden files are listed too, or a leftover with a hidden name would be missed.
    for (const QString& folder : folders)
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"Update.zip.part"}))
            << folder.toStdString();
    EXPECT_TRUE(server->posts().isEmpty());
}

// The update windows show the program's own picture, not a blank square.
TEST_F(VerbexaUpdaterTest, TheUpdateWindowsShowTheProgramsIcon)
{
    const VerbexaUpdater updater;
    ASSERT_FALSE(updater.appIcon.isNull());
    EXPECT_EQ(updater.appIcon.toImage(), AppIconBadge::appIcon128().toImage());
    auto* badge = const_cast<VerbexaUpdater&>(updater).taskWindow()->findChild<UpdaterIconBadge*>();
    ASSERT_NE(badge, nullptr);
    // grab() paints the widget into a picture without the window having to be shown. The sample
    // points are taken from the picture's own size, so they hold at any display scale.
    const QImage drawn = badge->grab().toImage();
    // The emblem's dark square in the middle, its green disc around it.
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(0x32, 0x27, 0x00));
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 8), QColor(0xC4, 0xF7, 0x45));
}
