// The labels taken from the media's clock (Insert Time, Copy Time, a snippet's time, the time
// display) against the frame the pane shows, in a real window playing frame-numbered videos.
#include "WindowTestSupport.h"

#include "MediaFilesSupport.h"
#include "TestSupport.h"

#include "editing/TranscriptField.h"
#include "media/MediaProvider.h"
#include "media/RemoteCommand.h"
#include "media/RemoteCommandIds.h"
#include "mediapane/MediaContainer.h"
#include "mediapane/MediaTimeBar.h"
#include "mediapane/SoftwareVideoView.h"
#include "window/SnippetInsertion.h"
#include "window/WindowRemoteCommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>

using verbexa::test::TempFolder;
using verbexa::test::waitUntil;

namespace {

struct Clip
{
    const char* what;
    QString rate;        // of the video, as ffmpeg takes it
    double frameSeconds; // how long each of its frames lasts
    qint64 documentRate;
    double seconds;
};

// The frame the pane shows now; -1 without a picture.
int shownFrame(TranscriptWindow& window)
{
    const QImage picture = window.mediaContainer()->softwareVideo()->shownPicture();
    return picture.isNull() ? -1
                            : MediaFiles::frameCode(picture.scaled(MediaFiles::kWidth, MediaFiles::kHeight));
}

// The label of frame k at the document's rate, in the document's brackets.
QString labelOf(qint64 frame, qint64 rate)
{
    return QStringLiteral("[") +
           TimeCode(frame * TimeCode::fpsFrameSize(rate), TimeCode::fpsFrameBase(rate)).toString(rate) +
           QStringLiteral("]");
}

struct Labels
{
    QString inserted;
    QString copied;
    QString snippet;
    QString display;
};

// Every label the window takes from the media clock now.
Labels labelsNow(TranscriptWindow& window)
{
    Labels labels;
    TranscriptField* field = window.transcriptField();
    field->clear();
    window.insertCurrentTime();
    labels.inserted = field->toPlainText();
    field->clear();
    window.snippets().insertSnippet(QStringLiteral("{$time}"), QStringLiteral("time"));
    labels.snippet = field->toPlainText();
    field->clear();
    window.timecodes().copyTimeToClipboard();
    labels.copied = QGuiApplication::clipboard()->text();
    MediaTimeBar* bar = window.mediaContainer()->timeBar();
    bar->idleTick();
    labels.display = QStringLiteral("[") +
                     bar->findChild<QLabel*>(QStringLiteral("CurrentTimeDisplay"))->text() +
                     QStringLiteral("]");
    return labels;
}

// Waits until the seeks and steps have landed and the pane shows the frame.
bool settlesOn(TranscriptWindow& window, qint64 frame)
{
    MediaProvider& provider = window.getCurrentProvider();
    return waitUntil(
        [&] { return !provider.seekInProgress() && shownFrame(window) == MediaFiles::frameCodeOf(frame); },
        15000);
}

void expectLabelsOf(TranscriptWindow& window, qint64 frame, qint64 rate)
{
    const Labels labels = labelsNow(window);
    const std::string expected = labelOf(frame, rate).toStdString();
    EXPECT_EQ(labels.inserted.toStdString(), expected) << "frame " << frame;
    EXPECT_EQ(labels.copied.toStdString(), expected) << "frame " << frame;
    EXPECT_EQ(labels.snippet.toStdString(), expected) << "frame " << frame;
    EXPECT_EQ(labels.display.toStdString(), expected) << "frame " << frame;
}

void command(TranscriptWindow& window, qint64 id)
{
    window.commands().doRemoteCommand(RemoteCommand(id));
}

std::unique_ptr<TranscriptWindow> windowOn(const QString& video, qint64 rate)
{
    auto document = std::make_unique<TranscriptDocument>();
    document->setTimecodeFPS(rate);
    document->setMedia(MediaReference::newFileReference(QFileInfo(video), std::nullopt));
    std::unique_ptr<TranscriptWindow> window = newWindow(std::move(document));
    EXPECT_TRUE(waitLoaded(*window));
    window->transcriptField()->setFocus();
    return window;
}

} // namespace

