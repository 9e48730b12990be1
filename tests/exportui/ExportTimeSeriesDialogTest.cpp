/*
 * Drives the time series dialog from its fields to the files it writes: a short generated video is
 * loaded into a real player, the dialog saves JPEG stills into a temporary folder, and the tests
 * read them back. The times come either from the transcript's timecodes or from an interval with a
 * unit. Each video picture carries a code for its frame number, so a still's name (its time) and
 * its content (its frame) are checked separately. The tests set the window's frame rate, timecodes
 * and provider before they open a dialog on it, and the responder answers the dialog's questions
 * in place of a user.
 */
#include "FormatsTestSupport.h"
#include "JpegFilesSupport.h"
#include "MediaFilesSupport.h"
#include "MediaTestSupport.h"
#include "RealMediaSupport.h"

#include "controls/CP_PushButton.h"
#include "editing/ZanTextField.h"
#include "exportui/ExportTimeSeriesDialog.h"
#include "exportui/TimeSeriesWindow.h"
#include "media/MpvMediaProvider.h"
#include "platform/MpvPlayer.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>
#include <set>

using namespace verbexa::test;

namespace {

// A transcript window over a real provider of a real video.
class VideoWindow : public TimeSeriesWindow
{
public:
    qint64 getFPS() const override { return fps; }
    bool getOmitFrames() const override { return omitFrames; }
    std::vector<TimeCode> getTranscriptTimeCodes() override { return timecodes; }
    MediaProvider& getCurrentProvider() override { return *provider; }

    // The frame part of a file name counts at this rate: at 25 fps, 0.4 s is frame 10.
    qint64 fps = 25;
    // When true, the file names lose their last two digits, the frames.
    bool omitFrames = false;
    std::vector<TimeCode> timecodes;
    // Not owned. getCurrentProvider() dereferences it, so it must point to a live provider
    // whenever a dialog may ask for it.
    MediaProvider* provider = nullptr;
};

// Gives each test a loaded two-second video, a window that shows it and an empty target folder.
// The folder is not handed to a dialog here; a test that saves has to do that itself.
class ExportTimeSeriesDialogTest : public FormatsTest
{
protected:
    void SetUp() override
    {
        FormatsTest::SetUp();
        // The remembered choices outlive a dialog, so without this reset a test would start from
        // what the test before it chose.
        ExportTimeSeriesDialog::remembered() = ExportTimeSeriesDialog::Remembered();
        player = RealMedia::quietPlayer();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // half-built fixture.
        ASSERT_TRUE(player->isValid());
        const QString path = tmp.file(QStringLiteral("frames.mp4"));
        ASSERT_TRUE(MediaFiles::makeVideo(path, 2.0));
        provider = std::make_unique<MpvMediaProvider>(RealMedia::fileReference(path), player.get(), &canvas);
        ASSERT_EQ(RealMedia::loadUntilSettled(*provider), MediaProvider::LoadStateReady);
        window.provider = provider.get();
        target = tmp.file(QStringLiteral("stills"));
        ASSERT_TRUE(QDir().mkpath(target));
    }

    // Makes a new dialog at each call, so what a second one shows of the first can only come from
    // the remembered choices.
    std::unique_ptr<ExportTimeSeriesDialog> open()
    {
        auto dialog = std::make_unique<ExportTimeSeriesDialog>();
        dialog->setWindow(&window);
        return dialog;
    }

