/*
 * Drives whole update checks against a local HTTPS server, from the feed request through the offer
 * window to the file in the download folder. A test usually places a file and its feed with
 * serveUpdate(), builds an updater with makeUpdater(), runs check(), and then clicks in the offer,
 * often through download(). What happened is read from state the fixture shares: the responder's
 * dialogs, the log, the files in the desktop folder, and the records of revealed files and quit
 * requests. The responder and the log keep growing until they are cleared, so tests that count
 * dialogs clear them between steps. Two tests start this program again as a child process to check
 * what a killed download and a second start do.
 */
#include "UpdaterSupport.h"

#include "updater/KelpAppcast.h"
#include "updater/KelpAppcastItem.h"
#include "updater/KelpTaskWindow.h"
#include "updater/KelpUpdateWindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>

using namespace verbexa::test;

namespace {

// The name under which serveUpdate() leaves its feed; a test that needs other contents serves its
// own feed under the same name afterwards.
const QString NewerFeed = QStringLiteral("feed.xml");
// What the user reads when the server gave no usable answer. The network's own words go to the
// log.
const QString Unreachable =
    QStringLiteral("The update server could not be reached. Please check your connection "
                   "to the Internet and try again later.");
// These variables reach a child process through startChild() and hold the folder it works in.
// Without them the two child tests skip themselves, so an ordinary run of the program does not
// play the child's part.
const char* const KilledDownloadFolder = "VERBEXA_TEST_KILLED_DOWNLOAD_INTO";
const char* const CleanUpFolder = "VERBEXA_TEST_CLEAN_UP_DOWNLOADS_IN";

} // namespace

class UpdateCheckTest : public UpdaterTest
{
protected:
    // Runs a check and waits until its feed has been read.
    void check(KelpUpdater& updater, bool silent, const KelpUpdater::Fields& fields = std::nullopt)
    {
        updater.startTaskUpdateCheck(silent, fields);
        // Only the user's own check shows its progress.
        if (updater.taskWindow()->busy()) {
            EXPECT_EQ(updater.taskWindow()->isVisible(), !silent);
        }
        // A failed ASSERT leaves just this helper, not the test that called it, so the test goes
        // on with whatever state the updater is in.
        ASSERT_TRUE(waitIdle(updater));
    }
    // Returns null when there is no offer, since value(0) on an empty list gives a default pointer
    // instead of reading out of range. The count is checked with EXPECT because GoogleTest's
    // ASSERT needs a function that returns void.
    KelpUpdateWindow* onlyOffer(KelpUpdater& updater)
    {
        const QList<KelpUpdateWindow*> windows = updater.updateWindows();
        EXPECT_EQ(windows.size(), 1);
        return windows.value(0);
    }
    // Starts this test program again, running only the named test with the variable set to the
    // download folder.
    // A child that is killed cannot clean up after itself: a temporary folder given here becomes its
    // TMPDIR, and the parent removes it.
    static void startChild(QProcess& child, const char* variable, const QString& folder, const char* test,
                           const QString& temporary = {})
    {
        // Starts from the parent's environment so that the child keeps settings such as the search
        // paths and the Qt platform.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(variable, folder);
        if (!temporary.isEmpty())
            env.insert(QStringLiteral("TMPDIR"), temporary);
        child.setProcessEnvironment(env);
        // Puts both output streams into one, so that readAll() in a failure message shows all the
        // child wrote.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The filter has to spell the child test's name exactly; a name that matches nothing would
        // start a child that runs no test.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=UpdateCheckTest.") + QLatin1String(test)});
    }
    // Chooses Download in the offer and waits for the download to end.
    void download(KelpUpdater& updater, KelpUpdateWindow* offer)
    {
        ASSERT_NE(offer, nullptr);
        offer->downloadButton()->click();
        ASSERT_TRUE(waitIdle(updater));
    }
};

TEST_F(UpdateCheckTest, AManualCheckOffersTheNewerVersionWithItsTexts)
{
    FeedItem item = serveUpdate("Update.zip", "bytes");
    item.shortVersion = "3.1";
    // Replaces the feed from serveUpdate() with one that carries the display version set above.
    serve(NewerFeed, feedText({item}).toUtf8());
    auto updater = makeUpdater(NewerFeed);
    // Started directly and not through check(), so that the window can be looked at while the
    // request is still under way.
    updater->startTaskUpdateCheck(false, std::nullopt);
    EXPECT_TRUE(updater->taskWindow()->isVisible());
    EXPECT_EQ(updater->taskWindow()->statusLabel()->text(), "Checking for updates...");
    ASSERT_TRUE(waitIdle(*updater));
    EXPECT_FALSE(updater->taskWindow()->isVisible());
    EXPECT_EQ(updater->taskWindow()->windowTitle(), "Waiting...");
    KelpUpdateWindow* offer = onlyOffer(*updater);
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->isVisible());
    EXPECT_EQ(offer->windowTitle(), "Software Update");
    EXPECT_EQ(offer->titleField()->text(), "A new version of Verbexa is available!");
    EXPECT_TRUE(offer->versionField()->text().startsWith("Verbexa 3.1 is now available. You have "));
    EXPECT_TRUE(offer->versionField()->text().endsWith(". Would you like to download it now?"));
    EXPECT_FALSE(offer->skipButton()->isVisible());
    // The task lasts as long as the offer is open; it is the click on the remind button below that
    // returns the updater to idle.
    EXPECT_EQ(updater->taskCode(), KelpUpdater::UpdateTaskCheck);
    EXPECT_TRUE(logged("Requesting appcast: " + server->url(NewerFeed) + "..."));
    EXPECT_TRUE(logged("Found update: 3.1"));
    EXPECT_EQ(responder->count(), 0);
    offer->remindButton()->click();
    EXPECT_EQ(updater->taskCode(), KelpUpdater::UpdateTaskIdle);
    EXPECT_TRUE(logged("User wants to be reminded later."));
}

