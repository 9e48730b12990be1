/*
 * Runs MpvPlayer on media files generated for each test and checks what it reports: load states,
 * seeks, steps, speed, volume, drawn frames and engine options. A typical test takes a paused,
 * loaded player from the fixture, asks for something and waits for a signal or a state, because
 * the player answers through queued events. Pictures are told apart by frameCode, the number of
 * the frame shown; the test video has 25 frames a second, so a seek to frame / 25.0 has one right
 * answer. A signal spy has to exist before the call whose signal it waits for.
 */
#include "platform/MpvPlayer.h"
#include "core/Logger.h"
#include "core/StatusLogModel.h"
#include "platform/MpvSoftwareRenderer.h"

#include "MediaFilesSupport.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <mpv/client.h>
#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using MediaFiles::frameCode;
using verbexa::test::TempFolder;
using verbexa::test::waitUntil;

// In milliseconds, as QSignalSpy::wait takes it. It is an upper bound: a wait ends as soon as the
// signal arrives.
constexpr int kTimeout = 10000;

// No sound device and, unless asked for, no video output. Frames can still be grabbed from such a
// player, so most tests need neither a screen nor a sound card.
MpvPlayer::Options quietOptions(MpvPlayer::Options::Video video = MpvPlayer::Options::Video::None)
{
    MpvPlayer::Options options;
    options.video = video;
    options.audioOutput = false;
    return options;
}

// GoogleTest builds a new fixture object for each test, so each has its own folder and its own
// video and may add files without clashing with another.
class MpvPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mVideo = mFolder.file(QStringLiteral("frames.mp4"));
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // missing video.
        ASSERT_TRUE(MediaFiles::makeVideo(mVideo));
    }

    // A player with the test video loaded and ready.
    std::unique_ptr<MpvPlayer> readyPlayer(MpvPlayer::Options::Video video = MpvPlayer::Options::Video::None)
    {
        auto player = std::make_unique<MpvPlayer>(quietOptions(video));
        // EXPECT and not ASSERT: the fatal macros return without a value and so do not compile in
        // a function that returns one. After a failure the caller still gets a player, though
        // perhaps not a ready one.
        EXPECT_TRUE(player->isValid());
        QSignalSpy ready(player.get(), &MediaPlayer::ready);
        QString error;
        EXPECT_TRUE(player->loadFile(mVideo, &error)) << error.toStdString();
        EXPECT_TRUE(ready.wait(kTimeout));
        return player;
    }

    // Seeks and waits for the completion; answers whether it finished.
    static bool seekAndWait(MpvPlayer& player, double seconds)
    {
        // The first completion after the call ends the wait, whichever seek it belongs to. Call
        // this only when no other seek is running or waiting.
        QSignalSpy done(&player, &MediaPlayer::seekCompleted);
        player.seekExact(seconds);
        if (!done.wait(kTimeout))
            return false;
        // The signal's second argument is true for a seek that finished and false for one given up
        // at its timeout.
        return done.last().at(1).toBool();
    }

    // The fixture outlives the locals of a test body, so players held there are gone before the
    // folder is.
    TempFolder mFolder;
    QString mVideo;
};

TEST_F(MpvPlayerTest, LoadsAFileAndBecomesReadyPausedAtItsStart)
{
    MpvPlayer player(quietOptions());
    QSignalSpy loaded(&player, &MediaPlayer::fileLoaded);
    QSignalSpy ready(&player, &MediaPlayer::ready);
    EXPECT_EQ(player.loadState(), MediaPlayer::LoadState::Idle);
    ASSERT_TRUE(player.loadFile(mVideo));
    // The state changes inside loadFile itself, before any event is handled; the outcome comes
    // later as a signal.
    EXPECT_EQ(player.loadState(), MediaPlayer::LoadState::Loading);
    ASSERT_TRUE(ready.wait(kTimeout));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(player.loadState(), MediaPlayer::LoadState::Ready);
    EXPECT_TRUE(player.isPaused());
    ASSERT_TRUE(player.duration().has_value());
    // Ten seconds at 25 frames a second make 250 frames, numbered 0 to 249.
    EXPECT_NEAR(*player.duration(), 10.0, 0.05);
    ASSERT_TRUE(player.currentTime().has_value());
    EXPECT_NEAR(*player.currentTime(), 0.0, 0.001);
    EXPECT_EQ(player.videoSize(), QSize(MediaFiles::kWidth, MediaFiles::kHeight));
    // The grab works although this player has no video output.
    EXPECT_EQ(frameCode(player.grabCurrentFrame()), 0);

    const auto tracks = player.trackList();
    ASSERT_EQ(tracks.size(), 2);
    EXPECT_EQ(tracks[0].type, QStringLiteral("video"));
    EXPECT_EQ(tracks[0].codec, QStringLiteral("h264"));
    EXPECT_EQ(tracks[0].width, MediaFiles::kWidth);
    EXPECT_NEAR(tracks[0].fps, 25.0, 0.001);
    EXPECT_FALSE(tracks[0].albumArt);
    EXPECT_EQ(tracks[1].type, QStringLiteral("audio"));
    EXPECT_EQ(tracks[1].sampleRate, 48000);
    EXPECT_TRUE(tracks[1].selected);
}

