/*
 * Drives the static Logger calls and compares what comes out in a real log file, in a
 * StatusLogModel and in the dialog requests it causes. The Logger and the tick clock are shared by
 * the whole process, so the tests reset the Logger, attach a file or a status list, and only then
 * log. Entries made on a worker thread are queued and appear after the main thread delivers its
 * posted events. Other tests build a LoggerFile directly, because its constructor is what cuts an
 * oversized log, and check the kept text character by character.
 */
#include "TestSupport.h"

#include "ScriptedDialogResponder.h"
#include "core/DialogResponder.h"
#include "core/Logger.h"
#include "core/LoggerFile.h"
#include "core/RuntimeException.h"
#include "core/StatusLogModel.h"
#include "core/ZanException.h"
#include "system/TickClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

// Makes the tick clock read the test's own count of microseconds (a double or an atomic one).
template <typename Microseconds> void readClockFrom(Microseconds& now)
{
    // The variable is captured by reference, so a test moves time simply by changing it, and it
    // must outlive the last reading of the clock. A value of 1250000.0 microseconds becomes
    // 1,250,000,000 nanoseconds, or 1.25 s.
    TickClock::install([&now] { return std::chrono::nanoseconds(std::llround(double(now) * 1000.0)); });
}

// A Logger wired to a real log file in a fresh folder and to a status list.
class LoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears the level, file and window that an earlier test may have left in the shared
        // Logger.
        Logger::resetForTesting();
        path = folder.file(QStringLiteral("verbexa_log.txt"));
        // The log may grow to 10,000,000 bytes; beyond that it is cut to its last 500,000
        // characters. No test of this fixture comes near the limit, so no cut disturbs their line
        // counts.
        Logger::setLogFile(std::make_unique<LoggerFile>(path, 10000000, 500000));
        Logger::setLogWindow(&window);
    }
    // Runs before the fixture's members are destroyed, so the Logger lets go of the status list
    // and the log file while the list and the folder still exist.
    void TearDown() override { Logger::resetForTesting(); }

    // Splits the log at its line feeds. A message that holds a line break therefore counts as
    // several lines, and an empty log fails no check and gives an empty list.
    QStringList lines() const
    {
        // Text that ends with a line feed splits into one extra empty piece: "a\nb\n" gives "a",
        // "b" and "". That last piece is checked and then removed.
        QStringList result = QString::fromUtf8(readBytes(path)).split(QLatin1Char('\n'));
        EXPECT_EQ(result.last(), QString()) << "the file must end with a line feed";
        result.removeLast();
        return result;
    }

    TempFolder folder;
    QString path;
    StatusLogModel window;
};

// Takes exactly one blank after the time, so an entry without a level name keeps its second blank
// in the captured part, as in " [odd] no name".
const QRegularExpression kLine(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d (.*)$"));

// The part of a log line after its date and time.
QString afterDate(const QString& line)
{
    // A line of another form reports a failure but does not stop the test; the captured text is
    // then empty.
    const QRegularExpressionMatch match = kLine.match(line);
    EXPECT_TRUE(match.hasMatch()) << line.toStdString();
    return match.captured(1);
}

} // namespace

// Covers the five named levels and one number without a name. It relies on the level that a reset
// leaves, which must let DEBUG entries through.
TEST_F(LoggerTest, WritesOneLinePerEntryInTheFileAndTheStatusList)
{
    Logger::debug(QStringLiteral("typedict"), QStringLiteral("read settings.json"));
    // The percent signs and "%1" would be changed if the text were ever used as a format pattern,
    // and the emoji lies outside the 16-bit range of QChar.
    Logger::info(QStringLiteral("file"), QStringLiteral("Gr\u00fc\u00dfe \U0001F600 100% %1 %s"));
    Logger::warning(QStringLiteral("timer"), QStringLiteral("w"));
    Logger::error(QStringLiteral("assert"), QStringLiteral("e"));
    Logger::critical(QStringLiteral("backup"), QStringLiteral("c"));
    Logger::log(25, QStringLiteral("odd"), QStringLiteral("no name"));

    const QStringList written = lines();
    const QStringList expected = {
        QStringLiteral("DEBUG [typedict] read settings.json"),
        QStringLiteral("INFO [file] Gr\u00fc\u00dfe \U0001F600 100% %1 %s"),
        QStringLiteral("WARN [timer] w"),
        QStringLiteral("ERROR [assert] e"),
        QStringLiteral("CRIT [backup] c"),
        QStringLiteral(" [odd] no name"), // two blanks between the time and "["
    };
    // Stops here on a wrong count, since the loop below would otherwise index past the end of the
    // shorter list.
    ASSERT_EQ(written.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(afterDate(written[i]), expected[i]);
    }
    // No byte-order mark; the text is UTF-8.
    EXPECT_FALSE(readBytes(path).startsWith("\xef\xbb\xbf"));
    // The literal is split in two because a hexadecimal escape takes all the hex digits that
    // follow it: the "e" after \x9f would otherwise become part of the number.
    EXPECT_TRUE(readBytes(path).contains("Gr\xc3\xbc\xc3\x9f"
                                         "e \xf0\x9f\x98\x80"));

    // The status list gets the same six entries in another shape: the time without the date, the
    // level in its own field, and the category in brackets before the message.
    ASSERT_EQ(window.rowCount(), 6);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(window.row(0).time).hasMatch());
    EXPECT_EQ(window.row(0).level, QStringLiteral("DEBUG"));
    EXPECT_EQ(window.row(0).message, QStringLiteral("[typedict] read settings.json"));
    EXPECT_EQ(window.row(5).level, QString());
}