TEST_F(UpdateCheckTest, WithoutANewerVersionOnlyAManualCheckSaysSo)
{
    serve("current.xml", feedText({{"3.0", "", server->url("x.zip"), "1", "", ""}}).toUtf8());
    auto updater = makeUpdater("current.xml");
    check(*updater, true);
    EXPECT_FALSE(updater->taskWindow()->isVisible());
    EXPECT_EQ(responder->count(), 0);
    EXPECT_TRUE(logged("No update available for v. 3.0.0.0"));
    EXPECT_TRUE(updater->updateWindows().isEmpty());

    // The same updater checks again, which also shows that a check without a result leaves it
    // ready for the next one.
    check(*updater, false);
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().title, "Update Status");
    EXPECT_EQ(responder->last().message, "Verbexa is up to date!");
    EXPECT_EQ(responder->last().icon, DialogRequest::Icon::Note);
}

TEST_F(UpdateCheckTest, AFailedFeedRequestIsReportedUnlessTheCheckIsSilent)
{
    // Serves the same folder under another certificate, so the feed exists there and the
    // certificate is what makes the request fail.
    HttpFileServer impostor(folder.path(),
                            HttpFileServer::Tls{folder.file("self.crt"), folder.file("self.key")});
    serve(NewerFeed, feedText({}).toUtf8());
    // Announces a newer version, so that an answer cut short but still taken for a feed could
    // raise an offer and be noticed below.
    serve("trickle-feed.xml", feedText({{"9.0", "", server->url("x.zip"), "1", "", ""}}).toUtf8());
    // Shortens the time-out, or the two stalling addresses would hold up the test in both rounds.
    KelpTaskWindow::transferTimeout().install(1500);
    // A port nothing listens on: the connection is refused.
    const QString nobody = [] {
        QTcpServer probe;
        // Port 0 lets the system pick a free port. The probe closes it when the lambda returns,
        // which leaves an address that was valid a moment ago and now has no listener.
        probe.listen(QHostAddress::LocalHost, 0);
        return QStringLiteral("https://127.0.0.1:%1/feed.xml").arg(probe.serverPort());
    }();
    const struct
    {
        QString url;
        const char* what;
        // The server answered: its status is the message. Else the user reads a sentence and the
        // log keeps the network's own words.
        bool answered;
    } cases[] = {
        {server->url("status500"), "500", true},
        {server->url("missing.xml"), "404", true},
        {server->url("stall-feed.xml"), "time-out", false},
        {server->url("trickle-feed.xml"), "cut short", false},
        {impostor.url(NewerFeed), "certificate", false},
        {nobody, "refused", false},
    };

    for (const bool silent : {true, false}) {
        for (const auto& c : cases) {
            // Dialogs and log lines of the previous case would otherwise satisfy or spoil the
            // checks of this one.
            responder->clear();
            log.clear();
            auto updater = makeUpdater(NewerFeed);
            updater->appcastURL = c.url;
            // A connection kept from an earlier request would skip the certificate check.
            updater->taskWindow()->findChild<QNetworkAccessManager*>()->clearConnectionCache();
            check(*updater, silent);
            // A transfer can break off after the server has already answered 200. That status must
            // not be reported as the error.
            EXPECT_FALSE(logged("Update error: Error 200")) << c.what;
            EXPECT_TRUE(logged("ERROR [update] Update error: Error ")) << c.what;
            EXPECT_TRUE(logged(" retrieving " + c.url)) << c.what;
            EXPECT_EQ(updater->taskCode(), KelpUpdater::UpdateTaskIdle) << c.what;
            EXPECT_TRUE(updater->updateWindows().isEmpty());
            if (!c.answered) {
                // Without an error status the log line goes on after the address with a colon and
                // the reason; the user gets the plain sentence instead.
                EXPECT_TRUE(logged(" retrieving " + c.url + ": ")) << c.what;
            }
            // A silent check logs the same failure, as the checks above show for both rounds, but
            // raises no dialog.
            if (silent) {
                EXPECT_EQ(responder->count(), 0) << c.what;
            } else if (c.answered) {
                ASSERT_EQ(responder->count(), 1) << c.what;
                EXPECT_TRUE(responder->last().message.startsWith("Error ")) << c.what;
                EXPECT_TRUE(responder->last().message.endsWith(" retrieving " + c.url)) << c.what;
            } else {
                ASSERT_EQ(responder->count(), 1) << c.what;
                EXPECT_EQ(responder->last().message, Unreachable) << c.what;
            }
        }
    }
    EXPECT_TRUE(impostor.posts().isEmpty());
    responder->clear();
    // The loop compares just the two ends of the message; this run pins the whole text.
    auto updater = makeUpdater("status500");
    check(*updater, false);
    EXPECT_EQ(responder->last().message, "Error 500 retrieving " + server->url("status500"));
}

TEST_F(UpdateCheckTest, AFeedThatIsNoXmlIsAnErrorNotAnAllClear)
{
    // The server answers normally and the elements are never closed, so the failure comes from
    // parsing and not from the transfer.
    serve("broken.xml", "<html><body>Gateway trouble");
    auto updater = makeUpdater("broken.xml");
    check(*updater, false);
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().message, "Error parsing appcast feed");
    // Text that cannot be parsed yields no items, which must not be mistaken for a feed without a
    // newer version.
    EXPECT_FALSE(dialogMessages().contains("Verbexa is up to date!"));
    EXPECT_TRUE(logged("Update error: Error parsing appcast feed"));
    EXPECT_EQ(updater->taskCode(), KelpUpdater::UpdateTaskIdle);
    responder->clear();
    check(*updater, true);
    EXPECT_EQ(responder->count(), 0);
}

