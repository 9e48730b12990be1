#include "core/SafeFileSwapper.h"
#include "core/IOException.h"
#include "core/InPlaceWriteJournal.h"
#include "system/FileSystem.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <iostream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;
using Step = SafeFileSwapper::Step;

namespace {

class SafeFileSwapperTest : public ::testing::Test
{
protected:
    // The copies of what a write in place overwrites go to a folder of their own, as the
    // program's go to its backups folder.
    void SetUp() override
    {
        InPlaceWriteJournal::folderSource().install([this] { return mCopies.path(); });
    }

    // A child process that runs the writing and kills itself at the stopAt-th step the
    // replacement reaches; it exits with 0 when the writing ended first, 2 when it failed.
    static pid_t writeKilledAtStepCall(int stopAt, const std::function<void()>& writing)
    {
        const pid_t child = ::fork();
        if (child != 0)
            return child;
        int calls = 0;
        SafeFileSwapper::stepHook().install([&](Step) {
            if (++calls == stopAt)
                ::raise(SIGKILL);
            return 0;
        });
        try {
            writing();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }

    QStringList copies() const { return QDir(mCopies.path()).entryList(QDir::Files | QDir::Hidden); }

    void TearDown() override
    {
        SafeFileSwapper::stepHook().reset();
        SafeFileSwapper::folderWritableCheck().reset();
    }

    QStringList entries() const
    {
        return QDir(mFolder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Content of several write chunks, so that writing can be stopped part-way.
    static QByteArray bigContent(char fill, qsizetype size = 300 * 1024)
    {
        QByteArray bytes(size, fill);
        bytes.prepend("begin ");
        bytes.append(" end");
        return bytes;
    }

    static mode_t modeOf(const QString& path)
    {
        struct stat st
        {
        };
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    }

    static ino_t inodeOf(const QString& path)
    {
        struct stat st
        {
        };
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st.st_ino;
    }

    TempFolder mFolder;
    TempFolder mCopies;
};

TEST_F(SafeFileSwapperTest, ReplacesThroughTemporarySiblingAndLeavesOnlyTheTarget)
{
    const QString target = mFolder.file("notes.verdoc");
    ASSERT_TRUE(writeBytes(target, "old content"));

    SafeFileSwapper swapper(target);
    EXPECT_EQ(swapper.method(), SafeFileSwapper::MethodSwap);
    EXPECT_EQ(swapper.tempFile(), mFolder.file("notes-temp.verdoc"));
    EXPECT_EQ(swapper.target(), swapper.tempFile());
    EXPECT_FALSE(QFileInfo::exists(swapper.tempFile())) << "the constructor creates no file";

    swapper.write("new content");
    EXPECT_EQ(readBytes(swapper.tempFile()), "new content");
    EXPECT_EQ(readBytes(target), "old content") << "the target is untouched until the swap";

    swapper.swap();
    EXPECT_EQ(readBytes(target), "new content");
    EXPECT_EQ(entries(), QStringList{"notes.verdoc"});
}

TEST_F(SafeFileSwapperTest, LeftoverTemporaryFileIsSkippedAndKept)
{
    const QString target = mFolder.file("notes.verdoc");
    ASSERT_TRUE(writeBytes(target, "old"));
    ASSERT_TRUE(writeBytes(mFolder.file("notes-temp.verdoc"), "leftover"));

    SafeFileSwapper swapper(target);
    EXPECT_EQ(swapper.tempFile(), mFolder.file("notes-temp-2.verdoc"));
    swapper.write("new");
    swapper.swap();

    EXPECT_EQ(readBytes(target), "new");
    EXPECT_EQ(readBytes(mFolder.file("notes-temp.verdoc")), "leftover");
    EXPECT_EQ(entries(), (QStringList{"notes-temp.verdoc", "notes.verdoc"}));
}

TEST_F(SafeFileSwapperTest, TemporaryNames)
{
    struct Case
    {
        const char* target;
        const char* tag;
        QStringList existing;
        const char* expected;
    };
    const Case cases[] = {
        {"notes.verdoc", "temp", {}, "notes-temp.verdoc"},
        {"notes.verdoc", "swap", {}, "notes-swap.verdoc"},
        {"a.b.json", "temp", {}, "a.b-temp.json"},
        {"README", "temp", {}, "README-temp."},
        {"notes.verdoc", "temp", {"notes-temp.verdoc", "notes-temp-2.verdoc"}, "notes-temp-3.verdoc"},
        {"caf\u00e9 \U0001F600.json", "temp", {}, "caf\u00e9 \U0001F600-temp.json"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        for (const QString& name : c.existing)
            ASSERT_TRUE(writeBytes(folder.file(name), "x"));
        SafeFileSwapper swapper(folder.file(QString::fromUtf8(c.target)));
        EXPECT_EQ(swapper.getTemporaryFile(QString::fromUtf8(c.tag)),
                  folder.file(QString::fromUtf8(c.expected)))
            << c.target;
    }
}

TEST_F(SafeFileSwapperTest, DanglingLinkCountsAsTakenName)
{
    const QString target = mFolder.file("notes.verdoc");
    ASSERT_TRUE(QFile::link(mFolder.file("nowhere"), mFolder.file("notes-temp.verdoc")));
    SafeFileSwapper swapper(target);
    EXPECT_EQ(swapper.tempFile(), mFolder.file("notes-temp-2.verdoc"));
}

TEST_F(SafeFileSwapperTest, NewFileIsWrittenWholeUnderItsName)
{
    const QString target = mFolder.file("new.json");
    SafeFileSwapper::replaceFile(target, "{}");
    EXPECT_EQ(readBytes(target), "{}");
    EXPECT_EQ(entries(), QStringList{"new.json"});
}

TEST_F(SafeFileSwapperTest, PlantedLinkAtTemporaryNameIsNotFollowed)
{
    const QString target = mFolder.file("notes.verdoc");
    const QString victim = mFolder.file("victim.txt");
    ASSERT_TRUE(writeBytes(target, "old"));
    ASSERT_TRUE(writeBytes(victim, "precious"));

    SafeFileSwapper swapper(target);
    const QString chosen = swapper.tempFile();
    // Another process takes the name between the choice and the creation.
    ASSERT_TRUE(QFile::link(victim, chosen));

    swapper.write("new");
    EXPECT_NE(swapper.tempFile(), chosen);
    swapper.swap();

    EXPECT_EQ(readBytes(victim), "precious");
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_TRUE(QFileInfo(chosen).isSymLink()) << "the planted link is not ours to remove";
}

TEST_F(SafeFileSwapperTest, KeepsTheTargetsPermissions)
{
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0755)}) {
        const QString target = mFolder.file("settings.json");
        ASSERT_TRUE(writeBytes(target, "old"));
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode), 0);
        SafeFileSwapper::replaceFile(target, "new");
        EXPECT_EQ(modeOf(target), mode);
        EXPECT_EQ(readBytes(target), "new");
    }
}

