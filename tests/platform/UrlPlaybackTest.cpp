/*
 * Plays, seeks, probes and grabs stills of media that a local HTTP or HTTPS server hands out from
 * a temporary folder. A test writes its files into the folder, starts the server on it and gives
 * the server's address to a player, a probe or a grabber. Loading is asynchronous: loadUrl says
 * whether the load was begun, and the outcome arrives later by signal or load state, so the tests
 * wait with a time limit. The file's name chooses how the server behaves, as with the noranges
 * names, which get the whole file for every request.
 */
#include "platform/MediaProbe.h"
#include "platform/MpvPlayer.h"
#include "platform/MpvStillFrameGrabber.h"
#include "platform/MpvSupport.h"

#include "HttpFileServerSupport.h"
#include "MediaFilesSupport.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using MediaFiles::frameCode;
using verbexa::test::TempFolder;

// Changes the audio output alone and leaves the other options at their defaults.
MpvPlayer::Options quietOptions()
{
    MpvPlayer::Options options;
    options.audioOutput = false;
    return options;
}

TEST(UrlPlaybackTest, PlaysAndSeeksAMediumServedOverHttp)
{
    TempFolder folder;
    ASSERT_TRUE(MediaFiles::makeVideo(folder.file(QStringLiteral("frames.mp4"))));
    HttpFileServer server(folder.path());

    MpvPlayer player(quietOptions());
    // The spy has to exist before the load begins, since it records nothing emitted before it was
    // connected.
    QSignalSpy ready(&player, &MediaPlayer::ready);
    QString error;
    ASSERT_TRUE(player.loadUrl(server.url(QStringLiteral("frames.mp4")), &error)) << error.toStdString();
    ASSERT_TRUE(ready.wait(15000));
    EXPECT_NEAR(player.duration().value_or(0), 10.0, 0.05);
    for (int frame : {200, 12, 130}) {
        // A new spy for each seek, so that the wait and the picture after it belong to this seek
        // and not to an earlier one.
        QSignalSpy done(&player, &MediaPlayer::seekCompleted);
        // Frame 200 is at 8.0 s, frame 12 at 0.48 s and frame 130 at 5.2 s: far ahead, back and
        // ahead again.
        player.seekExact(frame / 25.0);
        ASSERT_TRUE(done.wait(15000));
        EXPECT_EQ(frameCode(player.grabCurrentFrame()), frame);
    }
    // Shows that the pictures really came by way of the server.
    EXPECT_GE(server.requestCount(), 1);
}

TEST(UrlPlaybackTest, AServerWithoutByteRangesPlaysAndSeeksAsOneWithThem)
{
    // Half a minute (more than the engine holds of a stream by itself) of a movie whose index
    // comes last (as ffmpeg writes it unless told otherwise), one whose index comes first, and a
    // Matroska file (without sound, whose priming would shift its pictures' times), each from a
    // server that takes byte ranges and from one that answers every request with the whole file.
    TempFolder folder;
    // One movie to make: its file name, the further arguments for writing it, and whether it gets
    // a sound track.
    struct Made
    {
        const char* name;
        QStringList options;
        bool sound;
    };
    const Made media[] = {
        {"frames.mp4", {}, true},
        {"faststart.mp4", {QStringLiteral("-movflags"), QStringLiteral("+faststart")}, true},
        {"frames.mkv", {}, false},
    };
    for (const Made& m : media) {
        const QString name = QLatin1String(m.name);
        ASSERT_TRUE(MediaFiles::makeVideo(folder.file(name), 30.0, m.options, m.sound));
        // Both names hold the same bytes, so a difference in the outcome can come only from how
        // the server answers.
        ASSERT_TRUE(QFile::copy(folder.file(name), folder.file(QStringLiteral("noranges-") + name)));
    }
    HttpFileServer server(folder.path());
    for (const Made& m : media) {
        for (const char* prefix : {"", "noranges-"}) {
            const QString name = QLatin1String(prefix) + QLatin1String(m.name);
            SCOPED_TRACE(name.toStdString());
            MpvPlayer player(quietOptions());
            QSignalSpy ready(&player, &MediaPlayer::ready);
            QSignalSpy failed(&player, &MediaPlayer::loadFailed);
            QSignalSpy cut(&player, &MediaPlayer::dataEndedEarly);
            QString error;
            ASSERT_TRUE(player.loadUrl(server.url(name), &error)) << error.toStdString();
            // A seek asked while the medium opens runs once it is ready.
            QSignalSpy first(&player, &MediaPlayer::seekCompleted);
            // Frame 100 lasts from 4.00 to 4.04 s, so this asks for 4.02 s, its middle.
            player.seekExact((100 + 0.5) / 25.0);
            ASSERT_TRUE(ready.wait(15000)) << player.loadError().toStdString();
            // The seek may already have completed while the wait for ready ran the event loop. A
            // spy's wait returns true only for a further signal, so the count has to be looked at
            // first.
            ASSERT_TRUE(first.count() > 0 || first.wait(15000));
            EXPECT_EQ(frameCode(player.grabCurrentFrame()), 100);
            EXPECT_NEAR(player.duration().value_or(0), 30.0, 0.05);
            for (int frame : {600, 12, 700, 3}) {
                QSignalSpy done(&player, &MediaPlayer::seekCompleted);
                // Into the middle of the frame: which frame a frame's very start shows is not
                // what this is about.
                player.seekExact((frame + 0.5) / 25.0);
                ASSERT_TRUE(done.wait(15000));
                // The second argument of the first signal must be true. Reading it with value()
                // gives an invalid variant, and so false, if the signal carried fewer arguments.
                EXPECT_TRUE(done.value(0).value(1).toBool());
                EXPECT_EQ(frameCode(player.grabCurrentFrame()), frame);
            }
            player.play();
            // Waiting runs the event loop, so a failure or an early end of data that shows up
            // during playback can still reach the spies before they are counted.
            QTest::qWait(300);
            EXPECT_EQ(failed.count(), 0);
            EXPECT_EQ(cut.count(), 0);
            EXPECT_FALSE(player.dataEndsEarly());
        }
    }
}

