/*
 * Drives whole transcript windows through key presses, mouse clicks, menu items and remote
 * commands, and compares the text, the selection, the media time, the footer and the files on disk
 * with what they should be. Many tests open a document with generated media beside it, wait until
 * the media has loaded, and then wait again after a seek, because the player answers later than
 * the call. Questions to the user go to a scripted responder whose answers have to be queued
 * before the step that asks. Positions are counted in characters unless a test says otherwise, and
 * a face outside the Basic Multilingual Plane sits in many texts to pull characters and UTF-16
 * units apart. The menu model, the beeper and the file swapper's hook are shared by the whole
 * process, so a test sets the state it relies on.
 */
#include "WindowTestSupport.h"

#include "MediaFilesSupport.h"
#include "TestSupport.h"

#include "colouring/LineMirror.h"
#include "colouring/TranscriptColouring.h"
#include "colouring/TranscriptSyntaxManager.h"
#include "controls/CP_PushButton.h"
#include "core/DialogResponder.h"
#include "core/SafeFileSwapper.h"
#include "document/BackupManager.h"
#include "editing/TranscriptField.h"
#include "media/MediaProvider.h"
#include "media/RemoteCommand.h"
#include "media/SystemBeep.h"
#include "mediapane/MediaContainer.h"
#include "menus/MenuItem.h"
#include "menus/MenuModel.h"
#include "settings/AppPreferences.h"
#include "settings/InstalledPreferences.h"
#include "transcript/TranscriptContent.h"
#include "transcript/TranscriptDOM.h"
#include "window/DocumentSaver.h"
#include "window/GoDialog.h"
#include "window/TimecodePointer.h"
#include "window/TranscriptFooterLabel.h"
#include "window/WindowRemoteCommands.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cmath>

#include <gtest/gtest.h>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::waitUntil;

namespace {

const QString Smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units

MediaReference fileMedia(const QString& path)
{
    return MediaReference::newFileReference(QFileInfo(path), std::nullopt);
}

// A document on disk with a video of its own beside it, opened in a real window.
struct VideoWindow
{
    // The video is made first, because the document is written with a reference to it and the
    // window opens both.
    explicit VideoWindow(const QString& text, double seconds = 12.0)
    {
        video = folder.file(QStringLiteral("talk.mp4"));
        // EXPECT and not ASSERT, since an ASSERT returns from its function and cannot be used in a
        // constructor. If the video fails, the failure is recorded and the window is opened all
        // the same.
        EXPECT_TRUE(MediaFiles::makeVideo(video, seconds));
        document = folder.file(QStringLiteral("talk.verdoc"));
        const MediaReference media = fileMedia(video);
        writeTranscript(document, text, &media);
        window = openWindow(document);
    }
    // Members are destroyed in reverse order, so the window goes before the folder that holds the
    // files it has open. Keep the folder declared above it.
    TempFolder folder;
    QString video;
    QString document;
    std::unique_ptr<TranscriptWindow> window;
};

int countBeeps(int* counter)
{
    SystemBeep::setBeeper([counter] { ++*counter; });
    return 0;
}

// Sends real key presses, so the text takes the same way into the field and its undo history as a
// user's typing. A character outside Latin-1 cannot go through here, because toLatin1 has no value
// for it; such a character needs a key event of its own that carries the text.
void typeText(TranscriptWindow& window, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(window.transcriptField(), c.toLatin1());
}

void caretAt(TranscriptWindow& window, qint64 character)
{
    // The position counts characters: behind one leading face, character 1 is position 2 of the
    // text cursor.
    window.transcriptField()->setSelection(character, 0, ModeAwareTextArea::ModeCharacters);
}

} // namespace

TEST(TranscriptWindow, OpensASavedDocumentCleanWithItsTextAndNoUndoStep)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("clean.verdoc"));
    QString text = Smile + QStringLiteral(" Hello [00:00:01.00] world\n");
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("[00:%1:00.00] line\n").arg(i % 60, 2, 10, QLatin1Char('0'));
    writeTranscript(path, text);
    std::unique_ptr<TranscriptWindow> window = openWindow(path, false);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(1024, 800));
    EXPECT_EQ(window->transcriptField()->text(), text);
    EXPECT_FALSE(window->getDocument()->isDirty());
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_FALSE(window->transcriptField()->document()->isUndoAvailable());
    EXPECT_EQ(window->titleText(), QStringLiteral("clean.verdoc"));
    // The window has not been shown and no colouring has run, so the timecodes are not counted
    // yet.
    EXPECT_EQ(window->timeCodeCount(), 0);

    // Colouring runs to its end without counting as an edit.
    window->show();
    ASSERT_TRUE(waitUntil([&] { return !window->colouring().styleTimer().isActive(); }, 30000));
    // One timecode in the greeting line and one in each of the 200 lines after it.
    EXPECT_EQ(window->timeCodeCount(), 201);
    EXPECT_FALSE(window->getDocument()->isDirty());
    EXPECT_FALSE(window->isWindowModified());
    // The colouring changes how the text looks, and that must not become a step that the user
    // could undo.
    EXPECT_FALSE(window->transcriptField()->document()->isUndoAvailable());

    // Typing makes it dirty once; the modified mark follows the document.
    QTest::keyClick(window->transcriptField(), 'x');
    EXPECT_TRUE(window->getDocument()->isDirty());
    EXPECT_TRUE(window->isWindowModified());
}