TEST_F(SafeFileSwapperTest, LinkedTargetReplacesTheLinkedFileAndKeepsTheLink)
{
    QDir(mFolder.path()).mkdir("real");
    const QString real = mFolder.file("real/doc.verdoc");
    const QString link = mFolder.file("doc.verdoc");
    ASSERT_TRUE(writeBytes(real, "old"));
    ASSERT_TRUE(QFile::link(real, link));

    SafeFileSwapper::replaceFile(link, "new");

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(real), "new");
    EXPECT_EQ(QDir(mFolder.file("real")).entryList(QDir::Files), QStringList{"doc.verdoc"});
}

TEST_F(SafeFileSwapperTest, CallerMayWriteTheTargetItself)
{
    const QString target = mFolder.file("notes.verdoc");
    ASSERT_TRUE(writeBytes(target, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0604), 0);

    SafeFileSwapper swapper(target);
    QFile out(swapper.target());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("written by the caller");
    out.close();
    swapper.swap();

    EXPECT_EQ(readBytes(target), "written by the caller");
    EXPECT_EQ(modeOf(target), mode_t(0604));
    EXPECT_EQ(entries(), QStringList{"notes.verdoc"});
}

TEST_F(SafeFileSwapperTest, SwapWithoutAnyContentFailsAndKeepsTarget)
{
    const QString target = mFolder.file("notes.verdoc");
    ASSERT_TRUE(writeBytes(target, "old"));
    SafeFileSwapper swapper(target);
    EXPECT_THROW(swapper.swap(), IOException);
    EXPECT_EQ(readBytes(target), "old");
}