TEST_F(MpvPlayerTest, RefusesSourcesThatAreNotRegularFilesOrWebUrls)
{
    const QString folder = mFolder.file(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // A plain open of a FIFO for reading blocks until a writer appears, and none ever does here. A
    // player that opened it to find out what it is could hang the test.
    const QString fifo = mFolder.file(QStringLiteral("pipe.mp4"));
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);

    struct Case
    {
        const char* source;
        bool isUrl;
        const char* errorPart;
    };
    // The table below holds bare char pointers, so these byte arrays have to stay alive, and
    // unchanged, until the loop is over.
    const QByteArray missing = mFolder.file(QStringLiteral("missing.mp4")).toUtf8();
    const QByteArray folderPath = folder.toUtf8();
    const QByteArray fifoPath = fifo.toUtf8();
    const QByteArray fileUrl = QByteArray("file://") + mVideo.toUtf8();
    const Case cases[] = {
        {"frames.mp4", false, "absolute"},
        {"", false, "absolute"},
        {missing.constData(), false, "could not be found"},
        {folderPath.constData(), false, "not a regular file"},
        {fifoPath.constData(), false, "not a regular file"},
        {fileUrl.constData(), true, "Only http and https"},
        {"ftp://127.0.0.1/frames.mp4", true, "Only http and https"},
        {"rtmp://127.0.0.1/live", true, "Only http and https"},
        {"concat:/etc/passwd", true, "valid URL"},
        {"not a url", true, "valid URL"},
        {"http://", true, "valid URL"},
        {"/etc/passwd", true, "valid URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        MpvPlayer player(quietOptions());
        QString error;
        const QString source = QString::fromUtf8(c.source);
        const bool accepted = c.isUrl ? player.loadUrl(source, &error) : player.loadFile(source, &error);
        EXPECT_FALSE(accepted);
        EXPECT_TRUE(error.contains(QLatin1String(c.errorPart))) << error.toStdString();
        // A refused source is answered by the return value and leaves the player Idle. Failed is
        // for a medium that was accepted and then could not be loaded.
        EXPECT_EQ(player.loadState(), MediaPlayer::LoadState::Idle);
    }
}

TEST_F(MpvPlayerTest, ADamagedFileFailsToLoadWithAReason)
{
    const QString damaged = mFolder.file(QStringLiteral("damaged.mp4"));
    // Cut to 3000 bytes and then altered at every seventh byte from 64 on. The first 64 bytes stay
    // as they were, so the damage lies behind an intact beginning.
    QByteArray bytes = verbexa::test::readBytes(mVideo).left(3000);
    // XOR with a constant other than zero changes a byte whatever its value, so no step of the
    // loop leaves its byte as it was.
    for (int i = 64; i < bytes.size(); i += 7)
        bytes[i] = char(bytes[i] ^ 0x5a);
    ASSERT_TRUE(verbexa::test::writeBytes(damaged, bytes));

    MpvPlayer player(quietOptions());
    QSignalSpy failed(&player, &MediaPlayer::loadFailed);
    // This succeeds because the path names an ordinary file. The damage is found only while
    // loading and is told by loadFailed.
    ASSERT_TRUE(player.loadFile(damaged));
    ASSERT_TRUE(failed.wait(kTimeout));
    EXPECT_EQ(player.loadState(), MediaPlayer::LoadState::Failed);
    EXPECT_FALSE(player.loadError().isEmpty());
    EXPECT_FALSE(player.isSeeking());
    player.seekExact(1.0); // nothing to seek in; must not wedge the seek state
    QTest::qWait(100);
    // With no medium the clock has no value at all, not zero and not the 1.0 just asked for.
    EXPECT_FALSE(player.currentTime().has_value());
}

TEST_F(MpvPlayerTest, ExactSeeksLandOnTheAskedFrame)
{
    auto player = readyPlayer();
    // The order jumps both ways and takes in the first frame, its neighbour and the last one: 37
    // lies at 1.48 s, 249 at 9.96 s.
    for (int frame : {37, 0, 1, 100, 124, 200, 249, 50}) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(seekAndWait(*player, frame / 25.0));
        EXPECT_EQ(frameCode(player->grabCurrentFrame()), frame);
        ASSERT_TRUE(player->currentTime().has_value());
        // On the last frame the position is that of the audio's end, a little later.
        if (frame < 249)
            EXPECT_NEAR(*player->currentTime(), frame / 25.0, 0.0005);
        else
            EXPECT_GE(*player->currentTime(), frame / 25.0 - 0.0005);
    }
    // Each seek was waited for before the next was asked, so none found another in its way.
    EXPECT_EQ(player->droppedSeekCount(), 0);
}

TEST_F(MpvPlayerTest, ASeekAskedWhileOneRunsIsIssuedAfterItAndTheLatestWins)
{
    auto player = readyPlayer();
    QSignalSpy done(player.get(), &MediaPlayer::seekCompleted);
    QSignalSpy dropped(player.get(), &MediaPlayer::seekDropped);
    player->seekExact(2.0);
    EXPECT_TRUE(player->isSeeking());
    player->seekExact(4.0); // remembered
    player->seekExact(7.0); // replaces 4.0
    // A seek asked while another runs counts as dropped even if it is issued later: 4.0 and 7.0
    // make two, although 7.0 still runs.
    EXPECT_EQ(dropped.count(), 2);
    EXPECT_EQ(player->droppedSeekCount(), 2);
    // One completion for 2.0 and one for 7.0; the replaced 4.0 never reports any.
    ASSERT_TRUE(waitUntil([&] { return done.count() == 2; })) << done.count();
    EXPECT_FALSE(player->isSeeking());
    // Gives a wrongly issued third seek time to show up before the count is checked again.
    QTest::qWait(200);
    EXPECT_EQ(done.count(), 2);
    // 7.0 s times 25 frames a second is frame 175.
    EXPECT_EQ(frameCode(player->grabCurrentFrame()), 175);
    EXPECT_NEAR(player->currentTime().value_or(-1), 7.0, 0.0005);
    for (const auto& args : done)
        EXPECT_TRUE(args.at(1).toBool());
}