TEST(MediaClockLabels, EveryLabelNamesTheFrameOnScreenWhereverTheClockStandsInIt)
{
    // Each clip at its own rate: the clock is put in the later half of a frame (where rounding
    // named the next frame), just after a frame's start, and near its end; one frame step then
    // moves the picture and every label by exactly one.
    const Clip clips[] = {
        {"25", QStringLiteral("25"), 1.0 / 25.0, TimeCode::kRate25, 3.0},
        {"24", QStringLiteral("24"), 1.0 / 24.0, TimeCode::kRate24, 3.0},
        {"30", QStringLiteral("30"), 1.0 / 30.0, TimeCode::kRate30, 3.0},
        {"23.976", QStringLiteral("24000/1001"), 1001.0 / 24000.0, TimeCode::kRate23976, 3.0},
        {"29.97 non-drop", QStringLiteral("30000/1001"), 1001.0 / 30000.0, TimeCode::kRate2997, 3.0},
        {"29.97 drop-frame across its first minute", QStringLiteral("30000/1001"), 1001.0 / 30000.0,
         TimeCode::kRate2997Drop, 62.0},
        {"59.94 drop-frame", QStringLiteral("60000/1001"), 1001.0 / 60000.0, TimeCode::kRate5994Drop, 3.0},
    };
    for (const Clip& clip : clips) {
        SCOPED_TRACE(clip.what);
        TempFolder folder;
        const QString video = folder.file(QStringLiteral("numbered.mp4"));
        ASSERT_TRUE(MediaFiles::makeNumberedVideo(video, clip.rate, clip.seconds));
        std::unique_ptr<TranscriptWindow> window = windowOn(video, clip.documentRate);
        const qint64 last = qint64(clip.seconds / clip.frameSeconds) - 3;
        struct Place
        {
            qint64 frame;
            double part; // how far into the frame the clock stands
        };
        std::vector<Place> places = {{12, 0.6}, {40, 0.05}, {41, 0.95}, {last, 0.7}};
        if (clip.seconds > 60.0)
            places.push_back({1799, 0.6}); // its label is 00:01:00;01, the next 00:01:00;02
        for (const Place& place : places) {
            SCOPED_TRACE(place.frame);
            window->setCurrentTime(
                TimeCode::fromSeconds((double(place.frame) + place.part) * clip.frameSeconds));
            ASSERT_TRUE(settlesOn(*window, place.frame)) << shownFrame(*window);
            expectLabelsOf(*window, place.frame, clip.documentRate);
            command(*window, RemoteCommandIds::AdvanceOneFrame);
            ASSERT_TRUE(settlesOn(*window, place.frame + 1)) << shownFrame(*window);
            expectLabelsOf(*window, place.frame + 1, clip.documentRate);
            command(*window, RemoteCommandIds::RewindOneFrame);
            ASSERT_TRUE(settlesOn(*window, place.frame)) << shownFrame(*window);
            expectLabelsOf(*window, place.frame, clip.documentRate);
        }
    }
}

TEST(MediaClockLabels, AfterACueAReviewOrASkipTheLabelIsThePictures)
{
    TempFolder folder;
    const QString video = folder.file(QStringLiteral("ntsc.mp4"));
    ASSERT_TRUE(MediaFiles::makeNumberedVideo(video, QStringLiteral("30000/1001"), 20.0));
    std::unique_ptr<TranscriptWindow> window = windowOn(video, TimeCode::kRate2997);
    MediaProvider& provider = window->getCurrentProvider();
    const double frameSeconds = 1001.0 / 30000.0;
    const auto frameOnScreen = [&] {
        qint64 frame = -1;
        EXPECT_TRUE(waitUntil(
            [&] {
                if (provider.seekInProgress())
                    return false;
                const int code = shownFrame(*window);
                // The frame the clock stands in, where the picture agrees with it: a clock less than
                // half a millisecond before a frame's start is on that frame, as for the player.
                frame = qint64(std::floor((window->getCurrentTime().getSeconds() + 0.0005) / frameSeconds));
                return code == MediaFiles::frameCodeOf(frame);
            },
            15000))
            << shownFrame(*window);
        return frame;
    };

    // Skips of 5 s: each lands 0.85 of a frame further into one.
    for (int skip = 1; skip <= 3; ++skip) {
        SCOPED_TRACE(skip);
        RemoteCommand forward(RemoteCommandIds::SkipForward);
        forward.addParam(5.0);
        window->commands().doRemoteCommand(forward);
        const qint64 frame = frameOnScreen();
        EXPECT_EQ(frame, qint64(std::floor(5.0 * skip / frameSeconds + 1e-6)));
        expectLabelsOf(*window, frame, TimeCode::kRate2997);
    }

    // A Cue and a Review at twice the rate, held for a second of the media's clock each.
    for (const qint64 held : {RemoteCommandIds::Cue, RemoteCommandIds::Review}) {
        SCOPED_TRACE(held);
        RemoteCommand scan(held);
        scan.addParam(2.0);
        const double from = window->getCurrentTime().getSeconds();
        window->commands().doRemoteCommand(scan);
        ASSERT_TRUE(
            waitUntil([&] { return std::abs(window->getCurrentTime().getSeconds() - from) > 1.0; }, 20000));
        window->commands().doRemoteCommandRelease(scan);
        const qint64 frame = frameOnScreen();
        expectLabelsOf(*window, frame, TimeCode::kRate2997);
        command(*window, RemoteCommandIds::AdvanceOneFrame);
        ASSERT_TRUE(settlesOn(*window, frame + 1)) << shownFrame(*window);
        expectLabelsOf(*window, frame + 1, TimeCode::kRate2997);
    }
}