TEST_F(SafeFileSwapperTest, UnswappedTemporaryIsRemovedWithTheSwapper)
{
    const QString target = mFolder.file("notes.verdoc");
    ASSERT_TRUE(writeBytes(target, "old"));
    {
        SafeFileSwapper swapper(target);
        swapper.write("abandoned");
        ASSERT_TRUE(QFileInfo::exists(swapper.tempFile()));
    }
    EXPECT_EQ(readBytes(target), "old");
    EXPECT_EQ(entries(), QStringList{"notes.verdoc"});
}

// Every step that can fail leaves the target as it was, removes the temporary file and reports
// the failure.
TEST_F(SafeFileSwapperTest, FailureAtAnyStepKeepsTheOldFileAndIsReported)
{
    const Step steps[] = {Step::CreateTemporary, Step::WriteChunk, Step::CopyPermissions,
                          Step::SyncFile,        Step::CloseFile,  Step::Rename};
    for (const Step failing : steps) {
        const QString target = mFolder.file("notes.verdoc");
        const QByteArray old = bigContent('o');
        ASSERT_TRUE(writeBytes(target, old));
        int chunks = 0;
        SafeFileSwapper::stepHook().install([&](Step step) {
            if (step != failing)
                return 0;
            // Fail the third chunk, so that part of the content was written.
            if (step == Step::WriteChunk && ++chunks < 3)
                return 0;
            return EIO;
        });
        try {
            SafeFileSwapper::replaceFile(target, bigContent('n'));
            ADD_FAILURE() << "no failure reported for step " << int(failing);
        } catch (const IOException& error) {
            EXPECT_EQ(error.errorNumber(), EIO);
            EXPECT_FALSE(error.message().isEmpty());
        }
        SafeFileSwapper::stepHook().reset();
        EXPECT_EQ(readBytes(target), old) << "step " << int(failing);
        EXPECT_EQ(entries(), QStringList{"notes.verdoc"}) << "step " << int(failing);
    }
}

TEST_F(SafeFileSwapperTest, FolderSyncFailureIsReportedAfterTheNewContentIsInPlace)
{
    const QString target = mFolder.file("notes.verdoc");
    ASSERT_TRUE(writeBytes(target, "old"));
    SafeFileSwapper::stepHook().install([](Step step) { return step == Step::SyncFolder ? EIO : 0; });
    EXPECT_THROW(SafeFileSwapper::replaceFile(target, "new"), IOException);
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_EQ(entries(), QStringList{"notes.verdoc"});
}

TEST_F(SafeFileSwapperTest, ParentThatIsAPlainFileFails)
{
    const QString plain = mFolder.file("plain");
    ASSERT_TRUE(writeBytes(plain, "not a folder"));
    const QString target = plain + "/notes.json";

    SafeFileSwapper swapper(target);
    EXPECT_EQ(swapper.method(), SafeFileSwapper::MethodInPlace);
    EXPECT_THROW(swapper.write("x"), IOException);
    EXPECT_EQ(readBytes(plain), "not a folder");
}

TEST_F(SafeFileSwapperTest, TargetThatIsAFolderFails)
{
    const QString target = mFolder.file("notes.verdoc");
    ASSERT_TRUE(QDir(mFolder.path()).mkdir("notes.verdoc"));
    EXPECT_THROW(SafeFileSwapper::replaceFile(target, "x"), IOException);
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(entries(), QStringList{"notes.verdoc"});
}

TEST_F(SafeFileSwapperTest, UnwritableFolderWritesInPlace)
{
    const QString target = mFolder.file("notes.verdoc");
    ASSERT_TRUE(writeBytes(target, "a much longer old content"));
    const ino_t inode = inodeOf(target);
    SafeFileSwapper::folderWritableCheck().install([](const QString&) { return false; });

    SafeFileSwapper swapper(target);
    EXPECT_EQ(swapper.method(), SafeFileSwapper::MethodInPlace);
    EXPECT_TRUE(swapper.tempFile().isEmpty());
    EXPECT_EQ(swapper.target(), target);
    swapper.write("short");
    swapper.swap(); // nothing left to do
    EXPECT_EQ(readBytes(target), "short");
    EXPECT_EQ(inodeOf(target), inode);
    EXPECT_EQ(entries(), QStringList{"notes.verdoc"});
}