TEST_F(UpdateCheckTest, TheRequestFieldsArePostedAsAFormAndWithoutFieldsTheFeedIsFetched)
{
    serveUpdate("Update.zip", "bytes");
    auto updater = makeUpdater(NewerFeed);
    check(*updater, true,
          NetworkUtilities::FormFields{{"version", "3.0.0.0"}, {"os", "Test OS & 1"}, {"ram", "16384"}});
    const QList<HttpFileServer::Post> posts = server->posts();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].name, NewerFeed);
    EXPECT_EQ(posts[0].contentType, "application/x-www-form-urlencoded");
    // The ampersand inside a value is escaped as %26, or it would start a new field; a space
    // becomes %20 and not a plus sign. The fields keep the order in which they were given.
    EXPECT_EQ(posts[0].body, "version=3.0.0.0&os=Test%20OS%20%26%201&ram=16384");
    ASSERT_EQ(updater->updateWindows().size(), 1);
    const int requests = server->requestCount();
    // Without fields the feed is fetched by a plain request: the server counts one more request
    // but no further post.
    check(*updater, true);
    EXPECT_EQ(server->posts().size(), 1);
    EXPECT_EQ(server->requestCount(), requests + 1);
    // An offer that nobody has answered stays open, so the second check adds a second window.
    EXPECT_EQ(updater->updateWindows().size(), 2);
}

// What the program hears about updates comes only from a server that proves who it is: a feed
// address that is not https is refused before anything is asked of anyone.
TEST_F(UpdateCheckTest, AFeedIsOnlyFetchedFromAnHttpsAddress)
{
    // Serves the same folder over plain HTTP. The feed could be had there, so its request count of
    // zero at the end shows that the refusal came before any connection.
    HttpFileServer plain(folder.path());
    serveUpdate("Update.zip", "bytes");
    // Three addresses have the wrong scheme; the fourth is https but names no host, which is
    // refused in the same way.
    for (const QString& address :
         {plain.url(NewerFeed), QUrl::fromLocalFile(folder.file(NewerFeed)).toString(),
          QStringLiteral("ftp://127.0.0.1/feed.xml"), QStringLiteral("https:///feed.xml")}) {
        responder->clear();
        log.clear();
        auto updater = makeUpdater(NewerFeed);
        updater->appcastURL = address;
        // There is no waitIdle() here: the refusal comes within this call, so the window is not
        // busy when it returns.
        updater->startTaskUpdateCheck(false, std::nullopt);
        const std::string what = address.toStdString();
        EXPECT_FALSE(updater->taskWindow()->busy()) << what;
        EXPECT_FALSE(updater->taskWindow()->isVisible()) << what;
        EXPECT_TRUE(updater->updateWindows().isEmpty()) << what;
        EXPECT_EQ(updater->taskCode(), KelpUpdater::UpdateTaskIdle) << what;
        ASSERT_EQ(responder->count(), 1) << what;
        EXPECT_EQ(responder->last().message,
                  "The update check was not made: the update feed's address is not "
                  "a secure (https) address: " +
                      address);
        EXPECT_TRUE(logged("Update error: The update check was not made"));
    }
    EXPECT_EQ(plain.requestCount(), 0);
}

// The task window still reads a feed file at once when it is handed one.
TEST_F(UpdateCheckTest, AFeedFileIsReadAtOnceWithoutShowingTheTaskWindow)
{
    serveUpdate("Update.zip", "bytes");
    auto updater = makeUpdater(NewerFeed);
    updater->appcastURL = QUrl::fromLocalFile(folder.file(NewerFeed)).toString();
    // Called on the task window directly, because startTaskUpdateCheck() refuses a file address
    // before it gets this far.
    updater->taskWindow()->FetchAppcastFile(updater->appcastURL);
    EXPECT_FALSE(updater->taskWindow()->busy());
    EXPECT_FALSE(updater->taskWindow()->isVisible());
    ASSERT_NE(updater->appcast, nullptr);
    // The updater keeps the parsed feed, and its source is the served text unchanged: version 3.1
    // with the length 5 and the digest of "bytes".
    EXPECT_EQ(updater->appcast->getSource(),
              feedText({{"3.1", "", server->url("Update.zip"), "5", md5Hex("bytes"), ""}}));
    updater->appcastURL = QUrl::fromLocalFile(folder.file("none.xml")).toString();
    updater->taskWindow()->FetchAppcastFile(updater->appcastURL);
    // A feed file that does not exist is reported with the number a web server would give.
    EXPECT_TRUE(logged("Update error: Error 404 retrieving " + updater->appcastURL));
}

