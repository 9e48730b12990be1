// The program's own transcript windows behind the application core, saving real files: what a
// save asks when another program or another window of the program has the file.
#include "AppTestSupport.h"
#include "ScriptedDialogResponder.h"
#include "TestSupport.h"
#include "TranscriptDocumentWindow.h"
#include "app/App.h"
#include "app/WindowLayoutRegistry.h"
#include "core/DialogResponder.h"
#include "core/SafeFileSwapper.h"
#include "document/TranscriptDocument.h"
#include "editing/TranscriptField.h"
#include "menus/MenuDispatcher.h"
#include "menus/MenuModel.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::waitUntil;
using Button = DialogAnswer::Button;

namespace {

// The program with its own windows, none open yet.
struct Program : AppLaunch
{
    Program()
    {
        DocumentWindowInterface::factory().install([](std::unique_ptr<TranscriptDocument> document) {
            TranscriptWindow::Options options;
            options.media.player.audioOutput = false;
            return static_cast<DocumentWindowInterface*>(
                new TranscriptDocumentWindow(std::move(document), std::move(options)));
        });
        menus.dispatcher().setApplicationHandler(app.get());
        app->platformOpen();
    }

    TranscriptDocumentWindow* open(const QString& path)
    {
        return dynamic_cast<TranscriptDocumentWindow*>(app->doOpenFile(path, false));
    }
    TranscriptDocumentWindow* newWindow()
    {
        return dynamic_cast<TranscriptDocumentWindow*>(app->doNewFile());
    }

    // The open windows whose document has the file.
    int windowsOf(const QString& path) const
    {
        int count = 0;
        for (DocumentWindowInterface* window : WindowLayoutRegistry::getTranscriptWindows()) {
            const TranscriptDocument* document = window->getDocument();
            if (window->widget()->isVisible() && document && document->file() &&
                document->file()->absoluteFilePath() == path)
                ++count;
        }
        return count;
    }
};

bool activate(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void type(TranscriptDocumentWindow* window, const QString& text)
{
    window->transcriptField()->setPlainText(text);
}

// The documents' text as the file holds it.
QString transcriptOf(const QString& path)
{
    auto document = TranscriptDocument::openFile(FileUtilities::Item(path));
    return document ? document->transcript().toString() : QStringLiteral("<not a document>");
}

QStringList titles(const ScriptedDialogResponder& dialogs)
{
    QStringList result;
    for (const DialogRequest& request : dialogs.requests())
        result.append(request.title.isEmpty() ? request.message : request.title);
    return result;
}

} // namespace

// Another program rewrites the file; the user types, saves and cancels the question. The question
// took the window from the front, and its return to the front must not tell of the same change
// again, nor make the next save write over the other program's text unasked.
TEST(DocumentWindowSaves, AfterCancelOnAChangedFileTheNextSaveAsksAgain)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("shared.verdoc"));
    writeDocument(path, QStringLiteral("Old words."));
    Program program;
    ASSERT_TRUE(program.start());
    TranscriptDocumentWindow* window = program.open(path);
    ASSERT_TRUE(window);
    TranscriptDocumentWindow* other = program.newWindow();
    ASSERT_TRUE(other);
    ASSERT_TRUE(activate(window));

    // Another program writes the file (made aside, then written over the file's bytes).
    const QString aside = folder.file(QStringLiteral("aside.verdoc"));
    writeDocument(aside, QStringLiteral("Written by another program, at some length."));
    const QByteArray theirs = readBytes(aside);
    ASSERT_TRUE(verbexa::test::writeBytes(path, theirs));
    type(window, QStringLiteral("Typed in this window."));
    program.dialogs->clear();
    // The question is a window of its own in front: this one is in front again once it is answered.
    program.dialogs->setHandler([&](const DialogRequest& request) {
        if (request.title != QStringLiteral("File Changed on Disk"))
            return DialogAnswer::pressed(Button::Action);
        activate(other);
        return DialogAnswer::pressed(Button::Cancel);
    });
    for (int save = 1; save <= 3; ++save) {
        ASSERT_TRUE(window->handleMenuItem(QStringLiteral("FileSave")));
        ASSERT_TRUE(activate(window));
        QApplication::processEvents();
        EXPECT_EQ(titles(*program.dialogs), QStringList(save, QStringLiteral("File Changed on Disk")));
        EXPECT_EQ(readBytes(path), theirs);
        EXPECT_TRUE(window->getDocument()->isDirty());
    }

    // The autosave writes its backup only: it asks nothing and leaves the other program's file.
    window->saver().autoSave();
    EXPECT_EQ(program.dialogs->count(), 3);
    EXPECT_EQ(readBytes(path), theirs);

    // Closing the window, and quitting: Save in their question asks too, and its Cancel keeps the
    // window and stops the quit.
    const auto cancelTheChangedFileQuestion = [](const DialogRequest& request) {
        return DialogAnswer::pressed(
            request.title == QStringLiteral("File Changed on Disk") ? Button::Cancel : Button::Action);
    };
    const QStringList closeQuestions{QStringLiteral("There Are Unsaved Changes"),
                                     QStringLiteral("File Changed on Disk")};
    QPointer<QWidget> alive = window;
    program.dialogs->clear();
    program.dialogs->setHandler(cancelTheChangedFileQuestion);
    window->close();
    QApplication::processEvents();
    ASSERT_TRUE(alive);
    EXPECT_EQ(titles(*program.dialogs), closeQuestions) << qPrintable(titles(*program.dialogs).join(u'|'));
    program.dialogs->clear();
    program.dialogs->setHandler(cancelTheChangedFileQuestion);
    EXPECT_TRUE(program.app->cancelClose()) << "the quit stops";
    EXPECT_EQ(titles(*program.dialogs), closeQuestions) << qPrintable(titles(*program.dialogs).join(u'|'));
    ASSERT_TRUE(alive);
    EXPECT_EQ(readBytes(path), theirs);
    EXPECT_TRUE(window->getDocument()->isDirty());

    // Replace: written over as asked, and from then on nothing is asked.
    program.dialogs->clear();
    program.dialogs->setHandler({});
    program.dialogs->press(Button::Alternate);
    ASSERT_TRUE(window->handleMenuItem(QStringLiteral("FileSave")));
    EXPECT_EQ(transcriptOf(path), QStringLiteral("Typed in this window."));
    type(window, QStringLiteral("Typed in this window, and more."));
    ASSERT_TRUE(window->handleMenuItem(QStringLiteral("FileSave")));
    ASSERT_TRUE(activate(other));
    ASSERT_TRUE(activate(window));
    EXPECT_EQ(program.dialogs->count(), 1);
    EXPECT_EQ(transcriptOf(path), QStringLiteral("Typed in this window, and more."));
}