// The in-place method writes only over a regular file: a link put under the target's name since
// the swapper looked is not written through, and a FIFO there neither blocks nor takes the content.
TEST_F(SafeFileSwapperTest, InPlaceWriteRefusesWhatTookTheTargetsName)
{
    const struct
    {
        const char* what;
        std::function<bool(const QString& target, const QString& victim)> plant;
        const char* reason;
    } cases[] = {
        {"planted link",
         [](const QString& target, const QString& victim) { return QFile::link(victim, target); },
         "it is a symbolic link"},
        {"FIFO",
         [](const QString& target, const QString&) {
             return ::mkfifo(QFile::encodeName(target).constData(), 0600) == 0;
         },
         "it is not a regular file"},
    };
    SafeFileSwapper::folderWritableCheck().install([](const QString&) { return false; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const QString target = folder.file("notes.verdoc");
        const QString victim = folder.file("victim.txt");
        ASSERT_TRUE(writeBytes(target, "old"));
        ASSERT_TRUE(writeBytes(victim, "someone else's"));
        SafeFileSwapper swapper(target);
        ASSERT_EQ(swapper.method(), SafeFileSwapper::MethodInPlace);
        ASSERT_TRUE(QFile::remove(target));
        ASSERT_TRUE(c.plant(target, victim));
        try {
            swapper.write("new content");
            ADD_FAILURE() << "written over what took the name";
        } catch (const IOException& error) {
            EXPECT_EQ(error.message(), "Cannot open " + target + ": " + c.reason);
        }
        EXPECT_EQ(readBytes(victim), "someone else's");
    }
}

TEST_F(SafeFileSwapperTest, FailedInPlaceWriteRestoresTheOldContent)
{
    SafeFileSwapper::folderWritableCheck().install([](const QString&) { return false; });
    for (const Step failing : {Step::WriteInPlace, Step::TruncateInPlace, Step::SyncFile}) {
        const QString target = mFolder.file("notes.verdoc");
        const QByteArray old = bigContent('o', 500 * 1024);
        ASSERT_TRUE(writeBytes(target, old));
        int chunks = 0;
        SafeFileSwapper::stepHook().install([&](Step step) {
            if (step != failing)
                return 0;
            if (step == Step::WriteInPlace && ++chunks < 3)
                return 0;
            return ENOSPC;
        });
        EXPECT_THROW(SafeFileSwapper::replaceFile(target, bigContent('n', 200 * 1024)), IOException);
        SafeFileSwapper::stepHook().reset();
        EXPECT_EQ(readBytes(target), old) << "step " << int(failing);
    }
}

TEST_F(SafeFileSwapperTest, InPlaceWriteWithoutAFolderForThePreviousContentIsRefused)
{
    const QString target = mFolder.file("notes.verdoc");
    ASSERT_TRUE(writeBytes(target, "old"));
    SafeFileSwapper::folderWritableCheck().install([](const QString&) { return false; });
    for (const QString& folder : {QString(), mFolder.file("missing")}) {
        SCOPED_TRACE(folder.toStdString());
        InPlaceWriteJournal::folderSource().install([folder] { return folder; });
        try {
            SafeFileSwapper::replaceFile(target, "new");
            ADD_FAILURE() << "written in place without a copy of the old content";
        } catch (const IOException& error) {
            EXPECT_EQ(error.message(), "Cannot write " + target +
                                           " in place (its folder cannot be written): there is no folder "
                                           "to keep its previous content in meanwhile");
        }
        EXPECT_EQ(readBytes(target), "old");
    }
    EXPECT_EQ(entries(), QStringList{"notes.verdoc"});
}

// A child writing in place is killed at every step of the write in turn, the file torn part-way
// included; what the next start does with the copy it left must give the whole old or the whole
// new content each time.
TEST_F(SafeFileSwapperTest, AWriterKilledInPlaceLeavesWhatTheNextStartPutsBack)
{
    SafeFileSwapper::folderWritableCheck().install([](const QString&) { return false; });
    const QString target = mFolder.file("settings.json");
    const QByteArray oldContent = bigContent('o', 500 * 1024);
    const QByteArray newContent = bigContent('n', 300 * 1024);
    const QString created = mFolder.file("new.json");
    int tornSeen = 0;
    int putBack = 0;
    bool sawNew = false;
    for (int stopAt = 1;; ++stopAt) {
        ASSERT_TRUE(writeBytes(target, oldContent));
        QFile::remove(created);
        const pid_t child = writeKilledAtStepCall(stopAt, [&] {
            SafeFileSwapper::replaceFile(target, newContent);
            // And a file that did not exist: it is there whole or not at all.
            SafeFileSwapper::replaceFile(created, newContent);
        });
        ASSERT_GE(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const QByteArray left = readBytes(target);
        tornSeen += left != oldContent && left != newContent ? 1 : 0;
        tornSeen += QFileInfo::exists(created) && readBytes(created) != newContent ? 1 : 0;
        putBack += InPlaceWriteJournal::restoreInterrupted();
        const QByteArray now = readBytes(target);
        ASSERT_TRUE(now == oldContent || now == newContent) << "stopped at step call " << stopAt;
        EXPECT_TRUE(!QFileInfo::exists(created) || readBytes(created) == newContent) << stopAt;
        EXPECT_TRUE(copies().isEmpty()) << copies().join(u' ').toStdString();
        sawNew = sawNew || now == newContent;
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(now, newContent);
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ASSERT_LT(stopAt, 100);
    }
    EXPECT_GE(tornSeen, 4) << "the writer was killed with the files half written";
    EXPECT_EQ(putBack, tornSeen);
    EXPECT_TRUE(sawNew);
}

// A copy that a live writer holds is never taken for a killed writer's.
TEST_F(SafeFileSwapperTest, TheCopyOfALiveWriterIsLeftAlone)
{
    SafeFileSwapper::folderWritableCheck().install([](const QString&) { return false; });
    const QString target = mFolder.file("notes.verdoc");
    ASSERT_TRUE(writeBytes(target, bigContent('o')));
    int chunks = 0;
    SafeFileSwapper::stepHook().install([&](Step step) {
        if (step == Step::WriteInPlace && ++chunks == 3) {
            // Another copy of the program starts now.
            EXPECT_EQ(copies().size(), 1);
            EXPECT_EQ(InPlaceWriteJournal::restoreInterrupted(), 0);
            EXPECT_EQ(copies().size(), 1);
        }
        return 0;
    });
    SafeFileSwapper::replaceFile(target, bigContent('n'));
    EXPECT_GE(chunks, 3);
    EXPECT_EQ(readBytes(target), bigContent('n'));
    EXPECT_TRUE(copies().isEmpty());
}

// The writing child is killed at every step of the save in turn; the file must hold the whole old
// or the whole new content each time, never a mixture or nothing.
TEST_F(SafeFileSwapperTest, KilledAtEveryStepLeavesOldOrNewContent)
{
    const QString target = mFolder.file("notes.verdoc");
    const QByteArray oldContent = bigContent('o');
    const QByteArray newContent = bigContent('n', 400 * 1024);
    bool sawOld = false;
    bool sawNew = false;
    for (int stopAt = 1;; ++stopAt) {
        ASSERT_TRUE(writeBytes(target, oldContent));
        const pid_t child =
            writeKilledAtStepCall(stopAt, [&] { SafeFileSwapper::replaceFile(target, newContent); });
        ASSERT_GE(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const QByteArray now = readBytes(target);
        ASSERT_TRUE(now == oldContent || now == newContent) << "stopped at step call " << stopAt;
        sawOld = sawOld || now == oldContent;
        sawNew = sawNew || now == newContent;
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(now, newContent);
            break; // the save ran past its last step
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // Whatever a killed save left beside the file must not stop the next one.
        for (const QString& name : entries())
            if (name != "notes.verdoc")
                QFile::remove(mFolder.file(name));
        ASSERT_LT(stopAt, 100);
    }
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}

// A child saves two contents by turns without pause and is killed after 50 different delays.
TEST_F(SafeFileSwapperTest, KilledAfterRandomDelaysLeavesOneWholeContent)
{
    const QString target = mFolder.file("settings.json");
    const QByteArray first = bigContent('a', 200 * 1024);
    const QByteArray second = bigContent('b', 350 * 1024);
    ASSERT_TRUE(writeBytes(target, first));
    int sawSecond = 0;
    for (int round = 0; round < 50; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (qint64 i = 1;; ++i) {
                try {
                    SafeFileSwapper::replaceFile(target, i % 2 ? second : first);
                } catch (...) {
                    ::_exit(2);
                }
            }
        }
        ::usleep(static_cast<useconds_t>(500 + round * 397));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: a save failed";
        const QByteArray now = readBytes(target);
        ASSERT_TRUE(now == first || now == second) << "round " << round << ", size " << now.size();
        sawSecond += now == second ? 1 : 0;
    }
    EXPECT_GT(sawSecond, 0);
}

// Renaming over a FIFO or a device node would put a plain file where the node was: such a target,
// named directly or through a link, is refused with the file and what it is, and stays as it was.
TEST_F(SafeFileSwapperTest, TargetThatIsNoRegularFileIsRefusedAndKept)
{
    const bool root = ::geteuid() == 0;
    const auto fifo = [](const QString& path) {
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    };
    // The node of the null device, made here: writing to it would do no harm either.
    const auto device = [](const QString& path) {
        return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    };
    const struct
    {
        const char* what;
        std::function<bool(const QString&)> make;
        bool throughLink;
        const char* kind;
        bool needsRoot;
    } cases[] = {
        {"FIFO", fifo, false, "a FIFO", false},
        {"link to a FIFO", fifo, true, "a FIFO", false},
        {"character device", device, false, "a character device", true},
        {"link to a character device", device, true, "a character device", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root) {
            std::cout << "[  SKIPPED ] " << c.what << ": making a device node needs root\n";
            continue;
        }
        TempFolder folder;
        const QString node = folder.file("node");
        ASSERT_TRUE(c.make(node));
        const QString target = c.throughLink ? folder.file("notes.verdoc") : node;
        if (c.throughLink) {
            ASSERT_TRUE(QFile::link(node, target));
        }
        struct stat before
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(node).constData(), &before), 0);
        try {
            SafeFileSwapper::replaceFile(target, "new content");
            ADD_FAILURE() << "a node was replaced by a plain file";
        } catch (const IOException& error) {
            const QString what =
                c.throughLink ? "a link to " + node + ", which is " + c.kind : QString(c.kind);
            const QString expected = "Cannot replace " + target + ": it is " + what + ", not a regular file";
            EXPECT_EQ(error.message(), expected);
        }
        struct stat after
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(node).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        if (c.throughLink) {
            EXPECT_TRUE(QFileInfo(target).isSymLink());
        }
        const QStringList left =
            QDir(folder.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(left.size(), c.throughLink ? 2 : 1)
            << left.join(", ").toStdString() << ": no temporary is left";
    }
}

// A writer killed while it writes leaves its temporary file behind; the next write of the same
// target removes it, instead of choosing the next free name beside it every time.
TEST_F(SafeFileSwapperTest, KilledWritersTemporariesGoWithTheNextWrite)
{
    const QString target = mFolder.file("notes.verdoc");
    ASSERT_TRUE(writeBytes(target, "old"));
    for (int kill = 0; kill < 3; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int chunks = 0;
            SafeFileSwapper::stepHook().install([&](Step step) {
                if (step == Step::WriteChunk && ++chunks == 2)
                    ::raise(SIGKILL);
                return 0;
            });
            SafeFileSwapper::replaceFile(target, bigContent('k'));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    // Each writer removed what the one before it left: only the last one's temporary is there.
    EXPECT_EQ(entries(), (QStringList{"notes-temp.verdoc", "notes.verdoc"}));
    SafeFileSwapper::replaceFile(target, "new");
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_EQ(entries(), QStringList{"notes.verdoc"});
}

// What is not a killed writer's leftover stays: a file of the user's that merely has such a name,
// and the temporary of a writer that is still at work (it holds its file locked).
TEST_F(SafeFileSwapperTest, OnlyUnlockedLeftoversOfThisTargetAreRemoved)
{
    const QString target = mFolder.file("notes.verdoc");
    ASSERT_TRUE(writeBytes(target, "old"));
    ASSERT_TRUE(writeBytes(mFolder.file("notes-temp.verdoc"), "the user's own"));
    SafeFileSwapper swapper(target);
    swapper.write("being written");
    const QString live = swapper.tempFile();
    ASSERT_EQ(live, mFolder.file("notes-temp-2.verdoc"));

    EXPECT_EQ(SafeFileSwapper::removeStaleTemporaries(target), 0);
    EXPECT_EQ(readBytes(mFolder.file("notes-temp.verdoc")), "the user's own");
    EXPECT_EQ(readBytes(live), "being written");
    // In the program's own folders any file of such a name is a temporary; the live one stays.
    EXPECT_EQ(SafeFileSwapper::removeStaleTemporaries(target, true), 1);
    EXPECT_FALSE(QFileInfo::exists(mFolder.file("notes-temp.verdoc")));
    EXPECT_EQ(readBytes(live), "being written");
    swapper.swap();
    EXPECT_EQ(readBytes(target), "being written");
    EXPECT_EQ(entries(), QStringList{"notes.verdoc"});
}

// The mark that tells a leftover is not carried by the file that takes the target's name: a saved
// file that the user renames to a temporary's name is theirs, and stays.
TEST_F(SafeFileSwapperTest, ASavedFileRenamedToATemporarysNameStays)
{
    const QString target = mFolder.file("notes.verdoc");
    SafeFileSwapper::replaceFile(target, "first");
    SafeFileSwapper::replaceFile(target, "second");
    ASSERT_TRUE(QFile::rename(target, mFolder.file("notes-temp.verdoc")));
    SafeFileSwapper::replaceFile(target, "third");
    EXPECT_EQ(readBytes(mFolder.file("notes-temp.verdoc")), "second");
    EXPECT_EQ(readBytes(target), "third");
}

// Another program's version must never be replaced unseen: a writer that acts once the new content
// is complete, at the last look at the target or right after it, is a real second process (a
// shell). What the save saw is the target's status before it began; a version written since stays
// as it is and the save reports TargetChanged; a file that was only given other permissions, or
// that went away, is replaced.
TEST_F(SafeFileSwapperTest, AFileChangedSinceTheCallerSawItIsNeverReplaced)
{
    struct Other
    {
        const char* what;
        // Run by /bin/sh with the target as $1.
        const char* command;
        // What the file holds afterwards for the swap and for the write in place: "new" (the
        // save went ahead), "theirs", or "none".
        const char* afterSwap;
        const char* afterInPlace;
        // Whether there is a file before the save.
        bool exists = true;
    };
    const Other others[] = {
        {"written in place, longer", "printf 'their version' > \"$1\"", "theirs", "theirs"},
        {"written in place, as long", "printf 'OLD CONTENT' > \"$1\"", "theirs", "theirs"},
        {"renamed over", "printf 'their version' > \"$1.new\" && mv \"$1.new\" \"$1\"", "theirs", "theirs"},
        {"given other permissions", "chmod 600 \"$1\"", "new", "new"},
        // Written in place, the save would write into a file that no longer has a name.
        {"deleted", "rm \"$1\"", "new", "none"},
        {"made where there was none", "printf 'their version' > \"$1\"", "theirs", "theirs", false},
    };
    const QByteArray old = "old content";
    const QString target = mFolder.file("notes.verdoc");
    const auto contentOf = [](const char* after, const Other& other) -> QByteArray {
        if (QByteArray(after) == "new")
            return "new content";
        if (QByteArray(after) == "none")
            return QByteArray();
        return QByteArray(other.command).contains("OLD") ? "OLD CONTENT" : "their version";
    };
    // The atomic exchange lets the file that the rename displaced be looked at once more, which
    // closes the moment between the last look and the rename; without it that moment stays.
    const bool exchanges = [&] {
        const QString a = mFolder.file("a"), b = mFolder.file("b");
        writeBytes(a, "a");
        writeBytes(b, "b");
        const bool done = FileSystem::exchange(a, b) == 0;
        QFile::remove(a);
        QFile::remove(b);
        return done;
    }();
    if (!exchanges)
        std::cout
            << "[  SKIPPED ] writes right after the last look: this file system cannot exchange names\n";
    for (const bool inPlace : {false, true}) {
        for (const Step at : {Step::CheckTarget, Step::Rename}) {
            if (at == Step::Rename && (inPlace || !exchanges))
                continue;
            for (const Other& other : others) {
                SCOPED_TRACE(std::string(inPlace ? "in place, " : "swapped, ") +
                             (at == Step::Rename ? "after the last look, " : "at the last look, ") +
                             other.what);
                QFile::remove(target);
                if (other.exists) {
                    ASSERT_TRUE(writeBytes(target, old));
                    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner |
                                                                  QFile::ReadGroup | QFile::ReadOther));
                }
                SafeFileSwapper::ExpectedTarget seen = SafeFileSwapper::lookAt(target);
                ASSERT_EQ(seen.exists, other.exists);
                seen.sameContent = [old](const QString& path) { return readBytes(path) == old; };
                SafeFileSwapper::folderWritableCheck().install(
                    [inPlace](const QString&) { return !inPlace; });
                bool acted = false;
                SafeFileSwapper::stepHook().install([&](Step step) {
                    if (step == at && !acted) {
                        acted = true;
                        EXPECT_EQ(QProcess::execute(QStringLiteral("/bin/sh"),
                                                    {QStringLiteral("-c"), QString::fromUtf8(other.command),
                                                     QStringLiteral("sh"), target}),
                                  0);
                    }
                    return 0;
                });
                const char* after = inPlace ? other.afterInPlace : other.afterSwap;
                try {
                    SafeFileSwapper::replaceFile(target, "new content", &seen);
                    EXPECT_EQ(QByteArray(after), "new") << "replaced";
                } catch (const IOException& error) {
                    EXPECT_NE(QByteArray(after), "new") << error.message().toStdString();
                    EXPECT_EQ(error.errorNumber(), SafeFileSwapper::TargetChanged)
                        << error.message().toStdString();
                    EXPECT_TRUE(error.message().contains(target)) << error.message().toStdString();
                }
                SafeFileSwapper::stepHook().reset();
                EXPECT_TRUE(acted);
                EXPECT_EQ(readBytes(target), contentOf(after, other));
                EXPECT_EQ(QFileInfo::exists(target), QByteArray(after) != "none");
                if (QByteArray(other.what) == "given other permissions") {
                    EXPECT_EQ(modeOf(target), 0600u) << "the other program's permissions stay";
                }
                QStringList beside = entries();
                beside.removeAll("notes.verdoc");
                EXPECT_TRUE(beside.isEmpty()) << beside.join(' ').toStdString();
                EXPECT_TRUE(copies().isEmpty()) << copies().join(' ').toStdString();
            }
        }
    }
}