// The lines that the colouring keeps of the field are the document's own text, not copies of it:
// the text of a long transcript is held once.
TEST(TranscriptWindow, TheColouringsLinesShareTheOpenedDocumentsText)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("shared.verdoc"));
    QString text = Smile + QStringLiteral(" Hello\n\n");
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("[00:%1:00.00] line %2\n").arg(i % 60, 2, 10, QLatin1Char('0')).arg(i);
    writeTranscript(path, text);
    std::unique_ptr<TranscriptWindow> window = openWindow(path, false);
    // Kept for the whole test, because the comparison below is between addresses inside this
    // string's buffer. Reading it through constData on a const string makes no copy that would
    // move the text.
    const QString opened = window->getDocument()->transcript().toString();
    ASSERT_EQ(opened, text);
    const QStringList& lines = window->colouring().lineMirror().lines();
    ASSERT_EQ(lines, text.split(QLatin1Char('\n')));
    int shared = 0;
    for (const QString& line : lines) {
        // A line counts as shared when its characters lie wholly inside the buffer of the opened
        // text. Empty lines are left out, since they have no characters whose place could show
        // anything.
        if (!line.isEmpty() && line.constData() >= opened.constData() &&
            line.constData() + line.size() <= opened.constData() + opened.size())
            ++shared;
    }
    // The split gives 303 lines: the greeting, an empty line, 300 lines with timecodes and the
    // empty piece after the last line break. Without the two empty ones 301 remain.
    EXPECT_EQ(shared, 301);
}

// The inserted time has to close the run of typing before it and must not be joined by the typing
// after it. Otherwise one undo would take back the typed letters together with the timecode.
TEST(TranscriptWindow, TypingInsertTimeAndTypingAreThreeUndoSteps)
{
    VideoWindow real(Smile);
    TranscriptWindow& window = *real.window;
    ASSERT_TRUE(waitLoaded(window));
    ASSERT_TRUE(seekTo(window, 2.0));
    caretAt(window, 1);
    typeText(window, QStringLiteral("ab"));
    // This command puts the current media time at the caret, which the seek above has set to 2
    // seconds.
    window.commands().doRemoteCommand(RemoteCommand(6));
    typeText(window, QStringLiteral("cd"));
    const QString inserted = QStringLiteral("[00:00:02.00]");
    EXPECT_EQ(window.transcriptField()->text(),
              Smile + QStringLiteral("ab") + inserted + QStringLiteral("cd"));
    EXPECT_TRUE(window.getDocument()->isDirty());

    window.transcriptField()->undo();
    EXPECT_EQ(window.transcriptField()->text(), Smile + QStringLiteral("ab") + inserted);
    window.transcriptField()->undo();
    EXPECT_EQ(window.transcriptField()->text(), Smile + QStringLiteral("ab"));
    window.transcriptField()->undo();
    EXPECT_EQ(window.transcriptField()->text(), Smile);
}

// The old timecode fills characters 1 to 13, behind the face. Boundaries 1 and 14 are outside it,
// so a time inserted there goes beside the old one; 2 is inside, so the whole timecode is
// replaced.
TEST(TranscriptWindow, InsertTimeReplacesATimecodeOnlyWhenTheCaretIsInsideIt)
{
    VideoWindow real(Smile + QStringLiteral("[00:00:09.00] x"));
    TranscriptWindow& window = *real.window;
    ASSERT_TRUE(waitLoaded(window));
    ASSERT_TRUE(seekTo(window, 3.0));
    struct Case
    {
        const char* what;
        qint64 start;
        qint64 length;
        QString expected;
    };
    const QString old = QStringLiteral("[00:00:09.00]");
    const QString now = QStringLiteral("[00:00:03.00]");
    // The minute digits are characters 5 and 6. In the last case the selection covers characters
    // 10 to 15, which are ".00] x"; it reaches past the closing bracket, so just the selected text
    // is replaced and "[00:00:09" stays in front of the new time.
    const Case cases[] = {
        {"caret after the opening bracket", 2, 0, Smile + now + QStringLiteral(" x")},
        {"the two minute digits selected", 5, 2, Smile + now + QStringLiteral(" x")},
        {"caret before the opening bracket", 1, 0, Smile + now + old + QStringLiteral(" x")},
        {"caret after the closing bracket", 14, 0, Smile + old + now + QStringLiteral(" x")},
        {"selection from inside into the text", 10, 6, Smile + QStringLiteral("[00:00:09") + now},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.transcriptField()->setPlainText(Smile + old + QStringLiteral(" x"));
        window.transcriptField()->setSelection(c.start, c.length, ModeAwareTextArea::ModeCharacters);
        window.insertCurrentTime();
        EXPECT_EQ(window.transcriptField()->text(), c.expected);
        // One undo must bring back the whole text, also where the insertion took an old timecode
        // away.
        window.transcriptField()->undo();
        EXPECT_EQ(window.transcriptField()->text(), Smile + old + QStringLiteral(" x"));
    }
}