// A skip asked while the last one still runs counts from where that one goes, as the clock reads
// it: two skips back of two seconds from 6 s land at 2 s, not at 4 s again.
TEST_F(MpvPlayerTest, TheClockReadsTheTargetOfARunningSeekSoASecondSkipCountsFromIt)
{
    auto player = readyPlayer();
    ASSERT_TRUE(seekAndWait(*player, 6.0));
    QSignalSpy done(player.get(), &MediaPlayer::seekCompleted);
    player->seekExact(*player->currentTime() - 2.0);
    ASSERT_TRUE(player->isSeeking());
    // Compared as exact doubles, because during a seek the clock gives back the target itself and
    // not a position measured by the engine.
    EXPECT_DOUBLE_EQ(player->currentTime().value_or(-1), 4.0);
    player->seekExact(*player->currentTime() - 2.0);
    EXPECT_DOUBLE_EQ(player->currentTime().value_or(-1), 2.0);
    ASSERT_TRUE(waitUntil([&] { return !player->isSeeking(); }));
    EXPECT_EQ(frameCode(player->grabCurrentFrame()), 50);
    EXPECT_NEAR(player->currentTime().value_or(-1), 2.0, 0.0005);
}

// Play asked while a seek runs (a Cue let go while its last seek lands): the medium plays on from
// the target, also where the target lies inside a frame, and the clock never goes back before it.
TEST_F(MpvPlayerTest, PlayAskedWhileASeekRunsPlaysOnFromItsTarget)
{
    auto player = readyPlayer();
    // 2.0 is the start of frame 50, but 1.5 lies inside frame 37, which starts at 1.48, and 3.51
    // inside frame 87, which starts at 3.48. A clock set to the frame's start would read too early
    // for the last two.
    for (const double target : {2.0, 1.5, 3.51}) {
        SCOPED_TRACE(target);
        player->pause();
        // Starts below every target, so a reading of the old position would be less than the
        // target and fail the check on the first reading.
        ASSERT_TRUE(seekAndWait(*player, 0.4));
        player->seekExact(target);
        player->play();
        std::vector<double> readings;
        ASSERT_TRUE(waitUntil([&] {
            // Each poll adds a reading, so the list covers the running seek, its landing and the
            // first 0.2 s of play. The order check below thus catches even a short step back.
            readings.push_back(player->currentTime().value_or(-1));
            return !player->isSeeking() && readings.back() > target + 0.2;
        })) << readings.back();
        EXPECT_FALSE(player->isPaused());
        EXPECT_GE(readings.front(), target);
        EXPECT_TRUE(std::is_sorted(readings.begin(), readings.end()));
    }
}

TEST_F(MpvPlayerTest, ASeekThatNeverCompletesIsGivenUpAndLaterSeeksStillRun)
{
    auto player = readyPlayer();
    QSignalSpy done(player.get(), &MediaPlayer::seekCompleted);
    // A timeout shorter than any seek stands in for a completion the engine never sends.
    player->setSeekTimeout(0);
    player->seekExact(3.0);
    player->seekExact(6.0); // waits behind the first
    ASSERT_TRUE(waitUntil([&] { return done.count() >= 1; }));
    // The given-up seek is still answered, with false, so whoever waits for a completion is not
    // left waiting.
    EXPECT_FALSE(done.first().at(1).toBool());
    // Back to a timeout that a real seek can meet; with zero left in place the later seeks would
    // be given up too.
    player->setSeekTimeout(15000);
    ASSERT_TRUE(waitUntil([&] { return !player->isSeeking(); }));
    QTest::qWait(300); // late answers of the given-up seek change nothing
    ASSERT_TRUE(seekAndWait(*player, 8.0));
    // 8.0 s is frame 200: the seek reached the engine and landed, although an earlier one was
    // written off.
    EXPECT_EQ(frameCode(player->grabCurrentFrame()), 200);
}

TEST_F(MpvPlayerTest, SeeksAskedWhileLoadingRunOnceReady)
{
    MpvPlayer player(quietOptions());
    QSignalSpy done(&player, &MediaPlayer::seekCompleted);
    ASSERT_TRUE(player.loadFile(mVideo));
    player.seekExact(3.0);
    player.seekExact(5.0);
    // Only the latest request is kept while loading, so 5.0 runs and completes and 3.0 never
    // starts.
    ASSERT_TRUE(waitUntil([&] { return done.count() == 1; })) << done.count();
    // One drop here, where two requests behind a running seek count as two: the first request
    // finds nothing to displace, and the second replaces it.
    EXPECT_EQ(player.droppedSeekCount(), 1);
    EXPECT_EQ(frameCode(player.grabCurrentFrame()), 125);
}

TEST_F(MpvPlayerTest, FrameStepsMoveOneFrameAndStayPaused)
{
    auto player = readyPlayer();
    ASSERT_TRUE(seekAndWait(*player, 2.0));
    struct Step
    {
        bool forward;
        int expected;
    };
    // Starting from frame 50 at 2.0 s: two steps forward, then three back, which passes the
    // starting point and ends one frame before it.
    for (const Step& step :
         {Step{true, 51}, Step{true, 52}, Step{false, 51}, Step{false, 50}, Step{false, 49}}) {
        SCOPED_TRACE(step.expected);
        step.forward ? player->frameStep() : player->frameBackStep();
        // A step returns before its picture is there, so the picture is polled until it shows the
        // expected frame.
        ASSERT_TRUE(waitUntil([&] { return frameCode(player->grabCurrentFrame()) == step.expected; }))
            << frameCode(player->grabCurrentFrame());
        // The clock may follow later than the picture, so it is waited for separately. Frame 51,
        // for example, has to read 51 / 25 = 2.04 s to within half a millisecond.
        ASSERT_TRUE(waitUntil(
            [&] { return qAbs(player->currentTime().value_or(-1) - step.expected / 25.0) < 0.0005; }));
        EXPECT_TRUE(player->isPaused());
    }
}

