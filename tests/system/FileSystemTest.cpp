#include "TestSupport.h"

#include "system/FileSystem.h"
#include "system/PosixFile.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;
using Access = PosixFile::Access;
using Links = PosixFile::Links;

// Opening for reading, writing or appending takes only a regular file of a real file system, and
// never waits: whatever else is under the name is refused at once with its own code.
TEST(PosixFile, OpensOnlyRegularFilesAndNeverBlocks)
{
    TempFolder folder;
    const QString regular = folder.file(QStringLiteral("regular"));
    const QString fifo = folder.file(QStringLiteral("fifo"));
    const QString link = folder.file(QStringLiteral("link"));
    ASSERT_TRUE(writeBytes(regular, "content"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(regular, link));
    const struct
    {
        QString path;
        Links links;
        int expected;
    } cases[] = {
        {regular, Links::Refuse, 0},
        {link, Links::Follow, 0},
        {link, Links::Refuse, ELOOP},
        {fifo, Links::Follow, FileSystem::NotRegularFile},
        {QStringLiteral("/dev/zero"), Links::Follow, FileSystem::NotRegularFile},
        {QStringLiteral("/proc/self/mem"), Links::Follow, FileSystem::OnPseudoFileSystem},
        {folder.file(QStringLiteral("missing")), Links::Follow, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        for (const Access access : {Access::ReadOnly, Access::WriteOnly, Access::ReadWrite}) {
            PosixFile file;
            EXPECT_EQ(file.openRegular(c.path, access, c.links), c.expected);
            EXPECT_EQ(file.isOpen(), c.expected == 0);
        }
        PosixFile appended;
        const int expected = c.expected == ENOENT ? 0 : c.expected; // appending creates the file
        EXPECT_EQ(appended.openForAppend(c.path, c.links, 0600), expected);
    }
    EXPECT_EQ(FileSystem::errorText(ELOOP), QStringLiteral("it is a symbolic link"));
    EXPECT_EQ(FileSystem::errorText(FileSystem::NotRegularFile), QStringLiteral("it is not a regular file"));
}

TEST(PosixFile, ReadsWritesAndAppends)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("file"));
    PosixFile created;
    ASSERT_EQ(created.createExclusive(path, 0640), 0);
    EXPECT_EQ(created.writeAllAt("0123456789", 0), 0);
    EXPECT_EQ(created.truncate(8), 0);
    EXPECT_EQ(created.sync(), 0);
    FileStatus status;
    ASSERT_EQ(created.status(status), 0);
    EXPECT_TRUE(status.isRegular());
    EXPECT_EQ(status.size, 8);
    EXPECT_EQ(status.mode, 0640u);
    EXPECT_EQ(created.close(), 0);
    EXPECT_EQ(created.createExclusive(path, 0600), EEXIST);

    PosixFile appending;
    ASSERT_EQ(appending.openForAppend(path, Links::Refuse, 0600), 0);
    EXPECT_EQ(appending.append("ab"), 0);
    appending.close();
    EXPECT_EQ(readBytes(path), "01234567ab");

    PosixFile reading;
    ASSERT_EQ(reading.openRegular(path, Access::ReadOnly, Links::Refuse), 0);
    QByteArray bytes;
    EXPECT_EQ(reading.readAt(6, 3, bytes), 0);
    EXPECT_EQ(bytes, "67a");
    EXPECT_EQ(reading.readAt(8, 100, bytes), 0);
    EXPECT_EQ(bytes, "ab");
}

// A whole-file read is bounded: a larger file is refused before it is read, a device or a file of
// /proc is never read at all.
TEST(FileSystem, ReadsWholeRegularFilesUpToABound)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("file"));
    ASSERT_TRUE(writeBytes(path, "12345"));
    QByteArray bytes;
    EXPECT_EQ(FileSystem::readRegularFile(path, 5, Links::Refuse, bytes), 0);
    EXPECT_EQ(bytes, "12345");
    EXPECT_EQ(FileSystem::readRegularFile(path, 4, Links::Refuse, bytes), FileSystem::TooLarge);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(FileSystem::readRegularFile(QStringLiteral("/dev/zero"), 4, Links::Follow, bytes),
              FileSystem::NotRegularFile);
    EXPECT_EQ(FileSystem::readRegularFile(QStringLiteral("/proc/self/status"), 1 << 20, Links::Follow, bytes),
              FileSystem::OnPseudoFileSystem);
}

TEST(FileSystem, TellsPseudoFileSystemsFromRealOnes)
{
    TempFolder folder;
    EXPECT_EQ(FileSystem::pseudoFileSystemName(QStringLiteral("/proc/self/mem")), QStringLiteral("proc"));
    if (QFileInfo::exists(QStringLiteral("/sys/kernel"))) {
        EXPECT_EQ(FileSystem::pseudoFileSystemName(QStringLiteral("/sys/kernel")), QStringLiteral("sysfs"));
    }
    EXPECT_EQ(FileSystem::pseudoFileSystemName(folder.path()), QString());
    EXPECT_EQ(FileSystem::pseudoFileSystemName(folder.file(QStringLiteral("missing"))), QString());
    EXPECT_EQ(FileSystem::checkOrdinaryFile(QStringLiteral("/proc/self/mem")),
              FileSystem::OnPseudoFileSystem);
    EXPECT_EQ(FileSystem::checkOrdinaryFile(folder.path()), FileSystem::NotRegularFile);
}

