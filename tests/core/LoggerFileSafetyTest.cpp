#include "TestSupport.h"

#include "core/Logger.h"
#include "core/LoggerFile.h"
#include "core/StatusLogModel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

const QDateTime kMoment(QDate(2026, 1, 2), QTime(3, 4, 5));

} // namespace

// Something else put under the log's name is never written through and never waited for: the
// log is not used, and the status window says why.
TEST(LoggerFileSafety, ALinkOrAFifoInPlaceOfTheLogIsNotUsedAndThatIsSaid)
{
    const struct
    {
        const char* what;
        std::function<bool(const QString& log, const QString& victim)> plant;
        QString reason;
    } cases[] = {
        {"planted link", [](const QString& log, const QString& victim) { return QFile::link(victim, log); },
         QStringLiteral("it is a symbolic link")},
        {"FIFO",
         [](const QString& log, const QString&) {
             return ::mkfifo(QFile::encodeName(log).constData(), 0600) == 0;
         },
         QStringLiteral("it is not a regular file")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const QString log = folder.file(QStringLiteral("verbexa_log.txt"));
        const QString victim = folder.file(QStringLiteral("victim.txt"));
        ASSERT_TRUE(writeBytes(victim, "someone else's file\n"));
        ASSERT_TRUE(c.plant(log, victim));

        StatusLogModel window;
        Logger::resetForTesting();
        Logger::startup(log, &window, false);
        Logger::error(QStringLiteral("c"), QStringLiteral("an entry"));
        ASSERT_GE(window.rowCount(), 1);
        EXPECT_EQ(window.row(0).message,
                  QStringLiteral("[file] The log file ") + log + QStringLiteral(" is not used: ") + c.reason);
        Logger::resetForTesting();

        EXPECT_EQ(readBytes(victim), "someone else's file\n");
    }
}

// Entries go to a new log file that only its user can read.
TEST(LoggerFileSafety, ANewLogIsPrivate)
{
    TempFolder folder;
    const QString log = folder.file(QStringLiteral("verbexa_log.txt"));
    LoggerFile file(log, 100, 10);
    file.log(kMoment, QStringLiteral("INFO"), QStringLiteral("c"), QStringLiteral("m"));
    EXPECT_EQ(readBytes(log), "2026-01-02 03:04:05 INFO [c] m\n");
    EXPECT_EQ(QFile::permissions(log) &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    EXPECT_TRUE(file.problem().isEmpty());
}

// Only the tail of an oversized log is read to cut it: a log of gigabytes (here a sparse file, a
// hole followed by real lines) is cut at once, without holding the whole of it in memory.
TEST(LoggerFileSafety, AHugeLogIsCutFromItsTailAlone)
{
    TempFolder folder;
    const QString log = folder.file(QStringLiteral("verbexa_log.txt"));
    const QByteArray tail = QStringLiteral("line \u00e9\U0001F600\n").toUtf8().repeated(1000);
    {
        QFile out(log);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(out.resize(qint64(6) * 1024 * 1024 * 1024));
        ASSERT_TRUE(out.seek(out.size()));
        ASSERT_EQ(out.write(tail), tail.size());
    }
    LoggerFile file(log, LoggerFile::DefaultMaxSize, 4000);
    const QString kept = QString::fromUtf8(readBytes(log));
    EXPECT_EQ(kept.toUcs4().size(), 4000);
    EXPECT_TRUE(QString::fromUtf8(tail).endsWith(kept));
    EXPECT_TRUE(file.problem().isEmpty());
}
