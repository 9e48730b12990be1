/*
 * Checks the export of the current video frame as a JPEG file, from the suggested name to the
 * bytes written. The exporter takes picture, label time, rate and document from a source object,
 * asks for a file through the dialogs and remembers the chosen file for the next time. Most tests
 * use a source with a fixed picture; the last puts a real player and a generated video behind the
 * same interface. The remembered files are static, so the fixture resets them around every test.
 */
#include "DialogTestSupport.h"

#include "JpegFilesSupport.h"
#include "MediaFilesSupport.h"
#include "MediaTestSupport.h"
#include "RealMediaSupport.h"
#include "TestSupport.h"

#include "controls/DialogUtilities.h"
#include "menus/ImageFileTypes.h"
#include "window/CurrentFrameExporter.h"
#include "window/CurrentFrameSource.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace verbexa::test;

namespace {

// Builds a time from its written fields, so the expected names can be compared with them directly.
// The sign applies to the whole time.
TimeCode label(qint64 rate, qint64 hours, qint64 minutes, qint64 seconds, qint64 frames,
               bool negative = false)
{
    TimeCode time;
    time.setFields(rate, hours, minutes, seconds, frames, negative);
    return time;
}

TEST(CurrentFrameNameTest, TheNameIsTheTimecodeWithDashesAndNothingElse)
{
    TimeCode sourced = label(30, 0, 1, 23, 15);
    // Slashes and dots like these would lead the file into another folder if they got into the
    // name.
    sourced.setSource(QStringLiteral("../../reel/one"));
    struct Case
    {
        TimeCode time;
        qint64 rate;
        bool omitFrames;
        const char* expected;
    };
    // Colons become dashes, while the mark before the frames stays: a point, or a semicolon at
    // rate -29. The number of frame digits follows the rate, so frame 5 at rate 1000 is written
    // 005. A negative time keeps its minus sign in front.
    const Case cases[] = {
        {label(30, 0, 1, 23, 15), 30, false, "Frame 00-01-23.15.jpg"},
        {label(-29, 0, 1, 23, 15), -29, false, "Frame 00-01-23;15.jpg"},
        {label(30, 0, 1, 23, 15), 30, true, "Frame 00-01-23.jpg"},
        {label(30, 0, 0, 5, 0, true), 30, false, "Frame -00-00-05.00.jpg"},
        {label(1000, 2, 0, 0, 5), 1000, false, "Frame 02-00-00.005.jpg"},
        // A source name comes from the media's data and never reaches the file name.
        {sourced, 30, false, "Frame 00-01-23.15.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(CurrentFrameExporter::frameFileName(c.time, c.rate, c.omitFrames),
                  QString::fromLatin1(c.expected));
    }
}

// A window whose still is a picture the test gives it.
class PictureSource : public CurrentFrameSource
{
public:
    // A null picture, as a default QImage is, stands for a window that has no frame to give.
    QImage getCurrentFrame() override { return still; }
    // Gives the name "Frame 00-01-23.15.jpg" that the save dialog is expected to offer.
    TimeCode getLabelTime() const override { return label(30, 0, 1, 23, 15); }
    qint64 getFPS() const override { return 30; }
    bool getOmitFrames() const override { return false; }
    FileUtilities::OptionalItem documentFile() const override { return document; }

    QImage still;
    // Empty unless a test sets it, like a document that has not been saved yet.
    FileUtilities::OptionalItem document;
};

class CurrentFrameExporterTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ImageFileTypes::Initialize();
        // A file remembered by an earlier test would otherwise decide which folder the save dialog
        // offers here.
        DialogUtilities::resetRememberedFiles();
        source.still = QImage(64, 48, QImage::Format_RGB32);
        // One plain colour, so that a pixel of the saved file can be recognised in spite of JPEG
        // losses.
        source.still.fill(QColor(0, 0, 255));
    }
    void TearDown() override { DialogUtilities::resetRememberedFiles(); }

    TempFolder tmp;
    PictureSource source;
};

TEST_F(CurrentFrameExporterTest, WithoutAStillOnlyTheErrorIsShown)
{
    source.still = QImage();
    EXPECT_FALSE(CurrentFrameExporter::exportCurrentFrame(source));
    // One dialog in all: without a picture the user is told at once and not asked for a file name
    // first.
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().kind, DialogRequest::Kind::Message);
    EXPECT_EQ(responder->last().message, QStringLiteral("Could not export the current frame."));
    EXPECT_EQ(responder->last().explanation, QString());
    EXPECT_EQ(responder->last().title, QStringLiteral("Error Exporting Frame"));
}