    // Hidden files are listed too, so a leftover file with a leading dot would also fail the
    // comparisons. The names are padded with zeros, so sorting by name is sorting by time.
    QStringList stills() const { return QDir(target).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Members are destroyed in reverse order, so the provider goes before the canvas and the
    // player it was built on. Keep it declared after both.
    std::unique_ptr<MpvPlayer> player;
    FakeCanvas canvas;
    std::unique_ptr<MpvMediaProvider> provider;
    VideoWindow window;
    QString target;
};

TEST_F(ExportTimeSeriesDialogTest, FirstOpeningShowsTheStartValues)
{
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save Time Series as Images"));
    EXPECT_TRUE(dialog->everyTimeCodeRadio()->isChecked());
    EXPECT_EQ(dialog->intervalField()->text(), QStringLiteral("30"));
    EXPECT_EQ(dialog->intervalPopup()->currentText(), QStringLiteral("Seconds"));
    EXPECT_EQ(dialog->prefixField()->text(), QStringLiteral("image_"));
    EXPECT_EQ(dialog->folderLabel()->text(), QStringLiteral("Select a target folder for the images."));
    // Every other choice has a start value; the missing folder is what keeps Save disabled.
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    EXPECT_EQ(dialog->exampleName()->text(), QStringLiteral("Sample file name: image_HHMMSSFF.jpg"));
}

TEST_F(ExportTimeSeriesDialogTest, ChoicesAreRememberedAlsoWhenCancelled)
{
    {
        auto dialog = open();
        dialog->prefixField()->setText(QStringLiteral("still-"));
        // The second dialog shows this as 2: the fraction is cut off, not rounded.
        dialog->intervalField()->setText(QStringLiteral("2.9"));
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // test emits it by hand.
        dialog->intervalPopup()->setCurrentIndex(2);
        Q_EMIT dialog->intervalPopup()->activated(2);
        EXPECT_TRUE(dialog->intervalRadio()->isChecked());
        // With minutes as the unit the name stops at HHMM, without seconds and frames.
        EXPECT_EQ(dialog->exampleName()->text(), QStringLiteral("Sample file name: still-HHMM.jpg"));
        // The answer has to be waiting before chooseFolder() asks for it.
        mResponder->choose(target);
        dialog->chooseFolder();
        // Goes back to the other radio button, so the next dialog must remember the interval's
        // number and unit although the interval is not the active choice.
        dialog->everyTimeCodeRadio()->click();
        dialog->dismiss(false);
    }
    auto dialog = open();
    EXPECT_TRUE(dialog->everyTimeCodeRadio()->isChecked());
    EXPECT_EQ(dialog->intervalPopup()->currentText(), QStringLiteral("Minutes"));
    EXPECT_EQ(dialog->intervalField()->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog->prefixField()->text(), QStringLiteral("still-"));
    EXPECT_EQ(dialog->folderLabel()->text(), target);
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
}

TEST_F(ExportTimeSeriesDialogTest, IntervalSeriesHoldsTheFramesOfItsTimes)
{
    auto dialog = open();
    dialog->setTargetFolder(FileUtilities::Item(target));
    dialog->intervalRadio()->click();
    dialog->intervalField()->setText(QStringLiteral("10"));
    // Row 0 counts in frames, so at 25 fps a step of 10 is 0.4 s.
    dialog->intervalPopup()->setCurrentIndex(0);
    Q_EMIT dialog->intervalPopup()->activated(0);
    dialog->saveButton()->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Every 10 frames of a two-second video at 25 fps: frames 0, 10, 20, 30, 40, and 50 at its end
    // when the video gives a picture there.
    const QStringList expected{"image_00000000.jpg", "image_00000010.jpg", "image_00000020.jpg",
                               "image_00000105.jpg", "image_00000115.jpg"};
    QStringList names = stills();
    // The still at the very end, 00:00:02:00, is optional, so it is taken out before the
    // comparison.
    names.removeAll(QStringLiteral("image_00000200.jpg"));
    EXPECT_EQ(names, expected);
    std::set<int> frames;
    // The names count seconds and frames apart: frame 30 is one second and 5 frames, 00000105, and
    // frame 40 is 00000115.
    const int frameOf[] = {0, 10, 20, 30, 40};
    for (int i = 0; i < expected.size(); ++i) {
        const QByteArray bytes = readBytes(target + QLatin1Char('/') + expected[i]);
        const QImage picture = QImage::fromData(bytes, "JPEG");
        ASSERT_FALSE(picture.isNull()) << expected[i].toStdString();
        EXPECT_EQ(picture.size(), QSize(MediaFiles::kWidth, MediaFiles::kHeight));
        EXPECT_EQ(MediaFiles::frameCode(picture), frameOf[i]) << expected[i].toStdString();
        frames.insert(MediaFiles::frameCode(picture));
        std::vector<int> table = JpegFiles::firstQuantisationTable(bytes);
        // Both tables are compared as sorted values, so the order in which a JPEG file stores its
        // table does not matter.
        std::sort(table.begin(), table.end());
        EXPECT_EQ(table, JpegFiles::quality80Luminance());
    }
    // Five different codes mean that no frame was saved twice under two names.
    EXPECT_EQ(frames.size(), expected.size());
    // The series has six times, 0 to 50 in steps of 10. The one at the end counts as written or as
    // skipped, and the sum is 6 either way.
    EXPECT_EQ(dialog->outcome().written + dialog->outcome().skipped, 6);
}

TEST_F(ExportTimeSeriesDialogTest, StillsOfA2997VideoShowTheFramesOnScreenAtTheirTimecodes)
{
    // Under a 30 fps transcript the frames of 29.97 fps video do not start on the timecodes: each
    // still is the frame whose interval holds its timecode (frame n starts at n x 1.001 / 30 s).
    provider->prepareForRelease();
    const QString path = tmp.file(QStringLiteral("ntsc.mp4"));
    ASSERT_TRUE(MediaFiles::makeNumberedVideo(path, QStringLiteral("30000/1001"), 3.0));
    // The new provider is built before the assignment destroys the old one, so for a moment both
    // exist on the same player. That is why the old one was prepared for release first.
    provider = std::make_unique<MpvMediaProvider>(RealMedia::fileReference(path), player.get(), &canvas);
    ASSERT_EQ(RealMedia::loadUntilSettled(*provider), MediaProvider::LoadStateReady);
    // The window still holds the address of the provider just destroyed, so it must be set anew
    // before a dialog uses it.
    window.provider = provider.get();
    window.fps = 30;
    window.timecodes = {TimeCode::fromSeconds(1.0), TimeCode::fromSeconds(1.5), TimeCode::fromSeconds(2.0)};
    auto dialog = open();
    dialog->setTargetFolder(FileUtilities::Item(target));
    dialog->saveButton()->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    // The frame is the time divided by 1.001 / 30, rounded down: 1.0 s gives 29.97, frame 29; 1.5
    // s gives 44.96, frame 44; 2.0 s gives 59.94, frame 59. Rounding to the nearest would give 30,
    // 45 and 60. The names count at the transcript's 30 fps, so 1.5 s is 00000115.
    const struct
    {
        const char* name;
        int frame;
    } expected[] = {{"image_00000100.jpg", 29}, {"image_00000115.jpg", 44}, {"image_00000200.jpg", 59}};
    ASSERT_EQ(stills().size(), 3) << stills().join(' ').toStdString();
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(MediaFiles::frameCode(QImage(target + QLatin1Char('/') + QString::fromLatin1(e.name))),
                  e.frame);
    }
}

TEST_F(ExportTimeSeriesDialogTest, TranscriptTimecodesNameTheirImages)
{
    // The same timecode twice gives one name and so one image: three timecodes, two files. At 25
    // fps, 1.2 s is frame 30, named one second and 5 frames.
    window.timecodes = {TimeCode::fromSeconds(0.4), TimeCode::fromSeconds(1.2), TimeCode::fromSeconds(1.2)};
    auto dialog = open();
    dialog->setTargetFolder(FileUtilities::Item(target));
    dialog->saveButton()->click();
    EXPECT_EQ(stills(), (QStringList{"image_00000010.jpg", "image_00000105.jpg"}));
    EXPECT_EQ(MediaFiles::frameCode(QImage(target + QStringLiteral("/image_00000105.jpg"))), 30);
    window.omitFrames = true;
    dialog = open();
    // 3661 s is one hour, one minute and one second, and with the frames omitted nothing follows.
    EXPECT_EQ(dialog->getImageFileName(TimeCode::fromSeconds(3661)), QStringLiteral("image_010101.jpg"));
}

// A medium whose own timecode starts at one hour: the series runs over the transcript's times
// (from 01:00:00:00), the names carry them, and each image holds the frame its time names.
TEST_F(ExportTimeSeriesDialogTest, AMediumStartingAtOneHourNamesItsImagesByTranscriptTime)
{
    const QString path = tmp.file(QStringLiteral("hour.mov"));
    ASSERT_TRUE(MediaFiles::makeTimecodeMovie(path, QStringLiteral("01:00:00:00")));
    // One medium at a time on the player.
    window.provider = nullptr;
    provider.reset();
    MpvMediaProvider hour(RealMedia::fileReference(path), player.get(), &canvas);
    ASSERT_EQ(RealMedia::loadUntilSettled(hour), MediaProvider::LoadStateReady);
    // The rest of the test depends on this offset: transcript times run from 3600 s, while the
    // frames of the movie still count from 0.
    ASSERT_DOUBLE_EQ(hour.startOffset().getSeconds(), 3600.0);
    window.provider = &hour;

    auto dialog = open();
    dialog->setTargetFolder(FileUtilities::Item(target));
    dialog->intervalRadio()->click();
    dialog->intervalField()->setText(QStringLiteral("20"));
    dialog->intervalPopup()->setCurrentIndex(0);
    Q_EMIT dialog->intervalPopup()->activated(0);
    const std::vector<TimeCode> times = dialog->getFrameTimes();
    ASSERT_FALSE(times.empty());
    // The interval series starts at the medium's own start time, not at zero.
    EXPECT_DOUBLE_EQ(times.front().getSeconds(), 3600.0);
    dialog->saveButton()->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Frames 0 and 20 of the two-second movie; its last picture may or may not be there.
    const struct
    {
        const char* name;
        int frame;
    } expected[] = {{"image_01000000.jpg", 0}, {"image_01000020.jpg", 20}, {"image_01000115.jpg", 40}};
    // Frame 40 is 1.6 s into the movie, so its name is one hour, one second and 15 frames.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const QImage picture(target + QLatin1Char('/') + QString::fromLatin1(e.name));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(MediaFiles::frameCode(picture), e.frame);
    }
    QStringList names = stills();
    names.removeAll(QStringLiteral("image_01000200.jpg"));
    EXPECT_EQ(names.size(), 3) << names.join(' ').toStdString();