TEST_F(MpvPlayerTest, RateTwoAdvancesTimeTwiceAsFastAndBadRatesAreRefused)
{
    auto player = readyPlayer();
    QString error;
    for (double bad : {0.0, -1.0, -0.5, 1000.0}) {
        EXPECT_FALSE(player->setSpeed(bad, &error)) << bad;
        EXPECT_FALSE(error.isEmpty());
    }
    // A refused rate changes nothing: the speed is still the one the player started with.
    EXPECT_DOUBLE_EQ(player->speed(), 1.0);
    // Two first and then one, so the second round also shows that a changed rate can be taken
    // back.
    for (double rate : {2.0, 1.0}) {
        SCOPED_TRACE(rate);
        ASSERT_TRUE(player->setSpeed(rate));
        EXPECT_DOUBLE_EQ(player->speed(), rate);
        ASSERT_TRUE(seekAndWait(*player, 1.0));
        player->play();
        // Let playback settle before measuring.
        QTest::qWait(300);
        QElapsedTimer wall;
        const double start = player->currentTime().value_or(0);
        wall.start();
        QTest::qWait(1200);
        const double advanced = player->currentTime().value_or(0) - start;
        // The elapsed time is measured because qWait may take longer than asked; dividing by the
        // nominal 1.2 s would make the rate look too high on a busy machine.
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        player->pause();
        // A quarter either way allows 1.5 to 2.5 at rate two and 0.75 to 1.25 at rate one, so
        // neither rate can pass for the other.
        EXPECT_NEAR(advanced / seconds, rate, 0.25 * rate);
    }
}

TEST_F(MpvPlayerTest, VolumeIsClampedAndMuteIsKept)
{
    auto player = readyPlayer();
    QSignalSpy volumes(player.get(), &MediaPlayer::volumeChanged);
    QSignalSpy mutes(player.get(), &MediaPlayer::muteChanged);
    // Percent of amplitude; mpv's own scale is cubic.
    const struct
    {
        // The engine's value is 100 times the cube root of the expected share. 12.5 percent is
        // 0.125, whose cube root is 0.5, hence 50; 40 percent gives 73.68. Requests of 150 and -5
        // are first clamped to 100 and 0.
        double asked, expected, engine;
    } cases[] = {{40, 40, 73.68}, {150, 100, 100}, {-5, 0, 0}, {12.5, 12.5, 50}, {100, 100, 100}};
    for (const auto& c : cases) {
        player->setVolume(c.asked);
        EXPECT_NEAR(player->volume(), c.expected, 1e-4) << c.asked;
        // Reads the engine's own property, which proves that the converted value arrived there and
        // not only in the player's getter.
        EXPECT_NEAR(player->doubleProperty("volume").value_or(-1), c.engine, 0.01) << c.asked;
    }
    player->setVolume(12.5);
    // The spy also holds the changes made in the loop, so only the last one counts.
    ASSERT_TRUE(
        waitUntil([&] { return !volumes.isEmpty() && qAbs(volumes.last().at(0).toDouble() - 12.5) < 1e-4; }));
    player->setMute(true);
    EXPECT_TRUE(player->isMuted());
    // Mute is a state of its own: the volume still reads 12.5 and does not have to be set again
    // afterwards.
    EXPECT_NEAR(player->volume(), 12.5, 1e-4);
    ASSERT_TRUE(waitUntil([&] { return !mutes.isEmpty() && mutes.last().at(0).toBool(); }));
    player->setMute(false);
    EXPECT_FALSE(player->isMuted());
    ASSERT_TRUE(waitUntil([&] { return !mutes.last().at(0).toBool(); }));
}

TEST_F(MpvPlayerTest, VolumeScalesTheAmplitudeAndMuteSilences)
{
    const QString tone = mFolder.file(QStringLiteral("tone.wav"));
    ASSERT_TRUE(MediaFiles::makeTone(tone, 2.0));
    // The loudest sample of what the player wrote, in dB, for a volume and mute.
    auto peak = [&](double volume, bool mute) {
        // Volume and mute are part of the name, so the four runs write four files, for example
        // out-100-0.wav and out-100-1.wav.
        const QString out = mFolder.file(QStringLiteral("out-%1-%2.wav").arg(volume).arg(mute));
        {
            // The player lives only in this block. Its destruction closes the output file, which
            // has to be complete before ffmpeg reads it below.
            MpvPlayer::Options options;
            options.audioOutputFile = out;
            MpvPlayer player(options);
            QSignalSpy ready(&player, &MediaPlayer::ready);
            EXPECT_TRUE(player.loadFile(tone));
            EXPECT_TRUE(ready.wait(kTimeout));
            // Set while the player is still paused, so the sound is written at this volume from
            // its start.
            player.setVolume(volume);
            player.setMute(mute);
            player.play();
            EXPECT_TRUE(waitUntil([&] { return player.isEofReached(); }));
        }
        QString report;
        // The volumedetect filter prints its result to ffmpeg's log at the info level, which is
        // why that level is asked for and the report captured.
        EXPECT_TRUE(MediaFiles::ffmpeg({QStringLiteral("-i"), out, QStringLiteral("-af"),
                                        QStringLiteral("volumedetect"), QStringLiteral("-f"),
                                        QStringLiteral("null"), QStringLiteral("-")},
                                       &report, QStringLiteral("info")));
        const auto match =
            QRegularExpression(QStringLiteral("max_volume: (-?[0-9.]+|-inf) dB")).match(report);
        EXPECT_TRUE(match.hasMatch()) << report.toStdString();
        // Silence can be reported as -inf. A finite value far below any real level keeps the
        // comparisons in ordinary numbers.
        return match.captured(1) == QLatin1String("-inf") ? -1000.0 : match.captured(1).toDouble();
    };
    const double full = peak(100, false);
    // Half the amplitude is 20 * log10(0.5) = -6.02 dB, and a quarter is twice that, -12.04 dB.
    // Measuring against the full-volume run leaves the tone's own level out of it.
    EXPECT_NEAR(peak(50, false), full - 6.02, 0.5);
    EXPECT_NEAR(peak(25, false), full - 12.04, 0.5);
    EXPECT_LT(peak(100, true), full - 60);
}