TEST(FileSystem, RemovesOnlyTheFileItWasGiven)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("file"));
    ASSERT_TRUE(writeBytes(path, "first"));
    FileStatus first;
    ASSERT_EQ(FileSystem::linkStatus(path, first), 0);
    // The first file is moved aside, not deleted: while it lives, the file system cannot give its
    // number to the new file made under its name (a deleted one's number may come back at once).
    ASSERT_TRUE(QFile::rename(path, folder.file(QStringLiteral("other"))));
    ASSERT_TRUE(writeBytes(path, "second"));
    EXPECT_EQ(FileSystem::removeIfSame(path, first), EEXIST);
    EXPECT_EQ(readBytes(path), "second");
    FileStatus second;
    ASSERT_EQ(FileSystem::linkStatus(path, second), 0);
    EXPECT_EQ(FileSystem::removeIfSame(path, second), 0);
    EXPECT_FALSE(FileSystem::exists(path));
}

TEST(FileSystem, ChangesAFoldersModeButNeverThroughALink)
{
    TempFolder folder;
    const QString real = folder.file(QStringLiteral("real"));
    const QString link = folder.file(QStringLiteral("link"));
    ASSERT_EQ(FileSystem::makeFolder(real, 0777), 0);
    ASSERT_TRUE(QFile::link(real, link));
    EXPECT_EQ(FileSystem::changeFolderMode(link, 0700), ELOOP);
    EXPECT_EQ(FileSystem::changeFolderMode(real, 0700), 0);
    FileStatus status;
    ASSERT_EQ(FileSystem::status(real, status), 0);
    EXPECT_TRUE(status.isFolder());
    EXPECT_EQ(status.mode, 0700u);
    EXPECT_EQ(FileSystem::syncFolder(real), 0);
}

// A file's status stands for its content only once a write of the same size could no longer
// leave its times as they are: after the tick of its last change, or the unit that a file system
// keeping coarse times rounds them to.
TEST(FileSystem, AStatusShowsLaterWritesOnlyOnceItsLastChangeIsPast)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("talk.verdoc"));
    ASSERT_TRUE(writeBytes(path, "text"));
    FileStatus written;
    ASSERT_EQ(FileSystem::status(path, written), 0);
    EXPECT_GT(written.modifiedNs, 0);
    EXPECT_GE(written.changedNs, written.modifiedNs);

    constexpr qint64 second = 1'000'000'000;
    constexpr qint64 odd = 123'456'789; // a time with nanoseconds
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
    const qint64 wholeNow = now / second * second;
    struct Case
    {
        const char* what;
        qint64 modified;
        qint64 changed;
        bool shows;
    };
    const Case cases[] = {
        {"written an hour ago", now - 3600 * second + odd, now - 3600 * second + odd, true},
        {"written and changed ahead of the clock", now + 60 * second + odd, now + 60 * second + odd, false},
        {"written, then renamed in a later tick", now + 60 * second + odd, now + 61 * second + odd, true},
        {"whole seconds, a second ago", wholeNow - second, wholeNow - second, false},
        {"whole seconds, three seconds ago", wholeNow - 3 * second, wholeNow - 3 * second, true},
        {"hundredths, ahead of the clock", wholeNow + 5 * second + 370'000'000,
         wholeNow + 5 * second + 370'000'000, false},
        {"hundredths, five seconds ago", wholeNow - 5 * second + 370'000'000,
         wholeNow - 5 * second + 370'000'000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileStatus status = written;
        status.modifiedNs = c.modified;
        status.changedNs = c.changed;
        EXPECT_EQ(FileSystem::statusShowsLaterWrites(status), c.shows);
    }

    // A write in place with the same size changes the times unless it comes in the same tick.
    FileStatus before;
    ASSERT_EQ(FileSystem::status(path, before), 0);
    ASSERT_TRUE(verbexa::test::waitUntil([&] { return FileSystem::statusShowsLaterWrites(before); }));
    ASSERT_TRUE(writeBytes(path, "TEXT"));
    FileStatus after;
    ASSERT_EQ(FileSystem::status(path, after), 0);
    EXPECT_EQ(after.size, before.size);
    EXPECT_TRUE(after.sameFileAs(before));
    EXPECT_FALSE(after.sameVersionAs(before));
}

// A folder's names come as the file system holds them, also one whose bytes are not UTF-8 (which
// the toolkit's own listing leaves out); "." and ".." do not come.
TEST(FileSystem, ListsAFoldersNamesByTheirBytes)
{
    TempFolder folder;
    ASSERT_TRUE(writeBytes(folder.file(QStringLiteral("plain.verdoc")), "x"));
    const QByteArray raw = QFile::encodeName(folder.path()) + "/bad\xff\xfe.verdoc";
    const int file = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(file, 0);
    ::close(file);
    QList<QByteArray> names;
    const int listed = FileSystem::entryNames(folder.path(), names);
    ::unlink(raw.constData());
    ASSERT_EQ(listed, 0);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QList<QByteArray>{"bad\xff\xfe.verdoc", "plain.verdoc"}));

    EXPECT_EQ(FileSystem::entryNames(folder.file(QStringLiteral("none")), names), ENOENT);
    EXPECT_TRUE(names.isEmpty());
}
