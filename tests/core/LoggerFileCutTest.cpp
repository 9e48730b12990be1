#include "TestSupport.h"

#include "core/LoggerFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

int openLogAndWrite(const QString& path)
{
    LoggerFile file(path, 100, 10);
    file.log(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), QStringLiteral("INFO"), QStringLiteral("c"),
             QStringLiteral("m"));
    return 0;
}

} // namespace

// When the cut-back cannot write its new file (the folder is closed to the program, the log is
// not), the log is neither emptied nor cut in place: it stays whole and takes new entries.
TEST(LoggerFileCut, ThatCannotWriteItsNewFileLeavesTheLogWhole)
{
    TempFolder home;
    const QString folder = home.file(QStringLiteral("Verbexa"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/verbexa_log.txt");
    QByteArray body;
    for (int i = 0; i < 20; ++i)
        body += "2026-01-01 00:00:00 INFO [c] line " + QByteArray::number(i) + "\n";
    ASSERT_TRUE(writeBytes(path, body));

    EXPECT_EQ(verbexa::test::runInClosedFolder(folder, path, [&] { return openLogAndWrite(path); }), 0);
    EXPECT_EQ(readBytes(path), body + "2026-01-02 03:04:05 INFO [c] m\n");
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("verbexa_log.txt")});
}
