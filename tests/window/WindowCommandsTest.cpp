/*
 * Drives the transcript window's menu and remote commands on live windows and checks what they
 * leave behind: text, selection, media position, widths and a saved picture. A test builds a
 * document, hands it to newWindow, waits for whatever loads or settles later, issues the command
 * and reads the window back. Commands that open a modal dialog go through withDialog, which works
 * the dialog from a timer while the command is still blocked. Messages and file questions reach a
 * scripted responder and beeps a counter, both installed by the fixture before the test body runs.
 */
#include "WindowTestSupport.h"

#include "JpegFilesSupport.h"
#include "MediaFilesSupport.h"
#include "TestSupport.h"

#include "controls/CP_PushButton.h"
#include "controls/SmartSplitter.h"
#include "core/DialogResponder.h"
#include "editing/TranscriptField.h"
#include "editing/ZanTextField.h"
#include "media/RemoteCommand.h"
#include "media/SystemBeep.h"
#include "mediapane/MediaContainer.h"
#include "menus/MenuItem.h"
#include "menus/MenuModel.h"
#include "timecode/ui/TimeCodeField.h"
#include "transcript/TranscriptContent.h"
#include "window/AdjustTimesDialog.h"
#include "window/GoDialog.h"
#include "window/TranscriptWidthDialog.h"
#include "window/WindowRemoteCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

using namespace verbexa::test;

namespace {

// One code point outside the basic plane, so it takes two UTF-16 units in a QString. Put in front
// of a text, it makes unit offsets and character offsets differ by one, and code that mixes them
// up lands in the wrong place.
const QString Grin = QString::fromUcs4(U"\U0001F600");

// The rate is set on the document before the window takes ownership of it. The texts below write
// their timecodes for that rate.
std::unique_ptr<TranscriptWindow> windowWithText(const QString& text, qint64 rate = 30)
{
    auto document = std::make_unique<TranscriptDocument>();
    document->setTimecodeFPS(rate);
    document->setTranscript(TranscriptContent::fromString(text));
    return newWindow(std::move(document));
}

std::unique_ptr<TranscriptWindow> windowWithVideo(const QString& video, const QString& text = QString())
{
    auto document = std::make_unique<TranscriptDocument>();
    document->setTimecodeFPS(MediaFiles::kFps);
    document->setTranscript(TranscriptContent::fromString(text));
    document->setMedia(MediaReference::newFileReference(QFileInfo(video), std::nullopt));
    return newWindow(std::move(document));
}

// Runs the command while a timer acts on the modal dialog it opens; false when none opened.
template <typename Dialog>
bool withDialog(const std::function<void()>& command, const std::function<void(Dialog&)>& act)
{
    // The command blocks in the dialog's own event loop, so the timer is what gets control back.
    // The action has to close the dialog, or the command does not return and the test hangs.
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The timer keeps ticking until the command returns, also while the action runs an event
        // loop of its own. This guard keeps the action to a single run.
        if (seen)
            return;
        // The cast gives null both when no modal widget is up and when it is of another type;
        // either way the next tick, 50 ms later, looks again.
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            seen = true;
            act(*dialog);
        }
    });
    poll.start(50);
    command();
    poll.stop();
    return seen;
}

// GoogleTest builds a new fixture object for each test, so the beep count starts at zero and the
// responder holds no requests from an earlier test.
class WindowCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DialogResponder::install(responder);
        SystemBeep::setBeeper([this] { ++beeps; });
    }

    std::shared_ptr<ScriptedDialogResponder> responder = std::make_shared<ScriptedDialogResponder>();
    int beeps = 0;
};

