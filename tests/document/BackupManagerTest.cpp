/*
 * Drives the autosave of transcript documents from a dirty document through saveBackup to a file
 * in the backup folder, and from there to its removal, its replacement or its recovery at a later
 * start. A backup's name comes from the fixture's tick, which starts at 5000, so the tests can
 * state exact names and move the tick when they want a new one. Results are read from several
 * sides: the names in the folder, the store's own record of a document's backup, the content read
 * back, and the log. Write failures are produced through the step hook of SafeFileSwapper, which
 * must be reset before the next write that is meant to succeed.
 */
#include "BackupTestSupport.h"

#include "core/SafeFileSwapper.h"
#include "document/DocumentEnvironment.h"
#include "document/VXDocument.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using verbexa::test::writeBytes;
using Item = FileUtilities::Item;
using Step = SafeFileSwapper::Step;

namespace {

// Adds two helpers to the shared fixture, which supplies a private home folder, the installed
// store, the tick, the log and the scripted dialogs for each test.
class BackupManagerTest : public verbexa::test::BackupTestBase
{
protected:
    // The key=value content of a backup as the element store reads it.
    static QString element(const QString& path, const QString& key)
    {
        VXDocument store;
        // A file that does not open gives a marker text, so a failed comparison tells an
        // unreadable backup from one that lacks the key.
        if (!store.open(Item(path), true))
            return QStringLiteral("<unreadable>");
        return store.getElementSafe(key);
    }