// Without an expectation the swapper replaces what is there, as every settings file is written.
TEST_F(SafeFileSwapperTest, WithoutAnExpectationTheTargetIsReplacedWhateverItHolds)
{
    const QString target = mFolder.file("settings.json");
    ASSERT_TRUE(writeBytes(target, "old"));
    SafeFileSwapper::stepHook().install([&](Step step) {
        if (step == Step::CheckTarget)
            writeBytes(target, "written meanwhile");
        return 0;
    });
    SafeFileSwapper::replaceFile(target, "new");
    EXPECT_EQ(readBytes(target), "new");
}

TEST(SafeFileSwapperNames, TemporaryNamesAreKnownForWhatTheyAre)
{
    for (const char* name :
         {"notes-temp.verdoc", "notes-temp-2.verdoc", "123-temp-15.verdoc", "a.b-temp.json", "README-temp."})
        EXPECT_TRUE(SafeFileSwapper::isTemporaryName(QString::fromUtf8(name))) << name;
    for (const char* name : {"notes.verdoc", "123.verdoc", "temp.verdoc", "notes-temp.verdoc.bak",
                             "notes-tempo.verdoc", "notes-temp-x.verdoc"})
        EXPECT_FALSE(SafeFileSwapper::isTemporaryName(QString::fromUtf8(name))) << name;
}

TEST(SafeFileSwapperRandom, NamesComeFromTheAlphabet)
{
    EXPECT_EQ(SafeFileSwapper::randomChar("x"), "x");
    EXPECT_EQ(SafeFileSwapper::randomChar(""), "");
    const QString alphabet = "abcdefghijklmnopqrstuvwxyz1234567890";
    QString seen;
    for (int i = 0; i < 50; ++i) {
        const QString name = SafeFileSwapper::randomName();
        ASSERT_EQ(name.size(), 10);
        for (QChar c : name) {
            ASSERT_TRUE(alphabet.contains(c));
            if (!seen.contains(c))
                seen += c;
        }
    }
    EXPECT_GT(seen.size(), 20) << "the characters are spread over the alphabet";
}

} // namespace