TEST_F(MpvPlayerTest, AtRateTwoThePitchStays)
{
    const QString tone = mFolder.file(QStringLiteral("tone.wav"));
    ASSERT_TRUE(MediaFiles::makeTone(tone, 4.0)); // 1 kHz
    const QString out = mFolder.file(QStringLiteral("fast.wav"));
    {
        MpvPlayer::Options options;
        options.audioOutputFile = out;
        MpvPlayer player(options);
        QSignalSpy ready(&player, &MediaPlayer::ready);
        ASSERT_TRUE(player.loadFile(tone));
        ASSERT_TRUE(ready.wait(kTimeout));
        ASSERT_TRUE(player.setSpeed(2.0));
        // The seek drops the sound already decoded at the old rate.
        QSignalSpy done(&player, &MediaPlayer::seekCompleted);
        player.seekExact(0.0);
        ASSERT_TRUE(done.wait(kTimeout));
        player.play();
        ASSERT_TRUE(waitUntil([&] { return player.isEofReached(); }));
    }
    // What was written, as 16-bit mono samples at 48 kHz.
    const QString raw = mFolder.file(QStringLiteral("fast.raw"));
    ASSERT_TRUE(MediaFiles::ffmpeg({QStringLiteral("-i"), out, QStringLiteral("-ac"), QStringLiteral("1"),
                                    QStringLiteral("-ar"), QStringLiteral("48000"), QStringLiteral("-f"),
                                    QStringLiteral("s16le"), raw}));
    const QByteArray bytes = verbexa::test::readBytes(raw);
    // Read in place without a copy, so the byte array must outlive the pointer. The s16le layout
    // matches qint16 on a little-endian machine.
    const auto* samples = reinterpret_cast<const qint16*>(bytes.constData());
    const qsizetype count = bytes.size() / 2;
    // Half the length: 4 s of sound in 2 s.
    EXPECT_NEAR(double(count) / 48000.0, 2.0, 0.15);
    // The middle second: two upward zero crossings per millisecond would be 2 kHz, one is 1 kHz.
    int crossings = 0;
    // Samples 24001 to 71999, from 0.5 s to 1.5 s, away from both ends of the sound. The start is
    // one further on because each step looks at the sample before it, and the bound on count
    // guards against a short file.
    for (qsizetype i = 48000 / 2 + 1; i < 48000 * 3 / 2 && i < count; ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0)
            ++crossings;
    // Raising the pitch along with the speed would give about 2000 crossings, far outside these 3
    // percent.
    EXPECT_NEAR(crossings, 1000, 30);
}

TEST_F(MpvPlayerTest, TimesFollowTheMediumsOwnClock)
{
    // Timestamps that start at 10 s: the player reports 10 s at the start, and a time of the
    // file's clock shows the frame stamped with it.
    const QString offset = mFolder.file(QStringLiteral("offset.mkv"));
    ASSERT_TRUE(
        MediaFiles::makeVideo(offset, 4.0, {QStringLiteral("-output_ts_offset"), QStringLiteral("10")}));
    MpvPlayer player(quietOptions());
    QSignalSpy ready(&player, &MediaPlayer::ready);
    ASSERT_TRUE(player.loadFile(offset));
    ASSERT_TRUE(ready.wait(kTimeout));
    EXPECT_NEAR(player.currentTime().value_or(-1), 10.0, 0.03);
    EXPECT_NEAR(player.startTime().value_or(-1), 10.0, 0.03); // the sound may begin a little earlier
    // 12.48 s on the file's clock is 2.48 s after its start at 10 s, and 2.48 * 25 is frame 62.
    ASSERT_TRUE(seekAndWait(player, 12.48));
    EXPECT_EQ(frameCode(player.grabCurrentFrame()), 62);
    EXPECT_NEAR(player.currentTime().value_or(-1), 12.48, 0.0005);
}

TEST_F(MpvPlayerTest, StaysLoadedAtTheEndAndSeeksBack)
{
    auto player = readyPlayer();
    QSignalSpy ended(player.get(), &MediaPlayer::endOfFile);
    // 0.3 s before the end, so playing reaches it quickly.
    ASSERT_TRUE(seekAndWait(*player, 9.7));
    player->play();
    ASSERT_TRUE(waitUntil([&] { return player->isEofReached(); }));
    EXPECT_EQ(player->loadState(), MediaPlayer::LoadState::Ready);
    // Reaching the end is a state, read from isEofReached. The endOfFile signal does not come,
    // since the medium stays loaded.
    EXPECT_TRUE(ended.isEmpty());
    ASSERT_TRUE(seekAndWait(*player, 1.0));
    EXPECT_EQ(frameCode(player->grabCurrentFrame()), 25);
}