TEST(MediaClockLabels, AVideoOffTheDocumentsGridIsNamedByALabelThatShowsItAgain)
{
    // 23.976 fps under a 25 fps document and 29.97 under 30: the label of the frame on screen
    // is the first that starts within it, so that going to it shows that frame again.
    const Clip clips[] = {
        {"23.976 under 25", QStringLiteral("24000/1001"), 1001.0 / 24000.0, TimeCode::kRate25, 4.0},
        {"29.97 under 30", QStringLiteral("30000/1001"), 1001.0 / 30000.0, TimeCode::kRate30, 4.0},
    };
    for (const Clip& clip : clips) {
        SCOPED_TRACE(clip.what);
        TempFolder folder;
        const QString video = folder.file(QStringLiteral("numbered.mp4"));
        ASSERT_TRUE(MediaFiles::makeNumberedVideo(video, clip.rate, clip.seconds));
        std::unique_ptr<TranscriptWindow> window = windowOn(video, clip.documentRate);
        for (const qint64 frame : {5, 17, 18, 60, 61}) {
            SCOPED_TRACE(frame);
            window->setCurrentTime(TimeCode::fromSeconds((double(frame) + 0.9) * clip.frameSeconds));
            ASSERT_TRUE(settlesOn(*window, frame)) << shownFrame(*window);
            TranscriptField* field = window->transcriptField();
            field->clear();
            window->insertCurrentTime();
            const QString label = field->toPlainText();
            TimeCode there;
            there.setTime(label, clip.documentRate);
            EXPECT_GE(there.getSeconds(), double(frame) * clip.frameSeconds - 0.0005) << label.toStdString();
            EXPECT_LT(there.getSeconds(), double(frame + 1) * clip.frameSeconds) << label.toStdString();
            // Going to the label shows the frame again; its label is the same.
            window->setCurrentTime(TimeCode::fromSeconds(double(frame + 3) * clip.frameSeconds));
            ASSERT_TRUE(settlesOn(*window, frame + 3));
            window->setCurrentTime(there);
            ASSERT_TRUE(settlesOn(*window, frame)) << shownFrame(*window);
            field->clear();
            window->insertCurrentTime();
            EXPECT_EQ(field->toPlainText().toStdString(), label.toStdString());
        }
    }
}

TEST(MediaClockLabels, WithoutMediaNoTimeIsWrittenByAnyOfThem)
{
    // Media that cannot tell their position (none chosen yet) give Insert Time nothing to insert,
    // from the menu, a shortcut's command or a click on the time display, and a snippet's time
    // variables the same: no made-up 00:00:00.00 in the text.
    std::unique_ptr<TranscriptWindow> window = newWindow(std::make_unique<TranscriptDocument>());
    ASSERT_TRUE(
        waitUntil([&] { return window->mediaContainer() && window->mediaContainer()->getProvider(); }));
    ASSERT_FALSE(window->getCurrentProvider().attrs().canGetPosition);
    TranscriptField* field = window->transcriptField();
    field->setFocus();
    command(*window, RemoteCommandIds::InsertCurrentTime);
    window->insertCurrentTime();
    Q_EMIT window->mediaContainer()->timeBar()->insertTime();
    EXPECT_EQ(field->toPlainText().toStdString(), "");
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    window->timecodes().copyTimeToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "kept");
    window->snippets().insertSnippet(
        QStringLiteral("{$time}Bob: {$time_raw}{$time_offset(00:00:05.00)}"
                       "{$time_hours}{$time_minutes}{$time_seconds}{$time_frames}"),
        QStringLiteral("speaker"));
    EXPECT_EQ(field->toPlainText().toStdString(), "Bob: ");
}