TEST(LoggerFileTest, LineFormIsDateLevelCategoryMessage)
{
    const QDateTime date(QDate(2026, 3, 4), QTime(5, 6, 7));
    // The blanks around the level are written even when it is empty, which is why the second
    // expectation has two blanks before "[]".
    EXPECT_EQ(
        LoggerFile::formatLine(date, QStringLiteral("WARN"), QStringLiteral("timer"), QStringLiteral("m")),
        QStringLiteral("2026-03-04 05:06:07 WARN [timer] m"));
    // A message with line breaks is written as it is.
    EXPECT_EQ(LoggerFile::formatLine(date, QString(), QString(), QStringLiteral("a\nb")),
              QStringLiteral("2026-03-04 05:06:07  [] a\nb"));
}

TEST_F(LoggerTest, LevelFilterDropsOnlyLowerLevels)
{
    struct Case
    {
        qint64 filter;
        qint64 entry;
        bool written;
    };
    // An entry passes when its level is equal to or above the filter. Zero is a threshold like any
    // other: it drops -5, and a filter of -10 is needed to let that entry in.
    const Case cases[] = {{30, 30, true}, {30, 20, false}, {30, 40, true},  {0, 10, true},
                          {0, -5, false}, {-10, -5, true}, {50, 49, false}, {50, 50, true}};
    for (const Case& c : cases) {
        // Empties the list so that the row count below tells of this case alone.
        window.clear();
        Logger::setLevel(c.filter);
        Logger::log(c.entry, QStringLiteral("c"), QStringLiteral("m"));
        EXPECT_EQ(window.rowCount(), c.written ? 1 : 0) << c.filter << " " << c.entry;
    }
}

TEST(LoggerLevels, SetLevelByName)
{
    // Full level names are taken in any case. The short forms written in the log, WARN and CRIT,
    // are not names here and give 0, as do an empty and an unknown word.
    const struct
    {
        const char* name;
        qint64 level;
    } cases[] = {{"debug", 10},    {"DEBUG", 10}, {"Info", 20}, {"warning", 30}, {"error", 40},
                 {"critical", 50}, {"WARN", 0},   {"CRIT", 0},  {"", 0},         {"verbose", 0}};
    for (const auto& c : cases) {
        // Starts from a value that no case expects, so a name that left the level untouched would
        // be noticed instead of passing with the result of the case before.
        Logger::setLevel(99);
        Logger::setLevel(QString::fromLatin1(c.name));
        EXPECT_EQ(Logger::level(), c.level) << c.name;
    }
    Logger::resetForTesting();
}

TEST(LoggerLevels, NothingIsWrittenBeforeAFileOrWindowIsSet)
{
    Logger::resetForTesting();
    Logger::error(QStringLiteral("c"), QStringLiteral("goes nowhere")); // must simply not fail
    EXPECT_EQ(Logger::logFile(), nullptr);
    EXPECT_EQ(Logger::logWindow(), nullptr);
}

TEST_F(LoggerTest, StatusListIsForgottenWhenDestroyed)
{
    {
        auto shortLived = std::make_unique<StatusLogModel>();
        // Replaces the fixture's own list, so once this one is destroyed at the end of the block
        // the file is the only target left.
        Logger::setLogWindow(shortLived.get());
    }
    EXPECT_EQ(Logger::logWindow(), nullptr);
    Logger::warning(QStringLiteral("c"), QStringLiteral("still written to the file"));
    EXPECT_EQ(lines().size(), 1);
}

