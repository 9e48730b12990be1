/*
 * Drives a media provider on a real player against media files that the tests generate themselves,
 * and checks what it reports, shows and announces. The fixture holds one player, a canvas for
 * messages and at most one provider with its event recorder. A test writes a file, opens it, gives
 * commands or seeks, waits until the player has settled, and then compares clock, transport state
 * and the frame number read from the picture. Several tests open media in turn on the same player,
 * so each provider is released and dropped before the next is built.
 */
#include "RealMediaSupport.h"
#include "ScriptedDialogResponder.h"
#include "TestSupport.h"

#include "core/Logger.h"
#include "core/RuntimeException.h"
#include "core/StatusLogModel.h"
#include "media/ImpreciseTiming.h"
#include "media/MediaProviderFactory.h"
#include "media/RemoteCommandIds.h"
#include "media/SoundOutputWarning.h"
#include "platform/StillFrameGrabber.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using RealMedia::frameTime;
using verbexa::test::TempFolder;
using verbexa::test::waitUntil;

// One provider on a real player, as the media pane builds it.
class MpvMediaProviderTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, but TearDown still runs. It then
    // meets a fixture without a provider, which is one reason for its null check.
    void SetUp() override
    {
        player = RealMedia::quietPlayer();
        ASSERT_TRUE(player->isValid());
    }

    // Makes the file on the first call and hands back the same one afterwards. The check looks at
    // the name alone: a second call with the same name and another length returns the file of the
    // first length, so another length needs another name.
    QString video(const QString& name = QStringLiteral("frames.mp4"), double seconds = 10.0)
    {
        const QString path = folder.file(name);
        if (!QFileInfo::exists(path)) {
            // EXPECT rather than ASSERT, because an ASSERT returns without a value and so cannot
            // stand in a function that returns one. The path is returned even if the video could
            // not be made, and the caller's load then fails too.
            EXPECT_TRUE(MediaFiles::makeVideo(path, seconds));
        }
        return path;
    }

    // Builds the provider on the fixture's player and canvas, then hangs the recorder on it, so
    // events are recorded from the end of construction on. The right side of the assignment runs
    // first: without a reset beforehand, the new provider would be constructed while the old one
    // still holds the player. The reference returned lasts until the provider is reset or
    // replaced.
    MpvMediaProvider& open(std::shared_ptr<MediaReference> media, bool settle = true)
    {
        provider = std::make_unique<MpvMediaProvider>(std::move(media), player.get(), &canvas);
        recorder = std::make_unique<EventRecorder>(*provider);
        // Pass false for a medium whose load should fail; the test then runs the load itself and
        // checks the state it ends in.
        if (settle) {
            EXPECT_EQ(RealMedia::loadUntilSettled(*provider), MediaProvider::LoadStateReady)
                << provider->reportedError().toStdString();
        }
        return *provider;
    }

    // The standard medium: ten seconds at 25 frames a second, so frames 0 to 249, with frame n
    // starting at n / 25 s.
    MpvMediaProvider& openVideo() { return open(RealMedia::fileReference(video())); }

    // Seeks and waits for the frame to be shown.
    int seekTo(qint64 frame)
    {
        // The result is the number read from the picture, not one worked out from the clock. Short
        // videos compare it with the frame number itself; long ones compare it with frameCodeOf,
        // as the codes start over after kFrameCodes frames.
        provider->setRawCurrentTime(frameTime(frame));
        return RealMedia::settledFrame(*provider, *player);
    }

    // The recorder goes first because it was built on the provider. The provider then lets go of
    // the player and is destroyed while the player still exists. A loop that already reset its
    // provider leaves nothing to release here.
    void TearDown() override
    {
        recorder.reset();
        if (provider) {
            provider->prepareForRelease();
        }
        provider.reset();
    }

    // The order of these members matters, since they are destroyed from the last to the first: the
    // recorder before the provider, the provider before the player and canvas it points to, and
    // the folder with the media files after all of them.
    TempFolder folder;
    FakeCanvas canvas;
    std::unique_ptr<MpvPlayer> player;
    std::unique_ptr<MpvMediaProvider> provider;
    std::unique_ptr<EventRecorder> recorder;
};

// Covers what one load fills in: track attributes, capabilities, length, position and events. The
// expected values are those of the standard video, so a change to how that file is made has to be
// followed here.
TEST_F(MpvMediaProviderTest, AVideoLoadsToReadyWithItsTracksRatesAndSizes)
{
    MpvMediaProvider& media = openVideo();
    const MediaAttributes& a = media.attrs();
    EXPECT_EQ(a.provider, QStringLiteral("mpv"));
    EXPECT_TRUE(a.hasVideo);
    EXPECT_TRUE(a.hasAudio);
    EXPECT_TRUE(a.canGetVideoFrame);
    EXPECT_EQ(a.width, MediaFiles::kWidth);
    EXPECT_EQ(a.height, MediaFiles::kHeight);
    EXPECT_DOUBLE_EQ(a.videoFrameRate, 25.0);
    EXPECT_EQ(a.videoFormat, QStringLiteral("H.264"));
    EXPECT_EQ(a.audioFormat, QStringLiteral("AAC"));
    EXPECT_EQ(a.audioHertz, 48000);
    EXPECT_GT(a.dataSize, 0);
    EXPECT_GT(a.audioRate, 0.0);
    EXPECT_TRUE(a.hasPreciseTiming);
    EXPECT_FALSE(a.hasEmbeddedTimecode);
    // The loop checks the values without naming them, so a failure here does not tell which
    // capability was missing; compare the order of the list to find it.
    for (bool capability : {a.canGetPosition, a.canSetPosition, a.canPlayVariableRate, a.canLockPitch,
                            a.canPause, a.canPlay, a.canStop, a.canFastForward, a.canStep, a.canStepBack}) {
        EXPECT_TRUE(capability);
    }
    // Backward play of video is left to the emulation by seeks.
    EXPECT_FALSE(a.canPlayBackwards);
    EXPECT_NEAR(media.rawEndTime().getSeconds(), 10.0, 0.05);
    EXPECT_EQ(media.rawCurrentTime().getSeconds(), 0.0);
    EXPECT_EQ(media.getMediaObject(), player.get());
    // The canvas carries messages in place of a picture. With a video ready it has to stay hidden,
    // and the status has to be empty.
    EXPECT_FALSE(canvas.visible);
    EXPECT_TRUE(media.getStatus().isEmpty());
    // The move to ready was announced once, after its load change.
    media.checkLoadProgress();
    // The extra progress check just before this would add a second loaded event if readiness were
    // announced on each check instead of on the change.
    EXPECT_EQ(std::count(recorder->codes.begin(), recorder->codes.end(), MediaProvider::ProviderEventLoaded),
              1);
    const auto loaded =
        std::find(recorder->codes.begin(), recorder->codes.end(), MediaProvider::ProviderEventLoaded);
    // Guards the step back in the next line: if the loaded event came first, or nothing was
    // recorded at all, there would be no element before it to read.
    ASSERT_NE(loaded, recorder->codes.begin());
    EXPECT_EQ(*(loaded - 1), MediaProvider::ProviderEventLoadChanged);
}

// Runs the same checks on a plain wave file and on a song with an embedded cover picture. The
// second case matters because the container then holds a picture stream that must not count as
// video.
TEST_F(MpvMediaProviderTest, AudioOnlyMediaShowTheirMessageAndCannotStepOrGiveFrames)
{
    struct Case
    {
        QString name;
        QString format;
    };
    const Case cases[] = {{QStringLiteral("tone.wav"), QStringLiteral("Linear PCM")},
                          {QStringLiteral("song.mp3"), QStringLiteral("MPEG Layer 3")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = folder.file(c.name);
        ASSERT_TRUE(c.name.endsWith(QLatin1String(".mp3")) ? MediaFiles::makeSongWithCover(path)
                                                           : MediaFiles::makeTone(path, 3.0));
        // The old provider goes before the canvas is put back to its initial state, so that it
        // cannot write into the fresh one. The canvas is assigned in place, so its address, which
        // the next provider receives, stays the same.
        provider.reset();
        canvas = FakeCanvas();
        MpvMediaProvider& media = open(RealMedia::fileReference(path));
        const MediaAttributes& a = media.attrs();
        EXPECT_TRUE(a.hasAudio);
        // A cover picture is no moving picture.
        EXPECT_FALSE(a.hasVideo);
        EXPECT_FALSE(a.canGetVideoFrame);
        EXPECT_FALSE(a.canStep);
        EXPECT_EQ(a.audioFormat, c.format);
        EXPECT_TRUE(canvas.visible);
        EXPECT_EQ(canvas.message, QStringLiteral("Audio-only source"));
        EXPECT_FALSE(canvas.icon.isNull());
        // 600 units at 600 to the second is 1 s, well inside the three seconds of the tone, so the
        // null image comes from the missing video and not from a time past the end.
        EXPECT_TRUE(media.getFrame(TimeCode(600, 600)).isNull());
        // The next round resets the provider after this call. After the last round it is still
        // there, and TearDown calls prepareForRelease on it again, so the test also relies on a
        // second call doing no harm.
        media.prepareForRelease();
    }
}

// Checks which class the factory produces through the maker, not whether the medium plays: the
// text of the URL here is just an x, and no load is awaited.
TEST_F(MpvMediaProviderTest, TheFactoryBuildsItForFilesAndUrls)
{
    // The maker carries the player with it, so the factory itself gets only the reference, the
    // canvas and the maker.
    const auto maker = MpvMediaProvider::maker(player.get(), &canvas);
    for (const auto& media :
         {RealMedia::fileReference(video()), RealMedia::urlReference(QStringLiteral("x"))}) {
        std::unique_ptr<MediaProvider> made = MediaProviderFactory::createProvider(media, &canvas, maker);
        ASSERT_NE(dynamic_cast<MpvMediaProvider*>(made.get()), nullptr);
        // These providers do not go through open, so TearDown knows nothing of them and they have
        // to be released here.
        made->prepareForRelease();
    }
}

// Compares two sound files on one player: an MP3 of varying bit rate, where a byte position does
// not translate evenly into a time, and a wave file, where it does.
TEST_F(MpvMediaProviderTest, AVariableBitRateSongHasImpreciseTiming)
{
    const QString path = folder.file(QStringLiteral("vbr.mp3"));
    // Two seconds of a pure tone are joined to four seconds of noise and encoded by quality rather
    // than at a fixed bit rate. The tone needs far fewer bits than the noise, so the rate really
    // varies within the file. A tone alone could come out nearly constant and prove nothing.
    ASSERT_TRUE(MediaFiles::ffmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=2"),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("anoisesrc=d=4"),
         QStringLiteral("-filter_complex"), QStringLiteral("concat=n=2:v=0:a=1"), QStringLiteral("-c:a"),
         QStringLiteral("libmp3lame"), QStringLiteral("-q:a"), QStringLiteral("2"), path}));
    MpvMediaProvider& media = open(RealMedia::fileReference(path));
    EXPECT_FALSE(media.attrs().hasPreciseTiming);
    // The wave file of the same sound is exact.
    const QString wav = folder.file(QStringLiteral("tone.wav"));
    ASSERT_TRUE(MediaFiles::makeTone(wav));
    provider.reset();
    EXPECT_TRUE(open(RealMedia::fileReference(wav)).attrs().hasPreciseTiming);
}

// The time reference in such a file counts samples since midnight: 36000 s times 48000 samples is
// 1,728,000,000, which has to come back as 36000 s. The reference also carries a typed start of 5
// s, so the test shows which of the two wins, and that this can be switched while the medium is
// open.
TEST_F(MpvMediaProviderTest, TheBroadcastWavTimeReferenceIsTheStartOfAdjustedTimes)
{
    const QString path = folder.file(QStringLiteral("take.wav"));
    // 10:00:00 after midnight at 48 kHz.
    ASSERT_TRUE(MediaFiles::makeBroadcastWav(path, 36000ull * 48000ull));
    auto reference = RealMedia::fileReference(path);
    // A start that differs clearly from the embedded one: if it were used, the adjusted time below
    // would read 5 instead of 36000.
    reference->start = 5.0;
    MpvMediaProvider& media = open(reference);
    const MediaAttributes& a = media.attrs();
    EXPECT_TRUE(a.hasEmbeddedTimecode);
    // A count of samples says nothing about frames, so there is a start time but no frame rate,
    // which reads as -1.
    EXPECT_EQ(a.embeddedFrameRate, -1);
    ASSERT_TRUE(a.embeddedStartTime.has_value());
    EXPECT_DOUBLE_EQ(a.embeddedStartTime->getSeconds(), 36000.0);
    EXPECT_EQ(a.extraAttributes.value(QStringLiteral("BWF Description")).toString(),
              QStringLiteral("Interview take 3"));
    EXPECT_DOUBLE_EQ(media.adjustedCurrentTime().getSeconds(), 36000.0);

    media.setRawCurrentTime(TimeCode(1200, 600));
    // 1200 units at 600 to the second is 2 s on the medium, so the adjusted time becomes 36000 +
    // 2.
    ASSERT_TRUE(waitUntil([&] { return !media.seekInProgress(); }));
    EXPECT_NEAR(media.adjustedCurrentTime().getSeconds(), 36002.0, 0.001);
    // Transcript times map back onto the medium.
    media.setAdjustedCurrentTime(TimeCode(36001 * 600, 600));
    // The way back subtracts the start: 36001 s less 36000 s leaves 1 s on the medium.
    ASSERT_TRUE(waitUntil([&] { return !media.seekInProgress(); }));
    EXPECT_NEAR(media.rawCurrentTime().getSeconds(), 1.0, 0.001);

    // Without the reference's permission the typed start stands.
    auto typed = RealMedia::fileReference(path);
    typed->start = 5.0;
    typed->useEmbeddedTimecode = false;
    // The new reference is handed to the provider that is already loaded. The embedded timecode is
    // still reported as present; what changes is the start that is added to the times.
    media.updateMediaReference(typed);
    EXPECT_TRUE(media.attrs().hasEmbeddedTimecode);
    EXPECT_DOUBLE_EQ(media.startOffset().getSeconds(), 5.0);
}