    // Transcript timecodes after the hour name the frames at their distance from the medium's start.
    ASSERT_TRUE(QDir(target).removeRecursively());
    // The folder is made anew so that the list below holds the second export alone.
    ASSERT_TRUE(QDir().mkpath(target));
    window.timecodes = {TimeCode::fromSeconds(3600.4), TimeCode::fromSeconds(3601.2)};
    dialog = open();
    dialog->setTargetFolder(FileUtilities::Item(target));
    // The first export left the interval choice remembered, so the new dialog has to be switched
    // back to the transcript's timecodes.
    dialog->everyTimeCodeRadio()->click();
    dialog->saveButton()->click();
    EXPECT_EQ(stills(), (QStringList{"image_01000010.jpg", "image_01000105.jpg"}));
    // 3600.4 s is 0.4 s after the medium's start, frame 10 at 25 fps; 3601.2 s is frame 30.
    EXPECT_EQ(MediaFiles::frameCode(QImage(target + QStringLiteral("/image_01000010.jpg"))), 10);
    EXPECT_EQ(MediaFiles::frameCode(QImage(target + QStringLiteral("/image_01000105.jpg"))), 30);
    // The provider is local to this test while the window belongs to the fixture, so the pointer
    // is cleared before the provider goes.
    window.provider = nullptr;
}

