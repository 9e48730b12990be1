/*
 * Takes still pictures out of a medium by time and checks that they are the right ones. The
 * fixture makes a fresh movie for each test, with pictures from which frameCode reads back the
 * frame's number, so a grabbed picture can be matched with the time asked for. When there is
 * nothing to show, the grabber has to return a null image and fill the error text.
 */
#include "platform/MpvPlayer.h"
#include "platform/MpvStillFrameGrabber.h"

#include "MediaFilesSupport.h"
#include "TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using MediaFiles::frameCode;
using verbexa::test::TempFolder;

class StillFrameGrabberTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mVideo = mFolder.file(QStringLiteral("frames.mp4"));
        // A fatal failure here keeps the test's body from running, so no test goes on without its
        // movie.
        ASSERT_TRUE(MediaFiles::makeVideo(mVideo));
    }

    TempFolder mFolder;
    QString mVideo;
};

TEST_F(StillFrameGrabberTest, TheFrameAtATimeIsTheFrameStampedWithIt)
{
    MpvStillFrameGrabber grabber(mVideo);
    EXPECT_FALSE(grabber.isOpen()); // opened at the first request only
    // Out of order, backwards and forwards across key frames, first and last frame.
    for (int frame : {120, 3, 0, 249, 26, 25, 24, 200, 77}) {
        SCOPED_TRACE(frame);
        QString error;
        // Frames are 1/25 s apart: frame 77 is asked for at 3.08 s and frame 249 at 9.96 s.
        const QImage image = grabber.frameAt(frame / 25.0, &error);
        ASSERT_FALSE(image.isNull()) << error.toStdString();
        EXPECT_EQ(image.size(), QSize(MediaFiles::kWidth, MediaFiles::kHeight));
        EXPECT_EQ(frameCode(image), frame);
        ASSERT_TRUE(grabber.lastFrameTime().has_value());
    }
    EXPECT_TRUE(grabber.isOpen());
}

TEST_F(StillFrameGrabberTest, GrabbingDoesNotDisturbThePlayer)
{
    MpvPlayer::Options options;
    options.audioOutput = false;
    MpvPlayer player(options);
    QSignalSpy ready(&player, &MediaPlayer::ready);
    ASSERT_TRUE(player.loadFile(mVideo));
    ASSERT_TRUE(ready.wait(10000));
    QSignalSpy done(&player, &MediaPlayer::seekCompleted);
    player.seekExact(4.0);
    ASSERT_TRUE(done.wait(10000));

    MpvStillFrameGrabber grabber(mVideo);
    // At 25 frames a second 8.0 s is frame 200 and 1.0 s is frame 25, while the player must stay
    // on frame 100, at 4.0 s.
    EXPECT_EQ(frameCode(grabber.frameAt(8.0)), 200);
    EXPECT_EQ(frameCode(grabber.frameAt(1.0)), 25);
    EXPECT_EQ(frameCode(player.grabCurrentFrame()), 100);
    EXPECT_NEAR(player.currentTime().value_or(-1), 4.0, 0.0005);
    EXPECT_TRUE(player.isPaused());
}

TEST_F(StillFrameGrabberTest, TimesOutsideTheMediumGiveNoFrame)
{
    MpvStillFrameGrabber grabber(mVideo);
    // NaN fails every ordered comparison, so a range check has to deal with it separately.
    for (double t : {-1.0, 10.5, 3600.0, std::nan("")}) {
        SCOPED_TRACE(t);
        QString error;
        EXPECT_TRUE(grabber.frameAt(t, &error).isNull());
        EXPECT_FALSE(error.isEmpty());
    }
    // Still usable afterwards.
    EXPECT_EQ(frameCode(grabber.frameAt(2.0)), 50);
}

TEST_F(StillFrameGrabberTest, SourcesWithoutPicturesGiveNoFrameAndAReason)
{
    const QString tone = mFolder.file(QStringLiteral("tone.wav"));
    ASSERT_TRUE(MediaFiles::makeTone(tone));
    const QString damaged = mFolder.file(QStringLiteral("damaged.mp4"));
    ASSERT_TRUE(verbexa::test::writeBytes(damaged, QByteArray(4096, '\x17')));
    struct Case
    {
        QString source;
        bool isUrl;
    };
    // The last source names the good movie, so what is refused there is the file address given as
    // a URL.
    const Case cases[] = {
        {tone, false},
        {damaged, false},
        {mFolder.file(QStringLiteral("missing.mp4")), false},
        {mFolder.path(), false},
        {QStringLiteral("file://") + mVideo, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        MpvStillFrameGrabber grabber(c.source, c.isUrl, 5000);
        // The second attempt uses the same grabber and a fresh error text, so a repeated failure
        // has to give its reason again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            QString error;
            EXPECT_TRUE(grabber.frameAt(1.0, &error).isNull());
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

} // namespace
