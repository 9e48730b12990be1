/*
 * Checks what a transcript window does around saving and what it derives from its document: title,
 * dirty state, media pane, footer and geometry. The save tests write a real file to a temporary
 * folder, open it, change the text and call the saver, then compare the bytes on disk and the
 * dirty flag. Questions to the user go to a scripted responder, which needs its answers queued
 * before the save that asks. The other tests build windows over documents in memory or look at a
 * single widget.
 */
#include "WindowTestSupport.h"

#include "TestSupport.h"

#include "core/DialogResponder.h"
#include "editing/TranscriptField.h"
#include "mediapane/MediaContainer.h"
#include "transcript/TranscriptContent.h"
#include "window/DocumentSaver.h"
#include "window/TranscriptFooterLabel.h"
#include "window/TranscriptSettingsButton.h"
#include "window/WindowServices.h"

#include <QPointer>

#include <gtest/gtest.h>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;

namespace {

// The rate is set before the text is loaded and the window built, so both start out with it.
std::unique_ptr<TranscriptWindow> windowWithText(const QString& text, qint64 rate = 30)
{
    auto document = std::make_unique<TranscriptDocument>();
    document->setTimecodeFPS(rate);
    document->setTranscript(TranscriptContent::fromString(text));
    return newWindow(std::move(document), false);
}

} // namespace

// Only the installed check calls the file locked. The bytes on disk therefore stay the same
// because the saver holds back, not because the system refuses the write. The check goes in before
// the window opens, as the title already has to show the lock.
TEST(TranscriptSaving, ALockedFileIsNotSavedInPlaceAndSaveAsIsOffered)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("locked.verdoc"));
    writeTranscript(path, QStringLiteral("Old."));
    const QByteArray before = readBytes(path);
    WindowServices::lockedCheck.install([path](const QString& file) { return file == path; });
    std::unique_ptr<TranscriptWindow> window = openWindow(path, false);
    EXPECT_EQ(window->titleText(), QStringLiteral("locked.verdoc [Locked]"));
    // Marks in the title share one pair of brackets, separated by a comma, with the lock first.
    window->getDocument()->setOutdatedFormat(true);
    window->updateTitle();
    EXPECT_EQ(window->titleText(), QStringLiteral("locked.verdoc [Locked, Outdated File Format]"));
    window->getDocument()->setOutdatedFormat(false);

    auto responder = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::Scope scope(responder);
    window->transcriptField()->setPlainText(QStringLiteral("New."));
    // The answer is queued before save() asks. "Got It" only closes the warning: nothing is
    // written and the document stays dirty.
    responder->press(DialogAnswer::Button::Action);
    window->saver().save(false);
    // An ASSERT, because last() below needs a request to return.
    ASSERT_EQ(responder->count(), 1);
    const DialogRequest warning = responder->last();
    EXPECT_EQ(warning.title, QStringLiteral("File is Locked"));
    EXPECT_EQ(warning.message, QStringLiteral("Could not save because \"locked.verdoc\" is locked."));
    EXPECT_EQ(warning.action.caption, QStringLiteral("Got It"));
    EXPECT_EQ(warning.alternate.caption, QStringLiteral("Save As..."));
    EXPECT_EQ(readBytes(path), before);
    EXPECT_TRUE(window->getDocument()->isDirty());

    // "Save As..." goes straight on to the save dialog.
    const QString copy = folder.file(QStringLiteral("copy.verdoc"));
    // Two answers for one save: the first picks "Save As..." in the warning, the second gives the
    // path to the save dialog that follows.
    responder->press(DialogAnswer::Button::Alternate);
    responder->choose(copy);
    window->saver().save(false);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_TRUE(readBytes(copy).contains("New."));
    EXPECT_FALSE(window->getDocument()->isDirty());
    // The window now belongs to the copy, whose path the installed check does not match, so the
    // lock mark is gone from the title.
    EXPECT_EQ(window->titleText(), QStringLiteral("copy.verdoc"));
}