// A failed write is counted and reported with its path; the dialog stays open.
TEST_F(ExportTimeSeriesDialogTest, FailedWritesAreReported)
{
    window.timecodes = {TimeCode::fromSeconds(0.4), TimeCode::fromSeconds(0.8)};
    auto dialog = open();
    dialog->setTargetFolder(FileUtilities::Item(target));
    // The folder goes only after the dialog has accepted it, so the error comes from the writes
    // and not from the choice of a folder.
    ASSERT_TRUE(QDir(target).removeRecursively());
    dialog->saveButton()->click();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->outcome().failed, 2);
    // Two failed writes give one message, not one for each image.
    ASSERT_EQ(mResponder->count(), 1);
    EXPECT_EQ(mResponder->last().message, QStringLiteral("2 of 2 images could not be saved."));
    EXPECT_TRUE(mResponder->last().explanation.contains(target + QStringLiteral("/image_00000010.jpg")));
}

// The prefix is part of a file name in the chosen folder; one that leads out of it is refused.
TEST_F(ExportTimeSeriesDialogTest, PrefixCannotLeaveTheFolder)
{
    window.timecodes = {TimeCode::fromSeconds(0.4)};
    auto dialog = open();
    dialog->setTargetFolder(FileUtilities::Item(target));
    dialog->prefixField()->setText(QStringLiteral("../"));
    dialog->saveButton()->click();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    // With this prefix the image would land in the parent of the target folder, so that is where
    // the test looks for it.
    EXPECT_EQ(QDir(tmp.path()).entryList(QStringList{QStringLiteral("*.jpg")}, QDir::Files), QStringList());
    EXPECT_TRUE(stills().isEmpty());
    ASSERT_EQ(mResponder->count(), 1);
    EXPECT_TRUE(mResponder->last().message.startsWith(QStringLiteral("The prefix \"../\" cannot be used")));
}