TEST_F(MpvPlayerTest, ReplacingTheMediumEndsTheOldOneAndClearsARunningSeek)
{
    auto player = readyPlayer();
    const QString second = mFolder.file(QStringLiteral("second.mp4"));
    // Three seconds long and with a single track, so duration and track count tell it from the
    // first medium with its ten seconds and two tracks.
    ASSERT_TRUE(MediaFiles::makeVideo(second, 3.0, {}, false));
    player->seekExact(5.0);
    QSignalSpy ready(player.get(), &MediaPlayer::ready);
    ASSERT_TRUE(player->loadFile(second));
    // The running seek is forgotten within loadFile, before any event is handled; otherwise seeks
    // in the new medium would queue behind one that belongs to the old.
    EXPECT_FALSE(player->isSeeking());
    ASSERT_TRUE(ready.wait(kTimeout));
    EXPECT_NEAR(player->duration().value_or(0), 3.0, 0.05);
    ASSERT_TRUE(seekAndWait(*player, 2.0));
    EXPECT_EQ(frameCode(player->grabCurrentFrame()), 50);
    EXPECT_EQ(player->trackList().size(), 1);
}

TEST_F(MpvPlayerTest, DestroyingThePlayerWhileEventsAreUnderwayIsSafe)
{
    for (int round = 0; round < 3; ++round) {
        auto player = std::make_unique<MpvPlayer>(quietOptions());
        ASSERT_TRUE(player->loadFile(mVideo));
        player->seekExact(3.0);
        player->play();
        // Waits of 0, 40 and 80 ms let the destruction fall at different stages of loading,
        // seeking and starting to play.
        QTest::qWait(round * 40);
        player.reset();
        // Queued wake-ups of the destroyed player must not arrive anywhere.
        QTest::qWait(50);
    }
}

TEST_F(MpvPlayerTest, AListenerMayDestroyThePlayerInsideASignal)
{
    {
        // A bare pointer, because the listener below does the deleting; a smart pointer would
        // delete the player a second time.
        auto* player = new MpvPlayer(quietOptions());
        QPointer<MpvPlayer> watch(player);
        // The player is destroyed while it is still emitting, so its code after an emit may not
        // touch a member without first checking that the object lives.
        QObject::connect(player, &MediaPlayer::ready, [player] { delete player; });
        ASSERT_TRUE(player->loadFile(mVideo));
        ASSERT_TRUE(waitUntil([&] { return watch.isNull(); }));
    }
    {
        auto* player = readyPlayer().release();
        QPointer<MpvPlayer> watch(player);
        QObject::connect(player, &MediaPlayer::seekCompleted, [player] { delete player; });
        // The second seek is waiting when the first one completes. The listener thus deletes the
        // player just when it would go on to issue the next.
        player->seekExact(4.0);
        player->seekExact(5.0);
        ASSERT_TRUE(waitUntil([&] { return watch.isNull(); }));
        // Leaves time for events that were already queued for the player to be delivered, should
        // any remain.
        QTest::qWait(200);
    }
}

TEST_F(MpvPlayerTest, ASeekAskedOnACompletionWinsOverTheOneWaiting)
{
    auto player = readyPlayer();
    QSignalSpy done(player.get(), &MediaPlayer::seekCompleted);
    bool asked = false;
    QObject::connect(player.get(), &MediaPlayer::seekCompleted, [&] {
        // Without this flag each completion would ask for another seek, and the test would never
        // come to rest.
        if (!asked) {
            asked = true;
            player->seekExact(9.0);
        }
    });
    player->seekExact(2.0);
    player->seekExact(4.0); // waiting when the first completes
    // Three requests, three completions: the waiting 4.0 is not lost, but the seek asked by the
    // listener has the last word, 9.0 * 25 = frame 225.
    ASSERT_TRUE(waitUntil([&] { return done.count() == 3; })) << done.count();
    QTest::qWait(200);
    EXPECT_EQ(done.count(), 3);
    EXPECT_EQ(frameCode(player->grabCurrentFrame()), 225);
}

TEST_F(MpvPlayerTest, SoftwareRendererDrawsTheCurrentFrame)
{
    auto player = std::make_unique<MpvPlayer>(quietOptions(MpvPlayer::Options::Video::Render));
    MpvSoftwareRenderer renderer(player.get());
    ASSERT_TRUE(renderer.isValid());
    QSignalSpy ready(player.get(), &MediaPlayer::ready);
    ASSERT_TRUE(player->loadFile(mVideo));
    ASSERT_TRUE(ready.wait(kTimeout));
    // Ready does not mean drawn: the first picture reaches the renderer in its own time, so it is
    // waited for.
    ASSERT_TRUE(waitUntil([&] { return !renderer.latestFrame().isNull(); }));
    EXPECT_EQ(renderer.latestFrame().size(), QSize(MediaFiles::kWidth, MediaFiles::kHeight));
    for (int frame : {37, 210, 3}) {
        ASSERT_TRUE(seekAndWait(*player, frame / 25.0));
        // A completed seek tells nothing about the renderer yet, which may still hold the picture
        // from before, so its frame is polled.
        ASSERT_TRUE(waitUntil([&] { return frameCode(renderer.latestFrame()) == frame; }))
            << frameCode(renderer.latestFrame());
    }
    // Playing renders a stream of frames in order.
    QSignalSpy frames(&renderer, &VideoFrameSource::frameChanged);
    player->play();
    ASSERT_TRUE(waitUntil([&] { return frames.count() >= 10; }));
    player->pause();
    // The last seek ended on frame 3, so a higher number can only come from playing.
    EXPECT_GT(frameCode(renderer.latestFrame()), 3);

    // The player going first frees the render context; the renderer stays harmless.
    player.reset();
    EXPECT_FALSE(renderer.isValid());
    QTest::qWait(50);
}