TEST(UrlPlaybackTest, AMediumTooLargeToHoldFromAServerWithoutByteRangesIsRefusedWithTheReason)
{
    TempFolder folder;
    ASSERT_TRUE(MediaFiles::makeVideo(folder.file(QStringLiteral("noranges-frames.mp4")), 30.0));
    HttpFileServer server(folder.path());
    MpvPlayer player(quietOptions());
    // The limit is 204800 bytes and is set before the load begins. The half minute of movie has to
    // stay larger than that, or the load would not be refused and the wait for the failure would
    // time out.
    player.setLargestHeldStream(200 * 1024);
    QSignalSpy failed(&player, &MediaPlayer::loadFailed);
    QSignalSpy cut(&player, &MediaPlayer::dataEndedEarly);
    ASSERT_TRUE(player.loadUrl(server.url(QStringLiteral("noranges-frames.mp4"))));
    ASSERT_TRUE(failed.wait(15000));
    EXPECT_EQ(player.loadState(), MediaPlayer::LoadState::Failed);
    EXPECT_TRUE(player.loadRefusal().contains(QStringLiteral("byte ranges")))
        << player.loadRefusal().toStdString();
    EXPECT_EQ(player.loadError(), player.loadRefusal());
    // The refusal counts as a failed load, not as data that broke off.
    EXPECT_EQ(cut.count(), 0);
}