// Opens a movie of 25 frames a second whose timecode track starts at one hour, and checks that the
// start reaches the attributes, the adjusted clock and the list of tracks.
TEST_F(MpvMediaProviderTest, AMovieTimecodeTrackGivesTheEmbeddedStart)
{
    const QString path = folder.file(QStringLiteral("tc.mov"));
    ASSERT_TRUE(MediaFiles::makeTimecodeMovie(path, QStringLiteral("01:00:00:00")));
    MpvMediaProvider& media = open(RealMedia::fileReference(path));
    const MediaAttributes& a = media.attrs();
    EXPECT_TRUE(a.hasEmbeddedTimecode);
    EXPECT_EQ(a.embeddedFrameRate, 25);
    ASSERT_TRUE(a.embeddedStartTime.has_value());
    EXPECT_DOUBLE_EQ(a.embeddedStartTime->getSeconds(), 3600.0);
    EXPECT_TRUE(media.hasTimecodeTrack());
    EXPECT_DOUBLE_EQ(media.adjustedCurrentTime().getSeconds(), 3600.0);
    // Frame 10 at 25 frames a second starts at 0.4 s, which makes 3600.4 s with the embedded
    // start.
    EXPECT_EQ(seekTo(10), 10);
    EXPECT_NEAR(media.adjustedCurrentTime().getSeconds(), 3600.4, 0.001);
    // The timecode track is one the player does not present; the track list names it.
    EXPECT_EQ(player->property(MpvMediaProvider::kContainerOnlyTracksProperty).toStringList(),
              QStringList{QStringLiteral("tmcd")});
}

// Works out the label of a late frame independently of the provider, seeks to that label, and
// compares the frame shown with the one the label was made for. The error from a wrong rate grows
// with the distance from the start, which is why the files are long.
TEST_F(MpvMediaProviderTest, ATimecodeTrackAtASlowOrTrueRateKeepsItsLabelsOnTheirFramesToTheEnd)
{
    // Timecode tracks as ffmpeg writes them. After the transcript takes the media's rate, a label
    // near the end shows the frame whose own timecode it is: some 2,400 frames in, a rate off by
    // 0.1 % would show a frame two or three away. Drop-frame tracks run past two minutes, so that
    // their labels have skipped numbers twice.
    struct Case
    {
        const char* rate;
        qint64 framesPerSecond; // timecode frames per label second
        qint64 dropped;         // frame numbers skipped at each minute but the tenth
        // The frame rate code expected in the attributes. In this table a negative code marks a
        // drop-frame rate, so -29 and 29 have the same speed but count their labels differently.
        qint64 code;
        QString name;
        double seconds;
    };
    const Case cases[] = {
        {"24000/1001", 24, 0, 2398, QStringLiteral("23.98 fps"), 104.0},
        {"60000/1001", 60, 0, 5994, QStringLiteral("59.94 fps"), 44.0},
        {"30", 30, 0, 30, QStringLiteral("30 fps"), 84.0},
        {"30000/1001", 30, 0, 29, QStringLiteral("29.97 fps NDF"), 84.0},
        {"30000/1001", 30, 2, -29, QStringLiteral("29.97 fps DF"), 124.0},
        {"60000/1001", 60, 4, -5994, QStringLiteral("59.94 fps DF"), 124.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A drop-frame track is asked for by the semicolon before the frames in the start
        // timecode; with a colon the same video would get a plain count.
        const bool drop = c.dropped > 0;
        const QString start = drop ? QStringLiteral("01:00:00;00") : QStringLiteral("01:00:00:00");
        // Naming the file by the code keeps the drop and non-drop files of one speed apart, as in
        // tc-29.mov and tc29.mov.
        const QString path = folder.file(QStringLiteral("tc%1.mov").arg(c.code));
        ASSERT_TRUE(MediaFiles::makeNumberedVideo(path, QString::fromLatin1(c.rate), c.seconds,
                                                  {QStringLiteral("-timecode"), start}));
        MpvMediaProvider& media = open(RealMedia::fileReference(path));
        const MediaAttributes& a = media.attrs();
        EXPECT_EQ(a.embeddedFrameRate, c.code);
        EXPECT_EQ(TimeCode::frameRateAsString(a.embeddedFrameRate), c.name);
        ASSERT_TRUE(a.embeddedStartTime.has_value());
        // The provider's own rate is used to read the label below, as a transcript that has taken
        // over the rate of the medium would do.
        const qint64 rate = a.embeddedFrameRate;
        EXPECT_EQ(a.embeddedStartTime->toString(rate, false, false, QStringLiteral(":")), start);

        // The label of frame n, written the way the track counts: label seconds of quanta frames,
        // less the skipped numbers. The track starts at a tenth minute.
        const qint64 frame = qint64(c.seconds - 4.0) * c.framesPerSecond;
        // Worked for 29.97 drop-frame with 124 s: the frame is 120 x 30 = 3600. A minute holds
        // 1798 frames and ten minutes 17982, so (3600 - 2) / 1798 gives 2 minutes with skips and 4
        // skipped numbers. The count 3604 is 120 label seconds and 4 frames, which makes the label
        // 01:02:00;04.
        qint64 count = frame;
        // Without dropped numbers the count is the frame itself: 2400 frames at 24 to the label
        // second make 100 s, so the label is 01:01:40:00.
        if (drop) {
            const qint64 perMinute = 60 * c.framesPerSecond - c.dropped;
            const qint64 perTenMinutes = 10 * perMinute + c.dropped;
            // The first minute of each block of ten keeps all its numbers and is therefore longer
            // by the dropped ones. Taking them off before the division puts the change of minute
            // on the right frame: at 29.97 the second minute starts with frame 1800, and (1800 -
            // 2) / 1798 is 1.
            const qint64 inBlock = frame % perTenMinutes;
            count += 9 * c.dropped * (frame / perTenMinutes) +
                     (inBlock < c.dropped ? 0 : c.dropped * ((inBlock - c.dropped) / perMinute));
        }
        const qint64 labelSeconds = 3600 + count / c.framesPerSecond;
        const QString label = QStringLiteral("%1:%2:%3%4%5")
                                  .arg(labelSeconds / 3600, 2, 10, QLatin1Char('0'))
                                  .arg(labelSeconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                  .arg(labelSeconds % 60, 2, 10, QLatin1Char('0'))
                                  .arg(drop ? QLatin1Char(';') : QLatin1Char(':'))
                                  .arg(count % c.framesPerSecond, 2, 10, QLatin1Char('0'));
        SCOPED_TRACE(label.toStdString());
        TimeCode at;
        at.setTime(label, rate);
        media.setAdjustedCurrentTime(at);
        const int shown = RealMedia::settledFrame(media, *player);
        // The codes in the pictures run in a circle, so a plain difference fails where they start
        // over. With K codes, shown 0 against expected K - 1 gives 1 - K; adding 3K/2, taking the
        // remainder and subtracting K/2 turns that into 1. The added term also keeps the left side
        // of the remainder from going negative.
        const int off = int((shown - MediaFiles::frameCodeOf(frame) + 3 * MediaFiles::kFrameCodes / 2) %
                            MediaFiles::kFrameCodes) -
                        int(MediaFiles::kFrameCodes / 2);
        // One frame either way is allowed for rounding at a frame boundary; a rate that is off by
        // 0.1 % lands further away than that at this distance.
        EXPECT_LE(std::abs(off), 1) << "shown " << shown << " for frame " << frame;
        // The release has to come before the next round, which builds its provider on the same
        // player.
        provider->prepareForRelease();
        provider.reset();
    }
}

// Takes one drop-frame movie through both settings of the reference: first the embedded start is
// used over the typed 12.5 s, then the typed one after the permission is withdrawn.
TEST_F(MpvMediaProviderTest, ADropFrameTimecodeTrackGivesItsRateAndTheReferenceDecidesTheStart)
{
    const QString path = folder.file(QStringLiteral("drop.mov"));
    // One second of plain grey with no sound, since just the timecode track matters here. The
    // semicolon in the start makes ffmpeg write it as drop-frame.
    ASSERT_TRUE(
        MediaFiles::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("color=c=gray:s=160x120:r=30000/1001:d=1"), QStringLiteral("-c:v"),
                            QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                            QStringLiteral("-timecode"), QStringLiteral("01:00:00;00"), path}));
    auto reference = RealMedia::fileReference(path);
    reference->start = 12.5;
    MpvMediaProvider& media = open(reference);
    const MediaAttributes& a = media.attrs();
    EXPECT_TRUE(a.hasEmbeddedTimecode);
    EXPECT_EQ(a.embeddedFrameRate, TimeCode::kRate2997Drop);
    ASSERT_TRUE(a.embeddedStartTime.has_value());
    // Drop-frame labels keep to the clock: one hour of labels is one hour, within a frame.
    EXPECT_NEAR(a.embeddedStartTime->getSeconds(), 3600.0, 0.04);
    // One hour of these labels is 107892 frames of 1001/30000 s, which is 3599.9964 s. The offset
    // is therefore compared with the embedded start itself and not with a round 3600. A compare
    // result of 0 means equal.
    EXPECT_EQ(media.startOffset().compare(*a.embeddedStartTime), 0);
    EXPECT_FALSE(a.hasAudio);
    EXPECT_NEAR(a.videoFrameRate, 29.97, 0.01);

    auto typed = RealMedia::fileReference(path);
    typed->start = 12.5;
    typed->useEmbeddedTimecode = false;
    media.updateMediaReference(typed);
    EXPECT_TRUE(media.attrs().hasEmbeddedTimecode);
    EXPECT_DOUBLE_EQ(media.startOffset().getSeconds(), 12.5);
    EXPECT_DOUBLE_EQ(media.adjustedCurrentTime().getSeconds(), 12.5);
}

// Two tones of different sample rates are put in one file as separate tracks. The rates of the two
// show which track supplied the format, while bit rate and size have to be sums over both.
TEST_F(MpvMediaProviderTest, TwoSoundTracksAddTheirRatesAndSizesAndTheLastGivesItsFormat)
{
    const QString path = folder.file(QStringLiteral("two.mp4"));
    ASSERT_TRUE(MediaFiles::ffmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=f=440:sample_rate=48000:d=2"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("sine=f=880:sample_rate=44100:d=2"), QStringLiteral("-map"),
         QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-c:a"),
         QStringLiteral("aac"), path}));
    MpvMediaProvider& media = open(RealMedia::fileReference(path));
    const MediaAttributes& a = media.attrs();
    const MediaProbeInfo& probe = media.probeInfo();
    // The checks below index the first two streams, so the test has to stop here if the probe
    // found fewer.
    ASSERT_EQ(probe.streams.size(), 2);
    EXPECT_EQ(a.audioHertz, 44100);
    EXPECT_EQ(a.audioFormat, QStringLiteral("AAC"));
    // The expected sums come from the probe and not from fixed numbers, because the encoder
    // decides how many bits it really spends.
    EXPECT_DOUBLE_EQ(a.audioRate, double(probe.streams[0].bitRate + probe.streams[1].bitRate));
    EXPECT_EQ(a.dataSize, probe.streams[0].dataSize + probe.streams[1].dataSize);
    EXPECT_GT(probe.streams[0].dataSize, 0);
}

// Needs no player: the conversion from text and speed to a record is called without a provider
// object. The cases cover plain rates, drop-frame, a frame number that is too high, text that is
// no timecode, and a speed of zero.
TEST(MpvMediaProviderTimecodeTest, TimecodeTextsBecomeRecordsAtTheirRate)
{
    struct Case
    {
        const char* text;
        double fps;
        bool valid;
        qint64 quanta;
        bool drop;
        qint64 frame;
        double seconds;
    };
    // 01:00:00:00 at 25 is 3600 x 25 = 90000 frames, and 00:00:01:05 at 24 is 24 + 5 = 29. In
    // drop-frame, 54 of the 60 minutes skip two numbers, so 108000 - 108 = 107892 remain. Frame 30
    // is refused at 25 because the frames of a second run from 0 to 24.
    const Case cases[] = {
        {"01:00:00:00", 25.0, true, 25, false, 90000, 3600.0},
        {"00:00:01:05", 24.0, true, 24, false, 29, 29.0 / 24.0},
        {"01:00:00;00", 30000.0 / 1001.0, true, 30, true, 107892, 3600.0 - 3.6 + 3.6},
        {"00:00:00:30", 25.0, false, 0, false, 0, 0},
        {"garbage", 25.0, false, 0, false, 0, 0},
        {"01:00:00:00", 0.0, false, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto record = MpvMediaProvider::timecodeRecord(QString::fromLatin1(c.text), c.fps);
        ASSERT_EQ(record.has_value(), c.valid);
        // A refused text yields no record, so there is nothing more to read in that case.
        if (!c.valid)
            continue;
        EXPECT_EQ(record->frameQuanta, c.quanta);
        EXPECT_EQ(record->isDropFrame(), c.drop);
        EXPECT_EQ(record->frameNumber, c.frame);
        TimeCode start;
        start.setTime(*record);
        // The drop-frame hour is allowed 0.01 s because 107892 frames really last 3599.9964 s; the
        // whole-number rates have to come out exact but for floating-point error.
        EXPECT_NEAR(start.getSeconds(), c.drop ? 3600.0 * 1.0 : c.seconds, c.drop ? 0.01 : 1e-9);
    }
}

// The order of the frames makes seeks run both ways over long and short distances and takes in the
// first and the last frame of the file.
TEST_F(MpvMediaProviderTest, ExactSeeksLandOnTheAskedFrameAndReportTheirTime)
{
    MpvMediaProvider& media = openVideo();
    for (qint64 frame : {137, 3, 249, 60, 0}) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(seekTo(frame), frame);
        // On the last frame the player reads the end of the sound, which ends a little later.
        EXPECT_NEAR(media.rawCurrentTime().getSeconds(), frame / 25.0, frame == 249 ? 0.05 : 0.001);
        // The clock must not pass the end of the medium, not even on the last frame, where it
        // follows the sound.
        EXPECT_LE(media.rawCurrentTime().compare(media.rawEndTime()), 0);
        EXPECT_FALSE(media.seekInProgress());
    }
    // One completed message for each of the five seeks. A repeated message, or one for a seek that
    // the test did not ask for, would raise the count.
    EXPECT_EQ(recorder->seekMessages.count(QStringLiteral("seek.completed")), 5);
}