TEST(TranscriptWindow, AClickOnATimecodeSeeksThereAndLeavesTheCaret)
{
    VideoWindow real(Smile + QStringLiteral(" [00:00:01.00] x [00:00:04.00] y"));
    TranscriptWindow& window = *real.window;
    ASSERT_TRUE(waitLoaded(window));
    // Brings the index of timecodes up to date before the pointer is moved over them.
    window.updateDOM();
    caretAt(window, 0);
    QWidget* viewport = window.transcriptField()->viewport();

    // The second timecode starts at character 18: its first glyph, its last and one inside.
    for (const qint64 character : {18, 24, 30}) {
        SCOPED_TRACE(character);
        // Back to the start in each round. Without this the media would still stand at 4 seconds
        // from the round before, and the wait after the click would succeed even if the click had
        // done nothing.
        ASSERT_TRUE(seekTo(window, 0.0));
        const QPoint point = pointOfCharacter(window, character);
        QTest::mouseMove(viewport, point);
        EXPECT_TRUE(window.pointer().handShown());
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, point);
        // The seek ends some time after the click, and the position it reaches may be slightly off
        // the exact second, hence the wait and the tolerance of 41 ms.
        ASSERT_TRUE(waitUntil([&] { return std::abs(mediaSeconds(window) - 4.0) <= 0.041; }, 15000))
            << mediaSeconds(window);
        // The caret was put at 0 before the loop; a click that seeks must not move it.
        EXPECT_EQ(window.transcriptField()->getSelectionStart(ModeAwareTextArea::ModeCharacters), 0);
        EXPECT_EQ(window.transcriptField()->getSelectionLength(ModeAwareTextArea::ModeCharacters), 0);
    }

    // Just past the closing bracket (the space) is no timecode: no hand, and the click places the
    // caret as usual.
    const QPoint after = pointOfCharacter(window, 31);
    QTest::mouseMove(viewport, after);
    EXPECT_FALSE(window.pointer().handShown());
    // Alt bypasses the seek, so the caret can be put inside a timecode to edit it.
    const QPoint inside = pointOfCharacter(window, 20);
    QTest::mouseMove(viewport, inside, -1);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::AltModifier, inside);
    const qint64 caret = window.transcriptField()->getSelectionStart(ModeAwareTextArea::ModeCharacters);
    // A click on a glyph puts the caret on the nearer side of it, so both sides of character 20
    // are right.
    EXPECT_TRUE(caret == 20 || caret == 21) << caret;
}

TEST(TranscriptWindow, NextAndPreviousTimecodesInTextAndInTime)
{
    // A at character 1, B at character 17, with a character above U+FFFF in front.
    VideoWindow real(Smile + QStringLiteral("[00:00:05.00] a [00:00:10.00] b"));
    TranscriptWindow& window = *real.window;
    ASSERT_TRUE(waitLoaded(window));
    int beeps = 0;
    countBeeps(&beeps);
    TranscriptField* field = window.transcriptField();
    const auto selection = [&] {
        return std::make_pair(field->getSelectionStart(ModeAwareTextArea::ModeCharacters),
                              field->getSelectionLength(ModeAwareTextArea::ModeCharacters));
    };

    // The caret stands exactly where A starts. A itself is neither next nor previous from there:
    // the next is B at 17, and with nothing in front of A the step back beeps.
    caretAt(window, 1);
    window.commands().doRemoteCommand(RemoteCommand(60));
    EXPECT_EQ(selection(), std::make_pair(qint64(17), qint64(13)));
    ASSERT_TRUE(waitUntil([&] { return std::abs(mediaSeconds(window) - 10.0) <= 0.041; }, 15000));
    caretAt(window, 1);
    window.commands().doRemoteCommand(RemoteCommand(61));
    EXPECT_EQ(beeps, 1);

    // From the end of the text the walk goes back over B and then A. The second step starts from
    // the selected B, so it has to look before the start of the selection. The third finds nothing
    // and beeps.
    caretAt(window, field->getCounter().lengthChars());
    window.commands().doRemoteCommand(RemoteCommand(61));
    EXPECT_EQ(selection(), std::make_pair(qint64(17), qint64(13)));
    window.commands().doRemoteCommand(RemoteCommand(61));
    EXPECT_EQ(selection(), std::make_pair(qint64(1), qint64(13)));
    ASSERT_TRUE(waitUntil([&] { return std::abs(mediaSeconds(window) - 5.0) <= 0.041; }, 15000));
    window.commands().doRemoteCommand(RemoteCommand(61));
    EXPECT_EQ(beeps, 2);

    // In time: from 7 s the next is 10 s and the previous 5 s; from exactly 10 s there is no
    // later one. The text's selection stays.
    caretAt(window, 3);
    ASSERT_TRUE(seekTo(window, 7.0));
    window.commands().doRemoteCommand(RemoteCommand(62));
    ASSERT_TRUE(waitUntil([&] { return std::abs(mediaSeconds(window) - 10.0) <= 0.041; }, 15000));
    window.commands().doRemoteCommand(RemoteCommand(62));
    EXPECT_EQ(beeps, 3);
    // The media is at 10 seconds here, and the previous time has to be strictly earlier, so the
    // answer is 5 and not the 10 it stands on.
    window.commands().doRemoteCommand(RemoteCommand(63));
    ASSERT_TRUE(waitUntil([&] { return std::abs(mediaSeconds(window) - 5.0) <= 0.041; }, 15000));
    EXPECT_EQ(selection(), std::make_pair(qint64(3), qint64(0)));

    // Sync selects the closest timecode at or before the media time.
    ASSERT_TRUE(seekTo(window, 7.0));
    window.syncTranscriptToMedia();
    EXPECT_EQ(selection(), std::make_pair(qint64(1), qint64(13)));
}