// Frame 15 at 30 fps is half a second, which is 12.5 frames at 25 fps and is rounded up to 13. The
// whole second in 00:00:02.00 has no frames to convert and reads the same afterwards. The emoji in
// front would expose a replacement that mixes characters with UTF-16 units.
TEST(TranscriptSaving, ConvertingTimecodesToAnotherRateIsOneUndoStep)
{
    const QString text = QString::fromUtf8("\xF0\x9F\x98\x80 a [00:00:01.15] b [00:00:02.00]");
    std::unique_ptr<TranscriptWindow> window = windowWithText(text);
    // Converting to the same rate must not touch the text, or it would leave an empty step for the
    // user to undo.
    window->convertExistingTimeCodes(30, 30);
    EXPECT_FALSE(window->transcriptField()->document()->isUndoAvailable());
    window->getDocument()->setTimecodeFPS(25);
    window->convertExistingTimeCodes(30, 25);
    EXPECT_EQ(window->transcriptField()->text(),
              QString::fromUtf8("\xF0\x9F\x98\x80 a [00:00:01.13] b [00:00:02.00]"));
    // A single undo has to bring back the complete text.
    window->transcriptField()->undo();
    EXPECT_EQ(window->transcriptField()->text(), text);
}

// Pane identity is compared by pointer. A QPointer turns null when its widget is destroyed, so
// holding the old pane this way stays valid even if the window deletes it during the switch.
TEST(TranscriptSaving, ANewMediaReferenceRebuildsOrRetargetsThePane)
{
    std::unique_ptr<TranscriptWindow> window = windowWithText(QString());
    QPointer<MediaContainer> first = window->mediaContainer();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), TranscriptWindow::DefaultSplitterLeft - 5);
    // Another kind of media needs a new pane; a new description of the same media does not.
    window->getDocument()->setMedia(
        MediaReference::newOfflineReference(MediaReference::MethodClock, std::nullopt));
    QPointer<MediaContainer> second = window->mediaContainer();
    EXPECT_NE(second.data(), first.data());
    EXPECT_EQ(second->width(), TranscriptWindow::DefaultSplitterLeft - 5);
    // A copy of the current reference with only the description changed, so the kind of media
    // stays the same and the pane must be kept.
    MediaReference same = window->getDocument()->media();
    same.description = QStringLiteral("the same clock");
    window->getDocument()->setMedia(same);
    EXPECT_EQ(window->mediaContainer(), second.data());
    // A clock reports no embedded rate: the footer shows the document's alone.
    EXPECT_EQ(window->footer()->text(), QStringLiteral("30 fps"));
}

TEST(TranscriptSaving, TheSettingsButtonShowsItsIconInTheAppearancesColours)
{
    TranscriptSettingsButton button;
    EXPECT_EQ(button.currentBackdrop(), QStringLiteral("light"));
    const QImage light = button.getBackdropList().value(QStringLiteral("light"));
    // The image holds three tiles of 20 by 20 pixels, one below the other. Rows 4, 24 and 44 are
    // thus the same point of the cog in each tile, and (10, 10) is the middle of the first.
    ASSERT_EQ(light.size(), QSize(20, 60));
    // A tooth of the cog in each tile's colour, and the hole in its middle left clear.
    EXPECT_EQ(light.pixelColor(10, 4).rgb(), QColor(0x99, 0x99, 0x99).rgb());
    EXPECT_EQ(light.pixelColor(10, 24).rgb(), QColor(0xD8, 0xD8, 0xD8).rgb());
    EXPECT_EQ(light.pixelColor(10, 44).rgb(), QColor(0x66, 0x66, 0x66).rgb());
    EXPECT_EQ(light.pixelColor(10, 10).alpha(), 0);
    EXPECT_EQ(light.pixelColor(0, 0).alpha(), 0);
    const QImage dark = button.getBackdropList().value(QStringLiteral("dark"));
    EXPECT_EQ(dark.pixelColor(10, 4).rgb(), QColor(0x64, 0x64, 0x64).rgb());
}

