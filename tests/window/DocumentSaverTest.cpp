/*
 * Checks how the saver brings a window's text to disk: plain save, Save As, autosave into the
 * backups folder, the look for changes by others, and the warnings when a write fails. A test
 * typically sets the fake host's shownText, queues dialog answers on a scripted responder and
 * calls the saver, which pulls the text into the document through the context's updateDocument.
 * The results are read from the bytes on disk, the document's dirty flag and the requests the
 * responder recorded. Answers must be queued, and the responder's scope opened, before the call
 * that asks.
 */
#include "DocumentFileSupport.h"
#include "PrivateHome.h"
#include "ScriptedDialogResponder.h"
#include "SmallFileSystem.h"
#include "TestSupport.h"

#include "core/DialogResponder.h"
#include "core/FileUtilities.h"
#include "core/InPlaceWriteJournal.h"
#include "core/SafeFileSwapper.h"
#include "document/BackupManager.h"
#include "document/TranscriptDocument.h"
#include "settings/AppPreferences.h"
#include "settings/InstalledPreferences.h"
#include "transcript/TranscriptContent.h"
#include "window/DocumentSaver.h"
#include "window/TranscriptWindowContext.h"
#include "window/WindowServices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

using verbexa::test::PrivateHome;
using verbexa::test::readBytes;
using verbexa::test::SmallFileSystem;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

// The window around the saver, as its context tells it: the text it shows goes into the document
// on every update, as the transcript field's does.
struct FakeSaverHost
{
    // The callbacks capture this host and the document by reference, so both must outlive every
    // call through the context, and the host must stay at the address where it was built.
    explicit FakeSaverHost(TranscriptDocument& document)
    {
        context.document = &document;
        context.dialogParent = &parent;
        context.updateDocument = [this, &document] {
            ++updates;
            document.setTranscript(TranscriptContent::fromString(shownText));
        };
        context.updateTitle = [this] { ++titleUpdates; };
    }

    QString shownText;
    QWidget parent;
    int updates = 0;
    int titleUpdates = 0;
    TranscriptWindowContext context;
};

// A document in the window that shows it, and the window's saver.
struct ShownDocument
{
    explicit ShownDocument(std::unique_ptr<TranscriptDocument> shown) : document(std::move(shown)) {}

    // The order of the members matters: the host's initializer dereferences the document and the
    // saver's takes the host's context. Destruction runs the other way, so the saver goes first
    // and the document last.
    std::unique_ptr<TranscriptDocument> document;
    FakeSaverHost host{*document};
    DocumentSaver saver{host.context};
};

// The document of the file, shown; none when the file does not open.
std::unique_ptr<ShownDocument> openShown(const QString& path)
{
    // The result lives on the heap because the host's callbacks hold its address; handing over the
    // pointer leaves the object where it is.
    std::unique_ptr<TranscriptDocument> document = TranscriptDocument::openFile(FileUtilities::Item(path));
    return document ? std::make_unique<ShownDocument>(std::move(document)) : nullptr;
}

QStringList backupFiles(const PrivateHome& home)
{
    // A backups folder that does not exist gives an empty list, the same as one without files, so
    // callers can ask before the first backup is made.
    return QDir(backupFolder(home)).entryList(QDir::Files);
}

} // namespace

TEST(DocumentSaver, SaveWritesTheTextTheWindowShowsAndAsksForAFileOnlyTheFirstTime)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("new.verdoc"));
    auto responder = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::Scope scope(responder);
    const auto shown = std::make_unique<ShownDocument>(std::make_unique<TranscriptDocument>());

    shown->host.shownText = QStringLiteral("First words typed.");
    // Just one path is queued for the two plain saves, so the second has to find its file in the
    // document.
    responder->choose(path);
    shown->saver.save(false);
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(shown->host.updates, 1);
    EXPECT_TRUE(readBytes(path).contains("First words typed."));
    EXPECT_FALSE(shown->document->isDirty());

    shown->host.shownText = QStringLiteral("Second words typed.");
    shown->saver.save(false);
    EXPECT_EQ(responder->count(), 1) << "a document with a file saves without asking";
    EXPECT_EQ(shown->host.updates, 2);
    // The whole content is kept, both to show that the second save replaced the first text instead
    // of adding to it, and to compare after the Save As below.
    const QByteArray saved = readBytes(path);
    EXPECT_TRUE(saved.contains("Second words typed."));
    EXPECT_FALSE(saved.contains("First words typed."));
    EXPECT_FALSE(shown->document->isDirty());

    // Save As always asks, and leaves the first file as it was.
    const QString copy = folder.file(QStringLiteral("copy.verdoc"));
    shown->host.shownText = QStringLiteral("Third words typed.");
    responder->choose(copy);
    shown->saver.save(true);
    EXPECT_EQ(responder->count(), 2);
    EXPECT_TRUE(readBytes(copy).contains("Third words typed."));
    EXPECT_EQ(readBytes(path), saved);
    // After a Save As the document belongs to the new file, so a later plain save would go to the
    // copy.
    EXPECT_EQ(shown->document->file()->fileName(), QStringLiteral("copy.verdoc"));
}