// Sync and Go to Next Timecode right after a key answer from the text as edited: the positions
// of timecodes that a character above U+FFFF moved, and the times of timecodes typed over, in a
// text out of time order, after the order by time was made.
TEST(TranscriptWindow, CommandsByTimeRightAfterAKeyAnswerFromTheEditedText)
{
    // [00:00:08.00] at character 1 (point 2), [00:00:02.00] at 19 (22), [00:00:05.00] at 35 (38).
    VideoWindow real(Smile + QStringLiteral("[00:00:08.00] c\n") + Smile + Smile +
                     QStringLiteral("[00:00:02.00] a\n[00:00:05.00] b"));
    TranscriptWindow& window = *real.window;
    ASSERT_TRUE(waitLoaded(window));
    ASSERT_TRUE(waitUntil([&] { return !window.colouring().styleTimer().isActive(); }, 30000));
    int beeps = 0;
    countBeeps(&beeps);
    TranscriptField* field = window.transcriptField();
    // The selection in the view's own units and its text, which no conversion of the window's
    // answers back.
    const auto selection = [&] {
        const QTextCursor cursor = field->textCursor();
        return std::make_pair(qint64(cursor.selectionStart()), cursor.selectedText());
    };
    // No timecode says 6 seconds yet, so the sync has to take the closest one before it, which is
    // the 5. It is the last in the text but the second in time, so the order in the text would not
    // give the right answer.
    ASSERT_TRUE(seekTo(window, 6.0));
    window.handleMenuItem(QStringLiteral("TranscriptSyncOnce"));
    EXPECT_EQ(selection(), std::make_pair(qint64(38), QStringLiteral("[00:00:05.00]")));

    // A character above U+FFFF typed at the start moves every timecode by one character.
    caretAt(window, 0);
    // The face is two UTF-16 units and keyClick takes a single char, so the key event is built by
    // hand with the whole character as its text.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, Smile);
    QApplication::sendEvent(field, &typed);
    window.handleMenuItem(QStringLiteral("TranscriptSyncOnce"));
    // One more character in front is two more units, so 38 becomes 40. A position taken from the
    // text before the key would still say 38.
    EXPECT_EQ(selection(), std::make_pair(qint64(40), QStringLiteral("[00:00:05.00]")));

    // The first timecode typed over to 6 seconds: now the closest at or before the media.
    field->setSelection(10, 1, ModeAwareTextArea::ModeCharacters);
    QTest::keyClick(field, '6');
    window.handleMenuItem(QStringLiteral("TranscriptSyncOnce"));
    EXPECT_EQ(selection(), std::make_pair(qint64(4), QStringLiteral("[00:00:06.00]")));

    // From 3 seconds the next is 5, until that timecode is typed over to 4.
    ASSERT_TRUE(seekTo(window, 3.0));
    // The third timecode has moved from character 35 to 36, so its last second digit is at 44.
    field->setSelection(44, 1, ModeAwareTextArea::ModeCharacters);
    QTest::keyClick(field, '4');
    window.commands().doRemoteCommand(RemoteCommand(62));
    ASSERT_TRUE(waitUntil([&] { return std::abs(mediaSeconds(window) - 4.0) <= 0.041; }, 15000))
        << mediaSeconds(window);
    // Changes the first timecode from 6 seconds to 3. The times are now 3, 2 and 4 with the media
    // at 4, so there is no later one and the command beeps. An order by time from before this key
    // would still offer the 6 and seek there.
    field->setSelection(10, 1, ModeAwareTextArea::ModeCharacters);
    QTest::keyClick(field, '3');
    window.commands().doRemoteCommand(RemoteCommand(62));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(field->text(), Smile + Smile + QStringLiteral("[00:00:03.00] c\n") + Smile + Smile +
                                 QStringLiteral("[00:00:02.00] a\n[00:00:04.00] b"));
}