TEST_F(UpdateCheckTest, AVerifiedDownloadIsOfferedForInstallationAndShownBeforeQuitting)
{
    const QByteArray bytes(300 * 1024, 'u');
    serveUpdate("Verbexa%203.1.zip", bytes);
    // The feed's address holds the escaped name, so the bytes are placed under the decoded name
    // too.
    serve("Verbexa 3.1.zip", bytes);
    auto updater = makeUpdater(NewerFeed);
    check(*updater, false);
    // The answer has to be set beforehand, since the dialog comes up while waitIdle() is still
    // running.
    responder->press(DialogAnswer::Button::Cancel);
    KelpUpdateWindow* offer = onlyOffer(*updater);
    ASSERT_NE(offer, nullptr);
    // Clicked here and not through download(), which would return only after the window's
    // downloading state is over.
    offer->downloadButton()->click();
    EXPECT_TRUE(updater->taskWindow()->isVisible());
    EXPECT_EQ(updater->taskWindow()->statusLabel()->text(), "Downloading update...");
    ASSERT_TRUE(waitIdle(*updater));
    const QString file = QDir(desktop).filePath("Verbexa 3.1.zip");
    EXPECT_EQ(readBytes(file), bytes);
    EXPECT_TRUE(logged("Download complete (1)"));
    EXPECT_TRUE(logged("Download verified"));
    EXPECT_TRUE(logged("Trying installation option #3"));
    ASSERT_EQ(responder->count(), 1);
    const DialogRequest offerDialog = responder->last();
    EXPECT_EQ(offerDialog.title, "Download Complete");
    EXPECT_EQ(offerDialog.message, "The update has been downloaded but not installed. Choose \"Quit & Show "
                                   "Update\" to reveal the update file.");
    // A doubled ampersand is Qt's way to show a single one in a button; one alone would mark a
    // shortcut key. The message above is plain text and needs no doubling.
    EXPECT_EQ(offerDialog.action.caption, "Quit && Show Update");
    EXPECT_EQ(offerDialog.cancel.caption, "Close");
    EXPECT_TRUE(offerDialog.cancel.visible);
    // "Close": the file stays and the program goes on.
    EXPECT_TRUE(revealed.isEmpty());
    EXPECT_EQ(quitRequests, 0);
    EXPECT_EQ(updater->taskCode(), KelpUpdater::UpdateTaskIdle);

    // Once more, with "Quit & Show Update": the second copy goes next to the first.
    check(*updater, false);
    responder->press(DialogAnswer::Button::Action);
    // onlyOffer() finds a single window although this is the second check, because an offer whose
    // Download was chosen no longer counts as open.
    download(*updater, onlyOffer(*updater));
    // The first copy still holds the plain name, so the free number goes in before the extension:
    // "Verbexa 3.1.zip" becomes "Verbexa 3.1 1.zip".
    const QString second = QDir(desktop).filePath("Verbexa 3.1 1.zip");
    EXPECT_EQ(readBytes(second), bytes);
    ASSERT_EQ(revealed.size(), 1);
    // The file to show is the copy just downloaded under its final name, not the older one beside
    // it.
    EXPECT_EQ(revealed[0], QFileInfo(second).absoluteFilePath());
    EXPECT_EQ(quitRequests, 1);
    EXPECT_EQ(desktopFiles(), QStringList({"Verbexa 3.1 1.zip", "Verbexa 3.1.zip"}));
}

TEST_F(UpdateCheckTest, ADownloadWithoutContentLengthShowsNoProgressFiguresAndStillVerifies)
{
    const QByteArray bytes(200 * 1024, 'n');
    serveUpdate("nolength.zip", bytes);
    auto updater = makeUpdater(NewerFeed);
    check(*updater, false);
    responder->press(DialogAnswer::Button::Cancel);
    // Collected at each change of the bar, because the state after the download no longer tells
    // what was shown during it.
    QStringList infos;
    QList<int> maxima;
    QObject::connect(updater->taskWindow()->progressBar(), &QProgressBar::valueChanged, [&] {
        infos.append(updater->taskWindow()->downloadInfo()->text());
        maxima.append(updater->taskWindow()->progressBar()->maximum());
    });
    download(*updater, onlyOffer(*updater));
    EXPECT_EQ(readBytes(QDir(desktop).filePath("nolength.zip")), bytes);
    EXPECT_TRUE(logged("Download verified"));
    for (const QString& info : infos)
        EXPECT_EQ(info, QString());
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator without a
    // percentage, which fits a transfer of unknown length.
    for (const int maximum : maxima)
        EXPECT_EQ(maximum, 0);
}

TEST_F(UpdateCheckTest, ADownloadThatDoesNotMatchTheFeedIsRemoved)
{
    const QByteArray bytes(64 * 1024, 'm');
    // The first two cases arrive whole and fail verification, which gives two messages: the reason
    // from the verifier and the updater's closing one. The third announces 32768 bytes for a file
    // of 65536, so it is stopped before any verification and gives a single message.
    const struct
    {
        qint64 length;
        QString md5;
        QStringList messages;
    } cases[] = {
        {bytes.size(),
         md5Hex("something else"),
         {"Verification error: File hash mismatch.", "Download did not verify, sorry."}},
        {bytes.size() + 1,
         QString(),
         {"Verification error: File size mismatch.", "Download did not verify, sorry."}},
        // More bytes than announced: the transfer stops at the announced size.
        {bytes.size() / 2,
         QString(),
         {"The download was larger than the update feed announced, so it was stopped and removed."}},
    };
    for (const auto& c : cases) {
        serveUpdate("Update.zip", bytes, c.length, c.md5);
        auto updater = makeUpdater(NewerFeed);
        check(*updater, false);
        responder->clear();
        download(*updater, onlyOffer(*updater));
        EXPECT_EQ(dialogMessages(), c.messages);
        // Neither the partial file nor one under the final name may remain.
        EXPECT_TRUE(desktopFiles().isEmpty()) << desktopFiles().join(", ").toStdString();
        EXPECT_EQ(updater->taskCode(), KelpUpdater::UpdateTaskIdle);
        EXPECT_TRUE(revealed.isEmpty());
        EXPECT_EQ(quitRequests, 0);
        updater.reset();
        // Windows left over from this case would otherwise still be open when the next one starts.
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
    }
}