// Both reasons for refusing a plain save run through the same steps: a first save answered with
// "Got It", which must change nothing, and a second one answered with "Save As...", which must
// write the copy.
TEST(DocumentSaver, ALockedOrOutdatedFileIsNotSavedInPlaceAndSaveAsIsOffered)
{
    struct Case
    {
        bool locked;
        const char* title;
        const char* message;
    };
    const Case cases[] = {
        {true, "File is Locked", "Could not save because \"kept.verdoc\" is locked."},
        {false, "Outdated File Format", "This document uses an outdated file format and cannot be saved."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder folder;
        const QString path = folder.file(QStringLiteral("kept.verdoc"));
        writeTranscript(path, QStringLiteral("Old words."));
        const QByteArray before = readBytes(path);
        // The check compares full paths, so just the original counts as locked and the copy in the
        // same folder can still be written.
        if (c.locked)
            WindowServices::lockedCheck.install([path](const QString& file) { return file == path; });
        const std::unique_ptr<ShownDocument> shown = openShown(path);
        ASSERT_TRUE(shown);
        // The two rows exclude each other: the locked row has a current format, and the other row
        // is outdated but not locked. Each warning therefore has a single possible cause.
        shown->document->setOutdatedFormat(!c.locked);
        auto responder = std::make_shared<ScriptedDialogResponder>();
        DialogResponder::Scope scope(responder);

        shown->host.shownText = QStringLiteral("New words.");
        responder->press(DialogAnswer::Button::Action);
        shown->saver.save(false);
        ASSERT_EQ(responder->count(), 1);
        const DialogRequest warning = responder->last();
        EXPECT_EQ(warning.title, QString::fromUtf8(c.title));
        EXPECT_EQ(warning.message, QString::fromUtf8(c.message));
        EXPECT_EQ(warning.action.caption, QStringLiteral("Got It"));
        EXPECT_EQ(warning.alternate.caption, QStringLiteral("Save As..."));
        EXPECT_EQ(warning.parent.data(), static_cast<QObject*>(&shown->host.parent));
        EXPECT_EQ(readBytes(path), before);
        // The shown text was taken into the document before the save was refused, so the document
        // now differs from its file and must say so.
        EXPECT_TRUE(shown->document->isDirty());

        // "Save As..." goes straight on to the save dialog.
        const QString copy = folder.file(QStringLiteral("copy.verdoc"));
        responder->press(DialogAnswer::Button::Alternate);
        responder->choose(copy);
        shown->saver.save(false);
        // Three requests in all: the warning of the first save, the warning of the second, and the
        // save dialog that the second one led to.
        EXPECT_EQ(responder->count(), 3);
        EXPECT_EQ(readBytes(path), before);
        EXPECT_TRUE(readBytes(copy).contains("New words."));
        EXPECT_FALSE(shown->document->isDirty());
        // The check is shared by the whole program, so it would otherwise still be installed when
        // the next row runs.
        WindowServices::lockedCheck.reset();
    }
}

// The steps build on each other: a clean document leaves no backup, a changed one leaves one, a
// blocked folder warns once over two tries, and the switched-off setting stops both the backup and
// the timer.
TEST(DocumentSaver, AutosaveBacksUpTheShownTextOnlyWhenDirtyAndWarnsOnceWhenItCannot)
{
    // The private home comes before the backup manager and before any autosave, as the backups are
    // looked for in the settings folder below it.
    PrivateHome home;
    const std::shared_ptr<BackupManager> backups = BackupManager::install(QDateTime::currentDateTime());
    auto responder = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::Scope scope(responder);
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("kept.verdoc"));
    writeTranscript(path, QStringLiteral("Old words."));
    const std::unique_ptr<ShownDocument> shown = openShown(path);
    ASSERT_TRUE(shown);
    // The window must show the same words as the file. Autosave takes the shown text into the
    // document first, and an empty window would count as an unsaved change.
    shown->host.shownText = QStringLiteral("Old words.");

    shown->saver.updateAutosave();
    EXPECT_TRUE(shown->saver.timer().isActive());
    // The timer's interval is in milliseconds: 10 * 60000 is 600000, which is ten minutes.
    EXPECT_EQ(shown->saver.timer().interval(), 10 * 60000);

    shown->saver.autoSave();
    EXPECT_TRUE(backupFiles(home).isEmpty()) << "nothing unsaved";

    shown->host.shownText = QStringLiteral("Old words. Unsaved words.");
    shown->saver.autoSave();
    ASSERT_EQ(backupFiles(home).size(), 1);
    EXPECT_TRUE(readBytes(backupFolder(home) + QLatin1Char('/') + backupFiles(home).first())
                    .contains("Old words. Unsaved words."));
    // A backup is not a save: the document stays dirty and its own file keeps the old words.
    EXPECT_TRUE(shown->document->isDirty());
    EXPECT_FALSE(readBytes(path).contains("Unsaved words."));
    EXPECT_EQ(responder->count(), 0);

    // A backups folder that cannot be written: the user hears of it once in the run.
    ASSERT_TRUE(QDir(backupFolder(home)).removeRecursively());
    // A plain file under the folder's name makes it impossible to create the folder, and unlike
    // permission bits this stops root as well.
    ASSERT_TRUE(writeBytes(backupFolder(home), "a file where the folder should be"));
    shown->host.shownText = QStringLiteral("Old words. More unsaved words.");
    shown->saver.autoSave();
    shown->saver.autoSave();
    // Two failed autosaves give one warning. No answer is queued for it, and the count also covers
    // the earlier backup, which asked nothing.
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().title, QStringLiteral("Could Not Write Backup"));
    EXPECT_TRUE(responder->last().message.contains(QStringLiteral("kept.verdoc")));

    // Autosave switched off: the text is not even taken from the window, and the timer stops.
    InstalledPreferences::get().setAutosaveEnabled(false);
    const int updates = shown->host.updates;
    shown->saver.autoSave();
    EXPECT_EQ(shown->host.updates, updates);
    // The setting is read again here; this call is what brings the running timer into line with
    // it.
    shown->saver.updateAutosave();
    EXPECT_FALSE(shown->saver.timer().isActive());
}