    // Builds the path only. A test that saves there has to create the Documents folder first.
    QString documentsFile(const QString& name) const { return home.file("Documents/" + name); }
};

// The points at which a write is made to fail, from creating the temporary file to the rename. At
// each of them the target has not been replaced yet, so the file from before must still be whole.
constexpr Step kFailingSteps[] = {Step::CreateTemporary, Step::WriteChunk, Step::SyncFile, Step::Rename};

TEST_F(BackupManagerTest, OnlyADirtyDocumentGetsABackupAndStaysDirty)
{
    // A new document without any edit is not dirty, so saveBackup returns without leaving a file.
    TranscriptDocument clean;
    clean.saveBackup();
    EXPECT_TRUE(backupNames().isEmpty()) << "a clean document writes nothing";

    // The text holds a line break and an equals sign, both of which have a meaning in key=value
    // content. The check of the text further down shows that they come back unchanged.
    auto document = dirtyDocument("[00:00:01.00] first words\nsecond line = with sign");
    ASSERT_TRUE(document->isDirty());
    document->saveBackup();

    ASSERT_EQ(backupNames(), QStringList{"5000.verdoc"});
    const QString path = backupPath("5000.verdoc");
    EXPECT_TRUE(document->isDirty()) << "writing a backup is no save";
    ASSERT_TRUE(manager->backupFileOf(*document).has_value());
    // The store's record and the folder must agree: later saves and closes delete the file the
    // record names.
    EXPECT_EQ(FileUtilities::nativePath(*manager->backupFileOf(*document)), path);
    EXPECT_EQ(element(path, "backup.name"), "untitled");
    EXPECT_EQ(element(path, "text"), "[00:00:01.00] first words\nsecond line = with sign");
    EXPECT_EQ(element(path, "app"), "Verbexa");
    EXPECT_FALSE(document->file().has_value()) << "the backup file never becomes the document's file";
    EXPECT_EQ(dialogsShown(), 0);
}

TEST_F(BackupManagerTest, NamesComeFromTheTickCountAndSkipTakenNames)
{
    struct Case
    {
        const char* what;
        // Receives the backup folder and fills it before any document of the case is backed up.
        std::function<void(const QString& folder)> prepare;
        int documents;
        QStringList expected; // names of the new backups, in order of writing
    };
    // The tick stays at 5000 in each case, so a higher number in the expected name counts the
    // names that were passed over.
    const Case cases[] = {
        {"two backups within one tick", [](const QString&) {}, 2, {"5000.verdoc", "5001.verdoc"}},
        {"the tick's name is taken by a file",
         [](const QString& folder) { ASSERT_TRUE(writeBytes(folder + "/5000.verdoc", "old")); },
         1,
         {"5001.verdoc"}},
        {"the tick's name is taken by a dangling link",
         [](const QString& folder) {
             // QFile::exists follows links and reports false for a link without a target. A name
             // check built on it alone would take 5000.verdoc as free, although the entry is
             // there.
             ASSERT_TRUE(QFile::link(folder + "/nowhere", folder + "/5000.verdoc"));
         },
         1,
         {"5001.verdoc"}},
        {"a run of taken names",
         [](const QString& folder) {
             // Takes 5000 to 5004. Five names are refused and the sixth, 5005, is used.
             for (int i = 5000; i < 5005; ++i)
                 ASSERT_TRUE(writeBytes(folder + '/' + QString::number(i) + ".verdoc", "old"));
         },
         1,
         {"5005.verdoc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(backupFolder()).removeRecursively();
        // The folder was just removed and prepare writes into it directly, so it has to exist
        // again by the end of this call.
        ASSERT_FALSE(AppLocations::backupFolder().isEmpty());
        c.prepare(backupFolder());
        // Keeps the case's documents alive together, so that their backups exist side by side: the
        // first holds 5000.verdoc while the second looks for a name and gets 5001.verdoc.
        std::vector<std::unique_ptr<TranscriptDocument>> documents;
        QStringList written;
        for (int i = 0; i < c.documents; ++i) {
            documents.push_back(dirtyDocument("text " + QString::number(i)));
            documents.back()->saveBackup();
            ASSERT_TRUE(manager->backupFileOf(*documents.back()).has_value());
            written.append(manager->backupFileOf(*documents.back())->fileName());
        }
        EXPECT_EQ(written, c.expected);
        // Closing deletes the backups of this case and clears the store's records before the next
        // case starts.
        for (auto& document : documents)
            document->close();
    }
}

TEST_F(BackupManagerTest, ThousandTakenNamesWriteNoBackup)
{
    ASSERT_FALSE(AppLocations::backupFolder().isEmpty());
    // Fills the whole range the store searches from tick 5000. With a thousand tries that is
    // 5000.verdoc to 5999.verdoc.
    for (int i = 0; i < BackupManager::MaxNameTries; ++i)
        ASSERT_TRUE(writeBytes(backupPath(QString::number(5000 + i) + ".verdoc"), ""));
    auto document = dirtyDocument("text");
    // Running out of names must not reach the caller as an exception, since an autosave has nobody
    // to handle it. It ends in a log line and no record.
    EXPECT_NO_THROW(document->saveBackup());
    EXPECT_FALSE(manager->backupFileOf(*document).has_value());
    // An unchanged count shows that no additional file was written under some other name.
    EXPECT_EQ(backupNames().size(), BackupManager::MaxNameTries);
    EXPECT_TRUE(logText().contains("[backup] Cannot generate a backup file reference."))
        << logText().toStdString();

    // One free name at the very end of the range is still found.
    ASSERT_TRUE(QFile::remove(backupPath("5999.verdoc")));
    document->saveBackup();
    ASSERT_TRUE(manager->backupFileOf(*document).has_value());
    EXPECT_EQ(manager->backupFileOf(*document)->fileName(), "5999.verdoc");
}

TEST_F(BackupManagerTest, EveryAutosaveReplacesTheDocumentsPreviousBackup)
{
    auto document = dirtyDocument("first");
    document->saveBackup();
    ASSERT_EQ(backupNames(), QStringList{"5000.verdoc"});
    // With the tick at 9000 the new backup gets a free name at once, and 5000.verdoc is deleted
    // because it belongs to the same document.
    tick = 9000;
    document->setTranscript(TranscriptContent::fromString("second"));
    document->saveBackup();
    EXPECT_EQ(backupNames(), QStringList{"9000.verdoc"});
    EXPECT_EQ(element(backupPath("9000.verdoc"), "text"), "second");

    // The same tick again (the clock did not move): a new name, the old file goes.
    document->saveBackup();
    // The document's own 9000.verdoc still exists while the new name is sought, so it counts as
    // taken and the search moves on to 9001.
    EXPECT_EQ(backupNames(), QStringList{"9001.verdoc"});
    // The new backup replaces the document's entry in the map instead of adding a second one.
    EXPECT_EQ(manager->getDocumentMap().size(), 1u);
}

TEST_F(BackupManagerTest, SaveSaveAsAndCloseDeleteTheBackup)
{
    // One way to end or continue a document's work, with the result it must report and whether the
    // backup outlives it.
    struct Case
    {
        const char* what;
        std::function<std::optional<FileBackend::SaveResult>(TranscriptDocument&)> act; // none for close
        std::optional<FileBackend::SaveResult> expected;
        bool backupStays;
    };
    // The cancelled save is the counterexample: its dialog gets no answer, nothing is saved, and
    // so the backup must stay. The other cases leave no unsaved work behind that the store should
    // keep.
    const Case cases[] = {
        {"save of a new document through the dialog",
         [this](TranscriptDocument& d) {
             responder->choose(documentsFile("Saved.verdoc"));
             return d.save();
         },
         FileBackend::SaveResultSaved, false},
        {"save as",
         [this](TranscriptDocument& d) {
             responder->choose(documentsFile("SavedAs.verdoc"));
             return d.saveAs();
         },
         FileBackend::SaveResultSaved, false},
        {"close without saving",
         [](TranscriptDocument& d) {
             d.close();
             return std::optional<FileBackend::SaveResult>();
         },
         std::nullopt, false},
        {"save cancelled in the dialog", [](TranscriptDocument& d) { return d.save(); },
         FileBackend::SaveResultCancelled, true},
    };
    ASSERT_TRUE(QDir().mkpath(home.file("Documents")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto document = dirtyDocument(QString::fromLatin1(c.what));
        document->saveBackup();
        ASSERT_TRUE(manager->backupFileOf(*document).has_value());
        // The path is taken before the action, because after a save or a close the store no longer
        // has a record to ask.
        const QString backup = FileUtilities::nativePath(*manager->backupFileOf(*document));
        EXPECT_EQ(c.act(*document), c.expected);
        EXPECT_EQ(QFileInfo::exists(backup), c.backupStays);
        EXPECT_EQ(manager->backupFileOf(*document).has_value(), c.backupStays);
        // For the cancelled save this is what removes the backup. For the case that has already
        // closed the document, it also shows that a second close does no harm.
        document->close();
        EXPECT_FALSE(QFileInfo::exists(backup));
        EXPECT_TRUE(manager->getDocumentMap().empty());
    }
}

TEST_F(BackupManagerTest, ADocumentEditedAfterItsSaveGetsANewBackup)
{
    ASSERT_TRUE(QDir().mkpath(home.file("Documents")));
    auto document = dirtyDocument("draft");
    document->saveBackup();
    responder->choose(documentsFile("Talk.verdoc"));
    ASSERT_EQ(document->save(), FileBackend::SaveResultSaved);
    EXPECT_TRUE(backupNames().isEmpty());
    // The save made the document clean and removed its backup, so an autosave that follows has
    // nothing to write.
    document->saveBackup();
    EXPECT_TRUE(backupNames().isEmpty()) << "a saved document is clean";

    tick = 7000;
    document->setTranscript(TranscriptContent::fromString("draft, edited"));
    document->saveBackup();
    EXPECT_EQ(backupNames(), QStringList{"7000.verdoc"});
    // A document with a file is titled by that file's name, while one that was never saved is
    // titled untitled.
    EXPECT_EQ(element(backupPath("7000.verdoc"), "backup.name"), "Talk.verdoc");
    document->close();
    EXPECT_TRUE(backupNames().isEmpty());
}

TEST_F(BackupManagerTest, AFailedSaveIsNoSaveTheDocumentStaysDirtyAndKeepsItsBackup)
{
    ASSERT_TRUE(QDir().mkpath(home.file("Documents")));
    for (const Step failing : kFailingSteps) {
        SCOPED_TRACE(static_cast<int>(failing));
        // Emptied in each round, so that the log check below cannot be met by the message of an
        // earlier failing step.
        logModel.clear();
        auto document = dirtyDocument("saved once");
        // Gives the document its file directly, so save runs without a dialog.
        document->backend().setFile(Item(documentsFile("Failing.verdoc")));
        ASSERT_EQ(document->save(), FileBackend::SaveResultSaved);
        document->setTranscript(TranscriptContent::fromString("unsaved work"));
        document->saveBackup();
        ASSERT_TRUE(manager->backupFileOf(*document).has_value());
        const QString backup = FileUtilities::nativePath(*manager->backupFileOf(*document));

        // Returning an error number makes the step fail with it, and 0 lets the step go ahead. The
        // steps before the chosen one therefore really run, and what they created has to be
        // cleaned up.
        SafeFileSwapper::stepHook().install([failing](Step s) { return s == failing ? EIO : 0; });
        FileBackend::SaveResult result{};
        EXPECT_NO_THROW(result = document->save());
        // Only saveAs asks for a name. The preceding save already has its file and fails without a
        // dialog.
        responder->choose(documentsFile("Elsewhere.verdoc"));
        FileBackend::SaveResult resultAs{};
        EXPECT_NO_THROW(resultAs = document->saveAs());
        // The hook applies to the writes of every document. If it stayed installed, the first save
        // of the next round would fail as well.
        SafeFileSwapper::stepHook().reset();

        EXPECT_EQ(result, FileBackend::SaveResultError);
        EXPECT_EQ(resultAs, FileBackend::SaveResultError);
        EXPECT_TRUE(document->isDirty());
        EXPECT_TRUE(QFileInfo::exists(backup)) << "the unsaved work is still backed up";
        EXPECT_TRUE(manager->backupFileOf(*document).has_value());
        EXPECT_EQ(element(backup, "text"), "unsaved work");
        // A failed Save As must not leave a new file at the chosen name, neither empty nor in
        // part.
        EXPECT_FALSE(QFileInfo::exists(documentsFile("Elsewhere.verdoc")));
        EXPECT_TRUE(logText().contains("[file] Error saving")) << logText().toStdString();
        document->close();
    }
}

TEST_F(BackupManagerTest, AFailedBackupWriteIsLoggedAndThePreviousBackupStaysInForce)
{
    for (const Step failing : kFailingSteps) {
        SCOPED_TRACE(static_cast<int>(failing));
        logModel.clear();
        // The previous round ended with the tick at 6000, so it is set back for the first backup
        // to be 5000.verdoc again.
        tick = 5000;
        auto document = dirtyDocument("first state");
        document->saveBackup();
        ASSERT_EQ(backupNames(), QStringList{"5000.verdoc"});

        tick = 6000;
        document->setTranscript(TranscriptContent::fromString("second state"));
        SafeFileSwapper::stepHook().install([failing](Step s) { return s == failing ? EIO : 0; });
        EXPECT_NO_THROW(document->saveBackup());
        SafeFileSwapper::stepHook().reset();

        // The old backup is given up only after the new one is complete. If it were deleted first,
        // a failed write would leave the document with no backup at all.
        EXPECT_EQ(backupNames(), QStringList{"5000.verdoc"}) << "no piece of the failed write is left";
        ASSERT_TRUE(manager->backupFileOf(*document).has_value());
        EXPECT_EQ(manager->backupFileOf(*document)->fileName(), "5000.verdoc");
        EXPECT_EQ(element(backupPath("5000.verdoc"), "text"), "first state");
        EXPECT_TRUE(logText().contains("[backup] Could not write a backup of untitled"))
            << logText().toStdString();
        EXPECT_TRUE(document->isDirty());

        // The next autosave that works replaces the old backup as usual.
        document->saveBackup();
        // The failed attempt left nothing under 6000.verdoc, so the name is still free at the same
        // tick.
        EXPECT_EQ(backupNames(), QStringList{"6000.verdoc"});
        document->close();
    }
    EXPECT_EQ(dialogsShown(), 0);
}

TEST_F(BackupManagerTest, ABackupsFolderBlockedByAFileIsLoggedAndAutosaveGoesOn)
{
    // Creates only the parent folder, so that a plain file can take the place where the backup
    // folder belongs.
    ASSERT_TRUE(QDir().mkpath(home.file(".local/share/Verbexa")));
    ASSERT_TRUE(writeBytes(backupFolder(), "a plain file where the folder should be"));
    auto document = dirtyDocument("text");
    EXPECT_NO_THROW(document->saveBackup());
    // A second autosave meets the same obstacle and must be just as quiet, as autosaves repeat for
    // as long as the document is open.
    EXPECT_NO_THROW(document->saveBackup());
    EXPECT_FALSE(manager->backupFileOf(*document).has_value());
    EXPECT_TRUE(logText().contains("[backup] Cannot write to backup folder.")) << logText().toStdString();
    EXPECT_TRUE(BackupManager::getBackupFiles().isEmpty());
    // The blocking file is not the store's own, so it must be neither removed nor overwritten to
    // make room.
    EXPECT_EQ(verbexa::test::readBytes(backupFolder()), "a plain file where the folder should be");
    EXPECT_NO_THROW(document->close());
    EXPECT_EQ(dialogsShown(), 0);
}

TEST_F(BackupManagerTest, BackupsLeftByAnEarlierRunAreListedAtTheNextStart)
{
    // Run 1 ends without closing its two documents.
    auto first = dirtyDocument("one");
    auto second = dirtyDocument("two");
    first->saveBackup();
    second->saveBackup();
    // Three more entries test the listing: a text file is left out, a document extension in
    // capitals is accepted, and a folder is left out even though its name looks like a backup.
    ASSERT_TRUE(writeBytes(backupPath("notes.txt"), "not a document"));
    ASSERT_TRUE(writeBytes(backupPath("Old.VDC"), "app=Verbexa\nversion=1.1\n"));
    ASSERT_TRUE(QDir().mkpath(backupPath("folder.verdoc")));

    // Dates the files back an hour and installs a store that started five seconds ago, so the
    // files are clearly older than the new run.
    ASSERT_TRUE(restartProgram());
    QStringList listed;
    for (const Item& file : BackupManager::getBackupFiles()) {
        listed.append(file.fileName());
        EXPECT_TRUE(manager->isTrueBackup(file)) << file.fileName().toStdString();
    }
    EXPECT_EQ(listed, (QStringList{"5000.verdoc", "5001.verdoc", "Old.VDC"}));

    // The new run knows nothing of the old documents: closing one deletes no earlier backup.
    first->close();
    EXPECT_TRUE(QFileInfo::exists(backupPath("5000.verdoc")));

    // A backup of this run is not one of an earlier run.
    tick = 8000;
    auto current = dirtyDocument("three");
    current->saveBackup();
    ASSERT_TRUE(manager->backupFileOf(*current).has_value());
    // isTrueBackup is what separates the two runs; being in the list does not.
    EXPECT_FALSE(manager->isTrueBackup(*manager->backupFileOf(*current)));
    // The three files of the earlier run and the one just written. The listing itself includes
    // backups of the current run.
    EXPECT_EQ(BackupManager::getBackupFiles().size(), 4);
}

TEST_F(BackupManagerTest, AMissingBackupFolderIsCreatedAndHoldsNoBackups)
{
    EXPECT_FALSE(QFileInfo::exists(backupFolder()));
    // Asking for the list is enough to create the folder, and a new folder gives an empty list.
    EXPECT_TRUE(BackupManager::getBackupFiles().isEmpty());
    EXPECT_TRUE(QFileInfo(backupFolder()).isDir());
    // Neither the group nor other users may read the folder, as its files hold the text of the
    // user's documents.
    EXPECT_EQ(QFileInfo(backupFolder()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(BackupManagerTest, TitlesAreReadQuietlyAndDamagedBackupsGoByTheirFileName)
{
    ASSERT_TRUE(QDir().mkpath(home.file("Documents")));
    auto talk = dirtyDocument("talk");
    responder->choose(documentsFile("Talk.verdoc"));
    ASSERT_EQ(talk->save(), FileBackend::SaveResultSaved);
    talk->setTranscript(TranscriptContent::fromString("talk, edited"));
    talk->saveBackup(); // 5000.verdoc with backup.name Talk.verdoc
    // An ordinary saved document, not a backup. Its title is the name it has in the folder,
    // plain.verdoc, and not the name it was saved under.
    ASSERT_TRUE(QFile::copy(documentsFile("Talk.verdoc"), backupPath("plain.verdoc")));
    // The size is given because the data starts with a zero byte, at which a plain C string would
    // end. The twelve bytes are three unprintable ones, the word with a space on each side, and a
    // last unprintable one.
    ASSERT_TRUE(writeBytes(backupPath("garbage.verdoc"), QByteArray("\x00\xff\xfe binary \x01", 12)));
    ASSERT_TRUE(writeBytes(backupPath("empty.verdoc"), ""));
    ASSERT_TRUE(writeBytes(backupPath("other.verdoc"), "app=SomethingElse\nversion=9\n"));
    // A name made of spaces counts as no name, since it would show as a blank entry in a list.
    ASSERT_TRUE(writeBytes(backupPath("blank.verdoc"), "app=Verbexa\nversion=1.1\nbackup.name=   \n"));
    ASSERT_TRUE(writeBytes(backupPath("new.verbexa3"), "{}"));

    const struct
    {
        const char* file;
        const char* title;
    } cases[] = {
        {"5000.verdoc", "Talk.verdoc"},       {"plain.verdoc", "plain.verdoc"},
        {"garbage.verdoc", "garbage.verdoc"}, {"empty.verdoc", "empty.verdoc"},
        {"other.verdoc", "other.verdoc"},     {"blank.verdoc", "blank.verdoc"},
        {"new.verbexa3", "new.verbexa3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(BackupManager::getBackupTitle(Item(backupPath(c.file))), c.title);
    }
    // The save at the start of the test did open a dialog, but dialogsShown leaves out requests
    // for a document file.
    EXPECT_EQ(dialogsShown(), 0) << "reading titles never asks or tells the user anything";
    EXPECT_TRUE(logText().contains("garbage.verdoc cannot be read as a document")) << logText().toStdString();
    talk->close();
}

// An autosave killed while it writes leaves a piece of the backup in its temporary file, which
// keeps the backup's extension. The next start never lists it (it read as a second backup of the
// same title and time) and removes it; the backup written before it stays whole and listed.
TEST_F(BackupManagerTest, AKilledAutosaveLeavesNothingThatIsOfferedAtTheNextStart)
{
    auto document = dirtyDocument(QString(300 * 1024, u'w'));
    document->saveBackup();
    ASSERT_EQ(backupNames(), QStringList{"5000.verdoc"});
    tick = 6000;
    // The child gets its own copy of the document and the store, so its unfinished autosave
    // changes only the shared folder. The parent's record still names 5000.verdoc.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int chunks = 0;
        SafeFileSwapper::stepHook().install([&](Step step) {
            // SIGKILL cannot be caught, so no cleanup code runs and the temporary file stays
            // behind. The third chunk is chosen so that the piece already holds enough to be
            // opened, and the 400 KiB text is long enough to get there.
            if (step == Step::WriteChunk && ++chunks == 3)
                ::raise(SIGKILL);
            return 0;
        });
        document->setTranscript(TranscriptContent::fromString(QString(400 * 1024, u'x')));
        document->saveBackup();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Proves that the child died by the signal. Had the autosave finished in fewer chunks, the
    // child would have exited normally and the rest of the test would show nothing.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(backupNames(), (QStringList{"5000.verdoc", "6000-temp.verdoc"}));
    ASSERT_EQ(element(backupPath("6000-temp.verdoc"), "backup.name"), "untitled")
        << "the piece reads as a document";

    ASSERT_TRUE(restartProgram());
    QStringList listed;
    for (const Item& file : BackupManager::getBackupFiles())
        listed.append(file.fileName());
    EXPECT_EQ(listed, QStringList{"5000.verdoc"});
    // Returns the number of files removed: just the one temporary, while the whole backup beside
    // it stays.
    EXPECT_EQ(BackupManager::removeStaleTemporaries(), 1);
    EXPECT_EQ(backupNames(), QStringList{"5000.verdoc"});
    EXPECT_EQ(BackupManager::getBackupTitle(Item(backupPath("5000.verdoc"))), "untitled");
    manager->forgetDocument(*document);
}

// A backup that does not read whole (cut short by something other than this program's own
// writes: a full disk under an older version, a copy broken off) is listed by its file name, never
// under the title of a whole backup, even where what is left reads as a document.
TEST_F(BackupManagerTest, ABackupCutShortIsListedByItsFileName)
{
    auto document = dirtyDocument(QString(2000, u'w'));
    document->saveBackup();
    const QByteArray whole = verbexa::test::readBytes(backupPath("5000.verdoc"));
    // The cuts below are counted from the end, so the last line has to be known. Taking three
    // bytes off removes the equals sign, the 0 and the line break; taking one off removes the line
    // break alone.
    ASSERT_TRUE(whole.endsWith("warned.fpsconflict=0\n")) << whole.right(40).constData();
    const struct
    {
        const char* what;
        qsizetype size;
    } cases[] = {
        {"inside the text", whole.size() / 2},
        {"inside the last line", whole.size() - 3},
        {"before the last line break", whole.size() - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeBytes(backupPath("7000.verdoc"), whole.left(c.size)));
        // The title stands before each cut and can still be read, so finding it does not show that
        // the backup is whole.
        EXPECT_EQ(element(backupPath("7000.verdoc"), "backup.name"), "untitled") << "it reads as a document";
        // Even when just the final line break is gone and each value is complete, the backup
        // counts as cut short.
        EXPECT_EQ(BackupManager::getBackupTitle(Item(backupPath("7000.verdoc"))), "7000.verdoc");
    }
    EXPECT_TRUE(logText().contains("7000.verdoc is cut short; listed by its name."))
        << logText().toStdString();
    EXPECT_EQ(BackupManager::getBackupTitle(Item(backupPath("5000.verdoc"))), "untitled");
    document->close();
}

TEST_F(BackupManagerTest, TheInstalledStoreIsTheOneDocumentsUse)
{
    EXPECT_EQ(BackupManager::installed(), manager);
    // installed() finds the store through the handler set in DocumentEnvironment. Once that is
    // cleared it returns null, although the fixture still holds the store.
    DocumentEnvironment::setBackupHandler(nullptr);
    EXPECT_EQ(BackupManager::installed(), nullptr);
}

TEST_F(BackupManagerTest, AForgottenDocumentKeepsItsBackupForRecovery)
{
    auto document = dirtyDocument("work that was never saved");
    document->saveBackup();
    ASSERT_EQ(backupNames(), QStringList{"5000.verdoc"});
    // Drops the link between document and file without deleting the file, unlike close, which does
    // both.
    manager->forgetDocument(*document);
    EXPECT_TRUE(manager->getDocumentMap().empty());

    // The same identity backs up again: a new backup, and the old one is not touched.
    tick = 6000;
    document->saveBackup();
    EXPECT_EQ(backupNames(), (QStringList{"5000.verdoc", "6000.verdoc"}));
    // Only 6000.verdoc is recorded for the document now, so closing deletes that one and leaves
    // the earlier backup for recovery.
    document->close();
    EXPECT_EQ(backupNames(), QStringList{"5000.verdoc"});
}

TEST_F(BackupManagerTest, ADocumentDestroyedWithoutClosingIsForgottenAndKeepsItsBackup)
{
    {
        // The document goes out of scope with its changes unsaved and without close being called.
        auto document = dirtyDocument("work that was never saved");
        document->saveBackup();
        ASSERT_EQ(manager->getDocumentMap().size(), 1u);
    }
    // Its backup stays for recovery, and no later document can be taken for it.
    EXPECT_TRUE(manager->getDocumentMap().empty());
    EXPECT_EQ(backupNames(), QStringList{"5000.verdoc"});
    tick = 6000;
    // The new document may be given the memory address of the destroyed one. It must still count
    // as a different document, so its autosave adds 6000.verdoc and does not replace 5000.verdoc.
    auto next = dirtyDocument("another document");
    next->saveBackup();
    EXPECT_EQ(backupNames(), (QStringList{"5000.verdoc", "6000.verdoc"}));
}

} // namespace