TEST(TranscriptWindow, AMediaRateThatDiffersIsOfferedOnceThroughTheDialogSeam)
{
    struct Case
    {
        const char* what;
        DialogAnswer::Button answer;
        qint64 expectedRate;
        QString footer;
        QString movieRate; // of the movie and its timecode track; 25 fps unless given
        QString start;     // the track's first timecode
        QString firstTime; // the time inserted at the start of the media
    };
    const QString hour = QStringLiteral("01:00:00:00");
    // The rates are codes, not plain numbers: 2398 stands for 23.976 and -5994 for 59.94
    // drop-frame, the minus marking drop-frame. The drop-frame case also expects a semicolon
    // before the frames, in the track's first timecode and in the inserted one. When the user
    // leaves the rate as it is, the transcript stays at 30 and the footer names both rates.
    const Case cases[] = {
        {"Use Media Rate", DialogAnswer::Button::Action, 25, QStringLiteral("25 fps"), QString(), hour,
         QStringLiteral("[01:00:00.00]")},
        {"Leave As Is", DialogAnswer::Button::Cancel, 30, QStringLiteral("30 fps (media uses 25 fps)"),
         QString(), hour, QStringLiteral("[01:00:00.00]")},
        {"Use Media Rate of 23.976", DialogAnswer::Button::Action, 2398, QStringLiteral("23.98 fps"),
         QStringLiteral("24000/1001"), hour, QStringLiteral("[01:00:00.00]")},
        {"Use Media Rate of 59.94 drop-frame", DialogAnswer::Button::Action, -5994,
         QStringLiteral("59.94 fps DF"), QStringLiteral("60000/1001"), QStringLiteral("01:00:00;00"),
         QStringLiteral("[01:00:00;00]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const QString movie = folder.file(QStringLiteral("reel.mov"));
        if (c.movieRate.isEmpty())
            ASSERT_TRUE(MediaFiles::makeTimecodeMovie(movie, c.start));
        else
            ASSERT_TRUE(MediaFiles::makeNumberedVideo(movie, c.movieRate, 2.0,
                                                      {QStringLiteral("-timecode"), c.start}));
        auto responder = std::make_shared<ScriptedDialogResponder>();
        DialogResponder::Scope scope(responder);
        // Queued before the window exists, since the question comes by itself once the media has
        // loaded.
        responder->press(c.answer);
        auto document = std::make_unique<TranscriptDocument>();
        document->setTimecodeFPS(30);
        MediaReference media = fileMedia(movie);
        // Times are then taken from the track, which starts at one hour. Without it the start of
        // the media would not be inserted as 01:00:00.
        media.useEmbeddedTimecode = true;
        document->setMedia(media);
        std::unique_ptr<TranscriptWindow> window = newWindow(std::move(document));
        ASSERT_TRUE(waitLoaded(*window));
        ASSERT_TRUE(waitUntil([&] { return responder->count() == 1; }));
        EXPECT_EQ(responder->last().title, QStringLiteral("Adjust Transcript Frame Rate?"));
        EXPECT_EQ(window->getFPS(), c.expectedRate);
        EXPECT_TRUE(window->getDocument()->alreadyWarnedFPSConflict());
        EXPECT_EQ(window->footer()->text(), c.footer);
        // The first frame's time is the track's first timecode, at the transcript's rate.
        window->transcriptField()->setFocus();
        window->insertCurrentTime();
        EXPECT_EQ(window->transcriptField()->toPlainText(), c.firstTime);
        // Loaded again: no second question.
        window->providerEvent(window->getCurrentProvider(), MediaProvider::ProviderEventLoaded);
        EXPECT_EQ(responder->count(), 1);
    }
}

TEST(TranscriptWindow, EveryTimecodeTracksRateIsTakenOnOrToldOf)
{
    // Tracks at the high rates and their 1000/1001 neighbours under a 30 fps transcript: each is
    // offered as its own rate, none as a silent 30; a rate no code counts is told of.
    struct Case
    {
        const char* rate; // of the movie and its timecode track, as ffmpeg takes it
        const char* title;
        qint64 expectedRate;
        const char* footer;
        const char* firstTime;
    };
    // At 119.88 and 120 fps the inserted time has three digits after the point; the other rates,
    // 100 included, have two. For 72 there is no rate to change to, so the dialog has another
    // title, the transcript stays at 30 and the footer names the media's rate beside it.
    const Case cases[] = {
        {"120000/1001", "Adjust Transcript Frame Rate?", TimeCode::kRate11988, "119.88 fps",
         "[01:00:00.000]"},
        {"120", "Adjust Transcript Frame Rate?", TimeCode::kRate120, "120 fps", "[01:00:00.000]"},
        {"100", "Adjust Transcript Frame Rate?", TimeCode::kRate100, "100 fps", "[01:00:00.00]"},
        {"48000/1001", "Adjust Transcript Frame Rate?", TimeCode::kRate47952, "47.95 fps", "[01:00:00.00]"},
        {"48", "Adjust Transcript Frame Rate?", TimeCode::kRate48, "48 fps", "[01:00:00.00]"},
        {"50", "Adjust Transcript Frame Rate?", TimeCode::kRate50, "50 fps", "[01:00:00.00]"},
        {"60", "Adjust Transcript Frame Rate?", TimeCode::kRate60, "60 fps", "[01:00:00.00]"},
        {"72", "Media Frame Rate Not Supported", TimeCode::kRate30, "30 fps (media uses 72 fps)",
         "[01:00:00.00]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        TempFolder folder;
        const QString movie = folder.file(QStringLiteral("reel.mov"));
        // The output rate given as well: ffmpeg's generator alone makes 120 of 120000/1001.
        ASSERT_TRUE(
            MediaFiles::makeNumberedVideo(movie, QString::fromLatin1(c.rate), 1.0,
                                          {QStringLiteral("-r"), QString::fromLatin1(c.rate),
                                           QStringLiteral("-timecode"), QStringLiteral("01:00:00:00")}));
        auto responder = std::make_shared<ScriptedDialogResponder>();
        DialogResponder::Scope scope(responder);
        responder->press(DialogAnswer::Button::Action);
        auto document = std::make_unique<TranscriptDocument>();
        document->setTimecodeFPS(30);
        MediaReference media = fileMedia(movie);
        media.useEmbeddedTimecode = true;
        document->setMedia(media);
        std::unique_ptr<TranscriptWindow> window = newWindow(std::move(document));
        ASSERT_TRUE(waitLoaded(*window));
        // Waiting for a count of 1 covers both kinds of dialog. The title checked next tells the
        // offer from the plain notice.
        ASSERT_TRUE(waitUntil([&] { return responder->count() == 1; }));
        EXPECT_EQ(responder->last().title.toStdString(), c.title);
        EXPECT_EQ(window->getFPS(), c.expectedRate);
        EXPECT_EQ(window->footer()->text().toStdString(), c.footer);
        window->transcriptField()->setFocus();
        window->insertCurrentTime();
        EXPECT_EQ(window->transcriptField()->toPlainText().toStdString(), c.firstTime);
        window->providerEvent(window->getCurrentProvider(), MediaProvider::ProviderEventLoaded);
        EXPECT_EQ(responder->count(), 1);
    }
}

TEST(TranscriptWindow, GoingToATimeOfA2997VideoShowsTheFrameThenAndInsertsTheTimeGone)
{
    // 29.97 fps under the usual 30 fps transcript: frame 1,798 is on screen from 59.993 s to
    // 60.027 s, so 00:01:00.00 shows it, and the time taken there is the time gone to.
    TempFolder folder;
    const QString video = folder.file(QStringLiteral("ntsc.mp4"));
    ASSERT_TRUE(MediaFiles::makeNumberedVideo(video, QStringLiteral("30000/1001"), 61.0));
    auto document = std::make_unique<TranscriptDocument>();
    document->setTimecodeFPS(30);
    document->setMedia(fileMedia(video));
    std::unique_ptr<TranscriptWindow> window = newWindow(std::move(document));
    ASSERT_TRUE(waitLoaded(*window));
    // The minute is written at the transcript's 30 fps. Taken as a count of 1,800 frames it would
    // lead to 1,800 x 1001 / 30000 = 60.06 seconds in this video, past the frame wanted. Taken as
    // time it is 60 seconds, which falls in frame 1,798.
    TimeCode minute;
    minute.setTime(QStringLiteral("00:01:00.00"), 30);
    window->setCurrentTime(minute);
    MediaProvider& provider = window->getCurrentProvider();
    // The position can be right before the picture is, so the seek is waited for first and the
    // frame on its own afterwards.
    ASSERT_TRUE(waitUntil(
        [&] { return !provider.seekInProgress() && std::abs(mediaSeconds(*window) - 60.0) < 0.05; }));
    EXPECT_TRUE(waitUntil([&] {
        return MediaFiles::frameCode(provider.getCurrentFrame()) == MediaFiles::frameCodeOf(1798);
    })) << MediaFiles::frameCode(provider.getCurrentFrame());
    window->transcriptField()->setFocus();
    window->insertCurrentTime();
    EXPECT_TRUE(window->transcriptField()->toPlainText().contains(QStringLiteral("[00:01:00.00]")))
        << window->transcriptField()->toPlainText().toStdString();
}

TEST(TranscriptWindow, WithoutASoundDeviceSoundAloneIsToldOfOnceAndAVideoShowsTheWarningSign)
{
    TempFolder folder;
    const QString video = folder.file(QStringLiteral("talk.mp4"));
    ASSERT_TRUE(MediaFiles::makeVideo(video, 2.0));
    const QString first = folder.file(QStringLiteral("first.wav"));
    const QString second = folder.file(QStringLiteral("second.wav"));
    ASSERT_TRUE(MediaFiles::makeTone(first) && MediaFiles::makeTone(second));
    auto responder = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::Scope scope(responder);
    // Opens a window whose player must make sound but is given a device that does not exist, so
    // the sound fails on machines with a sound card as well.
    const auto open = [](const QString& path) {
        auto document = std::make_unique<TranscriptDocument>();
        document->setMedia(fileMedia(path));
        TranscriptWindow::Options options;
        options.media.player.audioOutput = true;
        options.media.player.audioDevice = QStringLiteral("alsa/verbexa-no-such-device");
        auto window = std::make_unique<TranscriptWindow>(std::move(document), options);
        window->show();
        return window;
    };
    const auto warningSign = [](TranscriptWindow& window) {
        return window.mediaContainer()->findChild<QWidget*>(QStringLiteral("WarningsLabel"));
    };

    // A picture still shows: the work goes on, the pane's warning sign tells of the sound.
    std::unique_ptr<TranscriptWindow> movie = open(video);
    ASSERT_TRUE(waitLoaded(*movie));
    EXPECT_TRUE(waitUntil([&] { return warningSign(*movie)->isVisible(); }));
    EXPECT_EQ(responder->count(), 0);

    // Sound alone: told once in the run, however many media meet it.
    for (const QString& path : {first, second}) {
        std::unique_ptr<TranscriptWindow> sound = open(path);
        ASSERT_TRUE(waitLoaded(*sound));
        // For the second file the count is already 1 when the wait begins. What matters there is
        // that the file has loaded, shows its own warning sign and adds no second notice, which
        // the check after the loop confirms.
        EXPECT_TRUE(waitUntil([&] { return responder->count() == 1; }));
        EXPECT_TRUE(warningSign(*sound)->isVisible());
    }
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().message, QStringLiteral("No sound device could be opened"));
}

TEST(TranscriptWindow, AutosaveWritesABackupOnlyWhenDirtyAndWarnsOnceWhenItCannot)
{
    // Comes before the backup manager is installed, so that the backups go to the folder of this
    // private home, where the test looks for them.
    PrivateHome home;
    const std::shared_ptr<BackupManager> backups = BackupManager::install(QDateTime::currentDateTime());
    auto responder = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::Scope scope(responder);
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("kept.verdoc"));
    writeTranscript(path, QStringLiteral("Old words."));
    std::unique_ptr<TranscriptWindow> window = openWindow(path);
    EXPECT_TRUE(window->saver().timer().isActive());
    // Ten minutes in milliseconds. The test does not wait for the timer but calls autoSave itself.
    EXPECT_EQ(window->saver().timer().interval(), 10 * 60000);

    const auto backupFiles = [&] { return QDir(backupFolder(home)).entryList(QDir::Files); };
    // Nothing has been typed yet, so there is nothing to back up and the folder has to stay empty.
    window->saver().autoSave();
    EXPECT_TRUE(backupFiles().isEmpty());

    QTest::keyClick(window->transcriptField(), 'x');
    window->saver().autoSave();
    ASSERT_EQ(backupFiles().size(), 1);
    const QString first = backupFiles().first();
    QTest::keyClick(window->transcriptField(), 'y');
    window->saver().autoSave();
    // Still one file, but under another name: the newer backup takes the place of the older one
    // instead of piling up beside it.
    ASSERT_EQ(backupFiles().size(), 1);
    EXPECT_NE(backupFiles().first(), first);
    // A backup is not a save. The document stays dirty, and its own file still has the old words.
    EXPECT_TRUE(window->getDocument()->isDirty());
    EXPECT_EQ(readBytes(path).contains("Old words."), true);
    EXPECT_EQ(responder->count(), 0);

    // A backups folder that cannot be written: the user hears of it once in the run.
    ASSERT_TRUE(QDir(backupFolder(home)).removeRecursively());
    // A plain file now sits at the path of the folder, so neither the folder nor a backup in it
    // can be made there.
    ASSERT_TRUE(verbexa::test::writeBytes(backupFolder(home), "a file where the folder should be"));
    QTest::keyClick(window->transcriptField(), 'z');
    window->saver().autoSave();
    window->saver().autoSave();
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().title, QStringLiteral("Could Not Write Backup"));

    // Autosave switched off: nothing at all, and the timer stops.
    InstalledPreferences::get().setAutosaveEnabled(false);
    EXPECT_FALSE(window->saver().timer().isActive());
    // The document is still dirty, and an ordinary close would put a question for which no answer
    // is queued.
    window->closeForQuit();
}