TEST(DocumentSaver, TheLookAtTheFileTellsOnceOfAChangeByAnotherProgram)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("shared.verdoc"));
    writeTranscript(path, QStringLiteral("Old words."));
    const std::unique_ptr<ShownDocument> shown = openShown(path);
    ASSERT_TRUE(shown);
    auto responder = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::Scope scope(responder);

    // With no change on disk the look asks nothing, but it refreshes the title all the same. The
    // title count therefore goes up by one with each look: 1, 2, 3.
    shown->saver.checkFileStatus();
    EXPECT_EQ(responder->count(), 0);
    EXPECT_EQ(shown->host.titleUpdates, 1);

    // The file is rewritten shortly after it was opened, so the two time stamps may lie close
    // together; the new content differs in length as well.
    ASSERT_TRUE(writeBytes(path, "app=Verbexa\ntext=Written by another program, and longer.\n"));
    shown->saver.checkFileStatus();
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().message, QStringLiteral("File has changed on disk..."));
    EXPECT_TRUE(responder->last().explanation.contains(QStringLiteral("\"shared.verdoc\"")));
    EXPECT_TRUE(responder->last().explanation.contains(path));
    EXPECT_EQ(shown->host.titleUpdates, 2);

    // The file still differs from what was opened, so silence here means that the change already
    // told is remembered.
    shown->saver.checkFileStatus();
    EXPECT_EQ(responder->count(), 1) << "told once";
    EXPECT_EQ(shown->host.titleUpdates, 3);
}