TEST_F(LoggerTest, WorkerThreadEntriesAreHandedToTheMainThread)
{
    std::thread worker([] {
        for (int i = 0; i < 50; ++i) {
            Logger::error(QStringLiteral("parser"), QStringLiteral("worker %1").arg(i));
        }
    });
    // After the join all 50 calls have been made, yet their entries still wait in the main
    // thread's event queue. Joining first also makes the two checks below independent of thread
    // timing.
    worker.join();
    // Nothing is written from the worker itself.
    EXPECT_TRUE(readBytes(path).isEmpty());
    EXPECT_EQ(window.rowCount(), 0);

    // Delivers the queued entries without running an event loop. They come out in the order they
    // were posted, which the loop below checks by number.
    QCoreApplication::sendPostedEvents();
    const QStringList written = lines();
    ASSERT_EQ(written.size(), 50);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(afterDate(written[i]), QStringLiteral("ERROR [parser] worker %1").arg(i));
    }
    EXPECT_EQ(window.rowCount(), 50);
}

TEST_F(LoggerTest, WorkerEntriesPassTheLevelFilterOnTheMainThread)
{
    // Of the two worker entries, INFO (20) lies below 30 and is dropped, while WARN (30) equals
    // the filter and is kept.
    Logger::setLevel(30);
    std::thread worker([] {
        Logger::info(QStringLiteral("parser"), QStringLiteral("dropped"));
        Logger::warning(QStringLiteral("parser"), QStringLiteral("kept"));
    });
    worker.join();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(afterDate(lines().first()), QStringLiteral("WARN [parser] kept"));
}

TEST(LoggerFileTest, UnwritableLogIsSilentlyDropped)
{
    TempFolder folder;
    // The "folder" of the log is a plain file, so the log can never be created.
    ASSERT_TRUE(writeBytes(folder.file(QStringLiteral("blocker")), "x"));
    const QString path = folder.file(QStringLiteral("blocker/verbexa_log.txt"));
    Logger::resetForTesting();
    Logger::setLogFile(std::make_unique<LoggerFile>(path, 10, 5));
    // Neither creating the LoggerFile nor writing to it may raise an error when its path cannot
    // exist. No status list is attached, so the entry is simply lost.
    EXPECT_NO_THROW(Logger::error(QStringLiteral("c"), QStringLiteral("lost")));
    EXPECT_FALSE(QFile::exists(path));
    Logger::resetForTesting();
}

namespace {

// A log body of exactly `size` bytes whose end holds multi-byte characters, so a cut counted in
// bytes or UTF-16 units would differ from one counted in characters.
QByteArray bigLog(qint64 size)
{
    const QByteArray tail = QStringLiteral("\u00e9\U0001F600x\n").toUtf8().repeated(100000); // 7 bytes each
    QByteArray body;
    body.reserve(size);
    // The size must be at least that of the tail, 800,000 bytes (100,000 lines of 2 + 4 + 1 + 1).
    // The rest is filler of one byte per character.
    body.append(QByteArray(size - tail.size(), 'a'));
    // Breaks the filler into lines of 80 bytes, beginning with a line feed at index 0. The tail is
    // appended afterwards, so its characters are not overwritten.
    for (qint64 i = 0; i < size - tail.size(); i += 80) {
        body[i] = '\n';
    }
    body.append(tail);
    EXPECT_EQ(body.size(), size);
    return body;
}

// Works out the expected text apart from the LoggerFile, by decoding everything and counting code
// points, so an emoji counts as one character and not as two UTF-16 units. Text with fewer
// characters than asked for comes back whole.
QString lastCharacters(const QByteArray& utf8, qsizetype count)
{
    const QList<uint> codePoints = QString::fromUtf8(utf8).toUcs4();
    const qsizetype start = qMax<qsizetype>(0, codePoints.size() - count);
    // The list holds uint values while fromUcs4 takes char32_t; both are 32 bits wide here, so
    // only the pointer type changes.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()) + start,
                             codePoints.size() - start);
}

} // namespace

// Checks the border of the limit: 10,000,000 bytes are not more than 10,000,000, so the
// constructor leaves the file alone. The next test adds a single byte and gets the cut.
TEST(LoggerFileTest, FileOfExactlyMaxSizeStaysWhole)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("verbexa_log.txt"));
    const QByteArray body = bigLog(10000000);
    ASSERT_TRUE(writeBytes(path, body));
    LoggerFile file(path, 10000000, 500000);
    EXPECT_EQ(readBytes(path), body);
}

