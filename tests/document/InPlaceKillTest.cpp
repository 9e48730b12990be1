// Saves into a folder that cannot be written (simulated: permission bits do not stop root) write
// the file in place. A child process saves documents of both formats and a settings file over
// older ones that way and is killed with SIGKILL: at a point where the file is half written, and
// at random moments. After what the next start does, the file must always hold one of the two
// contents whole.
#include "DocumentTestSupport.h"
#include "PrivateHome.h"
#include "SmallFileSystem.h"
#include "TestSupport.h"

#include "core/InPlaceWriteJournal.h"
#include "core/SafeFileSwapper.h"
#include "document/BackupManager.h"
#include "document/FileBackendVersion3.h"
#include "document/TranscriptDocument.h"
#include "settings/AppLocations.h"
#include "settings/TypedDictionary.h"
#include "timecode/TimeCode.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using Item = FileUtilities::Item;

namespace {

const char* kTargetVar = "VERBEXA_IN_PLACE_KILL_TARGET";
const char* kCopiesVar = "VERBEXA_IN_PLACE_KILL_COPIES";
const char* kStepVar = "VERBEXA_IN_PLACE_KILL_STEP";

// Writes content A or B to the target the way the program writes files of that kind: a document
// of either format by its extension, else a settings file.
using Saver = std::function<void(char variant)>;

Saver makeSaver(const QString& target)
{
    if (target.endsWith(QStringLiteral(".json"))) {
        return [target](char variant) {
            TypedDictionary settings;
            settings.setString(QStringLiteral("__type__"), QStringLiteral("settings"));
            settings.setString(QStringLiteral("transcriptFont"), QStringLiteral("Variant ") + QChar(variant));
            QStringList words;
            for (int i = 0; i < 20'000; ++i)
                words.append(QStringLiteral("%1-%2").arg(QChar(variant)).arg(i));
            settings.setStringArray(QStringLiteral("words"), words);
            settings.toJSONFile(target);
        };
    }
    auto documents = std::make_shared<std::vector<std::unique_ptr<TranscriptDocument>>>();
    for (const char variant : {'A', 'B'}) {
        auto doc = std::make_unique<TranscriptDocument>();
        if (target.endsWith(QStringLiteral(".verbexa3")))
            doc->setBackend(std::make_unique<FileBackendVersion3>(Item(target)));
        else
            doc->backend().setFile(Item(target));
        const QString line =
            QStringLiteral("[00:01:00.00] a line of variant %1 = \\ text\n").arg(QChar(variant));
        doc->setTranscript(TranscriptContent::fromString(line.repeated(variant == 'A' ? 30'000 : 20'000)));
        doc->setTimecodeFPS(variant == 'A' ? TimeCode::kRate25 : TimeCode::kRate30);
        documents->push_back(std::move(doc));
    }
    return [documents](char variant) {
        TranscriptDocument& doc = *(*documents)[variant == 'A' ? 0 : 1];
        doc.setDirty(true, false);
        if (doc.save() != FileBackend::SaveResultSaved)
            throw std::runtime_error("the save failed");
    };
}

class InPlaceKillTest : public verbexa::test::DocumentTestBase
{
protected:
    void SetUp() override
    {
        DocumentTestBase::SetUp();
        // A child makes no folders of its own: killed, it could not remove them.
        if (!qEnvironmentVariable(kTargetVar).isEmpty())
            return;
        tmp.emplace();
        copies.emplace();
        childTemporary.emplace();
        // The next start: the program looks in its backups folder.
        InPlaceWriteJournal::folderSource().install([this] { return copies->path(); });
    }

    std::unique_ptr<QProcess> startChild(const QString& target, const QString& step)
    {
        return verbexa::test::startChildTest(
            QStringLiteral("InPlaceKillTest.ChildSaver"),
            {{kTargetVar, target}, {kCopiesVar, copiesFolder()}, {kStepVar, step}}, *childTemporary);
    }

    // Where the copies of what is written over go: the backups folder where the test has made one
    // as the program does (usingBackups), else a folder of the test's.
    QString copiesFolder() const { return backupsHome ? AppLocations::backupFolder() : copies->path(); }

    // As the program starts: the copies go to its backups folder, and the text of a save cut off
    // goes to its backups.
    void usingBackups()
    {
        backupsHome.emplace();
        InPlaceWriteJournal::folderSource().install([] { return AppLocations::backupFolder(); });
        InPlaceWriteJournal::newContentKeeper().install(&BackupManager::offerInterruptedSave);
    }

    // A child that saves B over the target in place and kills itself once its first chunks are
    // written: the file is left torn on disk. A failure when the child ended any other way.
    ::testing::AssertionResult killedWritingInPlace(const QString& target, int chunk = 3)
    {
        const QString step =
            QStringLiteral("%1,%2").arg(static_cast<int>(SafeFileSwapper::Step::WriteInPlace)).arg(chunk);
        const auto child = startChild(target, step);
        if (!child->waitForFinished(60000))
            return ::testing::AssertionFailure() << "the child did not end";
        if (child->exitStatus() != QProcess::CrashExit)
            return ::testing::AssertionFailure() << child->readAll().toStdString();
        return ::testing::AssertionSuccess();
    }

    // The bytes of variant A and B of the kind of file, and how long one save takes.
    std::pair<QByteArray, QByteArray> contents(const QString& name, qint64& saveMicroseconds)
    {
        const QString target = tmp->file(name);
        const Saver save = makeSaver(target);
        save('B');
        const QByteArray b = readBytes(target);
        QElapsedTimer timer;
        timer.start();
        save('A');
        saveMicroseconds = timer.nsecsElapsed() / 1000;
        EXPECT_NE(readBytes(target), b);
        return {readBytes(target), b};
    }

    QStringList leftInCopies() const { return QDir(copiesFolder()).entryList(QDir::Files | QDir::Hidden); }

    // The backups the backups window would list, and whether each is work of an earlier run.
    static QList<BackupManager::Item> backups() { return BackupManager::getBackupFiles(); }

    std::optional<TempFolder> tmp;
    std::optional<TempFolder> copies;
    // The children's temporary folders: a killed child removes nothing of its own.
    std::optional<TempFolder> childTemporary;
    std::optional<verbexa::test::PrivateHome> backupsHome;
};

// The child side: with its folder taken for unwritable, saves B, A, B, ... over the target until
// it is killed; with a step given as "<step>,<occurrence>" it kills itself right there.
TEST_F(InPlaceKillTest, ChildSaver)
{
    const QString target = qEnvironmentVariable(kTargetVar);
    if (target.isEmpty())
        GTEST_SKIP() << "runs only as the child of the other tests";
    const QString copiesFolder = qEnvironmentVariable(kCopiesVar);
    InPlaceWriteJournal::folderSource().install([copiesFolder] { return copiesFolder; });
    const QString targetFolder = QFileInfo(target).absolutePath();
    SafeFileSwapper::folderWritableCheck().install([targetFolder](const QString& folder) {
        return QFileInfo(folder).absoluteFilePath() != targetFolder;
    });
    const QString step = qEnvironmentVariable(kStepVar);
    verbexa::test::killAtReplacementStep(step);
    // Two documents write the file by turns: each replaces the other's version on purpose.
    responder->setHandler(
        [](const DialogRequest&) { return DialogAnswer::pressed(DialogAnswer::Button::Alternate); });
    const Saver save = makeSaver(target);
    std::cout << "saving" << std::endl;
    for (int round = 0;; ++round) {
        save(round % 2 == 0 ? 'B' : 'A');
        if (!step.isEmpty())
            break;
    }
}

TEST_F(InPlaceKillTest, KilledWhileTheFileIsHalfWrittenOrAtRandomTheFileIsOldOrNewWhole)
{
    for (const QString& name :
         {QStringLiteral("Talk.verdoc"), QStringLiteral("Talk.verbexa3"), QStringLiteral("settings.json")}) {
        SCOPED_TRACE(name.toStdString());
        qint64 saveMicroseconds = 0;
        const auto [a, b] = contents(name, saveMicroseconds);
        const QString target = tmp->file(name);
        ASSERT_EQ(readBytes(target), a);

        // Killed after the first chunks of B are written over A: the file is torn on disk.
        ASSERT_TRUE(killedWritingInPlace(target));
        const QByteArray torn = readBytes(target);
        EXPECT_NE(torn, a);
        EXPECT_NE(torn, b);
        EXPECT_EQ(leftInCopies().size(), 1) << "a whole copy of the old content is kept";
        EXPECT_EQ(InPlaceWriteJournal::restoreInterrupted(), 1);
        EXPECT_EQ(readBytes(target), a) << "the next start puts the old content back";
        EXPECT_TRUE(leftInCopies().isEmpty());

        // Kills spread over about three saves, so that some land before, during and after one.
        const int window = static_cast<int>(std::max<qint64>(20'000, saveMicroseconds * 3));
        QRandomGenerator random(20261227);
        int sawNew = 0;
        int putBack = 0;
        for (int round = 0; round < 25; ++round) {
            SCOPED_TRACE(round);
            const auto child = startChild(target, QString());
            ASSERT_TRUE(child->waitForReadyRead(60000));
            QThread::usleep(static_cast<unsigned long>(random.bounded(window)));
            child->kill();
            ASSERT_TRUE(child->waitForFinished(10000));
            ASSERT_EQ(child->exitStatus(), QProcess::CrashExit) << "a save failed";
            putBack += InPlaceWriteJournal::restoreInterrupted();
            const QByteArray now = readBytes(target);
            ASSERT_TRUE(now == a || now == b) << "size " << now.size();
            EXPECT_TRUE(leftInCopies().isEmpty());
            sawNew += now == b ? 1 : 0;
        }
        std::cout << name.toStdString() << ": rounds ending with the new content " << sawNew
                  << " of 25, put back " << putBack << std::endl;
        EXPECT_EQ(QDir(tmp->path()).entryList(QDir::Files), QStringList{name}) << "nothing beside the file";
        QFile::remove(target);
    }
}

// After a save in place is killed, another program writes the file before the next start: a
// colleague's copy of the program, a sync client, an editor. The next start puts the previous
// content back only over what the killed writer left; another program's file stays, and the
// previous content is kept where the user finds it, with a word at the start.
TEST_F(InPlaceKillTest, AFileAnotherProgramWroteAfterAKilledSaveIsKeptAndSoIsThePreviousVersion)
{
    const QString name = QStringLiteral("Talk.verdoc");
    qint64 saveMicroseconds = 0;
    const auto [a, b] = contents(name, saveMicroseconds);
    const QString target = tmp->file(name);
    const QString other = tmp->file(QStringLiteral("other.txt"));
    struct Case
    {
        const char* what;
        // The second writer, a shell command run on the torn file; empty: none.
        QString command;
        // Whether the file's folder can be written at the next start.
        bool folderWritable;
        // What the file holds after the next start: "old", "torn" (left as it was) or "other"
        // (the second writer's), or "none".
        const char* expected;
    };
    const QString quotedTarget = QStringLiteral("'") + target + u'\'';
    const QString quotedOther = QStringLiteral("'") + other + u'\'';
    const QList<Case> cases = {
        {"nobody wrote it since", QString(), false, "old"},
        {"rewritten in place", QStringLiteral("cat ") + quotedOther + QStringLiteral(" > ") + quotedTarget,
         false, "other"},
        {"rewritten in place, folder writable now",
         QStringLiteral("cat ") + quotedOther + QStringLiteral(" > ") + quotedTarget, true, "other"},
        {"renamed over with the torn bytes",
         QStringLiteral("cp ") + quotedTarget + QStringLiteral(" ") + quotedTarget +
             QStringLiteral(".new && mv ") + quotedTarget + QStringLiteral(".new ") + quotedTarget,
         false, "torn"},
        {"deleted", QStringLiteral("rm ") + quotedTarget, false, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(verbexa::test::writeBytes(target, a));
        // The other program's version: as long as the torn file, and one of its own.
        ASSERT_TRUE(killedWritingInPlace(target));
        const QByteArray torn = readBytes(target);
        ASSERT_NE(torn, a);
        QByteArray theirs = torn;
        theirs.replace("variant", "version");
        ASSERT_EQ(theirs.size(), torn.size());
        ASSERT_TRUE(verbexa::test::writeBytes(other, theirs));
        if (!c.command.isEmpty()) {
            QProcess writer;
            writer.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), c.command});
            ASSERT_TRUE(writer.waitForFinished(60000));
            ASSERT_EQ(writer.exitCode(), 0) << writer.readAll().toStdString();
        }
        QFile::remove(other);

        // The next start.
        const QString folder = tmp->path();
        const bool writable = c.folderWritable;
        SafeFileSwapper::folderWritableCheck().install([folder, writable](const QString& asked) {
            return writable || QFileInfo(asked).absoluteFilePath() != QFileInfo(folder).absoluteFilePath();
        });
        responder->clear();
        responder->press(DialogAnswer::Button::Action);
        const int putBack = InPlaceWriteJournal::restoreInterrupted();
        SafeFileSwapper::folderWritableCheck().reset();

        const QString expected = QString::fromLatin1(c.expected);
        const QString keptFolder = writable ? tmp->path() : copies->path();
        const QString kept = QDir(keptFolder).filePath(QStringLiteral("Talk (previous version).verdoc"));
        if (expected == QStringLiteral("old")) {
            EXPECT_EQ(putBack, 1);
            EXPECT_EQ(readBytes(target), a);
            EXPECT_EQ(responder->count(), 0);
            EXPECT_TRUE(leftInCopies().isEmpty()) << leftInCopies().join(u' ').toStdString();
        } else {
            EXPECT_EQ(putBack, 0);
            if (expected == QStringLiteral("none"))
                EXPECT_FALSE(QFileInfo::exists(target));
            else
                EXPECT_EQ(readBytes(target), expected == QStringLiteral("torn") ? torn : theirs)
                    << "the file as another program left it";
            EXPECT_EQ(readBytes(kept), a) << "the previous version kept in " << kept.toStdString();
            EXPECT_EQ(responder->count(), 1);
            const DialogRequest told = responder->last();
            EXPECT_EQ(told.title, QStringLiteral("Previous Version Kept"));
            EXPECT_EQ(told.icon, DialogRequest::Icon::Caution);
            EXPECT_TRUE(
                told.message.startsWith(QStringLiteral("A save of 'Talk.verdoc' was cut off, and the file ")))
                << told.message.toStdString();
            EXPECT_TRUE(told.explanation.contains(kept)) << told.explanation.toStdString();
            QStringList left = leftInCopies();
            left.removeAll(QFileInfo(kept).fileName());
            EXPECT_TRUE(left.isEmpty()) << "the copy itself goes: " << left.join(u' ').toStdString();
            QFile::remove(kept);
        }
        EXPECT_EQ(responder->unexpectedRequests(), 0);
        QFile::remove(target);
        EXPECT_TRUE(leftInCopies().isEmpty()) << leftInCopies().join(u' ').toStdString();
        EXPECT_EQ(QDir(tmp->path()).entryList(QDir::Files), QStringList{}) << "nothing else beside the file";
    }
}

// The user pressed Save, and the save in place was cut off: before it wrote anything, or part-way.
// The next start gives the file its content from before that save, as ever, and the text that was
// being saved is not lost with the copy: it is offered in Verbexa Backups as work of the earlier
// run, under the document's name, and the start says that the save was cut off. A settings file
// is only put back: the program writes it again from what it holds.
TEST_F(InPlaceKillTest, TheTextOfASaveThatWasCutOffIsOfferedInBackupsAtTheNextStart)
{
    usingBackups();
    for (const QString& name :
         {QStringLiteral("Talk.verdoc"), QStringLiteral("Talk.verbexa3"), QStringLiteral("settings.json")}) {
        const bool document = !name.endsWith(QStringLiteral(".json"));
        qint64 saveMicroseconds = 0;
        const auto [a, b] = contents(name, saveMicroseconds);
        const QString target = tmp->file(name);
        for (const int chunk : {1, 3}) {
            SCOPED_TRACE(name.toStdString() + (chunk == 1 ? ", before any byte" : ", part-way"));
            ASSERT_TRUE(verbexa::test::writeBytes(target, a));
            ASSERT_TRUE(killedWritingInPlace(target, chunk));
            EXPECT_EQ(readBytes(target) == a, chunk == 1);

            // The next start.
            const QDateTime start = QDateTime::currentDateTime();
            responder->clear();
            responder->press(DialogAnswer::Button::Action);
            InPlaceWriteJournal::restoreInterrupted();
            EXPECT_EQ(readBytes(target), a) << "the content from before the save";
            EXPECT_TRUE(leftInCopies().filter(QStringLiteral(".previous")).isEmpty());
            const QList<BackupManager::Item> offered = backups();
            if (!document) {
                EXPECT_TRUE(offered.isEmpty());
                EXPECT_EQ(responder->count(), 0);
                continue;
            }
            ASSERT_EQ(offered.size(), 1);
            const BackupManager::Item backup = offered.first();
            EXPECT_TRUE(BackupManager(start).isTrueBackup(backup)) << "work of the earlier run, recoverable";
            // Only the key=value format keeps the name it was saved under.
            if (name.endsWith(QStringLiteral(".verdoc"))) {
                EXPECT_EQ(BackupManager::getBackupTitle(backup), name);
            }
            const auto recovered = TranscriptDocument::openFile(backup);
            ASSERT_TRUE(recovered);
            const auto saved = TranscriptDocument::openFile(Item(target));
            ASSERT_TRUE(saved);
            EXPECT_NE(recovered->transcript().toString(), saved->transcript().toString());
            EXPECT_TRUE(recovered->transcript().toString().contains(QStringLiteral("variant B")));
            ASSERT_EQ(responder->count(), 1);
            const DialogRequest told = responder->last();
            EXPECT_EQ(told.title, QStringLiteral("Save Was Cut Off"));
            EXPECT_TRUE(told.message.startsWith(QStringLiteral("A save of '") + name +
                                                QStringLiteral("' was cut off")))
                << told.message.toStdString();
            EXPECT_TRUE(told.explanation.contains(target)) << told.explanation.toStdString();
            EXPECT_TRUE(told.explanation.contains(QStringLiteral("Verbexa Backups")))
                << told.explanation.toStdString();
            ASSERT_TRUE(QFile::remove(FileUtilities::nativePath(backup)));

            // Told once: the start after it finds nothing more.
            responder->clear();
            InPlaceWriteJournal::restoreInterrupted();
            EXPECT_EQ(responder->count(), 0);
            EXPECT_TRUE(backups().isEmpty());
        }
        QFile::remove(target);
    }
    EXPECT_EQ(responder->unexpectedRequests(), 0);
}

// A save in place was cut off part-way, and before the next start the torn file was made
// read-only: an immutable file (which stops root too), or a disk mounted read-only. The start
// cannot put the file back; it keeps the previous content as "(previous version)", where a file
// can be written, says which file may be torn, and offers the text that was being saved.
TEST_F(InPlaceKillTest, ATornFileThatCannotBeWrittenAtTheNextStartIsToldAndBothVersionsAreKept)
{
    usingBackups();
    const QString name = QStringLiteral("Talk.verdoc");
    struct Case
    {
        const char* what;
        bool readOnlyDisk;
    };
    for (const Case c : {Case{"an immutable file", false}, Case{"a disk mounted read-only", true}}) {
        SCOPED_TRACE(c.what);
        const QString folder = tmp->file(c.readOnlyDisk ? QStringLiteral("disk") : QStringLiteral("plain"));
        std::unique_ptr<verbexa::test::SmallFileSystem> disk;
        if (c.readOnlyDisk) {
            disk = std::make_unique<verbexa::test::SmallFileSystem>(folder, "size=16m");
            if (!disk->refusal().isEmpty()) {
                std::cout << "[  SKIPPED ] " << c.what << ": " << disk->refusal().toStdString() << std::endl;
                continue;
            }
        } else {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        const QString target = folder + u'/' + name;
        qint64 saveMicroseconds = 0;
        const auto [a, b] = contents(name, saveMicroseconds);
        QFile::remove(tmp->file(name));
        ASSERT_TRUE(verbexa::test::writeBytes(target, a));
        ASSERT_TRUE(killedWritingInPlace(target));
        const QByteArray torn = readBytes(target);
        ASSERT_NE(torn, a);

        // Read-only before the next start.
        const auto chattr = [&](const char* flag) {
            return QProcess::execute(QStringLiteral("chattr"), {QString::fromLatin1(flag), target}) == 0;
        };
        if (c.readOnlyDisk) {
            ASSERT_TRUE(disk->makeReadOnly());
        } else if (!chattr("+i")) {
            std::cout << "[  SKIPPED ] " << c.what << ": chattr +i is not possible here" << std::endl;
            continue;
        }
        responder->clear();
        responder->press(DialogAnswer::Button::Action);
        EXPECT_EQ(InPlaceWriteJournal::restoreInterrupted(), 0);
        const QByteArray after = readBytes(target);
        if (!c.readOnlyDisk)
            chattr("-i");
        EXPECT_EQ(after, torn) << "left as it is";
        const QString kept = QDir(c.readOnlyDisk ? copiesFolder() : folder)
                                 .filePath(QStringLiteral("Talk (previous version).verdoc"));
        EXPECT_EQ(readBytes(kept), a) << "the previous version kept in " << kept.toStdString();
        ASSERT_EQ(responder->count(), 1);
        const DialogRequest told = responder->last();
        EXPECT_EQ(told.title, QStringLiteral("Previous Version Kept"));
        EXPECT_EQ(told.icon, DialogRequest::Icon::Caution);
        EXPECT_TRUE(told.message.startsWith(QStringLiteral("A save of 'Talk.verdoc' was cut off")))
            << told.message.toStdString();
        EXPECT_TRUE(told.message.contains(QStringLiteral("may hold part of"))) << told.message.toStdString();
        EXPECT_TRUE(told.explanation.contains(target)) << told.explanation.toStdString();
        EXPECT_TRUE(told.explanation.contains(kept)) << told.explanation.toStdString();
        EXPECT_TRUE(told.explanation.contains(QStringLiteral("Verbexa Backups")))
            << told.explanation.toStdString();
        // The text being saved, among the backups.
        bool offered = false;
        for (const BackupManager::Item& backup : backups()) {
            const auto recovered = TranscriptDocument::openFile(backup);
            offered = offered || (recovered && BackupManager::getBackupTitle(backup) == name &&
                                  recovered->transcript().toString().contains(QStringLiteral("variant B")));
            QFile::remove(FileUtilities::nativePath(backup));
        }
        EXPECT_TRUE(offered);
        EXPECT_TRUE(leftInCopies().filter(QStringLiteral(".previous")).isEmpty()) << "the copy goes";

        // Nothing more is told at the start after it.
        responder->clear();
        InPlaceWriteJournal::restoreInterrupted();
        EXPECT_EQ(responder->count(), 0);
        QFile::remove(kept);
        disk.reset();
    }
}

} // namespace