// A save that fails says which file could not be written and the system's reason, and loses
// nothing: the file is as it was and the window's text stays unsaved. The disks are real where the
// system allows: a small one filled up, one mounted read-only.
TEST(DocumentSaver, AFailedSaveNamesTheFileAndTheSystemsReason)
{
    // Each row prepares a place where the write fails and names the words the explanation must
    // contain. The prepare step runs before the document is opened, and the swap of the file for a
    // folder runs after it.
    struct Case
    {
        const char* what;
        // Prepares the folder of the document; answers why it cannot, to skip the row.
        std::function<QString(const QString& folder, const QString& path,
                              std::unique_ptr<SmallFileSystem>& disk)>
            prepare;
        // Saves with Save As to this name in the folder, else to the document's file.
        const char* saveAsName;
        const char* reason;
        // Another program puts a folder where the file was before the save.
        bool fileBecomesFolder = false;
    };
    const Case cases[] = {
        {"a full disk",
         [](const QString& folder, const QString& path, std::unique_ptr<SmallFileSystem>& disk) {
             disk = std::make_unique<SmallFileSystem>(folder, "size=256k");
             if (!disk->refusal().isEmpty())
                 return disk->refusal();
             // The document is written while there is still room; once the filler has taken the
             // rest, even this small file could fail.
             writeTranscript(path, QStringLiteral("Old words."));
             QFile filler(folder + QStringLiteral("/filler"));
             if (!filler.open(QIODevice::WriteOnly))
                 return QStringLiteral("no filler");
             const QByteArray block(4096, 'x');
             // Writes blocks until one no longer fits. At 256k there is room for at most 64 blocks
             // of 4096 bytes. The flush is needed because QFile buffers, so write alone could
             // report success for bytes that never reached the disk.
             while (filler.write(block) == block.size() && filler.flush()) {
             }
             return QString();
         },
         nullptr, "No space left on device"},
        {"Save As into a folder on a disk mounted read-only",
         [](const QString& folder, const QString& path, std::unique_ptr<SmallFileSystem>& disk) {
             disk = std::make_unique<SmallFileSystem>(folder, "size=256k");
             if (!disk->refusal().isEmpty())
                 return disk->refusal();
             // The original has to be on the disk before the remount, after which nothing can be
             // written there.
             writeTranscript(path, QStringLiteral("Old words."));
             return disk->makeReadOnly() ? QString() : QStringLiteral("no read-only remount");
         },
         "other.verdoc", "Read-only file system"},
        {"a full disk, as the system reports it to the writer",
         [](const QString& folder, const QString& path, std::unique_ptr<SmallFileSystem>&) {
             QDir().mkpath(folder);
             writeTranscript(path, QStringLiteral("Old words."));
             // The hook answers an error number for the step it is asked about: ENOSPC for writing
             // a chunk, and 0 for the other steps, which lets them go ahead. This covers a full
             // disk on systems where none can be mounted.
             SafeFileSwapper::stepHook().install([](SafeFileSwapper::Step step) {
                 return step == SafeFileSwapper::Step::WriteChunk ? ENOSPC : 0;
             });
             return QString();
         },
         nullptr, "No space left on device"},
        {"a file that another program made a folder",
         [](const QString& folder, const QString& path, std::unique_ptr<SmallFileSystem>&) {
             QDir().mkpath(folder);
             writeTranscript(path, QStringLiteral("Old words."));
             // Nothing is broken yet at this point, because the document must first open from a
             // regular file. The true at the end of the row asks for the swap later.
             return QString();
         },
         nullptr, "it is a folder", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrivateHome home;
        TempFolder root;
        const QString folder = root.file(QStringLiteral("disk"));
        const QString path = folder + QStringLiteral("/kept.verdoc");
        // Where a write in place keeps the previous content meanwhile, as in the program.
        const QString journal = root.file(QStringLiteral("journal"));
        ASSERT_TRUE(QDir().mkpath(journal));
        // The journal lies beside the small disk and not on it, so a full or read-only disk does
        // not keep the previous content from being stored.
        InPlaceWriteJournal::folderSource().install([journal] { return journal; });
        // Declared after root and so destroyed before it, while the folder the disk was set up on
        // still exists.
        std::unique_ptr<SmallFileSystem> disk;
        const QString refusal = c.prepare(folder, path, disk);
        // A system that does not allow the mount skips this row with a printed note, and the
        // remaining rows still run.
        if (!refusal.isEmpty()) {
            std::printf("[ SKIPPED  ] %s: %s\n", c.what, qPrintable(refusal));
            continue;
        }
        const std::unique_ptr<ShownDocument> shown = openShown(path);
        ASSERT_TRUE(shown);
        const QByteArray before = readBytes(path);
        auto responder = std::make_shared<ScriptedDialogResponder>();
        DialogResponder::Scope scope(responder);
        if (c.fileBecomesFolder) {
            ASSERT_TRUE(QFile::remove(path));
            ASSERT_TRUE(QDir().mkdir(path));
            // The change is seen and asked about; Replace is what then fails.
            responder->press(DialogAnswer::Button::Alternate);
        }
        // The warning must name the file that was being written: the document's own for a plain
        // save, the newly chosen one for Save As.
        QString target = path;
        if (c.saveAsName) {
            target = folder + QLatin1Char('/') + QLatin1String(c.saveAsName);
            responder->choose(target);
        }

        shown->host.shownText = QStringLiteral("Old words. New words.");
        shown->saver.save(c.saveAsName != nullptr);
        // Taken out before the first assertion, since a failing ASSERT leaves the test at once and
        // the hook would stay behind.
        SafeFileSwapper::stepHook().install({});
        ASSERT_FALSE(responder->requests().isEmpty());
        // The warning is the last request, not always the only one: the Save As row has the file
        // dialog before it, and the folder row the question about the changed file.
        const DialogRequest told = responder->last();
        EXPECT_EQ(told.title, QStringLiteral("Could Not Save"));
        EXPECT_EQ(
            told.message,
            QStringLiteral("Could not save the transcript to \"%1\".").arg(QFileInfo(target).fileName()));
        EXPECT_TRUE(told.explanation.startsWith(QDir::toNativeSeparators(target) +
                                                QStringLiteral(" could not be written: ")))
            << qPrintable(told.explanation);
        EXPECT_TRUE(told.explanation.contains(QLatin1String(c.reason))) << qPrintable(told.explanation);
        EXPECT_FALSE(told.explanation.contains(QStringLiteral("-temp"))) << "no name of ours";
        EXPECT_TRUE(shown->document->isDirty());
        // A failed Save As must not move the document to the new name: it still belongs to the
        // file it was opened from.
        EXPECT_EQ(shown->document->file(), FileUtilities::Item(path));
        // In the folder row there is no file left to compare.
        if (QFileInfo(path).isFile()) {
            EXPECT_EQ(readBytes(path), before);
        }
        // This matters for the Save As row, where a failed write must not leave a partial file
        // under the chosen name.
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/other.verdoc")));
    }
}

namespace {

// Runs work in a child process as user "nobody" (when run as root, whom permission bits do not
// stop), and answers its exit code (work's result), or -1 when the child did not end normally.
int runAsOrdinaryUser(const std::function<int()>& work)
{
    constexpr uid_t nobody = 65534;
    // The child works on a copy of the memory, so whatever work changes in the objects it captured
    // stays unseen by the parent. Only files and the exit code come back.
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    // The child leaves through _exit on both paths, which skips destructors and exit handlers.
    // Otherwise it would carry on with the test and remove the temporary folder the parent still
    // uses. The groups are dropped first and the user last, because after setuid the process may
    // no longer change the others. Code 100 marks a failure to switch.
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(100);
        ::_exit(work());
    }
    int status = 0;
    // An exit code carries only eight bits, so work should answer small non-negative numbers: a
    // result of 3 arrives as 3. A child ended by a signal has no code and gives -1.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

// A plain save of a file that cannot be written where it is: a disk mounted read-only, a file
// made immutable (which stops root too), a read-only file in a read-only folder as an ordinary
// user. The warning offers Save As as before, and now names the file and the system's reason.
TEST(DocumentSaver, ASaveIntoAReadOnlyPlaceNamesTheFileAndTheSystemsReason)
{
    struct Case
    {
        const char* what;
        const char* reason;
    };
    const Case cases[] = {
        {"a disk mounted read-only", "Read-only file system"},
        {"an immutable file", "Operation not permitted"},
        {"a read-only file in a read-only folder, as an ordinary user", "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder root;
        const QString folder = root.file(QStringLiteral("place"));
        const QString path = folder + QStringLiteral("/kept.verdoc");
        std::unique_ptr<SmallFileSystem> disk;
        // The rows are told apart by the words of their description, so rewording one of them also
        // changes which place is prepared.
        const QString what = QString::fromUtf8(c.what);
        bool immutable = false;
        if (what.startsWith(QStringLiteral("a disk"))) {
            disk = std::make_unique<SmallFileSystem>(folder, "size=256k");
            if (!disk->refusal().isEmpty()) {
                std::printf("[  SKIPPED ] %s: %s\n", c.what, qPrintable(disk->refusal()));
                continue;
            }
            writeTranscript(path, QStringLiteral("Old words."));
            ASSERT_TRUE(disk->makeReadOnly());
        } else {
            ASSERT_TRUE(QDir().mkpath(folder));
            writeTranscript(path, QStringLiteral("Old words."));
        }
        if (what.startsWith(QStringLiteral("an immutable"))) {
            // Setting the flag depends on the user's rights and on the file system. A chattr that
            // is missing or fails gives a result other than 0, and the row is skipped.
            immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
            if (!immutable) {
                std::printf("[  SKIPPED ] %s: chattr +i is not possible here\n", c.what);
                continue;
            }
        }
        const QByteArray before = readBytes(path);
        // The document is opened before the permissions are narrowed below, and the child of the
        // ordinary user's row inherits it already open in memory.
        const std::unique_ptr<ShownDocument> shown = openShown(path);
        ASSERT_TRUE(shown);
        auto responder = std::make_shared<ScriptedDialogResponder>();
        DialogResponder::Scope scope(responder);
        shown->host.shownText = QStringLiteral("Old words. New words.");
        // What the warning must say, checked where the save runs (in the child, for the ordinary
        // user): 0 when it says it.
        const auto saveAndCheck = [&] {
            responder->press(DialogAnswer::Button::Action);
            shown->saver.save(false);
            if (responder->count() != 1)
                return 1;
            const DialogRequest told = responder->last();
            if (told.title != QStringLiteral("File is Locked") ||
                told.message != QStringLiteral("Could not save because \"kept.verdoc\" is locked.") ||
                told.alternate.caption != QStringLiteral("Save As..."))
                return 2;
            if (!told.explanation.startsWith(QDir::toNativeSeparators(path) +
                                             QStringLiteral(" cannot be written: ")))
                return 3;
            if (!told.explanation.contains(QLatin1String(c.reason)))
                return 4;
            if (!told.explanation.contains(QStringLiteral("Use File > Save As...")))
                return 5;
            // The condition covers both parts: 0 needs an unchanged file and a document that is
            // still dirty, and anything else gives 6.
            return readBytes(path) == before && shown->document->isDirty() ? 0 : 6;
        };
        if (what.contains(QStringLiteral("ordinary user"))) {
            ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            // Others get read and execute on the root folder so that the child can reach the file
            // at all after it has changed its user.
            ASSERT_TRUE(QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                               QFile::ExeOwner | QFile::ReadOther |
                                                               QFile::ExeOther));
            // Without write permission on the folder no new file can be created beside the old
            // one, so replacing the file is ruled out along with writing into it.
            ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                          QFile::ExeOther));
            const int result = runAsOrdinaryUser(saveAndCheck);
            // Write permission comes back before anything is asserted, since a folder that cannot
            // be written cannot be emptied when the temporary folder is removed.
            ASSERT_TRUE(
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            EXPECT_EQ(result, 0)
                << "1: no warning, 2: not the warning, 3: no file named, 4: not the system's "
                   "reason, 5: no way on, 6: written, 100: could not become an ordinary user";
        } else {
            const int result = saveAndCheck();
            // The warning is printed here because the code alone does not show its wording.
            if (result != 0 && responder->count() > 0)
                std::printf("told: %s | %s\n", qPrintable(responder->last().title),
                            qPrintable(responder->last().explanation));
            EXPECT_EQ(result, 0);
            // "Save As..." goes on to the save dialog, and another place.
            const QString copy = root.file(QStringLiteral("copy.verdoc"));
            responder->clear();
            responder->press(DialogAnswer::Button::Alternate);
            responder->choose(copy);
            shown->saver.save(false);
            EXPECT_TRUE(readBytes(copy).contains("New words."));
            EXPECT_EQ(readBytes(path), before);
        }
        // An immutable file cannot be deleted, not even by root, so the flag has to go before the
        // temporary folder is cleaned up.
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    }
}