TEST(LoggerFileTest, LongerFileKeepsItsLastCharactersAndIsSwappedNotEmptied)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("verbexa_log.txt"));
    const QByteArray body = bigLog(10000001);
    ASSERT_TRUE(writeBytes(path, body));
    // Group reading is granted on purpose, so that the check further down can tell whether the
    // file put in place of the old one took over its permissions.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    // A reader holding the old file keeps seeing all of it: the cut writes a new file and renames
    // it into place instead of emptying the log and writing it again.
    QFile before(path);
    // Must be opened before the LoggerFile is built. An open file stays tied to the old content
    // even after another file has taken over its name.
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));

    LoggerFile file(path, 10000000, 500000);

    const QByteArray after = readBytes(path);
    // The tail supplies 400,000 characters (four per line) and the filler the other 100,000, so
    // the kept text is 900,000 bytes long.
    const QString expected = lastCharacters(body, 500000);
    EXPECT_EQ(QString::fromUtf8(after).toUcs4().size(), 500000);
    EXPECT_EQ(QString::fromUtf8(after), expected);
    // Compares raw bytes, which shows that the cut fell between two characters and that nothing
    // was re-encoded on the way.
    EXPECT_TRUE(body.endsWith(after));
    EXPECT_FALSE(after.endsWith("\n\n"));
    EXPECT_EQ(before.readAll(), body);
    // The mask leaves out the flags Qt reports for the current user and keeps ReadOther, so the
    // comparison also fails if the new file could be read by others.
    EXPECT_EQ(QFile::permissions(path) &
                  (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("verbexa_log.txt")});

    // Entries are appended after the kept text.
    file.log(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), QStringLiteral("INFO"), QStringLiteral("c"),
             QStringLiteral("m"));
    EXPECT_TRUE(readBytes(path).endsWith("x\n2026-01-02 03:04:05 INFO [c] m\n"));
}

TEST(LoggerFileTest, CutStartsWherever500000CharactersFromTheEndFall)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("verbexa_log.txt"));
    // 13 bytes per line, 12 characters ("\u00e9" is two bytes): 500,000 characters are 41,666 lines
    // and 8 characters, so the kept text begins inside a line.
    const QByteArray body = QStringLiteral("line \u00e9 2345\n").toUtf8().repeated(1000000);
    ASSERT_TRUE(writeBytes(path, body));
    LoggerFile file(path, 10000000, 500000);
    const QString kept = QString::fromUtf8(readBytes(path));
    EXPECT_EQ(kept.size(), 500000);
    EXPECT_EQ(kept, lastCharacters(body, 500000));
    EXPECT_TRUE(kept.startsWith(QStringLiteral(" \u00e9 2345\nline"))) << kept.left(20).toStdString();
}

TEST(LoggerFileTest, ShortKeptTextAndMissingFile)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("verbexa_log.txt"));
    LoggerFile missing(path, 10, 5); // a missing file is not created by the cut
    EXPECT_FALSE(QFile::exists(path));

    ASSERT_TRUE(writeBytes(path, "0123456789AB"));
    // 12 bytes are more than the limit of 10, so the last 5 characters stay: "789AB".
    LoggerFile small(path, 10, 5);
    EXPECT_EQ(readBytes(path), QByteArray("789AB"));

    ASSERT_TRUE(writeBytes(path, "0123456789AB"));
    // The file is over the limit again, but 50 characters are asked for and only 12 exist, so the
    // whole text is kept.
    LoggerFile keepsAll(path, 10, 50);
    EXPECT_EQ(readBytes(path), QByteArray("0123456789AB"));
}

