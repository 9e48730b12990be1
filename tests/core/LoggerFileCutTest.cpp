#include "TestSupport.h"

#include "core/LoggerFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

constexpr uid_t kNobody = 65534;

enum ChildFinding {
    CouldNotDropRoot = 1 << 0,
    FileNotWritable = 1 << 1, // the scene is wrong: the log itself must be writable...
    FolderWritable = 1 << 2,  // ...and its folder not, so that no new file can replace it
};

int openLogAndWrite(const QString& folder, const QString& path, bool dropRoot)
{
    if (dropRoot && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        return CouldNotDropRoot;
    int found = 0;
    if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
        found |= FileNotWritable;
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
        found |= FolderWritable;
    LoggerFile file(path, 100, 10);
    file.log(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), QStringLiteral("INFO"), QStringLiteral("c"),
             QStringLiteral("m"));
    return found;
}

} // namespace

// When the cut-back cannot write its new file (the folder is closed to the program, the log is
// not), the log is neither emptied nor cut in place: it stays whole and takes new entries.
TEST(LoggerFileCut, ThatCannotWriteItsNewFileLeavesTheLogWhole)
{
    const bool root = ::geteuid() == 0;
    TempFolder home;
    const QString folder = home.file(QStringLiteral("Verbexa"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/verbexa_log.txt");
    QByteArray body;
    for (int i = 0; i < 20; ++i)
        body += "2026-01-01 00:00:00 INFO [c] line " + QByteArray::number(i) + "\n";
    ASSERT_TRUE(writeBytes(path, body));
    ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    if (root)
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(openLogAndWrite(folder, path, root));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

    ASSERT_TRUE(WIFEXITED(status)) << "the logging child crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "findings (ChildFinding bits): " << WEXITSTATUS(status);
    EXPECT_EQ(readBytes(path), body + "2026-01-02 03:04:05 INFO [c] m\n");
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("verbexa_log.txt")});
}