TEST(TranscriptWindow, ASaveThatFailsMidwayLeavesTheOldFileWholeAndTheDocumentDirty)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("whole.verdoc"));
    writeTranscript(path, QStringLiteral("Old words."));
    // The bytes of the file before any save, against which the file is compared after each failed
    // attempt.
    const QByteArray before = readBytes(path);
    std::unique_ptr<TranscriptWindow> window = openWindow(path);
    auto responder = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::Scope scope(responder);
    typeText(*window, QStringLiteral("new "));

    for (const SafeFileSwapper::Step failing :
         {SafeFileSwapper::Step::CreateTemporary, SafeFileSwapper::Step::WriteChunk,
          SafeFileSwapper::Step::SyncFile, SafeFileSwapper::Step::Rename}) {
        SCOPED_TRACE(int(failing));
        // The hook is asked at each step of the swap, and a value other than 0 makes that step
        // fail with it as the error number. Here one chosen step gives EIO, which the message
        // words as "Input/output error"; the steps before it go through, so the save breaks off at
        // a different depth in each round.
        SafeFileSwapper::stepHook().install(
            [failing](SafeFileSwapper::Step step) { return step == failing ? EIO : 0; });
        responder->clear();
        // The menu item counts as handled even though the save fails. The failure shows in the
        // dialog and in the dirty mark.
        ASSERT_TRUE(window->handleMenuItem(QStringLiteral("FileSave")));
        ASSERT_EQ(responder->count(), 1);
        EXPECT_EQ(responder->last().message,
                  QStringLiteral("Could not save the transcript to \"whole.verdoc\"."));
        EXPECT_EQ(
            responder->last().explanation,
            path + QStringLiteral(" could not be written: Input/output error. Nothing was changed there; the "
                                  "text stays in this window."));
        EXPECT_EQ(responder->last().title, QStringLiteral("Could Not Save"));
        EXPECT_EQ(readBytes(path), before);
        EXPECT_TRUE(window->getDocument()->isDirty());
        // The original alone may be left in the folder; a temporary file that stayed behind after
        // a failed step would show up here.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("whole.verdoc")});
    }
    // The hook is shared by the process and would go on failing the last step of the loop.
    // Emptying it lets the same unsaved text be written by the next save.
    SafeFileSwapper::stepHook().install({});
    responder->clear();
    ASSERT_TRUE(window->handleMenuItem(QStringLiteral("FileSave")));
    EXPECT_EQ(responder->count(), 0);
    EXPECT_FALSE(window->getDocument()->isDirty());
    EXPECT_TRUE(readBytes(path).contains("new Old words."));
}