// The clock goes from 5 s to 6.25 s, 7.0004 s and 9.0004 s. The first lap is 6.25 - 5 = 1.25 s.
// The second start moves the origin to 7.0004 s, so the end shows 2 s; without the restart it
// would show 4 s.
TEST(LoggerStopwatch, TimesWithTheInjectedClock)
{
    Logger::resetForTesting();
    StatusLogModel window;
    Logger::setLogWindow(&window);
    double now = 5000000.0;
    readClockFrom(now);

    Logger::time(QStringLiteral("startup"));
    now += 1250000.0;
    Logger::timeLog(QStringLiteral("startup"), QStringLiteral("menus"));
    now += 750400.0;
    Logger::time(QStringLiteral("startup")); // restarts, with a warning
    now += 2000000.0;
    Logger::timeEnd(QStringLiteral("startup"));
    Logger::timeLog(QStringLiteral("startup"), QStringLiteral("after end")); // not running: the clock itself

    ASSERT_EQ(window.rowCount(), 4);
    EXPECT_EQ(window.row(0).level, QStringLiteral("DEBUG"));
    EXPECT_EQ(window.row(0).message, QStringLiteral("[timer:startup] 1.25s: menus"));
    EXPECT_EQ(window.row(1).level, QStringLiteral("WARN"));
    EXPECT_EQ(window.row(1).message, QStringLiteral("[timer] Time key already exists: startup"));
    EXPECT_EQ(window.row(2).message, QStringLiteral("[timer:startup] 2s: ended"));
    // 9,000,400 microseconds, rounded to three decimals.
    EXPECT_EQ(window.row(3).message, QStringLiteral("[timer:startup] 9s: after end"));
    Logger::resetForTesting();
    // Takes out the clock that reads this test's local variable before the variable goes out of
    // scope.
    TickClock::reset();
}

TEST(LoggerStopwatch, SecondsAreWrittenWithAtMostThreeDecimals)
{
    // Trailing zeros and a bare decimal point are dropped, a half in the fourth decimal goes up
    // (1.2345 gives 1.235), and a negative value that rounds to zero loses its sign.
    const struct
    {
        double seconds;
        const char* text;
    } cases[] = {{0.0, "0"},     {1.0, "1"},        {1.5, "1.5"},      {0.25, "0.25"},
                 {2.0004, "2"},  {2.0005, "2.001"}, {1.2345, "1.235"}, {12345.678, "12345.678"},
                 {-0.0001, "0"}, {-1.5, "-1.5"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Logger::formatSeconds(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    }
}

TEST_F(LoggerTest, AssertLogsAndRaisesThePlainRunTimeError)
{
    EXPECT_NO_THROW(Logger::assertCondition(true, QStringLiteral("fine")));
    EXPECT_EQ(window.rowCount(), 0);
    // ZanException is caught first so that the more general handler after it cannot accept one and
    // hide the wrong type.
    try {
        Logger::assertCondition(false, QStringLiteral("unit base must be positive"));
        FAIL() << "no error was raised";
    } catch (const ZanException&) {
        FAIL() << "the assertion raises the plain run-time error";
    } catch (const RuntimeException& e) {
        EXPECT_EQ(e.className(), QStringLiteral("RuntimeException"));
        EXPECT_EQ(e.message(), QStringLiteral("Assertion error: unit base must be positive"));
        EXPECT_EQ(e.errorNumber(), 0);
    }
    // The failed assertion is logged before it is raised, with the same text as the exception. The
    // condition that held left no line.
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(afterDate(lines().first()),
              QStringLiteral("ERROR [assert] Assertion error: unit base must be positive"));
}

// The dialog's message is the title followed by the error number in brackets, and the exception's
// own text becomes the explanation. A standard exception carries no number and is shown with 0.
TEST_F(LoggerTest, DisplayExceptionShowsTitleNumberAndMessageWithoutLogging)
{
    // The test keeps its own share of the responder, so it can read the recorded requests after
    // the calls.
    auto responder = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::install(responder);
    Logger::displayException(ZanException(QStringLiteral("Undefined file")),
                             QStringLiteral("Error opening file"));
    Logger::displayException(RuntimeException(QStringLiteral("numbered"), 7), QStringLiteral("T"));
    Logger::displayException(std::runtime_error("plain"), QStringLiteral("T"));
    const QList<DialogRequest>& shown = responder->requests();

    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].title, QStringLiteral("Error opening file"));
    EXPECT_EQ(shown[0].message, QStringLiteral("Error opening file (0)"));
    EXPECT_EQ(shown[0].explanation, QStringLiteral("Undefined file"));
    EXPECT_EQ(shown[1].message, QStringLiteral("T (7)"));
    EXPECT_EQ(shown[2].message, QStringLiteral("T (0)"));
    EXPECT_EQ(shown[2].explanation, QStringLiteral("plain"));
    EXPECT_EQ(window.rowCount(), 0);
}