TEST_F(WindowCommands, AdjustTimecodesMovesTheTimecodesAndOneUndoRestoresThem)
{
    // One row of the table: the text before, what is entered in the dialog and the text expected
    // after. The emoji is added in front of both texts by the loop, not here.
    struct Case
    {
        const char* what;
        qint64 rate;
        bool subtract;
        const char* amount;
        bool selectionOnly;
        const char* before;
        const char* after;
    };
    // The digits after the dot are frames, so the carry depends on the rate. At 25 fps 00:00:01.10
    // is 35 frames; 20 more make 55, which is 00:00:02.05.
    const Case cases[] = {
        {"add five seconds", 30, false, "00:00:05.00", false, " [00:00:01.15] a\n[00:01:00.00] b",
         " [00:00:06.15] a\n[00:01:05.00] b"},
        {"subtract five seconds", 30, true, "00:00:05.00", false, " [00:00:06.15] a\n[00:01:05.00] b",
         " [00:00:01.15] a\n[00:01:00.00] b"},
        {"frames at 25 fps", 25, false, "00:00:00.20", false, " [00:00:01.10] a", " [00:00:02.05] a"},
        // The selection starts inside the second timecode: that timecode moves whole.
        {"selection only", 30, false, "00:00:05.00", true, " [00:00:01.00] a [00:00:02.00] b",
         " [00:00:01.00] a [00:00:07.00] b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = Grin + QString::fromUtf8(c.before);
        std::unique_ptr<TranscriptWindow> window = windowWithText(before, c.rate);
        TranscriptField* field = window->transcriptField();
        if (c.selectionOnly) {
            // indexOf counts UTF-16 units and gives 25 here, two of them for the emoji. The
            // field's counter turns that into the character position that setSelection expects in
            // this mode.
            const qsizetype points = before.indexOf(QStringLiteral(":02.00"));
            const qint64 start = field->getCounter().codepointToCharacter(points);
            // Nine characters are left from this point, so a length of 12 reaches past the end of
            // the text.
            field->setSelection(start, 12, ModeAwareTextArea::ModeCharacters);
        }
        const bool seen = withDialog<AdjustTimesDialog>(
            [&] { EXPECT_TRUE(window->handleMenuItem(QStringLiteral("EditAdjustAllTimeCodes"))); },
            [&](AdjustTimesDialog& dialog) {
                dialog.adjustField()->setText(QString::fromLatin1(c.amount));
                // The popup is set by position: 0 adds and 1 subtracts.
                dialog.addSubtractPopup()->setCurrentIndex(c.subtract ? 1 : 0);
                dialog.selectionOnly()->setChecked(c.selectionOnly);
                dialog.adjustButton()->click();
            });
        EXPECT_TRUE(seen);
        EXPECT_EQ(field->text(), Grin + QString::fromUtf8(c.after));
        // A single undo has to bring back the whole text. In the rows with two moved timecodes, an
        // undo entry for each would leave one of them still shifted.
        field->undo();
        EXPECT_EQ(field->text(), before);
    }
}

TEST_F(WindowCommands, AdjustTimecodesIsOffForAnEmptyTranscript)
{
    std::unique_ptr<TranscriptWindow> window = windowWithText(QString());
    MenuModel& bar = MenuModel::shared();
    MenuItem* item = bar.requireItem(QStringLiteral("EditAdjustAllTimeCodes"));
    // The item's state is worked out when enableMenuItems runs, so the call is repeated after the
    // text changes. The menu model is shared, and the item pointer taken above is read again after
    // both calls.
    window->enableMenuItems(bar);
    EXPECT_FALSE(item->isEnabled());
    window->transcriptField()->setPlainText(QStringLiteral("x"));
    window->enableMenuItems(bar);
    EXPECT_TRUE(item->isEnabled());
}

// Adds a ten-second clip, long enough for the seeks to 4 and 7 seconds. The folder is a member, so
// it outlives the window that a test body creates.
class WindowWithVideo : public WindowCommands
{
protected:
    void SetUp() override
    {
        // This override hides the base version, so the responder and beep counter are installed
        // only through this call.
        WindowCommands::SetUp();
        video = folder.file(QStringLiteral("clip.mp4"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its clip.
        ASSERT_TRUE(MediaFiles::makeVideo(video, 10.0));
    }

    TempFolder folder;
    QString video;
};

TEST_F(WindowWithVideo, GoToTimeSeeksToTheTimeTypedOrListed)
{
    std::unique_ptr<TranscriptWindow> window =
        windowWithVideo(video, Grin + QStringLiteral(" [00:00:02.00] a\n[00:00:07.00] b\n"));
    ASSERT_TRUE(waitLoaded(*window));
    window->updateDOM();

    // A time typed into the field.
    EXPECT_TRUE(withDialog<GoDialog>([&] { EXPECT_TRUE(window->handleMenuItem(QStringLiteral("MediaGo"))); },
                                     [&](GoDialog& dialog) {
                                         dialog.timeField()->setText(QStringLiteral("00:00:04.00"));
                                         dialog.goButton()->click();
                                     }));
    // The position is polled because the seek finishes after the command has returned. The 15
    // seconds are a limit, not a fixed wait.
    EXPECT_TRUE(waitUntil([&] { return std::abs(mediaSeconds(*window) - 4.0) < 0.05; }, 15000))
        << mediaSeconds(*window);

    // A listed time, chosen with a double click; the transcript scrolls to its timecode.
    EXPECT_TRUE(withDialog<GoDialog>([&] { window->doGoTime(); },
                                     [&](GoDialog& dialog) {
                                         QTreeView* list = dialog.knownTimesList();
                                         ASSERT_EQ(list->model()->rowCount(), 2);
                                         // Rows count from 0, so row 1 is the second timecode of
                                         // the transcript, 00:00:07.00.
                                         const QModelIndex row = list->model()->index(1, 0);
                                         // visualRect answers in viewport coordinates, so the
                                         // click goes to the viewport and not to the list itself.
                                         // The double click is then raised as a signal for the
                                         // same row.
                                         QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                                           list->visualRect(row).center());
                                         Q_EMIT list->doubleClicked(row);
                                     }));
    EXPECT_TRUE(waitUntil([&] { return std::abs(mediaSeconds(*window) - 7.0) < 0.05; }, 15000))
        << mediaSeconds(*window);
    EXPECT_EQ(window->transcriptField()->selectedText(), QStringLiteral("[00:00:07.00]"));
}

TEST_F(WindowCommands, GoToTimeOnATrackThatRunsPastMidnightGoesToTheTimeOfTheNextDay)
{
    // A 29.97 fps drop-frame track from 23:59:50;00, 30 s long: 00:00:05;00 is 15 s in, as the
    // picture's own timecode counts it.
    TempFolder folder;
    const QString movie = folder.file(QStringLiteral("midnight.mov"));
    ASSERT_TRUE(MediaFiles::makeNumberedVideo(movie, QStringLiteral("30000/1001"), 30.0,
                                              {QStringLiteral("-timecode"), QStringLiteral("23:59:50;00")}));
    auto document = std::make_unique<TranscriptDocument>();
    document->setTimecodeFPS(TimeCode::kRate2997Drop);
    document->setTranscript(
        TranscriptContent::fromString(QStringLiteral("[23:59:52;00] a\n[00:00:10;00] b\n")));
    MediaReference media = MediaReference::newFileReference(QFileInfo(movie), std::nullopt);
    // Set before the reference is handed to the document. The times in this test count from the
    // file's own 23:59:50;00, not from zero.
    media.useEmbeddedTimecode = true;
    document->setMedia(media);
    std::unique_ptr<TranscriptWindow> window = newWindow(std::move(document));
    ASSERT_TRUE(waitLoaded(*window));
    window->updateDOM();
    // Expectations are written as seconds from the start of the media, so the start time is
    // subtracted from each position read.
    const double start = window->getCurrentProvider().adjustedStartTime().getSeconds();
    const auto intoTheMedia = [&] { return window->getCurrentTime().getSeconds() - start; };
    const auto goTo = [&](const QString& text) {
        return withDialog<GoDialog>([&] { window->doGoTime(); },
                                    [&](GoDialog& dialog) {
                                        dialog.timeField()->setText(text);
                                        dialog.goButton()->click();
                                        // Told of a time outside the media, the dialog stays.
                                        if (dialog.isVisible())
                                            dialog.cancelButton()->click();
                                    });
    };

    EXPECT_TRUE(goTo(QStringLiteral("00:00:05;00")));
    // Drop-frame skips no numbers at minute 00, so 15 timecode seconds are 450 frames, and 450 ×
    // 1001/30000 is 15.015 s. A frame lasts about 0.033 s, so the 0.02 tolerance catches a seek
    // that is one frame off.
    EXPECT_TRUE(waitUntil([&] { return std::abs(intoTheMedia() - 15.015) < 0.02; }, 15000)) << intoTheMedia();
    EXPECT_EQ(responder->count(), 0);

    EXPECT_TRUE(goTo(QStringLiteral("23:59:55;00")));
    EXPECT_TRUE(waitUntil([&] { return std::abs(intoTheMedia() - 5.005) < 0.02; }, 15000)) << intoTheMedia();

    // A time past the media's end on either day is told of, and nothing moves.
    EXPECT_TRUE(goTo(QStringLiteral("00:02:00;02")));
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().message.toStdString(), "The time 00:02:00;02 is outside the media.");
    EXPECT_TRUE(
        responder->last().explanation.startsWith(QStringLiteral("The media runs from 23:59:50;00 to ")))
        << responder->last().explanation.toStdString();
    EXPECT_NEAR(intoTheMedia(), 5.005, 0.02);

    // A click-to-seek or a step to a timecode of the next day takes the same road.
    window->setCurrentTime([] {
        TimeCode time;
        time.setTime(QStringLiteral("00:00:10;00"), TimeCode::kRate2997Drop);
        return time;
    }());
    // From 23:59:50;00 to 00:00:10;00 is 20 timecode seconds or 600 frames, which last 20.02 s.
    EXPECT_TRUE(waitUntil([&] { return std::abs(intoTheMedia() - 20.02) < 0.02; }, 15000)) << intoTheMedia();
}

TEST_F(WindowCommands, TranscriptWidthGivesTheFieldTheWidthEntered)
{
    TranscriptWidthDialog::registerWindow();
    std::unique_ptr<TranscriptWindow> window = windowWithText(QStringLiteral("x"));
    window->resize(800, 600);
    ASSERT_TRUE(waitUntil([&] { return window->width() == 800; }));
    // Taken from the current width because the share the left column takes is not fixed here.
    const qint64 wanted = window->transcriptField()->width() - 100;
    EXPECT_TRUE(withDialog<TranscriptWidthDialog>(
        [&] { EXPECT_TRUE(window->handleMenuItem(QStringLiteral("TranscriptSetTranscriptWidth"))); },
        [&](TranscriptWidthDialog& dialog) {
            dialog.transcriptWidthField()->setText(QString::number(wanted));
            dialog.okButton()->click();
        }));
    EXPECT_EQ(window->transcriptField()->width(), wanted);
    // The window gives up the same 100 pixels as the field, 800 down to 700, so the left column
    // keeps its width.
    EXPECT_EQ(window->width(), 700);
    EXPECT_EQ(beeps, 0);
}

TEST_F(WindowCommands, TheSplitterMovesTheTranscriptAndThePaneFollows)
{
    std::unique_ptr<TranscriptWindow> window = windowWithText(QStringLiteral("x"));
    window->resize(1000, 600);
    SmartSplitter* splitter = window->splitter();
    // The splitter sets itself up after the window is made; positions read before that would not
    // be a valid starting point.
    ASSERT_TRUE(waitUntil([&] { return splitter->initializedSmartSplitter; }));
    const int before = splitter->x();
    const int fieldLeft = window->transcriptField()->x();
    splitter->moveDistance(0, false);
    EXPECT_EQ(splitter->x(), before);
    splitter->moveDistance(60, false);
    // The distance really moved is measured, not taken to be 60, so the check also holds where the
    // splitter stops short.
    const int moved = splitter->x() - before;
    EXPECT_EQ(window->transcriptField()->x(), fieldLeft + moved);
    ASSERT_NE(window->mediaContainer(), nullptr);
    // The media pane starts at the left edge and ends 5 pixels before the splitter.
    EXPECT_EQ(window->mediaContainer()->width(), splitter->x() - 5);
    EXPECT_EQ(window->toolbar()->x(), window->transcriptField()->x());
}

TEST_F(WindowCommands, SetSizeSizesTheColumnToAShareOfTheMediaWidth)
{
    TempFolder folder;
    const QString video = folder.file(QStringLiteral("wide.mp4"));
    ASSERT_TRUE(MediaFiles::makeVideo(video, 3.0, {QStringLiteral("-vf"), QStringLiteral("scale=640:360")}));
    std::unique_ptr<TranscriptWindow> window = windowWithVideo(video);
    ASSERT_TRUE(waitLoaded(*window));
    // The sizes asked for are percentages of this width, so it has to be known before the first
    // command.
    ASSERT_TRUE(waitUntil([&] { return window->mediaContainer()->naturalMediaWidth() == 640; }));
    window->move(0, 0);
    window->resize(600, 600);
    ASSERT_TRUE(waitUntil([&] { return window->width() == 600; }));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The smallest column is 240 pixels, so growing to 320 needs at most 80 more. With 100 free on
    // the right, the screen's edge cannot cut the first step short.
    ASSERT_GT(screen.right(), window->geometry().right() + 100);

    // Half the media's width: the window grows by the column's change, the transcript keeps its
    // width.
    const int transcript = window->transcriptField()->width();
    const int paneBefore = window->mediaContainer()->width();
    RemoteCommand half(30);
    // The parameter is a percentage: 50 of 640 gives a column of 320.
    half.addParam(QStringLiteral("50"));
    window->commands().doRemoteCommand(half);
    EXPECT_EQ(window->mediaContainer()->width(), 320);
    EXPECT_EQ(window->mediaContainer()->width(), window->leftColumnWidth());
    EXPECT_EQ(window->transcriptField()->width(), transcript);
    EXPECT_EQ(window->width(), 600 + 320 - paneBefore);

    // Twice the media's width: the window grows to the screen's edge, then the transcript gives
    // way down to 320 pixels.
    RemoteCommand twice(30);
    // Asks for 1280 pixels. On a screen too narrow for that beside the transcript, the column gets
    // what remains, so its width is checked as part of a sum and not as a number.
    twice.addParam(QStringLiteral("200"));
    window->commands().doRemoteCommand(twice);
    EXPECT_EQ(window->geometry().right(), screen.right());
    EXPECT_EQ(window->transcriptField()->width(), 320);
    EXPECT_EQ(window->mediaContainer()->width(), window->leftColumnWidth());
    EXPECT_EQ(window->mediaContainer()->width() + 5 + TranscriptWindow::SplitterWidth + 320, window->width());

    // Nonsense asks for nothing, which is the smallest column.
    RemoteCommand nonsense(30);
    // Number parsers such as strtod read this text as a NaN, which fails every ordered comparison,
    // so a plain range check can let it through.
    nonsense.addParam(QStringLiteral("nan"));
    window->commands().doRemoteCommand(nonsense);
    EXPECT_EQ(window->mediaContainer()->width(), 240);
}

// Compares channel by channel with room for the losses of video and JPEG coding. A difference of
// 39 in a channel still passes, 40 does not.
bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

TEST_F(WindowCommands, TheCurrentFrameIsSavedAsAJpegFile)
{
    TempFolder folder;
    const QString video = folder.file(QStringLiteral("colours.mp4"));
    ASSERT_TRUE(MediaFiles::makeColourPerSecondVideo(video, 8));
    std::unique_ptr<TranscriptWindow> window = windowWithVideo(video);
    ASSERT_TRUE(waitLoaded(*window));
    MenuModel& bar = MenuModel::shared();
    window->enableMenuItems(bar);
    EXPECT_TRUE(bar.requireItem(QStringLiteral("FileExportCurrentFrameAsJPEG"))->isEnabled());
    // The middle of second 5, half a second from the neighbouring colours, so a frame more or less
    // does not change the colour expected.
    ASSERT_TRUE(seekTo(*window, 5.5));

    const QString path = folder.file(QStringLiteral("still.jpg"));
    QString suggested;
    // Stands in for the user in the save dialog: it notes the name offered and answers with a path
    // in the test folder.
    responder->setHandler([&](const DialogRequest& request) {
        suggested = request.suggestedName;
        return DialogAnswer::chose(path);
    });
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("FileExportCurrentFrameAsJPEG")));
    // The colons of the time appear as hyphens in the name. The check stops at the dot, leaving
    // the frame digits open.
    EXPECT_TRUE(suggested.startsWith(QStringLiteral("Frame 00-00-05."))) << suggested.toStdString();
    const QImage saved = QImage::fromData(readBytes(path), "JPEG");
    ASSERT_FALSE(saved.isNull());
    const QColor centre = saved.pixelColor(saved.width() / 2, saved.height() / 2);
    EXPECT_TRUE(near(centre, MediaFiles::colourOfSecond(5))) << centre.name().toStdString();
}

TEST_F(WindowCommands, WithoutVideoTheCurrentFrameItemIsOff)
{
    auto document = std::make_unique<TranscriptDocument>();
    // The reference has a clock as its method and no file behind it, so there is no picture to
    // export.
    document->setMedia(MediaReference::newOfflineReference(MediaReference::MethodClock, std::nullopt));
    std::unique_ptr<TranscriptWindow> window = newWindow(std::move(document));
    MenuModel& bar = MenuModel::shared();
    window->enableMenuItems(bar);
    EXPECT_FALSE(bar.requireItem(QStringLiteral("FileExportCurrentFrameAsJPEG"))->isEnabled());
}

} // namespace