// A window counts as untouched only while three things hold: it was marked as the default window,
// it stands where it stood, and its text is unchanged. The second window, never marked, shows that
// being new and empty is not enough.
TEST(TranscriptSaving, OnlyTheMarkedStartWindowLeftAsItWasIsUntouched)
{
    std::unique_ptr<TranscriptWindow> marked = newWindow(std::make_unique<TranscriptDocument>(), false);
    std::unique_ptr<TranscriptWindow> other = newWindow(std::make_unique<TranscriptDocument>(), false);
    EXPECT_FALSE(marked->untouched());
    marked->setDefaultWindow();
    EXPECT_TRUE(marked->untouched());
    EXPECT_FALSE(other->untouched());
    marked->move(marked->pos() + QPoint(7, 0));
    EXPECT_FALSE(marked->untouched());
    // Moving back by the same 7 pixels makes the window untouched again, so the position is
    // compared rather than a "was moved" flag kept.
    marked->move(marked->pos() - QPoint(7, 0));
    EXPECT_TRUE(marked->untouched());
    // The window is back in its place here, so only the typed text can make the answer false.
    marked->transcriptField()->setPlainText(QStringLiteral("typed"));
    EXPECT_FALSE(marked->untouched());
    EXPECT_EQ(marked->windowGeometry(), QStringLiteral("%1,%2,%3,%4")
                                            .arg(marked->geometry().left())
                                            .arg(marked->geometry().top())
                                            .arg(marked->geometry().width())
                                            .arg(marked->geometry().height()));
}

// Building the window loads the text into the field, and that must not clear a dirty flag the
// document brought along. The document has no file, so it represents "no file" and not some path.
TEST(TranscriptSaving, ADocumentDirtyWhenItsWindowIsBuiltStaysDirty)
{
    auto document = std::make_unique<TranscriptDocument>();
    document->setTranscript(TranscriptContent::fromString(QStringLiteral("unsaved")));
    document->setDirty(true, false);
    std::unique_ptr<TranscriptWindow> window = newWindow(std::move(document), false);
    EXPECT_TRUE(window->getDocument()->isDirty());
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(window->representsFile(std::nullopt));
    EXPECT_FALSE(window->representsFile(QStringLiteral("/tmp/other.verdoc")));
}

// The window stays in front while another program writes its file: it has not noticed, and its
// save must ask, naming the file, rather than replace the other program's text.
TEST(TranscriptSaving, ASaveAsksWhenAnotherProgramChangedTheFileUnnoticed)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("shared.verdoc"));
    writeTranscript(path, QStringLiteral("Old."));
    std::unique_ptr<TranscriptWindow> window = openWindow(path, false);
    // Gives the window unsaved text of its own before the file changes, so both sides have
    // something to lose.
    window->transcriptField()->setPlainText(QStringLiteral("Typed in this window."));
    writeTranscript(path, QStringLiteral("Written by another program meanwhile."));
    // Read after the outside write: these are the bytes a cancelled save must leave in place.
    const QByteArray theirs = readBytes(path);

    auto responder = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::Scope scope(responder);
    responder->press(DialogAnswer::Button::Cancel);
    window->saver().save(false);
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().title, QStringLiteral("File Changed on Disk"));
    EXPECT_EQ(responder->last().message,
              QStringLiteral("\"shared.verdoc\" was changed by another program since this window opened or "
                             "saved it."));
    EXPECT_TRUE(responder->last().explanation.contains(path));
    EXPECT_EQ(readBytes(path), theirs);
    EXPECT_TRUE(window->getDocument()->isDirty());

    // Cancelling does not accept the file's new state, so the next save asks again and the count
    // reaches 2. The alternate button then replaces the other program's text.
    responder->press(DialogAnswer::Button::Alternate);
    window->saver().save(false);
    EXPECT_EQ(responder->count(), 2);
    EXPECT_TRUE(readBytes(path).contains("Typed in this window."));
    EXPECT_FALSE(window->getDocument()->isDirty());
}