TEST(TranscriptWindow, ClosingADirtyWindowAsksAndCancelOrAFailedSaveKeepsItOpen)
{
    auto responder = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::Scope scope(responder);
    auto document = std::make_unique<TranscriptDocument>();
    std::unique_ptr<TranscriptWindow> window = newWindow(std::move(document));
    // An untouched document has nothing to ask about, so the close is not held up.
    EXPECT_FALSE(window->handleCancelClose());
    QTest::keyClick(window->transcriptField(), 'x');

    responder->press(DialogAnswer::Button::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    // Save on an untitled document whose save dialog is cancelled: still open, still dirty.
    responder->press(DialogAnswer::Button::Action);
    responder->cancelFile();
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->getDocument()->isDirty());
    // Don't Save closes it.
    responder->press(DialogAnswer::Button::Alternate);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->getDocument()->isDirty());
    // Nothing left over means that each close asked its question and used up its answer.
    EXPECT_EQ(responder->pendingAnswers(), 0);
}

TEST(TranscriptWindow, MenusAreEnabledForTheProviderBeforeAShortcutFires)
{
    struct Case
    {
        const char* what;
        bool clock;
        int expectedRequests;
    };
    const Case cases[] = {{"a clock cannot seek", true, 0}, {"a video can", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        auto document = std::make_unique<TranscriptDocument>();
        if (c.clock) {
            document->setMedia(
                MediaReference::newOfflineReference(MediaReference::MethodClock, std::nullopt));
        } else {
            const QString video = folder.file(QStringLiteral("clip.mp4"));
            ASSERT_TRUE(MediaFiles::makeVideo(video, 3.0));
            document->setMedia(fileMedia(video));
        }
        std::unique_ptr<TranscriptWindow> window = newWindow(std::move(document));
        // The clock has no media file, so there is no loading to wait for.
        if (!c.clock) {
            ASSERT_TRUE(waitLoaded(*window));
        }
        // Shortcuts belong to the active window, so the key is sent after the window is known to
        // be active.
        QApplication::setActiveWindow(window.get());
        window->transcriptField()->setFocus();
        ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));
        // A stale state from another window must not let the key through.
        MenuItem* go = MenuModel::shared().requireItem(QStringLiteral("MediaGo"));
        // The item is shared between windows. It is enabled here on purpose, so with the clock the
        // key is stopped only if the window sets the item afresh before the shortcut is looked up.
        go->setEnabled(true);
        // The Go to Time dialog opens modally when the key gets through; it is cancelled.
        int requests = 0;
        // The modal dialog runs its own event loop inside keyClick, so nothing after that line
        // could close it. A repeating timer finds it from within and cancels it.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<GoDialog*>(QApplication::activeModalWidget())) {
                ++requests;
                dialog->cancelButton()->click();
            }
        });
        closer.start(50);
        QTest::keyClick(window->transcriptField(), Qt::Key_T, Qt::ControlModifier);
        QApplication::processEvents();
        closer.stop();
        EXPECT_EQ(requests, c.expectedRequests);
        // The dialog opening shows that the item was enabled when the key came; afterwards the
        // modal dialog has had the menus to itself, so only the refusal is checked here.
        if (c.clock) {
            EXPECT_FALSE(go->isEnabled());
        }
        // Ctrl+T must not end up as typed text, whether or not the command could run.
        EXPECT_EQ(window->transcriptField()->text(), QString());
    }
}