TEST_F(UpdateCheckTest, AFailedDownloadIsReportedAndLeavesNoFile)
{
    for (const char* name : {"missing.zip", "status500"}) {
        serveUpdate("Update.zip", "bytes");
        // Size and digest fit the real file, so nothing but the failed request can end this
        // download.
        FeedItem item{"3.1", "", server->url(name), "5", md5Hex("bytes"), ""};
        serve(NewerFeed, feedText({item}).toUtf8());
        auto updater = makeUpdater(NewerFeed);
        check(*updater, false);
        responder->clear();
        download(*updater, onlyOffer(*updater));
        ASSERT_EQ(responder->count(), 1) << name;
        // The message carries the server's status: 500 for the address named after it, 404 for the
        // file that does not exist.
        EXPECT_EQ(responder->last().message,
                  QStringLiteral("Error %1 while trying to download update.")
                      .arg(QString::fromLatin1(name).startsWith("status") ? 500 : 404));
        EXPECT_TRUE(desktopFiles().isEmpty());
        updater.reset();
    }
}

TEST_F(UpdateCheckTest, CancellingADownloadMidwayRemovesThePartialFileWithoutAWord)
{
    const QByteArray bytes(512 * 1024, 't');
    serveUpdate("trickle.zip", bytes);
    auto updater = makeUpdater(NewerFeed);
    check(*updater, false);
    responder->clear();
    KelpUpdateWindow* offer = onlyOffer(*updater);
    ASSERT_NE(offer, nullptr);
    offer->downloadButton()->click();
    KelpTaskWindow* window = updater->taskWindow();
    // The server holds back the second half of this file, so the transfer rests at 262144 of
    // 524288 bytes. That makes the exact figures below possible.
    ASSERT_TRUE(waitUntil([&] { return window->receivedBytes() >= bytes.size() / 2; }, 60000));
    // Remembered before the cancel, as the check that the file is gone needs its path.
    const QString partial = window->downloadTarget()->absoluteFilePath();
    EXPECT_TRUE(QFileInfo::exists(partial));
    // Until it is whole and verified the file has a hidden name of its own: a kill now leaves
    // nothing that looks like the update.
    EXPECT_FALSE(QFileInfo::exists(QDir(desktop).filePath("trickle.zip")));
    EXPECT_EQ(desktopFiles(), QStringList({QFileInfo(partial).fileName()}));
    EXPECT_TRUE(QFileInfo(partial).fileName().startsWith(KelpTaskWindow::PartialPrefix));
    EXPECT_EQ(window->downloadInfo()->text(), "256k of 512k");
    EXPECT_EQ(window->progressBar()->maximum(), 284);
    // Half of the file is half of the bar: 256k of 512k on a scale of 284 gives 142.
    EXPECT_EQ(window->progressBar()->value(), 142);
    window->cancelButton()->click();
    // No events run between the click and these checks, so cancelling has to stop the transfer,
    // hide the window and delete the file within the click itself.
    EXPECT_FALSE(window->busy());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(QFileInfo::exists(partial));
    EXPECT_TRUE(desktopFiles().isEmpty());
    EXPECT_EQ(responder->count(), 0);
    EXPECT_TRUE(logged("User cancelled download"));
    EXPECT_EQ(updater->taskCode(), KelpUpdater::UpdateTaskIdle);
    // Nothing of the cancelled transfer turns up later, and a new check runs normally.
    QTest::qWait(200);
    EXPECT_EQ(responder->count(), 0);
    check(*updater, false);
    EXPECT_EQ(updater->updateWindows().size(), 1);
}

TEST_F(UpdateCheckTest, CancellingAFeedRequestEndsTheCheckSilentlyAndItsLateAnswerIsDropped)
{
    serveUpdate("Update.zip", "bytes");
    // This feed's answer does not come, which leaves the request open for as long as the test
    // needs it.
    auto updater = makeUpdater("stall-feed.xml");
    updater->startTaskUpdateCheck(false, std::nullopt);
    KelpTaskWindow* window = updater->taskWindow();
    ASSERT_TRUE(window->busy());
    window->cancelButton()->click();
    EXPECT_FALSE(window->busy());
    EXPECT_EQ(updater->taskCode(), KelpUpdater::UpdateTaskIdle);
    // A later check is not disturbed by the end of the first request.
    updater->appcastURL = server->url(NewerFeed);
    check(*updater, false);
    // Gives the end of the cancelled request time to arrive. If it were taken for the new check's,
    // it would show up as a dialog or as an update error in the log.
    QTest::qWait(200);
    EXPECT_EQ(responder->count(), 0) << dialogMessages().join(" | ").toStdString();
    EXPECT_EQ(updater->updateWindows().size(), 1);
    EXPECT_FALSE(logged("Update error"));
}

TEST_F(UpdateCheckTest, AFeedNameThatDecodesToAPathStaysInTheDownloadFolder)
{
    const QByteArray bytes("escaped bytes");
    // The server holds the file under the name as written; the address asks for it with escapes.
    serve("..%2F..%2Fescape.bin", bytes);
    // The %2F parts decode to "../../escape.bin", which would lead out of the download folder if
    // it were used as a path.
    FeedItem item{"3.1",         "", server->url("..%2F..%2Fescape.bin"), QString::number(bytes.size()),
                  md5Hex(bytes), ""};
    serve(NewerFeed, feedText({item}).toUtf8());
    // Deep enough that a name leading two folders up would still land inside the test's folder.
    const QString deep = desktopParent.file("home/user/Desktop");
    ASSERT_TRUE(QDir().mkpath(deep));
    auto updater = makeUpdater(NewerFeed);
    updater->downloadFolder = deep;
    check(*updater, false);
    responder->press(DialogAnswer::Button::Cancel);
    download(*updater, onlyOffer(*updater));
    EXPECT_TRUE(logged("Download verified"));
    // Hidden files are listed as well, so a partial file left behind would be seen here.
    EXPECT_EQ(QDir(deep).entryList(QDir::Files | QDir::Hidden), QStringList({"escape.bin"}));
    // One and two folders above the download folder, the places a name with leading ".." parts
    // would lead to.
    EXPECT_FALSE(QFileInfo::exists(desktopParent.file("home/user/escape.bin")));
    EXPECT_FALSE(QFileInfo::exists(desktopParent.file("home/escape.bin")));
}