TEST(StatusLog, KeepsTheNewest1000Rows)
{
    StatusLogModel model;
    int removedSignals = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&removedSignals] { ++removedSignals; });
    const QDateTime date(QDate(2026, 12, 19), QTime(4, 5, 6));
    for (int i = 0; i < 1005; ++i) {
        model.log(date.addSecs(i), QStringLiteral("INFO"), QStringLiteral("c"),
                  QStringLiteral("row %1").arg(i));
    }
    ASSERT_EQ(model.rowCount(), 1000);
    // Each row above the limit removes one old row with its own signal: 1005 - 1000 = 5.
    EXPECT_EQ(removedSignals, 5);
    EXPECT_EQ(model.row(0).message, QStringLiteral("[c] row 5"));
    // Rows 0 to 4 are gone, so the first row is five seconds after 04:05:06. The last one is 1004
    // s, or 16 min 44 s, after it: 04:21:50.
    EXPECT_EQ(model.row(0).time, QStringLiteral("04:05:11"));
    EXPECT_EQ(model.row(999).message, QStringLiteral("[c] row 1004"));
    EXPECT_EQ(model.data(model.index(999, StatusLogModel::TimeColumn)).toString(),
              QStringLiteral("04:21:50"));
    EXPECT_EQ(model.data(model.index(999, StatusLogModel::LevelColumn)).toString(), QStringLiteral("INFO"));
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_FALSE(model.data(model.index(1000, 0)).isValid());

    // "%1"-like text in a category or message is kept literally.
    model.log(date, QString(), QStringLiteral("%2"), QStringLiteral("%1 done"));
    // The list was already full, so this entry pushed out the oldest row and is again found at
    // 999.
    EXPECT_EQ(model.row(999).message, QStringLiteral("[%2] %1 done"));
    EXPECT_EQ(model.row(999).level, QString());
}

TEST(LoggerStartup, WiresLevelFileWindowAndStartupStopwatch)
{
    // The last argument of startup chooses the level: 30 without it, 10 with it.
    const struct
    {
        bool shift;
        qint64 level;
    } cases[] = {{false, 30}, {true, 10}};
    for (const auto& c : cases) {
        Logger::resetForTesting();
        TempFolder folder;
        const QString path = folder.file(QStringLiteral("verbexa_log.txt"));
        // One byte over the limit, so startup has to cut the file to 500,000 characters.
        ASSERT_TRUE(writeBytes(path, QByteArray(10000001, 'z')));
        StatusLogModel window;
        double now = 1000000.0;
        // The clock must be in place before startup, which takes the first reading of the
        // "startup" stopwatch.
        readClockFrom(now);

        Logger::startup(path, &window, c.shift);
        EXPECT_EQ(Logger::level(), c.level);
        ASSERT_NE(Logger::logFile(), nullptr);
        EXPECT_EQ(Logger::logFile()->filePath(), path);
        EXPECT_EQ(readBytes(path), QByteArray(500000, 'z'));
        EXPECT_EQ(Logger::logWindow(), &window);

        // Stopwatch entries are written as DEBUG. At level 30, as in the first case, the line
        // expected below would be dropped.
        Logger::setLevel(QStringLiteral("debug"));
        now += 3500000.0;
        Logger::timeEnd(QStringLiteral("startup"));
        ASSERT_EQ(window.rowCount(), 1);
        EXPECT_EQ(window.row(0).message, QStringLiteral("[timer:startup] 3.5s: ended"));
        EXPECT_TRUE(readBytes(path).endsWith(" DEBUG [timer:startup] 3.5s: ended\n"));
    }
    Logger::resetForTesting();
    TickClock::reset();
}

TEST(LoggerStopwatch, WorkerCallsAreAppliedOnTheMainThreadWithTheirOwnReading)
{
    Logger::resetForTesting();
    StatusLogModel window;
    Logger::setLogWindow(&window);
    // Atomic because the worker changes it while the clock function may read it from either
    // thread.
    std::atomic<double> now = 2000000.0;
    readClockFrom(now);

    std::thread worker([&now] {
        Logger::time(QStringLiteral("parse"));
        now = 2500000.0;
        Logger::timeEnd(QStringLiteral("parse"));
    });
    worker.join();
    now = 9000000.0; // later readings on the main thread do not change the figure
    EXPECT_EQ(window.rowCount(), 0);
    // The queued calls carry the readings taken on the worker, 2 s and 2.5 s, which gives 0.5 s.
    // If the clock were read only now, both readings would be 9 s and the figure 0 s.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(window.rowCount(), 1);
    EXPECT_EQ(window.row(0).message, QStringLiteral("[timer:parse] 0.5s: ended"));
    Logger::resetForTesting();
    TickClock::reset();
}