TEST_F(CurrentFrameExporterTest, TheSaveDialogOffersTheNameAndTheRememberedFolder)
{
    const QString path = tmp.file(QStringLiteral("chosen.jpg"));
    // The answer is scripted in advance because the export asks for the file and goes on within
    // the same call.
    responder->choose(path);
    EXPECT_TRUE(CurrentFrameExporter::exportCurrentFrame(source));
    ASSERT_EQ(responder->count(), 1);
    const DialogRequest request = responder->last();
    EXPECT_EQ(request.kind, DialogRequest::Kind::SaveFile);
    EXPECT_EQ(request.title, QStringLiteral("Save Current Frame"));
    EXPECT_EQ(request.message, QStringLiteral("Exported Image Name"));
    EXPECT_EQ(request.action.caption, QStringLiteral("Save"));
    EXPECT_EQ(request.cancel.caption, QStringLiteral("Cancel"));
    EXPECT_EQ(request.suggestedName, QStringLiteral("Frame 00-01-23.15.jpg"));
    EXPECT_EQ(request.filters, (QStringList{QStringLiteral("JPEG Files (*.jpeg *.jpg *.jpe)")}));
    // Nothing is remembered and the source has no document yet, so no folder is suggested.
    EXPECT_TRUE(request.initialFolder.isEmpty());
    // JPEG changes colours slightly, so the blue of 255 is checked against a limit and not for
    // equality.
    EXPECT_EQ(QImage(path).pixelColor(10, 10).blue() > 200, true);
    ASSERT_TRUE(DialogUtilities::mLastSavedFrameFile.has_value());
    EXPECT_EQ(DialogUtilities::mLastSavedFrameFile->absoluteFilePath(), path);

    // The first folder offered: the last frame's, else the document's, else the last saved
    // document's.
    const QString frames = tmp.file(QStringLiteral("frames"));
    const QString documents = tmp.file(QStringLiteral("documents"));
    const QString saved = tmp.file(QStringLiteral("saved"));
    ASSERT_TRUE(QDir().mkpath(frames) && QDir().mkpath(documents) && QDir().mkpath(saved));
    struct Case
    {
        const char* what;
        bool frame;
        bool document;
        bool savedDocument;
        QString expected;
    };
    // Going down the rows, the folder that won is taken away and the next in line must take its
    // place, until none is left.
    const Case cases[] = {
        {"all three", true, true, true, frames},
        {"document and saved document", false, true, true, documents},
        {"saved document only", false, false, true, saved},
        {"none", false, false, false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the file chosen in the first part of the test would win in the rows that
        // have no remembered frame.
        DialogUtilities::resetRememberedFiles();
        if (c.frame)
            DialogUtilities::mLastSavedFrameFile = QFileInfo(frames + QStringLiteral("/Frame 1.jpg"));
        // The file itself is never created; its folder is what counts here.
        source.document =
            c.document ? FileUtilities::OptionalItem(QFileInfo(documents + QStringLiteral("/talk.verdoc")))
                       : std::nullopt;
        if (c.savedDocument)
            DialogUtilities::mLastSavedDocFile = QFileInfo(saved + QStringLiteral("/other.verdoc"));
        responder->clear();
        // Cancelling ends the export as soon as the dialog has been asked, which is enough to see
        // the folder it was offered.
        responder->cancelFile();
        EXPECT_FALSE(CurrentFrameExporter::exportCurrentFrame(source));
        ASSERT_EQ(responder->count(), 1);
        EXPECT_EQ(responder->last().initialFolder, c.expected);
    }
}

TEST_F(CurrentFrameExporterTest, CancelWritesAndRemembersNothing)
{
    responder->cancelFile();
    EXPECT_FALSE(CurrentFrameExporter::exportCurrentFrame(source));
    EXPECT_EQ(responder->count(), 1);
    // A cancelled dialog must leave the remembered file empty, or the next export would start from
    // a choice that was never made.
    EXPECT_FALSE(DialogUtilities::mLastSavedFrameFile.has_value());
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(CurrentFrameExporterTest, AFileThatCannotBeWrittenShowsTheErrorButIsRemembered)
{
    // The folders in this path do not exist, so opening the file for writing fails.
    const QString path = tmp.file(QStringLiteral("missing/folder/still.jpg"));
    responder->choose(path);
    EXPECT_FALSE(CurrentFrameExporter::exportCurrentFrame(source));
    // The save dialog comes first, then the error message.
    ASSERT_EQ(responder->count(), 2);
    EXPECT_EQ(responder->last().message, QStringLiteral("Could not export the current frame."));
    EXPECT_EQ(responder->last().title, QStringLiteral("Error Exporting Frame"));
    // The choice is remembered even though nothing was written, so the next dialog can start from
    // it.
    ASSERT_TRUE(DialogUtilities::mLastSavedFrameFile.has_value());
    EXPECT_EQ(DialogUtilities::mLastSavedFrameFile->absoluteFilePath(), path);
    EXPECT_FALSE(QFileInfo::exists(path));
}

// The window over a real provider playing a real video.
class ProviderSource : public CurrentFrameSource
{
public:
    QImage getCurrentFrame() override { return provider->getCurrentFrame(); }
    TimeCode getLabelTime() const override { return provider->adjustedLabelTime(MediaFiles::kFps); }
    qint64 getFPS() const override { return MediaFiles::kFps; }
    bool getOmitFrames() const override { return false; }
    FileUtilities::OptionalItem documentFile() const override { return std::nullopt; }

    // Not owned. It must be set before the source is used and must stay alive as long as the
    // source is in use.
    MpvMediaProvider* provider = nullptr;
};

// Allows for the losses of video and JPEG coding: a channel may differ by up to 39, so 200 matches
// 239 but not 240.
bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

TEST_F(CurrentFrameExporterTest, TheStillOfTheMomentOfTheCommandIsSavedAtQualityEighty)
{
    const QString video = tmp.file(QStringLiteral("colours.mp4"));
    // Eight seconds, so the moments used below, 5.5 s and 2.5 s, both lie in the video and in
    // seconds of different colours.
    ASSERT_TRUE(MediaFiles::makeColourPerSecondVideo(video, 8));
    // Declared before the provider, which holds a plain pointer to it: locals are destroyed in
    // reverse order, so the player outlives the provider.
    std::unique_ptr<MpvPlayer> player = RealMedia::quietPlayer();
    ASSERT_TRUE(player->isValid());
    FakeCanvas canvas;
    MpvMediaProvider provider(RealMedia::fileReference(video), player.get(), &canvas);
    ASSERT_EQ(RealMedia::loadUntilSettled(provider), MediaProvider::LoadStateReady);
    ASSERT_TRUE(provider.attrs().canGetVideoFrame);
    // At 25 frames a second this is position 137.5. Rounded down it is frame 137, or 5 * 25 + 12,
    // which gives the label 00:00:05.12.
    provider.setAdjustedCurrentTime(TimeCode::fromSeconds(5.5));
    // Seeking goes on in the background. Both the provider and the player must have finished, or
    // the picture could still be the one from before the jump.
    ASSERT_TRUE(waitUntil([&] { return !provider.seekInProgress() && !player->isSeeking(); }));
    ProviderSource window;
    window.provider = &provider;
    // 5.5 s lies in frame 137, on screen from 5.48 s to 5.52 s: the name is that frame's label,
    // not the nearer label of the frame after it.
    const QString expectedName = QStringLiteral("Frame 00-00-05.12.jpg");

    const QString path = tmp.file(QStringLiteral("still.jpg"));
    QString suggested;
    // Runs in the middle of the export, at the point where a user would be looking at the save
    // dialog.
    responder->setHandler([&](const DialogRequest& request) {
        suggested = request.suggestedName;
        // The media moves on while the dialog is up; the still was taken before.
        provider.setAdjustedCurrentTime(TimeCode::fromSeconds(2.5));
        return DialogAnswer::chose(path);
    });
    EXPECT_TRUE(CurrentFrameExporter::exportCurrentFrame(window));
    EXPECT_EQ(suggested, expectedName);

    const QByteArray bytes = readBytes(path);
    ASSERT_FALSE(bytes.isEmpty());
    // The quantisation table shows the quality the file was written with. Both sides are compared
    // as sorted values, so the order in which the file stores them does not matter.
    std::vector<int> table = JpegFiles::firstQuantisationTable(bytes);
    std::sort(table.begin(), table.end());
    EXPECT_EQ(table, JpegFiles::quality80Luminance());
    const QImage saved = QImage::fromData(bytes, "JPEG");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(MediaFiles::kWidth, MediaFiles::kHeight));
    // The middle of the picture is far from the edges, where coding could blur the colour.
    const QColor centre = saved.pixelColor(saved.width() / 2, saved.height() / 2);
    EXPECT_TRUE(near(centre, MediaFiles::colourOfSecond(5))) << centre.name().toStdString();
    EXPECT_FALSE(near(centre, MediaFiles::colourOfSecond(4)));
    // The colour of second 2 would mean that the picture was taken after the dialog, when the
    // media had already moved to 2.5 s.
    EXPECT_FALSE(near(centre, MediaFiles::colourOfSecond(2)));
}

} // namespace