TEST_F(UpdateCheckTest, ATakenNameGetsTheNextFreeNumber)
{
    const QByteArray bytes("new update");
    serveUpdate("Update.zip", bytes);
    // With the plain name and number 1 both taken, the download must settle on 2 and leave the two
    // older files as they are.
    ASSERT_TRUE(writeBytes(QDir(desktop).filePath("Update.zip"), "old one"));
    ASSERT_TRUE(writeBytes(QDir(desktop).filePath("Update 1.zip"), "older one"));
    auto updater = makeUpdater(NewerFeed);
    check(*updater, false);
    responder->press(DialogAnswer::Button::Cancel);
    download(*updater, onlyOffer(*updater));
    EXPECT_EQ(readBytes(QDir(desktop).filePath("Update 2.zip")), bytes);
    EXPECT_EQ(readBytes(QDir(desktop).filePath("Update.zip")), "old one");
    EXPECT_EQ(readBytes(QDir(desktop).filePath("Update 1.zip")), "older one");
}

TEST_F(UpdateCheckTest, AnUpdateIsOnlyDownloadedFromAnHttpsAddress)
{
    HttpFileServer plain(folder.path());
    serveUpdate("Update.zip", "bytes");
    // The feed itself comes over https and is accepted; just the address inside it is plain. The
    // offer therefore appears, and the refusal follows the click on Download.
    FeedItem item{"3.1", "", plain.url("Update.zip"), "5", md5Hex("bytes"), ""};
    serve(NewerFeed, feedText({item}).toUtf8());
    auto updater = makeUpdater(NewerFeed);
    check(*updater, false);
    download(*updater, onlyOffer(*updater));
    ASSERT_EQ(responder->count(), 1);
    EXPECT_TRUE(responder->last().message.contains("not a secure (https) address"));
    EXPECT_EQ(plain.requestCount(), 0);
    EXPECT_TRUE(desktopFiles().isEmpty());
    EXPECT_EQ(updater->taskCode(), KelpUpdater::UpdateTaskIdle);
}

TEST_F(UpdateCheckTest, WhileATransferRunsANewCheckOnlyBringsTheWindowForwardAndADownloadIsRefusedAloud)
{
    serveUpdate("trickle.zip", QByteArray(64 * 1024, 'b'));
    auto updater = makeUpdater(NewerFeed);
    check(*updater, false);
    // Two checks leave two open offers; the second one is needed to try a download while the first
    // is running.
    check(*updater, false);
    const QList<KelpUpdateWindow*> offers = updater->updateWindows();
    ASSERT_EQ(offers.size(), 2);
    offers[0]->downloadButton()->click();
    KelpTaskWindow* window = updater->taskWindow();
    ASSERT_TRUE(window->busy());
    // Waits for data so that the transfer is really under way. As the server holds back the second
    // half, it cannot finish before the checks below are done.
    ASSERT_TRUE(waitUntil([&] { return window->receivedBytes() > 0; }, 60000));
    // Hidden by hand, so that the two calls below can be told apart: the silent one leaves the
    // window hidden, the manual one shows it again.
    window->hide();
    const int requests = server->requestCount();
    log.clear();
    updater->startTaskUpdateCheck(true, std::nullopt);
    EXPECT_FALSE(window->isVisible());
    updater->startTaskUpdateCheck(false, std::nullopt);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->task(), "Downloading update...");
    // Neither call may reach the server, or a new check would replace the task whose download is
    // still running.
    EXPECT_EQ(server->requestCount(), requests);
    EXPECT_FALSE(logged("Starting update check..."));
    EXPECT_EQ(responder->count(), 0);
    // The other offer's Download cannot start now, and the user hears why.
    offers[1]->downloadButton()->click();
    ASSERT_EQ(responder->count(), 1);
    EXPECT_TRUE(responder->last().message.contains("another update task is running"));
    // Ends the transfer, which would otherwise still be waiting for its second half when the test
    // is torn down.
    window->cancelButton()->click();
}

TEST_F(UpdateCheckTest, RemindMeLaterInOneOfferLeavesTheOtherOfferToDownloadWithoutAnInstallationOffer)
{
    serveUpdate("Update.zip", "twin offers");
    auto updater = makeUpdater(NewerFeed);
    check(*updater, false);
    check(*updater, false);
    const QList<KelpUpdateWindow*> offers = updater->updateWindows();
    ASSERT_EQ(offers.size(), 2);
    // Both offers share the updater's one task code, so putting off the first returns the updater
    // to idle while the second is still on the screen.
    offers[0]->remindButton()->click();
    EXPECT_EQ(updater->taskCode(), KelpUpdater::UpdateTaskIdle);
    EXPECT_TRUE(offers[1]->isVisible());
    download(*updater, offers[1]);
    // The task is already idle when this download starts, and the log shows 0 where an ordinary
    // download logs 1. The file is still fetched and verified, but no installation is offered and
    // no dialog appears.
    EXPECT_TRUE(logged("Download complete (0)"));
    EXPECT_TRUE(logged("Download verified"));
    EXPECT_FALSE(logged("Trying installation option"));
    EXPECT_EQ(responder->count(), 0);
    EXPECT_EQ(desktopFiles(), QStringList({"Update.zip"}));
}