TEST_F(MpvPlayerTest, SoftwareRenderingNeverLeavesTheEngineWaitingForItsFrame)
{
    // The engine's picture thread waits for each frame to be drawn on this thread; when the draw
    // does not come, it gives up after its time-out and says so in its verbose log.
    StatusLogModel log;
    // The logger now points at a local object and has to be detached before that object goes away,
    // as the last line of the test does.
    Logger::setLogWindow(&log);
    auto player = std::make_unique<MpvPlayer>(quietOptions(MpvPlayer::Options::Video::Render));
    MpvSoftwareRenderer renderer(player.get());
    ASSERT_TRUE(renderer.isValid());
    QSignalSpy ready(player.get(), &MediaPlayer::ready);
    ASSERT_TRUE(player->loadFile(mVideo));
    ASSERT_TRUE(ready.wait(kTimeout));
    // "v" is mpv's verbose level, the one at which the time-out message appears; without this
    // request the count would be zero whatever happened.
    mpv_request_log_messages(player->handle(), "v");
    // The verbose lines of one seek fit the log's rows: it is read and emptied after each.
    int stuck = 0;
    // Adds up the engine's complaints found by a piece of their text, then empties the log so that
    // the next seek has all its rows again.
    auto countStuck = [&log, &stuck] {
        for (int row = 0; row < log.rowCount(); ++row)
            stuck += log.row(row).message.contains(QStringLiteral("not being called or stuck")) ? 1 : 0;
        log.clear();
    };
    // Seeks while playing and while paused, each until its frame is drawn.
    player->play();
    for (int frame : {37, 210, 3, 120, 180, 60}) {
        SCOPED_TRACE(frame);
        // Frames 37, 210 and 3 are sought while playing; from 120 on the player is paused.
        if (frame == 120)
            player->pause();
        ASSERT_TRUE(seekAndWait(*player, frame / 25.0));
        // Up to 25 frames, one second, are allowed because playback runs on past the target while
        // the drawn frame is awaited.
        ASSERT_TRUE(waitUntil([&] { return std::abs(frameCode(renderer.latestFrame()) - frame) <= 25; }))
            << frameCode(renderer.latestFrame());
        // Lets log lines that arrive after the picture be counted with this seek.
        QTest::qWait(50);
        countStuck();
    }
    player->pause();
    EXPECT_EQ(stuck, 0);
    Logger::setLogWindow(nullptr);
}

TEST_F(MpvPlayerTest, ARendererNeedsAPlayerMadeForRendering)
{
    MpvPlayer player(quietOptions());
    // Without the Render option there is nothing to draw from, and the same goes for a null player
    // below. Both give an invalid renderer rather than a crash.
    MpvSoftwareRenderer renderer(&player);
    EXPECT_FALSE(renderer.isValid());
    MpvSoftwareRenderer none(nullptr);
    EXPECT_FALSE(none.isValid());
}

TEST_F(MpvPlayerTest, ACoverPictureIsMarkedAndCountsAsSound)
{
    const QString song = mFolder.file(QStringLiteral("song.mp3"));
    ASSERT_TRUE(MediaFiles::makeSongWithCover(song));
    MpvPlayer player(quietOptions());
    QSignalSpy ready(&player, &MediaPlayer::ready);
    ASSERT_TRUE(player.loadFile(song));
    ASSERT_TRUE(ready.wait(kTimeout));
    // Starts as false, so a song whose picture is not listed as a video track fails here as well.
    bool sawCover = false;
    for (const auto& track : player.trackList())
        if (track.type == QLatin1String("video"))
            sawCover = track.albumArt;
    EXPECT_TRUE(sawCover);
    // A still cover does not make the song a video, so it can play backward as other sound can.
    EXPECT_TRUE(player.supportsReversePlay());
}

TEST_F(MpvPlayerTest, AFileThatNamesOtherFilesPlaysNoneOfThemAndLetsThePlayerGo)
{
    MediaFiles::forEachReferringFile(mFolder.path(), 4500, [](const QString& path) {
        auto player = std::make_unique<MpvPlayer>(quietOptions());
        // The file itself is an ordinary local one and is accepted; the refusal comes from loading
        // it. A fatal failure here leaves only the lambda, so the remaining files are still tried.
        ASSERT_TRUE(player->loadFile(path));
        EXPECT_TRUE(waitUntil([&] { return player->loadState() != MediaPlayer::LoadState::Loading; }, 4000));
        // Refused, or at most the file itself, which holds no picture and no sound.
        EXPECT_EQ(player->loadState(), MediaPlayer::LoadState::Failed);
        EXPECT_TRUE(player->trackList().isEmpty());
        // The player is let go at once.
    });
}

TEST_F(MpvPlayerTest, PlaysSoundBackwardButNotVideo)
{
    auto video = readyPlayer();
    EXPECT_FALSE(video->supportsReversePlay());
    // For a medium with video the request is ignored without an error, so callers have to read the
    // state back.
    video->setPlayBackward(true);
    EXPECT_FALSE(video->isPlayingBackward());

    const QString tone = mFolder.file(QStringLiteral("tone.wav"));
    ASSERT_TRUE(MediaFiles::makeTone(tone, 6.0));
    MpvPlayer player(quietOptions());
    EXPECT_FALSE(player.supportsReversePlay()); // nothing loaded yet
    QSignalSpy ready(&player, &MediaPlayer::ready);
    ASSERT_TRUE(player.loadFile(tone));
    ASSERT_TRUE(ready.wait(kTimeout));
    ASSERT_TRUE(player.supportsReversePlay());
    // One second before the end of the tone, which leaves five seconds to play back through.
    ASSERT_TRUE(seekAndWait(player, 5.0));
    player.setPlayBackward(true);
    EXPECT_TRUE(player.isPlayingBackward());
    player.play();
    // Measuring begins once the clock has moved back by more than 0.05 s, which leaves the
    // start-up out. A missing time reads as 5.0, that is, as not moved yet.
    ASSERT_TRUE(waitUntil([&] { return player.currentTime().value_or(5.0) < 4.95; }));
    const double start = player.currentTime().value_or(0);
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(1000);
    // Time runs down here, so the start minus the present reading is positive and gives a rate of
    // about 1.0.
    const double moved = start - player.currentTime().value_or(0);
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    player.pause();
    EXPECT_NEAR(moved / seconds, 1.0, 0.25);
    player.setPlayBackward(false);
    EXPECT_FALSE(player.isPlayingBackward());
}

} // namespace

