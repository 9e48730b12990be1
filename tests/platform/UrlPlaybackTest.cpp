#include "platform/MpvPlayer.h"
#include "platform/MpvStillFrameGrabber.h"
#include "platform/MpvSupport.h"

#include "HttpFileServerSupport.h"
#include "MediaFilesSupport.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using MediaFiles::frameCode;
using verbexa::test::TempFolder;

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
    QSignalSpy ready(&player, &MediaPlayer::ready);
    QString error;
    ASSERT_TRUE(player.loadUrl(server.url(QStringLiteral("frames.mp4")), &error)) << error.toStdString();
    ASSERT_TRUE(ready.wait(15000));
    EXPECT_NEAR(player.duration().value_or(0), 10.0, 0.05);
    for (int frame : {200, 12, 130}) {
        QSignalSpy done(&player, &MediaPlayer::seekCompleted);
        player.seekExact(frame / 25.0);
        ASSERT_TRUE(done.wait(15000));
        EXPECT_EQ(frameCode(player.grabCurrentFrame()), frame);
    }
    EXPECT_GE(server.requestCount(), 1);
}

TEST(UrlPlaybackTest, HttpsServersAreCheckedAgainstTheTrustedAuthorities)
{
    TempFolder folder;
    ASSERT_TRUE(MediaFiles::makeVideo(folder.file(QStringLiteral("frames.mp4")), 2.0));
    ASSERT_TRUE(makeTestCertificates(folder.path()));
    HttpFileServer selfSigned(
        folder.path(), {folder.file(QStringLiteral("self.crt")), folder.file(QStringLiteral("self.key"))});
    HttpFileServer signedByTheTestAuthority(folder.path(), {folder.file(QStringLiteral("server.crt")),
                                                            folder.file(QStringLiteral("server.key"))});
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
        MpvSupport::certificateAuthoritiesHook().install(c.authorities);
        MpvPlayer player(quietOptions());
        QString error;
        ASSERT_TRUE(player.loadUrl(c.server->url(QStringLiteral("frames.mp4")), &error))
            << error.toStdString();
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
    }

    // Without any list of authorities no HTTPS medium is opened at all.
    MpvSupport::certificateAuthoritiesHook().install(folder.file(QStringLiteral("missing.crt")));
    MpvPlayer player(quietOptions());
    QString error;
    EXPECT_FALSE(player.loadUrl(signedByTheTestAuthority.url(QStringLiteral("frames.mp4")), &error));
    EXPECT_TRUE(error.contains(QLatin1String("no list of trusted certificate authorities")))
        << error.toStdString();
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
    const QImage image = grabber.frameAt(6.0, &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    EXPECT_EQ(frameCode(image), 150);
}

TEST(UrlPlaybackTest, AMissingResourceFailsToLoad)
{
    TempFolder folder;
    HttpFileServer server(folder.path());
    MpvPlayer player(quietOptions());
    QSignalSpy failed(&player, &MediaPlayer::loadFailed);
    ASSERT_TRUE(player.loadUrl(server.url(QStringLiteral("nothing.mp4"))));
    ASSERT_TRUE(failed.wait(15000));
    EXPECT_EQ(player.loadState(), MediaPlayer::LoadState::Failed);
    EXPECT_FALSE(player.loadError().isEmpty());
}

TEST(UrlPlaybackTest, AServerThatHangsNeitherBlocksThePlayerNorItsTeardown)
{
    TempFolder folder;
    HttpFileServer server(folder.path());
    auto player = std::make_unique<MpvPlayer>(quietOptions());
    ASSERT_TRUE(player->loadUrl(server.url(QStringLiteral("stall.mp4"))));
    QTest::qWait(300);
    EXPECT_EQ(player->loadState(), MediaPlayer::LoadState::Loading);
    QElapsedTimer clock;
    clock.start();
    player->setVolume(30);
    player->pause();
    player->seekExact(2.0);
    EXPECT_FALSE(player->currentTime().has_value());
    EXPECT_LT(clock.elapsed(), 500);
    clock.restart();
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
        const char* range;
        const char* status;
        const char* body;
    };
    const Case cases[] = {
        {"bytes=2-4", "206", "234"}, {"bytes=7-", "206", "789"},     {"bytes=-2", "206", "89"},
        {"bytes=20-", "416", ""},    {nullptr, "200", "0123456789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range ? c.range : "none");
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        ASSERT_TRUE(socket.waitForConnected(5000));
        QByteArray request = "GET /data.bin HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        if (c.range)
            request += QByteArray("Range: ") + c.range + "\r\n";
        socket.write(request + "\r\n");
        QByteArray reply;
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
            reply += socket.readAll();
        reply += socket.readAll();
        EXPECT_TRUE(reply.startsWith(QByteArray(QByteArray("HTTP/1.1 ") + c.status))) << reply.toStdString();
        EXPECT_EQ(reply.mid(reply.indexOf("\r\n\r\n") + 4), QByteArray(c.body));
    }
}

} // namespace