// For each file and time, the frame expected is searched from the file's own frame times. It is
// then compared with the picture in the pane and with the still taken for the same time. The clock
// has to give back the time asked and not the start of the frame.
TEST_F(MpvMediaProviderTest, ASeekOffTheFrameGridShowsTheFrameOnScreenThenAndReadsTheTimeAsked)
{
    // Frames that do not fall on the transcript's grid: the frame shown, in the pane and as a
    // still, is the one whose interval holds the time, and the time taken there is the time asked.
    struct Case
    {
        const char* what;
        QString file;
        std::function<bool(const QString&)> make;
        std::function<double(qint64)> frameStart;
        std::vector<TimeCode> times;
    };
    const auto seconds = [](double value) { return TimeCode::fromSeconds(value); };
    // Gives the frame times for a constant rate: frame n starts at n / fps. Files whose frames do
    // not keep such a grid bring a function of their own.
    const auto steady = [](double fps) { return [fps](qint64 n) { return double(n) / fps; }; };
    const Case cases[] = {
        {"29.97 fps under a 30 fps transcript",
         QStringLiteral("ntsc.mp4"),
         [](const QString& path) {
             // At 60.0 s this video is on frame 1798, which starts at 59.993 s, and not on 1800 as
             // a count of 30 frames a second would say. The length of 60.5 s is what makes room
             // for that time.
             return MediaFiles::makeNumberedVideo(path, QStringLiteral("30000/1001"), 60.5);
         },
         steady(30000.0 / 1001.0),
         // Besides transcript times, two 29.97 fps timecodes: each lies a few microseconds after
         // the start of its own frame.
         {seconds(60.0), seconds(1.0), TimeCode(301 * 20, 600), seconds(2.5), TimeCode(1799 * 100, 2997),
          TimeCode(31 * 100, 2997)}},
        {"23.976 fps under a 24 fps transcript",
         QStringLiteral("film.mp4"),
         [](const QString& path) {
             return MediaFiles::makeNumberedVideo(path, QStringLiteral("24000/1001"), 8.0);
         },
         steady(24000.0 / 1001.0),
         {seconds(1.0), seconds(5.5), TimeCode(173 * 25, 600)}},
        {"variable rate under a 30 fps transcript",
         QStringLiteral("variable.mp4"),
         [](const QString& path) { return MediaFiles::makeVariableRateVideo(path, 4.0); },
         MediaFiles::variableFrameTime,
         {seconds(0.1), seconds(1.0), seconds(0.5), TimeCode(20 * 20, 600), seconds(3.0)}},
        // Containers that index key frames only, or nothing: their frame times are read as seeks
        // ask for them.
        {"Matroska, 29.97 fps with reordered frames, its times in milliseconds",
         QStringLiteral("ntsc.mkv"),
         [](const QString& path) {
             // Two B-frames between the others make the decoding order differ from the order
             // shown, so the frame read last from the file is not necessarily the latest in time.
             return MediaFiles::makeNumberedVideo(path, QStringLiteral("30000/1001"), 8.0,
                                                  {QStringLiteral("-bf"), QStringLiteral("2")});
         },
         [](qint64 n) { return double(std::llround(double(n) * 1001.0 / 30.0)) / 1000.0; },
         {seconds(1.0), seconds(6.5), TimeCode(173 * 20, 600), seconds(0.1)}},
        {"WebM, 25 fps under a 30 fps transcript",
         QStringLiteral("frames.webm"),
         [](const QString& path) {
             // The settings after the codec trade quality for speed, so that the test does not
             // wait long for the encoder.
             return MediaFiles::makeNumberedVideo(path, QStringLiteral("25"), 6.0,
                                                  {QStringLiteral("-c:v"), QStringLiteral("libvpx-vp9"),
                                                   QStringLiteral("-deadline"), QStringLiteral("realtime"),
                                                   QStringLiteral("-cpu-used"), QStringLiteral("8")});
         },
         steady(25.0),
         {seconds(1.0), seconds(4.1), TimeCode(31 * 20, 600)}},
        {"transport stream, 25 fps, key frames 10 s apart",
         QStringLiteral("far.ts"),
         [](const QString& path) {
             // With -g 250 at 25 frames a second the key frames are 10 s apart. The 24 seconds
             // hold three of them, and 9.9 s and 19.5 s lie shortly before the second and the
             // third, far from the key frame that their decoding starts at.
             return MediaFiles::makeNumberedVideo(
                 path, QStringLiteral("25"), 24.0,
                 {QStringLiteral("-bf"), QStringLiteral("2"), QStringLiteral("-g"), QStringLiteral("250")});
         },
         steady(25.0),
         {seconds(9.9), seconds(19.5), seconds(4.1), TimeCode(301 * 20, 600)}},
        {"transport stream, 29.97 fps, key frames half a second apart",
         QStringLiteral("near.ts"),
         [](const QString& path) {
             // The same kind of container with a key frame every 15 frames, about half a second,
             // so that a seek crosses or meets many of them.
             return MediaFiles::makeNumberedVideo(
                 path, QStringLiteral("30000/1001"), 8.0,
                 {QStringLiteral("-bf"), QStringLiteral("2"), QStringLiteral("-g"), QStringLiteral("15")});
         },
         steady(30000.0 / 1001.0),
         {seconds(1.0), seconds(6.5), TimeCode(173 * 20, 600)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.file(c.file);
        ASSERT_TRUE(c.make(path));
        MpvMediaProvider& media = open(RealMedia::fileReference(path));
        for (const TimeCode& at : c.times) {
            SCOPED_TRACE(at.getSeconds());
            qint64 expected = 0;
            // Moves on as long as the next frame has started by the time asked, which stops at the
            // frame whose interval holds it. A time exactly on a start belongs to the frame that
            // starts there.
            while (c.frameStart(expected + 1) <= at.getSeconds()) {
                ++expected;
            }
            // The files all share one player, and within a file the times are not sorted, so some
            // seeks go backward.
            media.setRawCurrentTime(at);
            EXPECT_EQ(RealMedia::settledFrame(media, *player), MediaFiles::frameCodeOf(expected));
            // The reading is kept in 1/6000 s.
            EXPECT_NEAR(media.rawCurrentTime().getSeconds(), at.getSeconds(), 1.0 / 12000.0);
            // The still is fetched by time and does not come from the pane, so the two can
            // disagree at a frame boundary even if each alone looks right.
            EXPECT_EQ(MediaFiles::frameCode(media.getFrame(at)), MediaFiles::frameCodeOf(expected));
        }
        // Stepped on, the time is the medium's own again.
        media.doCommand(RemoteCommand(RemoteCommandIds::AdvanceOneFrame));
        // Waits for the step to finish before the clock is read; the frame number is not needed
        // here.
        RealMedia::settledFrame(media, *player);
        // After a seek the clock holds the time asked. If that survived the step, it would still
        // equal the last time of the table.
        EXPECT_NE(media.rawCurrentTime().compare(c.times.back()), 0);
        provider->prepareForRelease();
        provider.reset();
    }
}

// Steps back twice from each starting frame, so that the way leads across a key frame or ends on
// it: from 251 to 250 and 249, from 250 to 249 and 248, and from 501 to 500 and 499.
TEST_F(MpvMediaProviderTest, InATransportStreamAStepBackReachesAKeyFrameFarBack)
{
    // Key frames 10 s apart: a step back from a key frame, and from the frame after it, is decoded
    // from the key frame before, 10 s earlier.
    const QString path = folder.file(QStringLiteral("far.ts"));
    // The key frames are 0, 250 and 500 of the 600 frames.
    ASSERT_TRUE(MediaFiles::makeNumberedVideo(
        path, QStringLiteral("25"), 24.0,
        {QStringLiteral("-bf"), QStringLiteral("2"), QStringLiteral("-g"), QStringLiteral("250")}));
    MpvMediaProvider& media = open(RealMedia::fileReference(path));
    for (const qint64 from : {251, 250, 501}) {
        SCOPED_TRACE(from);
        // ASSERT, as the steps that follow are relative: from a wrong starting frame each later
        // comparison would fail as well and hide the cause.
        ASSERT_EQ(seekTo(from), MediaFiles::frameCodeOf(from));
        for (qint64 expected = from - 1; expected >= from - 2; --expected) {
            media.doCommand(RemoteCommand(RemoteCommandIds::RewindOneFrame));
            ASSERT_EQ(RealMedia::settledFrame(media, *player), MediaFiles::frameCodeOf(expected));
            EXPECT_EQ(MediaFiles::frameCode(media.getCurrentFrame()), MediaFiles::frameCodeOf(expected));
        }
    }
}

// Replaces the quiet player by one that is told to make sound on a device that does not exist.
// Seeks and play have to work by the clock all the same, and two files on this player may bring up
// one message in all.
TEST_F(MpvMediaProviderTest, WithoutASoundDeviceSoundIsPositionedSilentlyAndTheUserIsToldOnce)
{
    // A sound device that cannot be opened, as on a machine without one or in a headless session.
    MpvPlayer::Options options;
    options.video = MpvPlayer::Options::Video::None;
    options.audioOutput = true;
    options.audioDevice = QStringLiteral("alsa/verbexa-no-such-device");
    // The player can be exchanged here because no provider has been opened yet; a provider keeps a
    // plain pointer to its player.
    player = std::make_unique<MpvPlayer>(options);
    ASSERT_TRUE(player->isValid());
    auto alerts = std::make_shared<ScriptedDialogResponder>();
    // For as long as this object lives, dialogs are answered by the responder, which counts them
    // and keeps the last one, so nothing waits for a person.
    DialogResponder::Scope scope(alerts);
    for (const char* name : {"talk.flac", "talk.opus"}) {
        SCOPED_TRACE(name);
        const QString path = folder.file(QString::fromLatin1(name));
        ASSERT_TRUE(MediaFiles::makeTone(path, 4.0));
        MpvMediaProvider& media = open(RealMedia::fileReference(path));
        // Asked after the load, because it is with a medium opened that the player finds out about
        // its sound device.
        EXPECT_TRUE(player->soundOutputMissing());
        media.checkPlaybackNotices(nullptr);
        media.setRawCurrentTime(TimeCode::fromSeconds(2.5));
        ASSERT_TRUE(waitUntil([&] { return !media.seekInProgress(); }));
        EXPECT_NEAR(media.rawCurrentTime().getSeconds(), 2.5, 0.001);
        // And it plays on, on the system clock.
        media.doCommand(RemoteCommand(RemoteCommandIds::Play));
        // The pause before this line has not been given yet: going from 2.5 s to beyond 2.7 s
        // shows that time passes even though no sound device drives it.
        EXPECT_TRUE(waitUntil([&] { return media.rawCurrentTime().getSeconds() > 2.7; }));
        media.doCommand(RemoteCommand(RemoteCommandIds::Pause));
        // Played once, the null output reads its buffered sound off the position; a seek still
        // reads where it went.
        media.setRawCurrentTime(TimeCode::fromSeconds(1.0));
        ASSERT_TRUE(waitUntil([&] { return !media.seekInProgress(); }));
        EXPECT_NEAR(media.rawCurrentTime().getSeconds(), 1.0, 0.001);
        provider->prepareForRelease();
        provider.reset();
    }
    // The notices were checked once for each of the two files, so a count of one shows that the
    // second check stayed silent.
    ASSERT_EQ(alerts->count(), 1);
    EXPECT_EQ(alerts->last().message, QStringLiteral("No sound device could be opened"));
    EXPECT_TRUE(alerts->last().explanation.startsWith(
        QStringLiteral("Media plays without sound. Positions, timecodes and playback work as usual.")))
        << alerts->last().explanation.toStdString();
    EXPECT_TRUE(SoundOutputWarning::hasWarned());

    // A player told to make no sound misses nothing.
    player = RealMedia::quietPlayer();
    // Uses the file that the loop left in the folder. The loop has already dropped its provider,
    // so none was still pointing at the player that was replaced just before.
    MpvMediaProvider& quiet = open(RealMedia::fileReference(folder.file(QStringLiteral("talk.opus"))));
    EXPECT_FALSE(player->soundOutputMissing());
    quiet.checkPlaybackNotices(nullptr);
    EXPECT_EQ(alerts->count(), 1);
}

// For each container the whole file is tried first and then a copy cut at 60 %. The first part
// shows that a complete file brings no notice, so the notice in the second part comes from the
// cut.
TEST_F(MpvMediaProviderTest, AFileCutShortEndsWhereItsDataDoesAndSaysSo)
{
    // Files whose data was cut at 60 % of their bytes, as a copy that stopped leaves them: a movie
    // whose index comes first and still names ten seconds, and Matroska and WebM files, whose
    // header names the length and the size of the whole.
    struct Case
    {
        const char* name;
        QStringList options;
    };
    const Case cases[] = {
        {"mp4", {QStringLiteral("-movflags"), QStringLiteral("+faststart")}},
        {"mkv", {}},
        {"webm",
         {QStringLiteral("-c:v"), QStringLiteral("libvpx"), QStringLiteral("-deadline"),
          QStringLiteral("realtime"), QStringLiteral("-c:a"), QStringLiteral("libopus")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString whole = folder.file(QStringLiteral("whole.%1").arg(QLatin1String(c.name)));
        ASSERT_TRUE(MediaFiles::makeVideo(whole, 10.0, c.options));
        // A new responder for each container, so that the counts start from zero and one file's
        // notice cannot pass for another's.
        auto alerts = std::make_shared<ScriptedDialogResponder>();
        DialogResponder::Scope scope(alerts);

        // The whole file says nothing and plays to its end.
        MpvMediaProvider& full = open(RealMedia::fileReference(whole));
        EXPECT_NEAR(full.rawEndTime().getSeconds(), 10.0, 0.05);
        full.checkPlaybackNotices(nullptr);
        EXPECT_EQ(alerts->count(), 0);
        // Released before its bytes are read and the cut copy is opened on the same player.
        provider->prepareForRelease();
        provider.reset();

        const QByteArray bytes = verbexa::test::readBytes(whole);
        const QString path = folder.file(QStringLiteral("cut.%1").arg(QLatin1String(c.name)));
        // The multiplication comes before the division, so the whole-number result is 60 % rounded
        // down; 6 / 10 on its own would be 0.
        ASSERT_TRUE(verbexa::test::writeBytes(path, bytes.left(bytes.size() * 6 / 10)));
        MpvMediaProvider& media = open(RealMedia::fileReference(path));
        const double end = media.rawEndTime().getSeconds();
        // The bounds are wide because bytes are not spread evenly over time: 60 % of the bytes
        // need not be 6 s. It is enough that the end lies clearly before the stated ten seconds
        // and that something is left to play.
        EXPECT_GT(end, 2.0);
        EXPECT_LT(end, 9.0);
        media.checkPlaybackNotices(nullptr);
        // Asked a second time on purpose: the notice belongs to the medium once, and a repeated
        // check must not bring it up again.
        media.checkPlaybackNotices(nullptr);
        ASSERT_EQ(alerts->count(), 1);
        EXPECT_EQ(alerts->last().message, QStringLiteral("This media file ends early"));

        // Asked for a time past the cut, the picture stands on the last frame there is, and the
        // clock reads that frame's time, not the time asked nor the stated end.
        media.setRawCurrentTime(TimeCode::fromSeconds(8.0));
        const int shown = RealMedia::settledFrame(media, *player);
        // Stops the test if no frame number could be read from the picture, since the comparison
        // with the clock would then mean nothing.
        ASSERT_GE(shown, 0);
        const double now = media.rawCurrentTime().getSeconds();
        EXPECT_LE(now, end);
        // Clock and picture must agree: the time times the frame rate gives the frame number.
        // Within a frame the product can run almost one above the number, and 1.5 leaves a little
        // more for rounding.
        EXPECT_NEAR(now * MediaFiles::kFps, shown, 1.5) << now;
        // Before the cut everything is as in a whole file.
        EXPECT_EQ(seekTo(30), 30);
        // Frame 30 at 25 frames a second is 1.2 s.
        EXPECT_NEAR(media.rawCurrentTime().getSeconds(), 30.0 / MediaFiles::kFps, 0.001);
        // The seeks past and before the cut must not have brought up another notice.
        EXPECT_EQ(alerts->count(), 1);
        provider->prepareForRelease();
        provider.reset();
    }
}

// The file states no length, so the provider has to find the end of the 120 s in the data itself.
// The end is read again after a seek, because a value taken from the player's progress would move
// with it.
TEST_F(MpvMediaProviderTest, ALiveWebmEndsWhereItsLastClusterDoes)
{
    // Two minutes written live to a pipe: no segment size, no length, no cue index. The player
    // alone knows only how far it has read.
    const QString path = folder.file(QStringLiteral("live.webm"));
    ASSERT_TRUE(MediaFiles::makeVideoThroughPipe(path, QStringLiteral("webm"), 120.0,
                                                 {QStringLiteral("-live"), QStringLiteral("1")}));
    // Collects notices, because a file without a stated length must not be taken for one that was
    // cut short.
    auto alerts = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::Scope scope(alerts);
    MpvMediaProvider& media = open(RealMedia::fileReference(path));
    EXPECT_NEAR(media.rawEndTime().getSeconds(), 120.0, 0.05);
    EXPECT_NEAR(media.adjustedEndTime().getSeconds(), 120.0, 0.05);
    EXPECT_TRUE(media.attrs().hasPreciseTiming);
    // Frame 2500 of the 3000 is at 100 s. That is beyond what has been read at the start, and it
    // needs frameCodeOf because the codes may have started over by then.
    EXPECT_EQ(seekTo(2500), MediaFiles::frameCodeOf(2500));
    EXPECT_NEAR(media.rawCurrentTime().getSeconds(), 100.0, 0.001);
    // However far the player has read, the end stays where the file ends.
    EXPECT_NEAR(media.rawEndTime().getSeconds(), 120.0, 0.05);
    media.doCommand(RemoteCommand(RemoteCommandIds::JumpToEnd));
    // A jump to the end goes out as a seek, so the clock is read once that seek is done.
    ASSERT_TRUE(waitUntil([&] { return !media.seekInProgress(); }));
    EXPECT_NEAR(media.rawCurrentTime().getSeconds(), 120.0, 0.05);
    media.checkPlaybackNotices(nullptr);
    EXPECT_EQ(alerts->count(), 0);
    provider->prepareForRelease();
    provider.reset();

    // The same from a web server, with byte ranges and without.
    ASSERT_TRUE(QFile::copy(path, folder.file(QStringLiteral("noranges-live.webm"))));
    // The server hands out the test folder. The copy under the second name holds the same bytes,
    // so a difference between the two rounds comes from the way they are served.
    HttpFileServer server(folder.path());
    for (const char* name : {"live.webm", "noranges-live.webm"}) {
        SCOPED_TRACE(name);
        MpvMediaProvider& web = open(RealMedia::urlReference(server.url(QLatin1String(name))));
        EXPECT_NEAR(web.rawEndTime().getSeconds(), 120.0, 0.05);
        EXPECT_EQ(seekTo(2500), MediaFiles::frameCodeOf(2500));
        EXPECT_NEAR(web.rawEndTime().getSeconds(), 120.0, 0.05);
        provider->prepareForRelease();
        provider.reset();
    }
}

// One seek runs at a time and one can wait. 40 goes out, 80 waits behind it, and 120 takes the
// waiting place, so the picture ends on 120 without stopping at 80.
TEST_F(MpvMediaProviderTest, SeeksAskedWhileOneRunsEndAtTheLatest)
{
    MpvMediaProvider& media = openVideo();
    media.setRawCurrentTime(frameTime(40));
    media.setRawCurrentTime(frameTime(80));
    media.setRawCurrentTime(frameTime(120));
    // Read before events are processed again, so the first seek is still under way and the newest
    // one is still waiting.
    EXPECT_TRUE(media.seekInProgress());
    ASSERT_TRUE(media.pendingSeek().has_value());
    EXPECT_EQ(RealMedia::settledFrame(media, *player), 120);
    // Three seeks were asked, yet each message appears twice: the completed ones are the first and
    // the last. One of the three is therefore counted under both messages, and the dropped message
    // does not mean that the time asked is never reached.
    EXPECT_EQ(recorder->seekMessages.count(QStringLiteral("seek.dropped")), 2);
    EXPECT_EQ(recorder->seekMessages.count(QStringLiteral("seek.completed")), 2);
}

// Waits for each step to settle before the next one, so every step starts from a frame that is
// shown. Steps given without waiting are covered by the next test.
TEST_F(MpvMediaProviderTest, FrameStepsMoveOneFrameAndPause)
{
    MpvMediaProvider& media = openVideo();
    ASSERT_EQ(seekTo(50), 50);
    media.doCommand(RemoteCommand(RemoteCommandIds::AdvanceOneFrame));
    EXPECT_EQ(RealMedia::settledFrame(media, *player), 51);
    media.doCommand(RemoteCommand(RemoteCommandIds::AdvanceOneFrame));
    EXPECT_EQ(RealMedia::settledFrame(media, *player), 52);
    media.doCommand(RemoteCommand(RemoteCommandIds::RewindOneFrame));
    EXPECT_EQ(RealMedia::settledFrame(media, *player), 51);
    EXPECT_EQ(media.state().logicalState(), MediaState::TransportPause);
    EXPECT_TRUE(player->isPaused());
}

// The steps of a case are all given before the player can finish the first, so each has to count
// from where the earlier ones will end and not from the frame still on the screen.
TEST_F(MpvMediaProviderTest, FrameStepsGivenBackToBackMoveOneFrameEach)
{
    MpvMediaProvider& media = openVideo();
    struct Case
    {
        const char* steps; // '+' advances, '-' rewinds one frame, all given at once
        int from;
        int expected;
    };
    // Three back from 50 end on 47, and a mix such as --+ ends on 49 whichever step comes first.
    // Five back from 3 stop at frame 0 instead of going below it.
    const Case cases[] = {
        {"---", 50, 47}, {"+++", 50, 53}, {"--+", 50, 49}, {"+--", 50, 49}, {"-----", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        ASSERT_EQ(seekTo(c.from), c.from);
        // Nothing in this loop waits for the player; a wait here would turn the case into single
        // steps.
        for (const char* step = c.steps; *step != '\0'; ++step) {
            media.doCommand(RemoteCommand(*step == '+' ? RemoteCommandIds::AdvanceOneFrame
                                                       : RemoteCommandIds::RewindOneFrame));
        }
        EXPECT_EQ(RealMedia::settledFrame(media, *player), c.expected);
        // The clock has to agree with the picture, so 47 reads as 1.88 s. A clock that lost one of
        // the steps would be off by 0.04 s.
        EXPECT_NEAR(media.rawCurrentTime().getSeconds(), c.expected / 25.0, 0.001);
        EXPECT_EQ(media.state().logicalState(), MediaState::TransportPause);
        EXPECT_TRUE(player->isPaused());
    }
}

// Whether the held command scans by playing the medium, rather than by seeks.
bool scanPlays(const RemoteCommand& held)
{
    // The first parameter of the held command is its rate, and the limit itself still plays. In
    // this file Cue at 2x and 4x play while 6x and 8x move by seeks. A Review does not count as
    // playing at any rate.
    return held.getCommand() == RemoteCommandIds::Cue &&
           held.getParamAsNumber(0) <= MpvMediaProvider::kHighestPlayedScanRate;
}

// Cue or Review held for three ticks of the scan: the scan's clock is stepped by hand and the
// ticks come at once. Where the scan moves by seeks, they pile up as they do on a busy machine:
// one runs and the latest waits when the command is let go; answers that one's raw time, the
// place the scan reached. A forward scan that plays the medium runs on until it has moved a
// third of a second; answers where it stands then, just before the release.
double scanWithSeeksPiledUp(MpvMediaProvider& media, FakeMediaClock& scanClock, const RemoteCommand& held)
{
    // Taken before the command, as the distance covered is measured from here.
    const double start = media.rawCurrentTime().getSeconds();
    media.doCommand(held);
    for (int tick = 0; tick < 3; ++tick) {
        // Moves the scan's clock by a quarter of a second without waiting for it, so three
        // quarters of a second of scanning are asked for in almost no real time and the player
        // cannot keep up with the seeks.
        scanClock.advanceSeconds(0.25);
        media.updateScanPosition();
    }
    if (scanPlays(held)) {
        // A scan that plays the medium must not send seeks as well, as each would interrupt the
        // playing.
        EXPECT_FALSE(media.seekInProgress());
        EXPECT_TRUE(waitUntil([&] { return media.rawCurrentTime().getSeconds() > start + 0.3; }));
        return media.rawCurrentTime().getSeconds();
    }
    EXPECT_TRUE(media.seekInProgress());
    EXPECT_TRUE(media.pendingSeek().has_value());
    // The fallback value matters only if the check above has failed: reading an empty optional
    // directly would throw and hide that message.
    return media.pendingSeek().value_or(TimeCode()).getSeconds();
}

// Gives the frame whose interval holds the time. The small addition catches products that rounding
// leaves just short of a whole number: 28.9999999 becomes 29.0000009 and counts as frame 29
// instead of 28.
qint64 frameHolding(double seconds)
{
    return qint64(std::floor(seconds * MediaFiles::kFps + 1e-6));
}

// Goes through held scans from a pause and from play, by playing and by seeks. After the release
// the clock is read again and again, because a jump back to an old place could last for just a few
// readings and be gone at the end.
TEST_F(MpvMediaProviderTest, FromTheReleaseOfACueOrReviewTheClockReadsWhereTheMediumStopsOrPlaysOn)
{
    struct Case
    {
        const char* what;
        qint64 held;     // Cue or Review
        double scanRate; // its rate: a Cue at 8x moves by seeks, at 2x it plays the medium
        qint64 from;     // the frame the scan starts on
        double playRate; // the play before the scan; 0 for a pause
    };
    // The forward scans start at 1 s and the backward ones at 8 s of the ten, so that none of them
    // runs into an end of the medium, where the transport would stop for another reason.
    const Case cases[] = {
        {"Cue from a pause", RemoteCommandIds::Cue, 2.0, 25, 0.0},
        {"Cue during play at 1.5", RemoteCommandIds::Cue, 2.0, 25, 1.5},
        {"Cue at 8x from a pause", RemoteCommandIds::Cue, 8.0, 25, 0.0},
        {"Cue at 8x during play at 1.5", RemoteCommandIds::Cue, 8.0, 25, 1.5},
        {"Review from a pause", RemoteCommandIds::Review, 2.0, 200, 0.0},
        {"Review during play at 1.0", RemoteCommandIds::Review, 2.0, 200, 1.0},
    };
    MpvMediaProvider& media = openVideo();
    const auto scanClock = std::make_shared<FakeMediaClock>();
    // The fake clock drives the scan. The player keeps its own time, so ordinary play in this test
    // passes in real time.
    media.setClock(scanClock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left the medium playing, and the seek that follows needs it to
        // stand still to find its frame.
        media.doCommand(RemoteCommand(RemoteCommandIds::Pause));
        ASSERT_EQ(seekTo(c.from), c.from);
        if (c.playRate > 0.0) {
            media.doCommand(command(RemoteCommandIds::PlayAtCustomRate, {c.playRate}));
            const double start = media.rawCurrentTime().getSeconds();
            // Waits until play has really moved, so that the scan begins from a running medium and
            // not from one that is just starting.
            ASSERT_TRUE(waitUntil([&] { return media.rawCurrentTime().getSeconds() > start + 0.1; }));
        }
        const RemoteCommand held = command(c.held, {c.scanRate});
        double scanned = scanWithSeeksPiledUp(media, *scanClock, held);
        media.doCommandReleased(held);
        // Scans by seeks have a definite end, the seek that waited. A scan that plays keeps moving
        // between the reading and the release, so in that case the place is read again after the
        // release.
        if (scanPlays(held) && c.playRate == 0.0) {
            // The playing medium stops where it stands at the release, a moment after the
            // reading before it.
            const double stopped = media.rawCurrentTime().getSeconds();
            EXPECT_GE(stopped, scanned - 1.0 / 12000.0);
            EXPECT_LT(stopped, scanned + 0.25);
            scanned = stopped;
        }

        // Every reading from the release on: at the place the scan reached, or, playing on, past it
        // and never back.
        std::vector<double> readings;
        // Stores the clock and also returns it, so the waits below record a reading on every poll
        // and not just the one that ends the wait.
        const auto read = [&] {
            readings.push_back(media.rawCurrentTime().getSeconds());
            return readings.back();
        };
        // Both are asked because the provider's own flag and the player's seeking can end at
        // different moments.
        const auto seeking = [&] { return media.seekInProgress() || player->isSeeking(); };
        if (c.playRate > 0.0) {
            // Goes on until play is 0.2 s past the place the scan reached, so the readings cover
            // the whole change from scanning back to play.
            ASSERT_TRUE(waitUntil([&] { return read() > scanned + 0.2 && !seeking(); }));
            EXPECT_EQ(media.state().logicalState(), MediaState::TransportPlayForward);
            EXPECT_DOUBLE_EQ(media.state().rate(), c.playRate);
            EXPECT_FALSE(player->isPaused());
            // The allowance is half of the 1/6000 s in which readings are kept, so that rounding
            // alone does not count as a step back.
            EXPECT_GE(readings.front(), scanned - 1.0 / 12000.0);
            // Sorted in ascending order with equal neighbours allowed: the clock may stand still
            // for a moment but may not go back.
            EXPECT_TRUE(std::is_sorted(readings.begin(), readings.end()));
        } else {
            ASSERT_TRUE(waitUntil([&] {
                read();
                return !seeking();
            }));
            // The picture has to end on the frame that holds the time the clock has been showing
            // since the release.
            EXPECT_EQ(RealMedia::settledFrame(media, *player), frameHolding(scanned));
            read();
            EXPECT_EQ(media.state().logicalState(), MediaState::TransportPause);
            // The lowest and the highest reading bound all the others, so checking these two shows
            // that the clock stayed in place the whole time.
            const auto [lowest, highest] = std::minmax_element(readings.begin(), readings.end());
            EXPECT_NEAR(*lowest, scanned, 1.0 / 12000.0);
            EXPECT_NEAR(*highest, scanned, 1.0 / 12000.0);
        }
    }
}

// Looks at the moment right after the release, before the player has had time to do anything, and
// then follows the clock and the seeks until play has moved on.
TEST_F(MpvMediaProviderTest, AtTheReleaseOfACueOrReviewDuringPlayThePlayGoesOutAtOnce)
{
    // Held for three ticks of the scan, which come at once as on a busy machine. A forward scan
    // plays the medium fast and silent, so its release only sets the rate back; a backward scan
    // moves by seeks, and play goes on from the one that runs, never first back to the one that
    // waited behind it.
    struct Case
    {
        const char* what;
        qint64 held;
        qint64 from;
        double playRate;
    };
    const Case cases[] = {
        {"Cue during play at 1.5", RemoteCommandIds::Cue, 25, 1.5},
        {"Cue during play at 1.0", RemoteCommandIds::Cue, 100, 1.0},
        {"Review during play at 1.0", RemoteCommandIds::Review, 200, 1.0},
    };
    MpvMediaProvider& media = openVideo();
    const auto scanClock = std::make_shared<FakeMediaClock>();
    media.setClock(scanClock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        media.doCommand(RemoteCommand(RemoteCommandIds::Pause));
        ASSERT_EQ(seekTo(c.from), c.from);
        media.doCommand(command(RemoteCommandIds::PlayAtCustomRate, {c.playRate}));
        const double start = media.rawCurrentTime().getSeconds();
        ASSERT_TRUE(waitUntil([&] { return media.rawCurrentTime().getSeconds() > start + 0.1; }));

        // All cases use 2x, at which a Cue plays the medium and a Review moves by seeks, so the
        // two kinds of scan are both covered.
        const RemoteCommand held = command(c.held, {2.0});
        media.doCommand(held);
        for (int tick = 0; tick < 3; ++tick) {
            scanClock->advanceSeconds(0.25);
            media.updateScanPosition();
        }
        const bool forward = c.held == RemoteCommandIds::Cue;
        // While the forward scan is held the player itself has to be running and muted. For the
        // backward scan this is not asked, since it does not play.
        if (forward) {
            EXPECT_TRUE(player->isMuted());
            EXPECT_FALSE(player->isPaused());
        }
        // Read before the release: this is the place that the clock must not fall behind
        // afterwards.
        const double before = media.rawCurrentTime().getSeconds();
        media.doCommandReleased(held);

        // Nothing waits to go out after the release, and a forward scan leaves no seek at all.
        EXPECT_FALSE(media.pendingSeek().has_value());
        // After a Review the seek that was running at the release may still be on its way, so its
        // absence is asked for after a Cue alone.
        if (forward) {
            EXPECT_FALSE(media.seekInProgress());
        }
        EXPECT_FALSE(player->isPaused());
        EXPECT_FALSE(player->isMuted());
        // The speed goes back to that of the play before the scan, not to 1.0; the first case, at
        // 1.5, tells the two apart.
        EXPECT_DOUBLE_EQ(player->speed(), c.playRate);
        EXPECT_EQ(media.state().logicalState(), MediaState::TransportPlayForward);
        EXPECT_DOUBLE_EQ(media.state().rate(), c.playRate);

        // From the release on the clock never goes back, and once the seek that ran has landed no
        // other follows it.
        std::vector<double> readings;
        bool landed = false;
        bool seekAfterLanding = false;
        const auto seeking = [&] { return media.seekInProgress() || player->isSeeking(); };
        ASSERT_TRUE(waitUntil([&] {
            readings.push_back(media.rawCurrentTime().getSeconds());
            const bool now = seeking();
            // Of the readings seeking, seeking, idle, seeking, the third sets landed and the
            // fourth sets this flag. It stays set, so a short second seek is still seen when the
            // wait is over.
            seekAfterLanding = seekAfterLanding || (landed && now);
            landed = landed || !now;
            // Both conditions are needed: at least one moment without a seek, and play that has
            // gone 0.2 s beyond the place before the release.
            return landed && readings.back() > before + 0.2;
        }));
        EXPECT_FALSE(seekAfterLanding);
        EXPECT_GE(readings.front(), before - 1.0 / 12000.0);
        EXPECT_TRUE(std::is_sorted(readings.begin(), readings.end()));
    }
}

// A step has to count from the place where the scan ended. The frame shown at that moment can be
// an older one, as long as a seek is still running or waiting, and stepping from it would land
// elsewhere.
TEST_F(MpvMediaProviderTest, TheFirstFrameStepAfterACueOrReviewMovesOneFrameFromWhereTheScanEnded)
{
    // AtTheRelease gives the step straight after the release, WhileHeld before it, and OnceSettled
    // after the picture has come to rest.
    enum class When { AtTheRelease, WhileHeld, OnceSettled };
    struct Case
    {
        const char* what;
        qint64 held;
        double scanRate; // a Cue at 8x moves by seeks, at 2x it plays the medium
        qint64 from;
        When when;
        qint64 step; // Advance or Rewind One Frame
        int direction;
    };
    const Case cases[] = {
        {"Advance at the release of Cue", RemoteCommandIds::Cue, 2.0, 25, When::AtTheRelease,
         RemoteCommandIds::AdvanceOneFrame, 1},
        {"Rewind at the release of Cue", RemoteCommandIds::Cue, 2.0, 25, When::AtTheRelease,
         RemoteCommandIds::RewindOneFrame, -1},
        {"Advance at the release of Cue at 8x", RemoteCommandIds::Cue, 8.0, 25, When::AtTheRelease,
         RemoteCommandIds::AdvanceOneFrame, 1},
        {"Rewind at the release of Cue at 8x", RemoteCommandIds::Cue, 8.0, 25, When::AtTheRelease,
         RemoteCommandIds::RewindOneFrame, -1},
        {"Advance at the release of Review", RemoteCommandIds::Review, 2.0, 200, When::AtTheRelease,
         RemoteCommandIds::AdvanceOneFrame, 1},
        {"Advance while Cue at 8x is held", RemoteCommandIds::Cue, 8.0, 25, When::WhileHeld,
         RemoteCommandIds::AdvanceOneFrame, 1},
        {"Advance once the seeks of Cue at 8x are done", RemoteCommandIds::Cue, 8.0, 25, When::OnceSettled,
         RemoteCommandIds::AdvanceOneFrame, 1},
        {"Advance once Cue has stopped", RemoteCommandIds::Cue, 2.0, 25, When::OnceSettled,
         RemoteCommandIds::AdvanceOneFrame, 1},
    };
    MpvMediaProvider& media = openVideo();
    const auto scanClock = std::make_shared<FakeMediaClock>();
    media.setClock(scanClock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(seekTo(c.from), c.from);
        const RemoteCommand held = command(c.held, {c.scanRate});
        double scanned = scanWithSeeksPiledUp(media, *scanClock, held);
        // The step arrives during the scan and the release after it. The release must then neither
        // undo the step nor start the scan's seek again.
        if (c.when == When::WhileHeld) {
            media.doCommand(RemoteCommand(c.step));
        }
        media.doCommandReleased(held);
        // At 2x the table has no step while the command is held, so the clock read here has not
        // been moved by a step yet.
        if (scanPlays(held)) {
            // The playing medium stops where it stands at the release.
            scanned = media.rawCurrentTime().getSeconds();
        }
        if (c.when == When::OnceSettled) {
            ASSERT_EQ(RealMedia::settledFrame(media, *player), frameHolding(scanned));
        }
        if (c.when != When::WhileHeld) {
            media.doCommand(RemoteCommand(c.step));
        }
        // The frame where the scan ended plus or minus one, whenever the step was given.
        EXPECT_EQ(RealMedia::settledFrame(media, *player), frameHolding(scanned) + c.direction);
        EXPECT_EQ(media.state().logicalState(), MediaState::TransportPause);
        EXPECT_TRUE(player->isPaused());
    }
}

// Measures the speed as seconds of the medium per second of real time, at rate 1 and then at rate
// 2.
TEST_F(MpvMediaProviderTest, RateTwoAdvancesTwiceAsFastAsRateOne)
{
    MpvMediaProvider& media = openVideo();
    // Sets the rate, plays, measures and pauses, so the second measurement goes on from where the
    // first one stopped. Together they use about three of the ten seconds and stay clear of the
    // end.
    auto advance = [&](double rate) {
        media.doCommand(command(RemoteCommandIds::SetPlayRate, {rate}));
        media.doCommand(RemoteCommand(RemoteCommandIds::Play));
        // Let playback get going before measuring.
        QTest::qWait(200);
        const double before = media.rawCurrentTime().getSeconds();
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(800);
        const double moved = media.rawCurrentTime().getSeconds() - before;
        // The time is taken from the clock and not assumed to be 800 ms, because the wait can last
        // longer on a busy machine. At rate 2, 1.6 s of the medium in 0.8 s gives 2.
        const double wall = clock.elapsed() / 1000.0;
        media.doCommand(RemoteCommand(RemoteCommandIds::Pause));
        return moved / wall;
    };
    const double one = advance(1.0);
    const double two = advance(2.0);
    EXPECT_NEAR(one, 1.0, 0.3);
    EXPECT_NEAR(two, 2.0, 0.5);
    // The two limits above are wide enough for a slow machine, so this compares the measurements
    // with each other as well.
    EXPECT_GT(two, one * 1.5);
    EXPECT_DOUBLE_EQ(media.getPlayRate(), 2.0);
    EXPECT_NE(
        std::find(recorder->codes.begin(), recorder->codes.end(), MediaProvider::ProviderEventRateChanged),
        recorder->codes.end());
    // A rate of zero or below is never stored nor handed to the player.
    media.doCommand(command(RemoteCommandIds::SetPlayRate, {0.0}));
    media.doCommand(command(RemoteCommandIds::SetPlayRate, {-1.0}));
    // The stored rate and the speed of the player are both checked: a refused rate must reach
    // neither of them.
    EXPECT_DOUBLE_EQ(media.getPlayRate(), 2.0);
    EXPECT_DOUBLE_EQ(player->speed(), 2.0);
}

// Each rate is tried in two ways, as a change of rate during play and as play at a custom rate.
// Stored rate, transport state and player all have to show the clamped value and not the one
// asked.
TEST_F(MpvMediaProviderTest, ARateBeyondTheEnginesRangeIsClampedToWhatPlays)
{
    MpvMediaProvider& media = openVideo();
    struct Case
    {
        double asked;
        double plays;
    };
    // A rate below the range is raised to 0.01 and one above it is lowered to 100, while 0.5 lies
    // inside and stays as it is.
    for (const Case& c : {Case{0.005, 0.01}, Case{150.0, 100.0}, Case{0.5, 0.5}}) {
        SCOPED_TRACE(c.asked);
        // Back to the start for each case: at 100 times the speed the ten seconds are over in a
        // tenth of a second, so the state is also read directly after the command.
        ASSERT_EQ(seekTo(0), 0);
        media.doCommand(RemoteCommand(RemoteCommandIds::Play));
        media.doCommand(command(RemoteCommandIds::SetPlayRate, {c.asked}));
        EXPECT_DOUBLE_EQ(media.getPlayRate(), c.plays);
        EXPECT_EQ(media.state().logicalState(), MediaState::TransportPlayForward);
        EXPECT_DOUBLE_EQ(media.state().rate(), c.plays);
        EXPECT_DOUBLE_EQ(player->speed(), c.plays);
        media.doCommand(RemoteCommand(RemoteCommandIds::Pause));
        // Play at a custom rate shows and plays the same rate.
        media.doCommand(command(RemoteCommandIds::PlayAtCustomRate, {c.asked}));
        EXPECT_DOUBLE_EQ(media.state().rate(), c.plays);
        EXPECT_DOUBLE_EQ(player->speed(), c.plays);
        EXPECT_FALSE(player->isPaused());
        media.doCommand(RemoteCommand(RemoteCommandIds::Pause));
        // Puts the rate back to normal so that the next case does not start with the rate of this
        // one.
        media.doCommand(command(RemoteCommandIds::SetPlayRate, {1.0}));
    }
}

// One long run through the transport commands on the same medium. Each part starts from the state
// that the one before left, so the order of the parts matters.
TEST_F(MpvMediaProviderTest, TransportCommandsDriveTheRealMedium)
{
    MpvMediaProvider& media = openVideo();
    ASSERT_EQ(seekTo(100), 100);
    // Drops the events of loading and seeking, so that the count below sees just the changes made
    // by the two commands.
    recorder->codes.clear();

    media.doCommand(RemoteCommand(RemoteCommandIds::Play));
    EXPECT_EQ(media.state().logicalState(), MediaState::TransportPlayForward);
    // Frame 100 is at 4.0 s, so a clock past 4.2 s shows that play has moved on.
    ASSERT_TRUE(waitUntil([&] { return media.rawCurrentTime().getSeconds() > 4.2; }));
    media.doCommand(RemoteCommand(RemoteCommandIds::TogglePauseAndPlay));
    EXPECT_EQ(media.state().logicalState(), MediaState::TransportPause);
    EXPECT_TRUE(player->isPaused());
    // Two changes of state, one into play and one into pause.
    EXPECT_EQ(
        std::count(recorder->codes.begin(), recorder->codes.end(), MediaProvider::ProviderEventStateChanged),
        2);

    // Skips move the position exactly and keep the state.
    ASSERT_EQ(seekTo(100), 100);
    media.doCommand(command(RemoteCommandIds::SkipForward, {2}));
    // Two seconds are 50 frames, so 100 becomes 150. Five seconds back are 125 frames and lead to
    // 25. The same skip again would end at -100 and stops at 0.
    EXPECT_EQ(RealMedia::settledFrame(media, *player), 150);
    media.doCommand(command(RemoteCommandIds::SkipBack, {5}));
    EXPECT_EQ(RealMedia::settledFrame(media, *player), 25);
    media.doCommand(command(RemoteCommandIds::SkipBack, {5}));
    EXPECT_EQ(RealMedia::settledFrame(media, *player), 0);
    EXPECT_EQ(media.state().logicalState(), MediaState::TransportPause);

    // Cue scans forward while held (at 4x by playing the medium, faster by seeks); the release
    // goes back to the state before.
    for (const double rate : {4.0, 6.0}) {
        SCOPED_TRACE(rate);
        ASSERT_EQ(seekTo(50), 50);
        media.doCommand(command(RemoteCommandIds::Cue, {rate}));
        EXPECT_EQ(media.state().logicalState(), MediaState::TransportCue);
        // Let go once it has passed 4 s, however slowly the machine runs.
        for (int tick = 0; tick < 100 && media.rawCurrentTime().getSeconds() <= 4.0; ++tick) {
            // At most 100 turns of 50 ms, so a scan that does not move ends the loop after some
            // five seconds and fails the checks below instead of hanging.
            QTest::qWait(50);
            media.updateScanPosition();
        }
        media.doCommandReleased(command(RemoteCommandIds::Cue, {rate}));
        EXPECT_EQ(media.state().logicalState(), MediaState::TransportPause);
        RealMedia::settledFrame(media, *player);
        EXPECT_GT(media.rawCurrentTime().getSeconds(), 4.0);
        // The upper limit shows that the scan stopped at the release and did not run on to the end
        // of the medium.
        EXPECT_LT(media.rawCurrentTime().getSeconds(), 9.5);
    }

    // Review scans backward the same way, although the player does not play video backward.
    const double before = media.rawCurrentTime().getSeconds();
    media.doCommand(command(RemoteCommandIds::Review, {4.0}));
    EXPECT_EQ(media.state().logicalState(), MediaState::TransportReview);
    // Three waits of 250 ms at 4x ask for about 3 s backward. The check wants more than 1.5 s,
    // which leaves room for a slow machine.
    for (int tick = 0; tick < 3; ++tick) {
        QTest::qWait(250);
        media.updateScanPosition();
    }
    RealMedia::settledFrame(media, *player);
    EXPECT_LT(media.rawCurrentTime().getSeconds(), before - 1.5);
    // The release comes after the picture has settled, so the distance above was covered by the
    // scan alone.
    media.doCommandReleased(command(RemoteCommandIds::Review, {4.0}));
    EXPECT_EQ(media.state().logicalState(), MediaState::TransportPause);

    // Jump to the end, then Play starts again from the start.
    media.doCommand(RemoteCommand(RemoteCommandIds::JumpToEnd));
    RealMedia::settledFrame(media, *player);
    // The next Play depends on this: it starts over because the medium stands at its end.
    EXPECT_TRUE(media.atMediaEnd());
    media.doCommand(RemoteCommand(RemoteCommandIds::Play));
    EXPECT_EQ(media.state().logicalState(), MediaState::TransportPlayForward);
    // A time between 0.2 s and 3 s with no seek under way can only be read after play has begun
    // again from the start; at the end the clock would read about 10 s.
    ASSERT_TRUE(waitUntil([&] {
        const double now = media.rawCurrentTime().getSeconds();
        return !media.seekInProgress() && now > 0.2 && now < 3.0;
    }));
    media.doCommand(RemoteCommand(RemoteCommandIds::Stop));
    EXPECT_EQ(media.state().logicalState(), MediaState::TransportStop);
}

// Frame 240 is at 9.6 s, so play reaches the end after 0.4 s. The change to stop is found by
// reading the state, without any command being given.
TEST_F(MpvMediaProviderTest, PlayingIntoTheEndStopsTheTransport)
{
    MpvMediaProvider& media = openVideo();
    ASSERT_EQ(seekTo(240), 240);
    media.doCommand(RemoteCommand(RemoteCommandIds::Play));
    // The pane reads the state on every idle tick.
    ASSERT_TRUE(waitUntil([&] { return media.state().logicalState() == MediaState::TransportStop; }, 5000));
    // Either is accepted: the player may have been paused, or it may stand at the end of the file
    // with nothing left to play.
    EXPECT_TRUE(player->isPaused() || player->isEofReached());
}

// The pane stands on frame 30 while stills are taken from elsewhere in the file, the first and the
// last frame included. Afterwards the pane has to show the same frame as before.
TEST_F(MpvMediaProviderTest, StillFramesAreTheFramesAtTheirTimesAndLeavePlaybackAlone)
{
    MpvMediaProvider& media = openVideo();
    ASSERT_EQ(seekTo(30), 30);
    for (qint64 frame : {0, 1, 77, 200, 249}) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(MediaFiles::frameCode(media.getFrame(frameTime(frame))), frame);
    }
    EXPECT_EQ(MediaFiles::frameCode(media.getCurrentFrame()), 30);
    // Reads the picture in the pane itself, so a still that had moved the player would be noticed
    // here.
    EXPECT_EQ(RealMedia::shownFrame(*player), 30);
    // 60 s is far past the end of the ten seconds. The answer is a null image and not the last
    // frame.
    EXPECT_TRUE(media.getFrame(TimeCode(60 * 600, 600)).isNull());
}

// Compares three things at each stop: the frame worked out from the file's times, the frame in the
// pane and the still of the current frame.
TEST_F(MpvMediaProviderTest, OnJitteredVariableRateVideoTheCurrentStillIsTheFrameShown)
{
    // Frames a few milliseconds off a 30 fps grid, with and without reordered frames: after a Go
    // to and frame steps either way, the still of the current frame is the frame in the pane.
    struct Case
    {
        const char* what;
        QStringList encoding;
    };
    const Case cases[] = {
        {"in decoding order", {}},
        {"with reordered frames", {QStringLiteral("-bf"), QStringLiteral("2")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both rounds use this name. The first provider has been dropped by then, so the file can
        // be written anew.
        const QString path = folder.file(QStringLiteral("jittered.mp4"));
        ASSERT_TRUE(MediaFiles::makeJitteredVideo(path, 21.0, c.encoding));
        MpvMediaProvider& media = open(RealMedia::fileReference(path));
        // 20.002 lies in a frame that starts 3 ms after the one before it.
        for (const double at : {20.0, 20.002, 10.0, 3.1}) {
            SCOPED_TRACE(at);
            qint64 expected = 0;
            // The same search as for the other uneven files: it goes on until the next frame would
            // start after the time asked.
            while (MediaFiles::jitteredFrameTime(expected + 1) <= at) {
                ++expected;
            }
            media.setRawCurrentTime(TimeCode::fromSeconds(at));
            ASSERT_EQ(RealMedia::settledFrame(media, *player), MediaFiles::frameCodeOf(expected));
            EXPECT_EQ(MediaFiles::frameCode(media.getCurrentFrame()), MediaFiles::frameCodeOf(expected));
            // Two forward and three back visit the frames +1, +2, +1, 0 and -1 around the frame of
            // the seek, so the frame itself is also reached once from behind.
            for (const char* step : {"+", "+", "-", "-", "-"}) {
                SCOPED_TRACE(step);
                const bool forward = *step == '+';
                expected += forward ? 1 : -1;
                media.doCommand(RemoteCommand(forward ? RemoteCommandIds::AdvanceOneFrame
                                                      : RemoteCommandIds::RewindOneFrame));
                // ASSERT, since the frame expected is carried from step to step and one miss would
                // make all later steps fail too.
                ASSERT_EQ(RealMedia::settledFrame(media, *player), MediaFiles::frameCodeOf(expected));
                EXPECT_EQ(MediaFiles::frameCode(media.getCurrentFrame()), MediaFiles::frameCodeOf(expected));
            }
        }
        provider->prepareForRelease();
        provider.reset();
    }
}

// With such gaps, two frames have times that are the same when rounded to milliseconds, so a frame
// cannot be told from its neighbour by a rounded time.
TEST_F(MpvMediaProviderTest, OnFramesLessThanAMillisecondApartTheCurrentStillIsTheFrameShown)
{
    // Frames in pairs, the second a tenth of a millisecond, ten microseconds or one microsecond
    // after the first: after a Go to into either and frame steps either way, the pane shows the
    // frame that holds the time and the still of the current frame is that frame.
    for (const double gap : {0.0001, 0.00001, 0.000001}) {
        SCOPED_TRACE(gap);
        const QString path = folder.file(QStringLiteral("close.mp4"));
        ASSERT_TRUE(MediaFiles::makeCloseFramesVideo(path, 4.0, gap));
        MpvMediaProvider& media = open(RealMedia::fileReference(path));
        // Searches the file's own frame times for the frame that holds the time; the gap is
        // captured because the times depend on it.
        const auto holding = [gap](double at) {
            qint64 frame = 0;
            while (MediaFiles::closeFrameTime(frame + 1, gap) <= at) {
                ++frame;
            }
            return frame;
        };
        // 1.0 lies in the long frame after a short one, 0.96 is the start of a short one.
        for (const double at : {1.0, 0.96, 3.0, 0.5}) {
            SCOPED_TRACE(at);
            qint64 expected = holding(at);
            media.setRawCurrentTime(TimeCode::fromSeconds(at));
            ASSERT_EQ(RealMedia::settledFrame(media, *player), MediaFiles::frameCodeOf(expected));
            EXPECT_EQ(MediaFiles::frameCode(media.getCurrentFrame()), MediaFiles::frameCodeOf(expected));
            // This still is asked for by time, the one above by the current position. They can
            // take different ways, so both are compared with the frame expected.
            EXPECT_EQ(MediaFiles::frameCode(media.getFrame(TimeCode::fromSeconds(at))),
                      MediaFiles::frameCodeOf(expected));
            // Visits -1, 0, +1, 0, -1 and -2 relative to the frame of the seek, which crosses the
            // short and the long frames in both directions.
            for (const char* step : {"-", "+", "+", "-", "-", "-"}) {
                SCOPED_TRACE(step);
                const bool forward = *step == '+';
                expected += forward ? 1 : -1;
                media.doCommand(RemoteCommand(forward ? RemoteCommandIds::AdvanceOneFrame
                                                      : RemoteCommandIds::RewindOneFrame));
                ASSERT_EQ(RealMedia::settledFrame(media, *player), MediaFiles::frameCodeOf(expected));
                EXPECT_EQ(MediaFiles::frameCode(media.getCurrentFrame()), MediaFiles::frameCodeOf(expected));
            }
        }
        provider->prepareForRelease();
        provider.reset();
    }
}

TEST_F(MpvMediaProviderTest, LettingGoAlsoReleasesTheStillFrameSource)
{
    // Counts the still-frame sources alive.
    class CountedGrabber : public StillFrameGrabber
    {
    public:
        // The count goes up here and down in the destructor, so it tells how many sources exist at
        // the moment, not how many were ever made.
        explicit CountedGrabber(std::shared_ptr<int> live) : mLive(std::move(live)) { ++*mLive; }
        ~CountedGrabber() override { --*mLive; }
        // Returns a small red picture for any time. A null image further down therefore comes from
        // the provider and not from this source.
        QImage frameAt(double, QString*) override
        {
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::red);
            return picture;
        }

    private:
        // The counter is shared with the test and the factory function, so it can still be read
        // after the source is gone.
        std::shared_ptr<int> mLive;
    };
    auto live = std::make_shared<int>(0);
    MpvMediaProvider::Services services;
    // The function keeps its own share of the counter and makes a new source on each call, so a
    // source made again after the release would show in the count.
    services.makeGrabber = [live](const QString&, bool) -> std::unique_ptr<StillFrameGrabber> {
        return std::make_unique<CountedGrabber>(live);
    };
    // Built here and not through open, which passes no services. It is still the fixture's
    // provider, so TearDown releases it if a check ends the test early.
    provider = std::make_unique<MpvMediaProvider>(RealMedia::fileReference(video()), player.get(), &canvas,
                                                  services);
    ASSERT_EQ(RealMedia::loadUntilSettled(*provider), MediaProvider::LoadStateReady);
    EXPECT_FALSE(provider->getFrame(frameTime(10)).isNull());
    EXPECT_EQ(*live, 1);
    provider->prepareForRelease();
    // The source has to go with the release already, while the provider object itself still
    // exists.
    EXPECT_EQ(*live, 0);
    EXPECT_TRUE(provider->getFrame(frameTime(10)).isNull());
    // Asking for a still after the release must not create a new source.
    EXPECT_EQ(*live, 0);
}

// Three settings are made and two are announced: the first goes to 50, the second repeats 50 and
// changes nothing, and the third asks for 150 and ends at the limit of 100. The count also needs a
// starting volume other than 50.
TEST_F(MpvMediaProviderTest, VolumeChangesAreAnnouncedOnlyWhenReal)
{
    MpvMediaProvider& media = openVideo();
    recorder->codes.clear();
    media.setVolume(50, true);
    EXPECT_EQ(media.getVolume(), 50);
    // The volume has to reach the player and not just the provider's own value.
    EXPECT_NEAR(player->volume(), 50.0, 0.01);
    media.setVolume(50, true);
    media.doCommand(command(RemoteCommandIds::SetVolume, {150}));
    EXPECT_EQ(media.getVolume(), 100);
    EXPECT_EQ(
        std::count(recorder->codes.begin(), recorder->codes.end(), MediaProvider::ProviderEventVolumeChanged),
        2);
}

// Loads the standard video through a local server and checks that tracks, length, seeks and stills
// work as they do from the file.
TEST_F(MpvMediaProviderTest, AUrlPlaysFromAnHttpServer)
{
    // Called for its effect: it puts frames.mp4 into the folder that the server hands out.
    video();
    HttpFileServer server(folder.path());
    MpvMediaProvider& media = open(RealMedia::urlReference(server.url(QStringLiteral("frames.mp4"))));
    EXPECT_TRUE(media.attrs().hasVideo);
    EXPECT_TRUE(media.attrs().hasAudio);
    EXPECT_EQ(media.attrs().width, MediaFiles::kWidth);
    EXPECT_EQ(media.attrs().videoFormat, QStringLiteral("H.264"));
    EXPECT_NEAR(media.rawEndTime().getSeconds(), 10.0, 0.05);
    EXPECT_EQ(seekTo(175), 175);
    EXPECT_EQ(MediaFiles::frameCode(media.getFrame(frameTime(20))), 20);
    // Shows that the medium came through the server; a provider that found the file by some other
    // way would leave the count at zero.
    EXPECT_GE(server.requestCount(), 1);
}

// Runs one course of seeks, stills and play over both ways of serving. With the index at the end
// of the file, the end has to be read before the first frame can be shown.
TEST_F(MpvMediaProviderTest, AUrlFromAServerWithoutByteRangesPlaysWithoutAFalseNotice)
{
    // Half a minute of a movie whose index comes last, from a server that answers every request
    // with the whole file (as Python's http.server does), beside the same from one that takes
    // ranges.
    ASSERT_TRUE(MediaFiles::makeVideo(folder.file(QStringLiteral("frames.mp4")), 30.0));
    // A copy of the same bytes, so both rounds have the same frames and the same length.
    ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("frames.mp4")),
                            folder.file(QStringLiteral("noranges-frames.mp4"))));
    HttpFileServer server(folder.path());
    auto alerts = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::Scope scope(alerts);
    for (const char* name : {"noranges-frames.mp4", "frames.mp4"}) {
        SCOPED_TRACE(name);
        MpvMediaProvider& media = open(RealMedia::urlReference(server.url(QLatin1String(name))));
        EXPECT_TRUE(media.reportedError().isEmpty()) << media.reportedError().toStdString();
        EXPECT_TRUE(media.attrs().hasVideo);
        EXPECT_NEAR(media.rawEndTime().getSeconds(), 30.0, 0.05);
        // 30 s hold 750 frames. The seeks go far forward, back to near the start, and after a
        // stretch of play back and forth again, so that data is wanted from places that are not
        // next to each other.
        EXPECT_EQ(seekTo(600), 600);
        EXPECT_EQ(seekTo(40), 40);
        EXPECT_EQ(MediaFiles::frameCode(media.getFrame(frameTime(650))), 650);
        media.doCommand(RemoteCommand(RemoteCommandIds::Play));
        const double start = media.rawCurrentTime().getSeconds();
        ASSERT_TRUE(waitUntil([&] { return media.rawCurrentTime().getSeconds() > start + 0.3; }));
        media.doCommand(RemoteCommand(RemoteCommandIds::Pause));
        EXPECT_EQ(seekTo(10), 10);
        EXPECT_EQ(seekTo(700), 700);
        EXPECT_EQ(seekTo(2), 2);
        media.checkPlaybackNotices(nullptr);
        // Nothing is missing from this file, so neither way of serving it may bring up a notice.
        EXPECT_EQ(alerts->count(), 0);
        provider->prepareForRelease();
        provider.reset();
    }
}

// The counterpart of the test before: here the file really is incomplete, and the notice has to
// come whether or not the server takes byte ranges.
TEST_F(MpvMediaProviderTest, AUrlCutShortSaysItEndsEarlyFromEitherServer)
{
    // A movie whose index comes first, cut at 60 % of its bytes, as a copy that stopped leaves it.
    const QString whole = folder.file(QStringLiteral("whole.mp4"));
    ASSERT_TRUE(
        MediaFiles::makeVideo(whole, 10.0, {QStringLiteral("-movflags"), QStringLiteral("+faststart")}));
    const QByteArray bytes = verbexa::test::readBytes(whole);
    // The same cut bytes are written under both names.
    for (const char* name : {"cut.mp4", "noranges-cut.mp4"})
        ASSERT_TRUE(
            verbexa::test::writeBytes(folder.file(QLatin1String(name)), bytes.left(bytes.size() * 6 / 10)));
    HttpFileServer server(folder.path());
    for (const char* name : {"cut.mp4", "noranges-cut.mp4"}) {
        SCOPED_TRACE(name);
        // A responder for each round, so the second notice is counted on its own.
        auto alerts = std::make_shared<ScriptedDialogResponder>();
        DialogResponder::Scope scope(alerts);
        MpvMediaProvider& media = open(RealMedia::urlReference(server.url(QLatin1String(name))));
        EXPECT_LT(media.rawEndTime().getSeconds(), 9.0);
        media.checkPlaybackNotices(nullptr);
        ASSERT_EQ(alerts->count(), 1);
        EXPECT_EQ(alerts->last().message, QStringLiteral("This media file ends early"));
        provider->prepareForRelease();
        provider.reset();
    }
}

// Without byte ranges the medium has to be held as a whole to be read from any point. The limit is
// set below its size, so the load has to fail, and the message has to name the cause.
TEST_F(MpvMediaProviderTest, AUrlTooLargeToHoldFromAServerWithoutByteRangesSaysWhatTheServerLacks)
{
    ASSERT_TRUE(MediaFiles::makeVideo(folder.file(QStringLiteral("noranges-frames.mp4")), 30.0));
    HttpFileServer server(folder.path());
    // Set before the medium is opened, so that it applies to this load: 200 x 1024 bytes is too
    // little for thirty seconds of video.
    player->setLargestHeldStream(200 * 1024);
    MpvMediaProvider& media =
        open(RealMedia::urlReference(server.url(QStringLiteral("noranges-frames.mp4"))), false);
    // The load is run here and not in open, which would expect it to end ready.
    EXPECT_EQ(RealMedia::loadUntilSettled(media), MediaProvider::LoadStateFailed);
    EXPECT_TRUE(canvas.message.contains(QStringLiteral("does not let it be read from any point")))
        << canvas.message.toStdString();
    EXPECT_TRUE(canvas.message.contains(QStringLiteral("byte ranges")));
    EXPECT_TRUE(canvas.visible);
}

// The same expectations as for the movie opened as a file, so the timecode track has to be found
// through the network too.
TEST_F(MpvMediaProviderTest, AUrlMovieTimecodeTrackGivesTheEmbeddedStart)
{
    // From a server with byte ranges and from one without.
    ASSERT_TRUE(
        MediaFiles::makeTimecodeMovie(folder.file(QStringLiteral("tc.mov")), QStringLiteral("01:00:00:00")));
    ASSERT_TRUE(
        QFile::copy(folder.file(QStringLiteral("tc.mov")), folder.file(QStringLiteral("noranges-tc.mov"))));
    HttpFileServer server(folder.path());
    for (const char* name : {"tc.mov", "noranges-tc.mov"}) {
        SCOPED_TRACE(name);
        MpvMediaProvider& media = open(RealMedia::urlReference(server.url(QLatin1String(name))));
        const MediaAttributes& a = media.attrs();
        EXPECT_TRUE(a.hasEmbeddedTimecode);
        EXPECT_EQ(a.embeddedFrameRate, 25);
        ASSERT_TRUE(a.embeddedStartTime.has_value());
        EXPECT_DOUBLE_EQ(a.embeddedStartTime->getSeconds(), 3600.0);
        EXPECT_TRUE(media.hasTimecodeTrack());
        EXPECT_DOUBLE_EQ(media.adjustedCurrentTime().getSeconds(), 3600.0);
        EXPECT_EQ(seekTo(10), 10);
        // Frame 10 at 25 frames a second adds 0.4 s to the start of one hour.
        EXPECT_NEAR(media.adjustedCurrentTime().getSeconds(), 3600.4, 0.001);
        provider->prepareForRelease();
        provider.reset();
    }
}

// Opens an address with a user name, a password and a token in its query, lets the load fail, and
// then searches the texts that result. These are the provider's error, the player's error, the
// message on the canvas and all rows of the log.
TEST_F(MpvMediaProviderTest, AUrlThatFailsToOpenLeavesItsPasswordAndTokenOutOfTheLogAndTheMessages)
{
    // Clears what earlier tests may have left in the logger, so that the rows read below belong to
    // this load.
    Logger::resetForTesting();
    StatusLogModel log;
    Logger::setLogWindow(&log);
    // The folder holds no clip.wav, so the server has nothing to give and the load fails.
    HttpFileServer server(folder.path());
    QString address = server.url(QStringLiteral("clip.wav"));
    address.replace(QStringLiteral("http://"), QStringLiteral("http://reporter:s3cr3tpass@"));
    address += QStringLiteral("?token=t0k3nvalue#part");
    MpvMediaProvider& media = open(RealMedia::urlReference(address), false);
    EXPECT_EQ(RealMedia::loadUntilSettled(media), MediaProvider::LoadStateFailed);
    // With an empty log the search below would succeed without having looked at any row.
    ASSERT_GT(log.rowCount(), 0);
    bool named = false;
    QStringList texts{media.reportedError(), player->loadError(), canvas.message};
    for (int i = 0; i < log.rowCount(); ++i) {
        texts << log.row(i).message;
        // The host may appear in any one of the rows, so the result is gathered over all of them.
        named = named || log.row(i).message.contains(QStringLiteral("127.0.0.1"));
    }
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(text.contains(QStringLiteral("s3cr3tpass")));
        EXPECT_FALSE(text.contains(QStringLiteral("t0k3nvalue")));
        EXPECT_FALSE(text.contains(QStringLiteral("reporter")));
    }
    // The address itself is still there to tell which medium failed.
    EXPECT_TRUE(named);
    // The log window is a local object, so the logger has to give up its pointer before the object
    // goes out of scope.
    Logger::resetForTesting();
}

// Uses a typed start of 5 s on top of the late timestamps, so a mix-up between the stream's own
// times, the times of the medium and the times of the transcript would show as a wrong number.
TEST_F(MpvMediaProviderTest, AFileWhoseTimestampsStartLateCountsFromItsFirstFrame)
{
    // A transport stream's timestamps begin later than 0 (here at 11.4 s, its sound a little
    // earlier); the transport counts from its first frame, and seeks, still frames and
    // transcript times agree on which frame a time names.
    const QString path = folder.file(QStringLiteral("late.ts"));
    ASSERT_TRUE(
        MediaFiles::makeVideo(path, 4.0, {QStringLiteral("-output_ts_offset"), QStringLiteral("10")}));
    auto reference = RealMedia::fileReference(path);
    reference->start = 5.0;
    MpvMediaProvider& media = open(reference);
    EXPECT_NEAR(media.rawCurrentTime().getSeconds(), 0.0, 0.001);
    EXPECT_NEAR(media.rawEndTime().getSeconds(), 4.0, 0.05);
    // The start is taken from the first frame and not from a timestamp of 0, which this stream
    // does not contain.
    EXPECT_TRUE(media.atMediaStart());
    EXPECT_FALSE(media.atMediaEnd());

    // Exact seeks land on the asked frame (the demuxer of such streams alone lands on a later key
    // frame) and read back as the time asked.
    for (qint64 frame : {10, 30, 80, 62}) {
        SCOPED_TRACE(frame);
        // The last of the four is frame 62, and the checks after the loop rely on the medium
        // standing there: 62 / 25 is 2.48 s, and 7.48 s with the start of 5 s.
        EXPECT_EQ(seekTo(frame), frame);
    }
    EXPECT_NEAR(media.rawCurrentTime().getSeconds(), 2.48, 0.001);
    EXPECT_NEAR(media.adjustedCurrentTime().getSeconds(), 7.48, 0.001);
    EXPECT_EQ(MediaFiles::frameCode(media.getFrame(frameTime(30))), 30);
    // Both stills have to count from the first frame as the seeks do: the one for frame 30 is
    // asked for by time, this one by the current position.
    EXPECT_EQ(MediaFiles::frameCode(media.getCurrentFrame()), 62);

    // A transcript time maps back onto the frame it was taken from.
    media.setAdjustedCurrentTime(TimeCode((5 * 25 + 17) * 24, 600));
    // At 600 units to the second a frame lasts 24 units. The time asked is (125 + 17) x 24 = 3408
    // units or 5.68 s, and less the start of 5 s that is 0.68 s, which is frame 17.
    EXPECT_EQ(RealMedia::settledFrame(media, *player), 17);
}

// Starts at 1 s of a three-second tone, plays backward into the start and then forward again.
// Unlike video, sound is played backward by the player itself.
TEST_F(MpvMediaProviderTest, SoundPlaysBackwardAndStopsAtItsStart)
{
    const QString path = folder.file(QStringLiteral("tone.wav"));
    ASSERT_TRUE(MediaFiles::makeTone(path, 3.0));
    MpvMediaProvider& media = open(RealMedia::fileReference(path));
    ASSERT_TRUE(media.attrs().canPlayBackwards);
    ASSERT_TRUE(media.attrs().canRewind);
    media.setRawCurrentTime(TimeCode(600, 600));
    ASSERT_TRUE(waitUntil([&] { return !media.seekInProgress(); }));
    // Cleared after the seek, so that the count further down sees only the events of backward
    // play.
    recorder->codes.clear();

    media.doCommand(RemoteCommand(RemoteCommandIds::PlayBackwards));
    EXPECT_EQ(media.state().logicalState(), MediaState::TransportPlayBackwards);
    EXPECT_TRUE(player->isPlayingBackward());
    ASSERT_TRUE(waitUntil([&] { return media.rawCurrentTime().getSeconds() < 0.8; }));
    EXPECT_LT(media.rawCurrentTime().getSeconds(), 1.0);
    // The pane's idle tick reads the state; at the start it stops.
    ASSERT_TRUE(waitUntil([&] { return media.state().logicalState() == MediaState::TransportStop; }, 5000));
    EXPECT_LT(media.rawCurrentTime().getSeconds(), 0.1);
    // One change into backward play and one into stop at the start of the medium.
    EXPECT_EQ(
        std::count(recorder->codes.begin(), recorder->codes.end(), MediaProvider::ProviderEventStateChanged),
        2);

    // Forward play afterwards goes forward again.
    media.doCommand(RemoteCommand(RemoteCommandIds::Play));
    // The direction has to be put back, as a player left in backward mode would stay at the start.
    EXPECT_FALSE(player->isPlayingBackward());
    ASSERT_TRUE(waitUntil([&] { return media.rawCurrentTime().getSeconds() > 0.3; }));
    EXPECT_FALSE(player->isPaused());
    media.doCommand(RemoteCommand(RemoteCommandIds::Pause));
}

// Goes through sources that must not load and checks the exact message for each. Afterwards the
// provider has to be at rest: no media object, and no seek left waiting.
TEST_F(MpvMediaProviderTest, RefusedSourcesShowTheirReasonAndFail)
{
    struct Case
    {
        std::shared_ptr<MediaReference> media;
        QString message;
    };
    const QString missing = folder.file(QStringLiteral("gone.mp4"));
    const QString damaged = folder.file(QStringLiteral("damaged.mp4"));
    // 4096 equal bytes under the name of a movie: the file exists, so the failure comes from its
    // content and not from a missing path.
    ASSERT_TRUE(verbexa::test::writeBytes(damaged, QByteArray(4096, 'x')));
    auto missingReference = RealMedia::fileReference(video());
    QFile::copy(video(), missing);
    missingReference = RealMedia::fileReference(missing);
    // The file exists while the reference is made and is removed afterwards, so the provider meets
    // a reference whose file has gone since.
    QFile::remove(missing);
    // The cases are a text that is no URL, hosts that are refused by name in mixed case, in short
    // form and with a subdomain in front, a scheme other than http and https, a missing file and a
    // damaged one.
    const Case cases[] = {
        {RealMedia::urlReference(QStringLiteral("not a url")),
         QStringLiteral("This does not appear to be a valid URL.")},
        {RealMedia::urlReference(QStringLiteral("https://www.YouTube.com/watch?v=1")),
         QStringLiteral(
             "Verbexa does not support playback of YouTube videos. Try downloading the video instead.")},
        {RealMedia::urlReference(QStringLiteral("https://youtu.be/abc")),
         QStringLiteral(
             "Verbexa does not support playback of YouTube videos. Try downloading the video instead.")},
        {RealMedia::urlReference(QStringLiteral("http://player.vimeo.com/video/1")),
         QStringLiteral(
             "Verbexa does not support playback of Vimeo videos. Try downloading the video instead.")},
        {RealMedia::urlReference(QStringLiteral("ftp://127.0.0.1/frames.mp4")),
         QStringLiteral("Only http and https URLs can be played, not 'ftp'.")},
        {missingReference, QStringLiteral("'") + missingReference->getFileDisplayPath() +
                               QStringLiteral("' could not be found")},
        {RealMedia::fileReference(damaged), QStringLiteral("Problem loading movie: Error loading movie.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // The provider goes before the canvas is renewed, so the message found below can only come
        // from the new one.
        provider.reset();
        canvas = FakeCanvas();
        MpvMediaProvider& media = open(c.media, false);
        EXPECT_EQ(RealMedia::loadUntilSettled(media), MediaProvider::LoadStateFailed);
        EXPECT_EQ(canvas.message, c.message);
        EXPECT_TRUE(canvas.visible);
        EXPECT_EQ(media.getMediaObject(), nullptr);
        // Nothing waits for a seek that cannot complete.
        media.setRawCurrentTime(TimeCode(600, 600));
        // The seek is ignored at once. A flag set here would stay set, since no player would ever
        // report the seek as done.
        EXPECT_FALSE(media.seekInProgress());
        media.prepareForRelease();
    }
}

// The constructor decides by the type of the reference: another type makes it throw, while an
// address that cannot be used gives an object that carries its error.
TEST_F(MpvMediaProviderTest, AUrlTypeInCapitalsIsAUrlAndOtherTypesAreRefused)
{
    auto offline = std::make_shared<MediaReference>(
        MediaReference::newOfflineReference(QStringLiteral("clock"), std::nullopt));
    // The object is built as a temporary, so no provider is left over if the constructor does not
    // throw.
    EXPECT_THROW(MpvMediaProvider(offline, player.get(), &canvas), RuntimeException);
    auto upper = RealMedia::urlReference(QStringLiteral("not a url"));
    // The address is invalid on purpose: the message about the URL appears only if the type in
    // capitals was taken as a URL, and no load is needed to see it.
    upper->type = QStringLiteral("URL");
    MpvMediaProvider media(upper, player.get(), &canvas);
    EXPECT_EQ(media.reportedError(), QStringLiteral("This does not appear to be a valid URL."));
}

// Two events can end a seek without its being completed, the end of the medium and the release. In
// both cases the flag has to go, or later seeks would wait behind one that no longer exists.
TEST_F(MpvMediaProviderTest, TheSeekFlagIsClearedAtTheEndOfTheMediumAndOnTeardown)
{
    MpvMediaProvider& media = openVideo();
    media.setRawCurrentTime(frameTime(100));
    // The second seek waits behind the first, so the end of the medium has to clear both the
    // running one and the waiting one.
    media.setRawCurrentTime(frameTime(150));
    ASSERT_TRUE(media.seekInProgress());
    // The signal is sent by hand, so the end is reported exactly while a seek is still open. With
    // real play this moment would be hard to hit.
    Q_EMIT player->endOfFile(MediaPlayer::EndReason::Eof, QString());
    EXPECT_FALSE(media.seekInProgress());
    EXPECT_FALSE(media.pendingSeek().has_value());
    // A later seek is not held back.
    EXPECT_EQ(seekTo(10), 10);

    media.setRawCurrentTime(frameTime(200));
    ASSERT_TRUE(media.seekInProgress());
    media.prepareForRelease();
    EXPECT_FALSE(media.seekInProgress());
    // After the release the provider no longer touches the player.
    media.setRawCurrentTime(frameTime(20));
    EXPECT_FALSE(media.seekInProgress());
    // A released provider reads 0 and no longer the position of the player, which still exists.
    EXPECT_EQ(media.rawCurrentTime().units(), 0);
    RealMedia::settledFrame(media, *player);
    // The seek to 200 had already gone to the player and still lands. The one to 20 was asked
    // after the release and must not have reached it.
    EXPECT_EQ(RealMedia::shownFrame(*player), 200);
}

// Drops providers at different points while the player still has work for them. The wait after
// each round lets late events arrive when their receiver no longer exists.
TEST_F(MpvMediaProviderTest, TeardownWhileEventsArePendingIsSafe)
{
    const QString path = video();
    // Round 0 releases while the load is still running, round 1 after the load with one seek
    // running and another waiting, and round 2 destroys the provider without a release.
    for (int round = 0; round < 3; ++round) {
        auto media =
            std::make_unique<MpvMediaProvider>(RealMedia::fileReference(path), player.get(), &canvas);
        // Seek and play are given straight after construction, before the load can have finished.
        media->setRawCurrentTime(frameTime(100 + round));
        media->doCommand(RemoteCommand(RemoteCommandIds::Play));
        if (round == 1) {
            RealMedia::loadUntilSettled(*media);
            media->setRawCurrentTime(frameTime(10));
            media->setRawCurrentTime(frameTime(20));
        }
        if (round != 2) {
            media->prepareForRelease();
        }
        media.reset();
        QTest::qWait(150);
    }
    // The player itself gone before its provider: the provider only lets go.
    auto media = std::make_unique<MpvMediaProvider>(RealMedia::fileReference(path), player.get(), &canvas);
    // The provider is left with a seek outstanding when its player disappears.
    media->setRawCurrentTime(frameTime(30));
    player.reset();
    QTest::qWait(50);
    // The provider has to notice that the player is gone. The calls that follow must then do
    // nothing, and the clock must read 0.
    EXPECT_EQ(media->getMediaObject(), nullptr);
    media->checkLoadProgress();
    media->doCommand(RemoteCommand(RemoteCommandIds::Play));
    media->setVolume(20, true);
    EXPECT_EQ(media->rawCurrentTime().units(), 0);
    media->prepareForRelease();
}

} // namespace