TEST_F(UpdateCheckTest, ADownloadFromASilentCheckReportsItsFailuresOnlyInTheLogButVerificationAloud)
{
    // "silent bytes" is 12 bytes long, so the size check passes and the digest is what fails.
    serveUpdate("Update.zip", "silent bytes", 12, md5Hex("different"));
    auto updater = makeUpdater(NewerFeed);
    check(*updater, true);
    // The download takes over the silence of the check that led to its offer, although the user
    // started it with a click.
    EXPECT_TRUE(updater->isSilentTask());
    download(*updater, onlyOffer(*updater));
    // The verifier raises its dialog in a silent task too; the updater's own closing message goes
    // to the log alone.
    EXPECT_EQ(dialogMessages(), QStringList({"Verification error: File hash mismatch."}));
    EXPECT_TRUE(logged("Update error: Download did not verify, sorry."));
}

TEST_F(UpdateCheckTest, ADownloadFolderThatCannotTakeTheFileIsReportedBeforeAnythingIsFetched)
{
    serveUpdate("Update.zip", "bytes");
    auto updater = makeUpdater(NewerFeed);
    // This folder is never created, so no file can be opened in it.
    updater->downloadFolder = desktopParent.file("gone");
    check(*updater, false);
    // Counted after the feed has been read, so any further request could come only from the
    // download.
    const int requests = server->requestCount();
    download(*updater, onlyOffer(*updater));
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().message, "The update could not be saved in " +
                                             QDir::toNativeSeparators(desktopParent.file("gone")) + ".");
    EXPECT_EQ(server->requestCount(), requests);
    EXPECT_EQ(updater->taskCode(), KelpUpdater::UpdateTaskIdle);
}

TEST_F(UpdateCheckTest, ADownloadThatStallsPastTheTimeOutIsReportedAndLeavesNoPartialFile)
{
    serveUpdate("trickle.zip", QByteArray(256 * 1024, 's'));
    // The server stops sending halfway, and the shortened time-out then ends the transfer without
    // a long wait.
    KelpTaskWindow::transferTimeout().install(1500);
    auto updater = makeUpdater(NewerFeed);
    check(*updater, false);
    responder->clear();
    download(*updater, onlyOffer(*updater));
    ASSERT_EQ(responder->count(), 1);
    EXPECT_TRUE(responder->last().message.startsWith("Error ")) << responder->last().message.toStdString();
    EXPECT_TRUE(responder->last().message.endsWith(" while trying to download update."));
    // The server had answered 200 before it fell silent, and that number would make no sense as an
    // error. The actual number is left open here.
    EXPECT_FALSE(responder->last().message.startsWith("Error 200 "));
    EXPECT_TRUE(desktopFiles().isEmpty()) << desktopFiles().join(", ").toStdString();
    EXPECT_EQ(updater->taskCode(), KelpUpdater::UpdateTaskIdle);
}

TEST_F(UpdateCheckTest, AFeedLargerThanAnyFeedCanBeIsRefused)
{
    QByteArray huge = feedText({}).toUtf8();
    // White space after the root element is allowed in XML, so the padded text is still a sound
    // feed and its size alone can be the reason for the refusal.
    huge.append(QByteArray(KelpTaskWindow::MaxFeedBytes + 1024, ' '));
    serve("huge.xml", huge);
    auto updater = makeUpdater("huge.xml");
    check(*updater, false);
    ASSERT_EQ(responder->count(), 1);
    EXPECT_TRUE(responder->last().message.endsWith(" retrieving " + server->url("huge.xml")));
    EXPECT_FALSE(responder->last().message.startsWith("Error 200 "));
    EXPECT_EQ(updater->taskCode(), KelpUpdater::UpdateTaskIdle);
}

// A server that sends a byte every half second never lets the time-out without data pass: every
// transfer has a deadline for the whole of it as well.
TEST_F(UpdateCheckTest, ATransferThatOnlyTricklesEndsAtItsDeadline)
{
    // Just the two deadlines are shortened. The time-out without data is left as it is, since the
    // steady drip keeps resetting it.
    KelpTaskWindow::feedDeadline().install(1500);
    KelpTaskWindow::downloadDeadline().install(1500);
    serve("drip-feed.xml", feedText({}).toUtf8());
    // Covers the feed asked for without fields and the one asked for by a posted form, as both
    // kinds of request need the deadline.
    for (const bool withFields : {false, true}) {
        responder->clear();
        log.clear();
        auto updater = makeUpdater("drip-feed.xml");
        updater->startTaskUpdateCheck(
            false, withFields ? KelpUpdater::Fields(NetworkUtilities::FormFields{{"version", "3.0.0.0"}})
                              : std::nullopt);
        // Long before the server has sent the feed, which takes it more than a minute.
        ASSERT_TRUE(waitIdle(*updater, 15000)) << withFields;
        ASSERT_EQ(responder->count(), 1);
        EXPECT_EQ(responder->last().message, Unreachable);
        EXPECT_TRUE(logged(" retrieving " + server->url("drip-feed.xml") +
                           ": No complete answer within 1.5 seconds"));
        EXPECT_EQ(updater->taskCode(), KelpUpdater::UpdateTaskIdle);
    }
    // At a byte every half second these 4096 bytes would take about 34 minutes, so an end within
    // 15 seconds is not the end of the file.
    serveUpdate("drip.zip", QByteArray(4096, 'd'));
    auto updater = makeUpdater(NewerFeed);
    check(*updater, false);
    responder->clear();
    // Clicked directly because download() waits with the default limit, while this test wants a
    // limit of its own.
    onlyOffer(*updater)->downloadButton()->click();
    ASSERT_TRUE(waitIdle(*updater, 15000));
    ASSERT_EQ(responder->count(), 1);
    // The number is no HTTP status: the server had answered properly, and it was this side that
    // gave up.
    EXPECT_EQ(responder->last().message, "Error 4 while trying to download update.");
    EXPECT_TRUE(logged("The download did not finish within 1.5 seconds"));
    EXPECT_TRUE(desktopFiles().isEmpty()) << desktopFiles().join(", ").toStdString();
    EXPECT_EQ(updater->taskCode(), KelpUpdater::UpdateTaskIdle);
}