namespace {

// Every handle reads nothing but its medium, decodes on the processor, stays loaded at the end,
// seeks exactly and keeps the medium's own timestamps; rendering never waits for display time.
TEST(MpvPlayerOptionsTest, TheEngineIsSetUpToReadNothingButTheMedium)
{
    struct Row
    {
        const char* option;
        const char* value;
    };
    // Other tests lean on some of these: keep-open holds the medium at its end, rebase-start-time
    // keeps a 10 s offset, audio-pitch-correction holds the tone at rate two, and pause makes a
    // load end paused.
    const Row rows[] = {
        {"config", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"osc", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"load-unsafe-playlists", "no"},
        {"access-references", "no"},
        {"hwdec", "no"},
        {"keep-open", "always"},
        {"rebase-start-time", "no"},
        {"hr-seek", "yes"},
        {"audio-pitch-correction", "yes"},
        {"pause", "yes"},
    };
    MpvPlayer player(quietOptions());
    ASSERT_TRUE(player.isValid());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.option);
        // mpv exposes its options as properties under this prefix, so the check reads what the
        // engine really uses.
        const QByteArray name = QByteArray("options/") + row.option;
        EXPECT_EQ(player.stringProperty(name.constData()).value_or(QStringLiteral("<unset>")),
                  QString::fromLatin1(row.value));
    }
    // The fallback is -1.0 because an option that cannot be read would otherwise pass for the
    // expected zero.
    EXPECT_EQ(player.doubleProperty("options/video-timing-offset").value_or(-1.0), 0.0);
}

// Transport streams are told apart by their content (files) or their name (URLs).
TEST(MpvPlayerOptionsTest, TransportStreamsAreRecognised)
{
    TempFolder folder;
    const QString ts = folder.file(QStringLiteral("clip.mp4")); // the name does not decide
    const QString mp4 = folder.file(QStringLiteral("clip.ts"));
    // The -f option sets the container whatever the file is called, which lets name and content
    // contradict each other in both files.
    ASSERT_TRUE(MediaFiles::makeVideo(ts, 1.0, {QStringLiteral("-f"), QStringLiteral("mpegts")}));
    ASSERT_TRUE(MediaFiles::makeVideo(mp4, 1.0, {QStringLiteral("-f"), QStringLiteral("mp4")}));
    EXPECT_TRUE(MpvPlayer::looksLikeTransportStream(ts, false));
    EXPECT_FALSE(MpvPlayer::looksLikeTransportStream(mp4, false));
    // There is no content to look at, and the .ts ending does not make up for it.
    EXPECT_FALSE(MpvPlayer::looksLikeTransportStream(folder.file(QStringLiteral("missing.ts")), false));
    // For a URL the ending of its path decides, in upper or lower case and without the query:
    // clip.M2TS?x=1 is one, clip.mp4?f=.ts is not.
    EXPECT_TRUE(
        MpvPlayer::looksLikeTransportStream(QStringLiteral("http://127.0.0.1/a/clip.M2TS?x=1"), true));
    EXPECT_FALSE(
        MpvPlayer::looksLikeTransportStream(QStringLiteral("http://127.0.0.1/clip.mp4?f=.ts"), true));
}

// The application object sets the numeric locale from the environment, and libmpv refuses to
// start under a numeric locale other than "C" (one that writes 0,5 for a half).
TEST(MpvPlayerOptionsTest, StartsUnderTheNumericLocaleTheApplicationLeft)
{
    TempFolder folder;
    QProcess localedef;
    // Builds a German locale in the test's own folder, so the test does not depend on one being
    // installed.
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                     QStringLiteral("UTF-8"), folder.file(QStringLiteral("de_DE.UTF-8"))});
    // waitForFinished also answers false when the program could not be started, so a machine
    // without localedef skips the test.
    if (!localedef.waitForFinished(30000) || localedef.exitCode() != 0) {
        GTEST_SKIP() << "no German locale can be made here";
    }
    const QByteArray oldPath = qgetenv("LOCPATH");
    // The C library looks for locales in this folder, so it has to be set before setlocale asks
    // for the German one.
    qputenv("LOCPATH", folder.path().toLocal8Bit());
    // Called with null, setlocale only reports the current name. The text is copied because a
    // later call may overwrite the buffer it returns.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    if (german) {
        MpvPlayer player(quietOptions());
        EXPECT_TRUE(player.isValid());
        // Creating the player switches the numeric locale to "C" and leaves it so for the whole
        // process.
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
        // The handle reads numbers the engine's way.
        EXPECT_EQ(player.doubleProperty("options/video-timing-offset").value_or(-1.0), 0.0);
    }
    // Locale and environment belong to the process, so both are put back before the skip below,
    // which returns from the test.
    std::setlocale(LC_NUMERIC, before.c_str());
    // A null array means the variable was not set, an empty one that it was set to nothing; each
    // is restored as it was.
    if (oldPath.isNull()) {
        qunsetenv("LOCPATH");
    } else {
        qputenv("LOCPATH", oldPath);
    }
    if (!german) {
        GTEST_SKIP() << "the German locale made here does not load";
    }
}

} // namespace