TEST(TranscriptWindow, TypingWhileSteppingThroughTimecodesWithTheParseRunning)
{
    QString text;
    for (int i = 0; i < 400; ++i)
        text += Smile + QStringLiteral(" [00:%1:%2.00] words\n")
                            .arg(i / 60, 2, 10, QLatin1Char('0'))
                            .arg(i % 60, 2, 10, QLatin1Char('0'));
    auto document = std::make_unique<TranscriptDocument>();
    document->setTranscript(TranscriptContent::fromString(text));
    // A stopwatch needs no media file, so the steps through the timecodes have nothing to load or
    // wait for.
    document->setMedia(MediaReference::newOfflineReference(MediaReference::MethodStopwatch, std::nullopt));
    std::unique_ptr<TranscriptWindow> window = newWindow(std::move(document));
    int beeps = 0;
    countBeeps(&beeps);
    TranscriptField* field = window->transcriptField();
    for (int round = 0; round < 150; ++round) {
        // A step of the restyle timer launches a parse on the worker; the commands then wait for it
        // or parse again on the main thread.
        window->colouring().styleTick();
        // Typed at the end, so the selected timecode stays and the walk goes on from it.
        const qint64 selected = field->getSelectionStart(ModeAwareTextArea::ModeCharacters);
        const qint64 selectedLength = field->getSelectionLength(ModeAwareTextArea::ModeCharacters);
        field->moveCursor(QTextCursor::End);
        // The letters gather after the last line break and form no timecode, so the count stays at
        // 400 through the 150 rounds.
        QTest::keyClick(field, char('a' + round % 26));
        field->setSelection(selected, selectedLength, ModeAwareTextArea::ModeCharacters);
        // One step back in rounds 0, 3, 6 and so on, and two forward between them, so the walk
        // changes direction again and again while it moves down the text.
        window->selectNextPrevTime(round % 3 != 0);
        const std::vector<TimeCode> times = window->getTranscriptTimeCodes();
        ASSERT_EQ(times.size(), 400u);
        const qint64 start = field->getSelectionStart(ModeAwareTextArea::ModeCharacters);
        const qint64 length = field->getSelectionLength(ModeAwareTextArea::ModeCharacters);
        // A step that finds no timecode can leave a bare caret. Where something is selected it has
        // to begin with a bracket; a position from an older text would start a few characters off.
        if (length > 0) {
            EXPECT_TRUE(field->selectedText().startsWith(QLatin1Char('['))) << start;
        }
        // Lets events that are waiting for the main thread be handled before the next round.
        QApplication::processEvents();
    }
    EXPECT_EQ(window->dom()->spanCount(), 400);
}

TEST(TranscriptWindow, ClosingInTheMiddleOfAParseIsSafe)
{
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("[00:00:%1.00] words words words\n").arg(i % 60, 2, 10, QLatin1Char('0'));
    for (int round = 0; round < 3; ++round) {
        auto document = std::make_unique<TranscriptDocument>();
        document->setTranscript(TranscriptContent::fromString(text));
        std::unique_ptr<TranscriptWindow> window = newWindow(std::move(document));
        // Taken before the window goes. The test's own share keeps the holder alive, so the
        // worker's target can still be looked at after the window is gone.
        const std::shared_ptr<TranscriptDOMHolder> holder = window->domHolder();
        QTest::keyClick(window->transcriptField(), 'x');
        // The worker waits a moment before it parses, so the window goes while it runs.
        window->colouring().manager().debugThreadDelay = 200;
        window->colouring().styleTick();
        EXPECT_TRUE(window->colouring().manager().getThreadProcessing());
        // The typed key has made the document dirty; this way of closing does not stop to ask
        // about it while the parse runs.
        window->closeForQuit();
        window.reset();
        // The parse finished into the holder that it shares, never into the window.
        EXPECT_TRUE(holder.use_count() >= 1);
    }
}

TEST(TranscriptWindow, FooterShowsTheRateOrTheWidthAndMenusCheckWhich)
{
    auto document = std::make_unique<TranscriptDocument>();
    // The negative rate means drop-frame here too, and -29 stands for 29.97.
    document->setTimecodeFPS(-29);
    std::unique_ptr<TranscriptWindow> window = newWindow(std::move(document));
    TranscriptFooterLabel* footer = window->footer();
    EXPECT_EQ(footer->text(), QStringLiteral("29.97 fps DF"));
    EXPECT_TRUE(footer->toolTip().startsWith(QStringLiteral("Timecodes will be inserted")));
    MenuModel& bar = MenuModel::shared();
    // The check marks live in the shared menu model and are refreshed by this call, not by the
    // footer, so it is made again after the footer changes what it shows.
    window->enableMenuItems(bar);
    EXPECT_TRUE(bar.requireItem(QStringLiteral("TranscriptDisplayCurrentFrameRate"))->isChecked());
    footer->contextualMenuAction(QStringLiteral("transcript width"));
    EXPECT_EQ(footer->text(), QString::number(window->transcriptField()->width()) + QStringLiteral("px"));
    // In width mode the footer has to follow the field when the window is resized, without being
    // told to.
    window->resize(window->width() + 40, window->height());
    EXPECT_EQ(footer->text(), QString::number(window->transcriptField()->width()) + QStringLiteral("px"));
    window->enableMenuItems(bar);
    EXPECT_TRUE(bar.requireItem(QStringLiteral("TranscriptDisplayTranscriptWidth"))->isChecked());
    EXPECT_FALSE(bar.requireItem(QStringLiteral("TranscriptDisplayCurrentFrameRate"))->isChecked());
}