// The child's side of the next test: a download that waits for its second half until the parent
// kills this process.
TEST_F(UpdateCheckTest, ChildDownloader)
{
    const QString into = qEnvironmentVariable(KilledDownloadFolder);
    if (into.isEmpty())
        GTEST_SKIP() << "runs only as the child of AKilledDownloadLeavesNothingUnderTheUpdatesName";
    // Half of this, 256 KiB, is all that arrives; the parent waits for 200 KiB of it.
    serveUpdate("trickle.zip", QByteArray(512 * 1024, 'k'));
    auto updater = makeUpdater(NewerFeed);
    updater->downloadFolder = into;
    check(*updater, true);
    onlyOffer(*updater)->downloadButton()->click();
    // The condition never holds, so this keeps the download running until the parent kills the
    // process. The limit of two minutes ends the child by itself if the parent is gone.
    waitUntil([] { return false; }, 120000);
}

TEST_F(UpdateCheckTest, AKilledDownloadLeavesNothingUnderTheUpdatesNameAndItsLeftoverGoes)
{
    // The killed child removes none of its folders (its certificates, its desktop): they go with
    // this one.
    TempFolder childTemporary;
    QProcess child;
    // The child gets this test's own desktop folder, which lets the parent watch the partial file
    // grow and look at what is left.
    startChild(child, KilledDownloadFolder, desktop, "ChildDownloader", childTemporary.path());
    ASSERT_TRUE(child.waitForStarted(10000));
    // The child is killed once most of the half it can get is on disk.
    const bool halfWritten = waitUntil(
        [&] {
            // File sizes are all the parent can see of the child's progress. The name is not known
            // in advance, so any file that has grown large enough counts.
            for (const QString& name : desktopFiles())
                if (QFileInfo(QDir(desktop).filePath(name)).size() >= 200 * 1024)
                    return true;
            return false;
        },
        60000);
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    // Checked only after the child has been killed and has ended, so that a failure leaves no
    // process behind and can print the child's whole output.
    ASSERT_TRUE(halfWritten) << child.readAll().toStdString();
    const QStringList left = desktopFiles();
    ASSERT_EQ(left.size(), 1);
    // The prefix and the suffix are what tell a partial file from the user's own files, so a
    // leftover has to carry both.
    EXPECT_TRUE(left[0].startsWith(KelpTaskWindow::PartialPrefix)) << left[0].toStdString();
    EXPECT_TRUE(left[0].endsWith(KelpTaskWindow::PartialSuffix)) << left[0].toStdString();
    // What the next start removes; a file of the user's beside it stays.
    ASSERT_TRUE(writeBytes(QDir(desktop).filePath("trickle.zip.part"), "mine"));
    // The process that wrote the file is gone, which makes it a leftover. The last test shows the
    // same call sparing a file whose download is still running.
    KelpUpdater::removeDownloadLeftovers(desktop);
    EXPECT_EQ(desktopFiles(), QStringList({"trickle.zip.part"}));
}

// The child's side of the next test: the clean-up of the download folder by a second start of the
// program.
TEST_F(UpdateCheckTest, ChildCleanUp)
{
    const QString folder = qEnvironmentVariable(CleanUpFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the child of ASecondStartLeavesARunningDownloadAloneAndItVerifies";
    // Nothing is checked here; the parent reads the exit code and looks at the folder itself.
    KelpUpdater::removeDownloadLeftovers(folder);
}

// A second program started while this one downloads an update cleans up the download folder: the
// running download's file is left alone, and the download completes and verifies.
TEST_F(UpdateCheckTest, ASecondStartLeavesARunningDownloadAloneAndItVerifies)
{
    // One byte every half second: twenty seconds in all, long enough for a second start.
    const QByteArray bytes("forty bytes of an update, fed drip by dr");
    // The timing of the whole test rests on this length: 40 bytes at half a second each.
    ASSERT_EQ(bytes.size(), 40);
    serveUpdate("drip.zip", bytes);
    auto updater = makeUpdater(NewerFeed);
    check(*updater, false);
    responder->clear();
    responder->press(DialogAnswer::Button::Cancel); // "Close" in the installation offer
    onlyOffer(*updater)->downloadButton()->click();
    KelpTaskWindow* window = updater->taskWindow();
    // Two bytes received mean that the partial file exists, with some nineteen seconds still to go
    // for the second start.
    ASSERT_TRUE(waitUntil([&] { return window->receivedBytes() >= 2; }, 30000));
    ASSERT_TRUE(window->downloadTarget().has_value());
    const QString partial = window->downloadTarget()->absoluteFilePath();

    QProcess second;
    startChild(second, CleanUpFolder, desktop, "ChildCleanUp");
    ASSERT_TRUE(second.waitForStarted(10000));
    // Polls the state instead of calling waitForFinished(), which would block this thread and hold
    // up the download that is supposed to go on meanwhile.
    ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    // The clean-up came while the download still ran, and left its file where it was.
    EXPECT_TRUE(window->busy());
    EXPECT_TRUE(QFileInfo::exists(partial)) << second.readAll().toStdString();

    ASSERT_TRUE(waitIdle(*updater, 90000));
    EXPECT_TRUE(logged("Download verified"));
    // Matches both verification errors, that of the size and that of the digest, either of which
    // would point to a file disturbed by the clean-up.
    EXPECT_FALSE(logged("mismatch"));
    EXPECT_EQ(readBytes(QDir(desktop).filePath("drip.zip")), bytes);
    // The partial file has become the final one, and nothing else is left beside it.
    EXPECT_EQ(desktopFiles(), QStringList{"drip.zip"});
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().title, "Download Complete");
}