// Save As onto the file of another window of the program: the user is told, and chooses between
// closing that window to replace its file, choosing another name and saving nothing. Never do two
// windows show one file.
TEST(DocumentWindowSaves, SaveAsOntoTheFileOfAnotherWindowAsksAndNeverLeavesTwoWindowsOfOneFile)
{
    struct Case
    {
        const char* what;
        bool otherHasUnsavedChanges;
        // The window that saves has no file yet, and its Save asks for one.
        bool untitled;
    };
    const Case cases[] = {
        {"onto a window without unsaved changes", false, false},
        {"onto a window with unsaved changes", true, false},
        {"the first save of an untitled window", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const QString mine = folder.file(QStringLiteral("mine.verdoc"));
        const QString theirs = folder.file(QStringLiteral("theirs.verdoc"));
        const QString elsewhere = folder.file(QStringLiteral("elsewhere.verdoc"));
        writeDocument(mine, QStringLiteral("Mine as saved."));
        writeDocument(theirs, QStringLiteral("Theirs as saved."));
        Program program;
        ASSERT_TRUE(program.start());
        // The other window first: an untitled window opened first is the start's untouched one,
        // which an opened document takes the place of.
        TranscriptDocumentWindow* other = program.open(theirs);
        TranscriptDocumentWindow* window = c.untitled ? program.newWindow() : program.open(mine);
        ASSERT_TRUE(window && other);
        if (c.otherHasUnsavedChanges)
            type(other, QStringLiteral("Theirs, edited."));
        type(window, QStringLiteral("Mine, edited."));
        const QByteArray theirBytes = readBytes(theirs);
        const QString saveCommand = c.untitled ? QStringLiteral("FileSave") : QStringLiteral("FileSaveAs");

        // Cancel: nothing is written, both windows stay as they were.
        program.dialogs->clear();
        program.dialogs->choose(theirs);
        program.dialogs->press(Button::Cancel);
        ASSERT_TRUE(window->handleMenuItem(saveCommand));
        ASSERT_EQ(program.dialogs->count(), 2);
        const DialogRequest asked = program.dialogs->last();
        EXPECT_EQ(asked.title, QStringLiteral("File Is Open in Another Window"));
        EXPECT_EQ(asked.message, QStringLiteral("\"theirs.verdoc\" is open in another window of Verbexa."));
        EXPECT_TRUE(asked.explanation.contains(theirs)) << qPrintable(asked.explanation);
        EXPECT_EQ(asked.explanation.contains(QStringLiteral("unsaved changes")), c.otherHasUnsavedChanges)
            << qPrintable(asked.explanation);
        EXPECT_EQ(asked.action.caption, QStringLiteral("Save As..."));
        EXPECT_EQ(asked.alternate.caption, QStringLiteral("Replace"));
        EXPECT_TRUE(asked.cancel.visible);
        EXPECT_EQ(readBytes(theirs), theirBytes);
        EXPECT_EQ(program.windowsOf(theirs), 1);
        EXPECT_TRUE(window->getDocument()->isDirty());
        EXPECT_EQ(other->getDocument()->isDirty(), c.otherHasUnsavedChanges);

        // Save As...: the save dialog again, and the file chosen there.
        program.dialogs->clear();
        program.dialogs->choose(theirs);
        program.dialogs->press(Button::Action);
        program.dialogs->choose(elsewhere);
        ASSERT_TRUE(window->handleMenuItem(saveCommand));
        EXPECT_EQ(program.dialogs->count(), 3);
        EXPECT_EQ(transcriptOf(elsewhere), QStringLiteral("Mine, edited."));
        EXPECT_EQ(readBytes(theirs), theirBytes);
        EXPECT_EQ(program.windowsOf(elsewhere), 1);
        EXPECT_EQ(program.windowsOf(theirs), 1);

        // Replace: the other window closes and this one has the file.
        type(window, QStringLiteral("Mine, edited again."));
        QPointer<QWidget> otherAlive = other;
        program.dialogs->clear();
        program.dialogs->choose(theirs);
        program.dialogs->press(Button::Alternate);
        ASSERT_TRUE(window->handleMenuItem(QStringLiteral("FileSaveAs")));
        EXPECT_EQ(program.dialogs->count(), 2) << "the other window's changes were asked about already";
        EXPECT_EQ(transcriptOf(theirs), QStringLiteral("Mine, edited again."));
        EXPECT_TRUE(waitUntil([&] { return otherAlive.isNull(); }));
        EXPECT_EQ(program.windowsOf(theirs), 1);
        EXPECT_EQ(window->getDocument()->file(), FileUtilities::Item(theirs));
        EXPECT_FALSE(window->getDocument()->isDirty());
        // Opening it again brings this window forward.
        EXPECT_EQ(program.open(theirs), window);
        EXPECT_EQ(program.windowsOf(theirs), 1);

        // Save As onto the window's own file asks nothing more than the save dialog.
        type(window, QStringLiteral("Mine, edited a third time."));
        program.dialogs->clear();
        program.dialogs->choose(theirs);
        ASSERT_TRUE(window->handleMenuItem(QStringLiteral("FileSaveAs")));
        EXPECT_EQ(program.dialogs->count(), 1);
        EXPECT_EQ(transcriptOf(theirs), QStringLiteral("Mine, edited a third time."));
        program.deleteWindows();
    }
}

// Another program writes the file at the last moment of the window's save, whichever way the save
// comes: File > Save, Save in the question of a closing window, Save in the question of Quit.
// Each stops before it replaces the other version and asks; Cancel keeps the window open, its
// text unsaved, and stops the quit.
TEST(DocumentWindowSaves, AVersionWrittenWhileTheWindowSavesIsAskedAboutHoweverTheSaveCame)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("shared.verdoc"));
    writeDocument(path, QStringLiteral("Old words."));
    Program program;
    ASSERT_TRUE(program.start());
    TranscriptDocumentWindow* window = program.open(path);
    ASSERT_TRUE(window);
    const QString aside = folder.file(QStringLiteral("aside.verdoc"));
    writeDocument(aside, QStringLiteral("Written by another program, at some length."));
    const QByteArray theirs = readBytes(aside);
    const QString changedWhileSaving =
        QStringLiteral("\"shared.verdoc\" was changed by another program while this window was saving it.");
    QPointer<QWidget> alive = window;
    const std::function<void()> saves[] = {
        [&] { ASSERT_TRUE(window->handleMenuItem(QStringLiteral("FileSave"))); },
        [&] { window->close(); },
        [&] { EXPECT_TRUE(program.app->cancelClose()) << "the quit stops"; },
    };
    int round = 0;
    for (const auto& save : saves) {
        SCOPED_TRACE(round);
        const QString typed = QStringLiteral("Typed in this window, round %1.").arg(++round);
        type(window, typed);
        // Another program's version at the last moment.
        bool acted = false;
        SafeFileSwapper::stepHook().install([&](SafeFileSwapper::Step step) {
            if (step == SafeFileSwapper::Step::CheckTarget && !acted) {
                acted = true;
                EXPECT_EQ(QProcess::execute(QStringLiteral("/bin/sh"),
                                            {QStringLiteral("-c"), QStringLiteral("cat \"$2\" > \"$1\""),
                                             QStringLiteral("sh"), path, aside}),
                          0);
            }
            return 0;
        });
        program.dialogs->clear();
        program.dialogs->setHandler([](const DialogRequest& request) {
            return DialogAnswer::pressed(
                request.title == QStringLiteral("File Changed on Disk") ? Button::Cancel : Button::Action);
        });
        save();
        QApplication::processEvents();
        SafeFileSwapper::stepHook().reset();
        ASSERT_TRUE(alive);
        EXPECT_TRUE(acted);
        ASSERT_FALSE(program.dialogs->requests().isEmpty());
        EXPECT_EQ(program.dialogs->last().title, QStringLiteral("File Changed on Disk"));
        EXPECT_EQ(program.dialogs->last().message, changedWhileSaving);
        EXPECT_EQ(readBytes(path), theirs);
        EXPECT_TRUE(window->getDocument()->isDirty());
        // This window's version once more, for the next way of saving.
        program.dialogs->setHandler({});
        program.dialogs->clear();
        program.dialogs->press(Button::Alternate);
        ASSERT_TRUE(window->handleMenuItem(QStringLiteral("FileSave")));
        EXPECT_EQ(transcriptOf(path), typed);
    }
    program.deleteWindows();
}
