#include "platform/MpvPlayer.h"
#include "platform/MpvStillFrameGrabber.h"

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