// Existing images are counted and confirmed once; each new image replaces a link of its name
// instead of writing through it.
TEST_F(ExportTimeSeriesDialogTest, ExistingFilesAreConfirmedOnceAndLinksReplaced)
{
    window.timecodes = {TimeCode::fromSeconds(0.4), TimeCode::fromSeconds(0.8)};
    const QString outside = tmp.file(QStringLiteral("outside.txt"));
    ASSERT_TRUE(writeBytes(outside, "keep"));
    // The link has the name of the first image, 0.4 s at 25 fps. Writing through it would change
    // the file outside the folder.
    ASSERT_TRUE(QFile::link(outside, target + QStringLiteral("/image_00000010.jpg")));
    ASSERT_TRUE(writeBytes(target + QStringLiteral("/image_00000020.jpg"), "old"));
    auto dialog = open();
    dialog->setTargetFolder(FileUtilities::Item(target));
    mResponder->press(DialogAnswer::Button::Cancel);
    dialog->saveButton()->click();
    // The link counts as an existing file, like the plain file beside it.
    EXPECT_EQ(mResponder->last().message,
              QStringLiteral("2 files already exist in this folder. Replace them?"));
    EXPECT_EQ(readBytes(target + QStringLiteral("/image_00000020.jpg")), QByteArray("old"));
    mResponder->press(DialogAnswer::Button::Action);
    dialog->saveButton()->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // One question for each of the two clicks on Save, not one for each file.
    EXPECT_EQ(mResponder->count(), 2);
    EXPECT_EQ(readBytes(outside), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo(target + QStringLiteral("/image_00000010.jpg")).isSymLink());
    EXPECT_EQ(MediaFiles::frameCode(QImage(target + QStringLiteral("/image_00000020.jpg"))), 20);
    // The list includes hidden files, so nothing else was left behind while the files were
    // replaced.
    EXPECT_EQ(stills().size(), 2);
}

TEST_F(ExportTimeSeriesDialogTest, LabelsShowOutsideTextPlainly)
{
    const QString folder = tmp.file(QStringLiteral("<i>a</i> & b"));
    ASSERT_TRUE(QDir().mkpath(folder));
    auto dialog = open();
    dialog->setTargetFolder(FileUtilities::Item(folder));
    dialog->prefixField()->setText(QStringLiteral("<b>x</b>&"));
    EXPECT_EQ(dialog->folderLabel()->text(), folder);
    EXPECT_EQ(dialog->exampleName()->text(), QStringLiteral("Sample file name: <b>x</b>&HHMMSSFF.jpg"));
    // A QLabel guesses the format of its text unless told otherwise, and would draw a folder name
    // with tags in it as rich text. text() returns the raw string in both cases, so the format is
    // checked as well.
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

TEST_F(ExportTimeSeriesDialogTest, NoNumberNoImages)
{
    auto dialog = open();
    dialog->setTargetFolder(FileUtilities::Item(target));
    dialog->intervalRadio()->click();
    // Zero, a negative number and text that is no number all give an empty series. A step of zero
    // would never reach the end of the media.
    for (const char* text : {"0", "-3", "abc"}) {
        dialog->intervalField()->setText(QString::fromLatin1(text));
        EXPECT_TRUE(dialog->getFrameTimes().empty()) << text;
    }
    // The unit is still the start value, seconds, so the step is 30 s in a video of two.
    dialog->intervalField()->setText(QStringLiteral("30"));
    // An interval longer than the media gives its start alone.
    EXPECT_EQ(dialog->getFrameTimes().size(), 1u);
}

} // namespace