// Tries two certificates against two lists of authorities, with the player and with the probe,
// which must agree. Only the certificate signed by the test authority, met with that authority's
// own list, lets the medium open. At the end the list is a file that does not exist, and player,
// probe and grabber must each refuse.
TEST(UrlPlaybackTest, HttpsServersAreCheckedAgainstTheTrustedAuthorities)
{
    TempFolder folder;
    ASSERT_TRUE(MediaFiles::makeVideo(folder.file(QStringLiteral("frames.mp4")), 2.0));
    // Has to come before the servers and the cases, which name the certificate and key files it
    // leaves in the folder.
    ASSERT_TRUE(makeTestCertificates(folder.path()));
    HttpFileServer selfSigned(
        folder.path(), {folder.file(QStringLiteral("self.crt")), folder.file(QStringLiteral("self.key"))});
    HttpFileServer signedByTheTestAuthority(folder.path(), {folder.file(QStringLiteral("server.crt")),
                                                            folder.file(QStringLiteral("server.key"))});
    // The installed list would outlast this test and reach later ones. A destructor takes it back
    // even when a failed ASSERT leaves the test early.
    struct Reset
    {
        ~Reset() { MpvSupport::certificateAuthoritiesHook().reset(); }
    } reset;

    struct Case
    {
        const char* name;
        const HttpFileServer* server;
        QString authorities; // empty: the system's list
        bool plays;
        // Looked for in the load error without regard to case, and not used for the case that
        // plays.
        const char* reasonPart;
    };
    const Case cases[] = {
        {"self-signed, system list", &selfSigned, QString(), false, "certificate"},
        {"test authority, system list", &signedByTheTestAuthority, QString(), false, "certificate"},
        {"self-signed, test authority", &selfSigned, folder.file(QStringLiteral("ca.crt")), false,
         "certificate"},
        {"test authority, its list", &signedByTheTestAuthority, folder.file(QStringLiteral("ca.crt")), true,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Installed before the player is made, so that the whole load runs under this case's list.
        MpvSupport::certificateAuthoritiesHook().install(c.authorities);
        MpvPlayer player(quietOptions());
        QString error;
        ASSERT_TRUE(player.loadUrl(c.server->url(QStringLiteral("frames.mp4")), &error))
            << error.toStdString();
        // Waits for the state to leave Loading, because some cases end in Ready and others in
        // Failed; a spy on one of the signals would run into its time limit in the other cases.
        ASSERT_TRUE(verbexa::test::waitUntil(
            [&] { return player.loadState() != MediaPlayer::LoadState::Loading; }, 15000));
        if (c.plays) {
            EXPECT_EQ(player.loadState(), MediaPlayer::LoadState::Ready) << player.loadError().toStdString();
            EXPECT_NEAR(player.duration().value_or(0), 2.0, 0.05);
        } else {
            EXPECT_EQ(player.loadState(), MediaPlayer::LoadState::Failed);
            EXPECT_TRUE(player.loadError().contains(QLatin1String(c.reasonPart), Qt::CaseInsensitive))
                << player.loadError().toStdString();
        }
        // The probe of the medium trusts the same servers.
        MediaProbe::WebOptions options;
        // The player is given no list by the test, but the probe takes its list through its
        // options.
        options.certificateAuthorities = MpvSupport::certificateAuthorities();
        const MediaProbeInfo probed =
            MediaProbe().probeUrl(c.server->url(QStringLiteral("frames.mp4")), options);
        EXPECT_EQ(probed.ok, c.plays) << probed.error.toStdString();
    }

    // Without any list of authorities no HTTPS medium is opened at all.
    MpvSupport::certificateAuthoritiesHook().install(folder.file(QStringLiteral("missing.crt")));
    MpvPlayer player(quietOptions());
    QString error;
    // An untrusted certificate shows up after the load has begun, but here loadUrl itself refuses,
    // so there is no signal to wait for.
    EXPECT_FALSE(player.loadUrl(signedByTheTestAuthority.url(QStringLiteral("frames.mp4")), &error));
    EXPECT_TRUE(error.contains(QLatin1String("no list of trusted certificate authorities")))
        << error.toStdString();
    EXPECT_FALSE(MediaProbe().probeUrl(signedByTheTestAuthority.url(QStringLiteral("frames.mp4")), {}).ok);
    MpvStillFrameGrabber grabber(signedByTheTestAuthority.url(QStringLiteral("frames.mp4")), true);
    EXPECT_TRUE(grabber.frameAt(1.0, &error).isNull());
    EXPECT_TRUE(error.contains(QLatin1String("no list of trusted certificate authorities")))
        << error.toStdString();
}

TEST(UrlPlaybackTest, StillFramesComeFromAUrlToo)
{
    TempFolder folder;
    ASSERT_TRUE(MediaFiles::makeVideo(folder.file(QStringLiteral("frames.mp4"))));
    HttpFileServer server(folder.path());
    MpvStillFrameGrabber grabber(server.url(QStringLiteral("frames.mp4")), true);
    QString error;
    // 6.0 s at 25 frames a second is frame 150.
    const QImage image = grabber.frameAt(6.0, &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    EXPECT_EQ(frameCode(image), 150);

    // Also from a server without byte ranges, of a movie (longer than the engine holds of a stream
    // by itself) whose index comes last, back and on.
    ASSERT_TRUE(MediaFiles::makeVideo(folder.file(QStringLiteral("noranges-long.mp4")), 30.0));
    MpvStillFrameGrabber whole(server.url(QStringLiteral("noranges-long.mp4")), true);
    // Half a frame is added to land mid-frame: 24.02 s, 1.22 s and 28.02 s.
    for (const int frame : {600, 30, 700}) {
        const QImage still = whole.frameAt((frame + 0.5) / 25.0, &error);
        ASSERT_FALSE(still.isNull()) << error.toStdString();
        EXPECT_EQ(frameCode(still), frame);
    }
}

TEST(UrlPlaybackTest, AMissingResourceFailsToLoad)
{
    TempFolder folder;
    HttpFileServer server(folder.path());
    MpvPlayer player(quietOptions());
    QSignalSpy failed(&player, &MediaPlayer::loadFailed);
    // The folder is empty, yet the load begins: that the resource is missing is known only once
    // the server has answered.
    ASSERT_TRUE(player.loadUrl(server.url(QStringLiteral("nothing.mp4"))));
    ASSERT_TRUE(failed.wait(15000));
    EXPECT_EQ(player.loadState(), MediaPlayer::LoadState::Failed);
    EXPECT_FALSE(player.loadError().isEmpty());
}

TEST(UrlPlaybackTest, AServerThatHangsNeitherBlocksThePlayerNorItsTeardown)
{
    TempFolder folder;
    HttpFileServer server(folder.path());
    // Held by a pointer so that its destruction can be timed on its own.
    auto player = std::make_unique<MpvPlayer>(quietOptions());
    ASSERT_TRUE(player->loadUrl(server.url(QStringLiteral("stall.mp4"))));
    QTest::qWait(300);
    EXPECT_EQ(player->loadState(), MediaPlayer::LoadState::Loading);
    QElapsedTimer clock;
    clock.start();
    // These calls are timed together: none may wait for the server's answer, even though the
    // medium is still loading.
    player->setVolume(30);
    player->pause();
    player->seekExact(2.0);
    // Before the medium is open there is no time to tell, not even the one just asked for.
    EXPECT_FALSE(player->currentTime().has_value());
    EXPECT_LT(clock.elapsed(), 500);
    clock.restart();
    // The destructor has to give up the pending request within 3 s; the clock was restarted so
    // that the calls above do not count.
    player.reset();
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST(UrlPlaybackTest, TheTestServerAnswersByteRanges)
{
    TempFolder folder;
    ASSERT_TRUE(verbexa::test::writeBytes(folder.file(QStringLiteral("data.bin")), "0123456789"));
    HttpFileServer server(folder.path());
    // The media engine asks for ranges when it seeks in a large file; check the answers directly.
    struct Case
    {
        // Null sends no Range header at all.
        const char* range;
        const char* status;
        const char* body;
    };
    // Both ends of a range are included, so 2-4 is three bytes. An open end runs to the last byte,
    // a leading minus counts from the end, and a range starting at 20 lies outside the ten bytes,
    // which gives 416.
    const Case cases[] = {
        {"bytes=2-4", "206", "234"}, {"bytes=7-", "206", "789"},     {"bytes=-2", "206", "89"},
        {"bytes=20-", "416", ""},    {nullptr, "200", "0123456789"},
    };
    verbexa::test::writeBytes(folder.file(QStringLiteral("noranges.bin")), "0123456789");
    // Sends one request over a plain socket and returns the raw reply, headers and body. It checks
    // the connection with EXPECT, because the fatal checks cannot be used in a function that
    // returns a value.
    const auto ask = [&](const QByteArray& name, const char* range) -> QByteArray {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        EXPECT_TRUE(socket.waitForConnected(5000));
        // Asking the server to close the connection gives the reading loop below its end.
        QByteArray request = "GET /" + name + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        if (range)
            request += QByteArray("Range: ") + range + "\r\n";
        socket.write(request + "\r\n");
        QByteArray reply;
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
            reply += socket.readAll();
        // Bytes that came together with the close are still in the socket's buffer when the loop
        // ends.
        return reply + socket.readAll();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range ? c.range : "none");
        const QByteArray reply = ask("data.bin", c.range);
        EXPECT_TRUE(reply.startsWith(QByteArray(QByteArray("HTTP/1.1 ") + c.status))) << reply.toStdString();
        // The body starts after the blank line, four bytes from where its separator is found.
        EXPECT_EQ(reply.mid(reply.indexOf("\r\n\r\n") + 4), QByteArray(c.body));
        // The server without ranges answers every request with the whole file.
        const QByteArray whole = ask("noranges.bin", c.range);
        EXPECT_TRUE(whole.startsWith("HTTP/1.0 200 OK")) << whole.toStdString();
        EXPECT_FALSE(whole.contains("Accept-Ranges"));
        EXPECT_EQ(whole.mid(whole.indexOf("\r\n\r\n") + 4), QByteArray("0123456789"));
    }
}

} // namespace
