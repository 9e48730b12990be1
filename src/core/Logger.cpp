/*
 * Stamps log entries, filters them by level and passes them to a file writer and a status list,
 * either of which may be absent. One shared state holds the level, both outputs and the start
 * times of the stopwatches. Entries and stopwatch calls from a worker thread read their time at
 * once, then travel through the event loop, so that state is used on the main thread. A stopwatch
 * result is itself a debug entry and goes through the same filter. The startup routine sets the
 * level first, then the outputs, then starts the first stopwatch.
 */
#include "core/Logger.h"

#include "core/CoreAlert.h"
#include "core/LoggerFile.h"
#include "core/RuntimeException.h"
#include "core/StatusLogModel.h"
#include "system/ProcessHook.h"
#include "system/TickClock.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThread>

#include <cmath>
#include <utility>

namespace {

struct LoggerState
{
    qint64 level = 0;
    std::unique_ptr<LoggerFile> file;
    QPointer<StatusLogModel> window;
    // Start times by key, in microseconds of the tick clock.
    QHash<QString, double> timeKeys;
};

LoggerState& state()
{
    static LoggerState sState;
    // No test leaves its log file, window or level behind for the next.
    static ProcessStateReset sReset([] { Logger::resetForTesting(); });
    return sState;
}

// Runs on the main thread only.
void writeEntry(const QDateTime& date, qint64 level, const QString& category, const QString& message)
{
    LoggerState& s = state();
    // An entry at the set level passes: with 30 set, a warning (30) is written and an info (20) is
    // dropped. A queued entry is judged by the level in force when it is written, not when it was
    // made.
    if (level < s.level) {
        return;
    }
    const QString name = Logger::levelName(level);
    if (s.file) {
        s.file->log(date, name, category, message);
    }
    if (s.window) {
        s.window->log(date, name, category, message);
    }
}

bool onMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no event loop to queue to, so the calling thread
    // counts as the main one and works directly.
    return app == nullptr || QThread::currentThread() == app->thread();
}

// Runs the work at once on the main thread, else queues it there: the file writer, the status list
// and the stopwatches are not thread-safe.
template <typename Work> void onMain(Work&& work)
{
    // Queued work runs after the caller has returned, so it must capture its values by copy, never
    // by reference.
    if (onMainThread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<Work>(work), Qt::QueuedConnection);
}

void startStopwatch(const QString& key, double now)
{
    // A second start under a running key warns, then replaces the start time, so the earlier
    // measurement is lost.
    if (state().timeKeys.contains(key)) {
        Logger::warning(QStringLiteral("timer"), QStringLiteral("Time key already exists: ") + key);
    }
    state().timeKeys.insert(key, now);
}

void logStopwatch(const QString& key, const QString& message, double now)
{
    // With a start of 1,000,000 and a reading of 3,500,000 the entry begins "2.5s: ". An unknown
    // key counts from 0.
    const double start = state().timeKeys.value(key, 0.0);
    Logger::debug(QStringLiteral("timer:") + key,
                  Logger::formatSeconds((now - start) / 1000000.0) + QStringLiteral("s: ") + message);
}

} // namespace

void Logger::log(qint64 level, const QString& category, const QString& message)
{
    const QDateTime date = QDateTime::currentDateTime();
    if (onMainThread()) {
        writeEntry(date, level, category, message);
        return;
    }
    // The file writer and the status list are not thread-safe: hand the entry to the main thread,
    // where it is filtered and written when the event loop next runs.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [date, level, category, message]() { writeEntry(date, level, category, message); },
        Qt::QueuedConnection);
}

void Logger::debug(const QString& category, const QString& message)
{
    log(LevelDebug, category, message);
}

void Logger::info(const QString& category, const QString& message)
{
    log(LevelInfo, category, message);
}

void Logger::warning(const QString& category, const QString& message)
{
    log(LevelWarning, category, message);
}

void Logger::error(const QString& category, const QString& message)
{
    log(LevelError, category, message);
}

void Logger::critical(const QString& category, const QString& message)
{
    log(LevelCritical, category, message);
}

QString Logger::levelName(qint64 level)
{
    switch (level) {
    case LevelDebug:
        return QStringLiteral("DEBUG");
    case LevelInfo:
        return QStringLiteral("INFO");
    case LevelWarning:
        return QStringLiteral("WARN");
    case LevelError:
        return QStringLiteral("ERROR");
    case LevelCritical:
        return QStringLiteral("CRIT");
    default:
        return QString();
    }
}

qint64 Logger::level()
{
    return state().level;
}

void Logger::setLevel(qint64 level)
{
    state().level = level;
}

void Logger::setLevel(const QString& name)
{
    static const struct
    {
        const char* name;
        qint64 level;
    } names[] = {{"critical", LevelCritical},
                 {"debug", LevelDebug},
                 {"error", LevelError},
                 {"info", LevelInfo},
                 {"warning", LevelWarning}};
    // These are not the names levelName() writes: "warn" and "crit" match nothing here and end up
    // as level 0.
    for (const auto& entry : names) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
            state().level = entry.level;
            return;
        }
    }
    state().level = 0;
}

// The previous writer is destroyed here, so a pointer obtained earlier from logFile() must not be
// kept across this call.
void Logger::setLogFile(std::unique_ptr<LoggerFile> file)
{
    state().file = std::move(file);
}

LoggerFile* Logger::logFile()
{
    return state().file.get();
}

void Logger::setLogWindow(StatusLogModel* window)
{
    state().window = window;
}

StatusLogModel* Logger::logWindow()
{
    return state().window;
}

double Logger::microseconds()
{
    return TickClock::microseconds();
}

void Logger::time(const QString& key)
{
    // Read before queueing, so time spent waiting for the main thread is not counted.
    const double now = microseconds();
    onMain([key, now]() { startStopwatch(key, now); });
}

void Logger::timeLog(const QString& key, const QString& message)
{
    const double now = microseconds();
    onMain([key, message, now]() { logStopwatch(key, message, now); });
}

void Logger::timeEnd(const QString& key)
{
    const double now = microseconds();
    // One piece of work does both steps, and in this order: the entry needs the start time that
    // the removal discards.
    onMain([key, now]() {
        logStopwatch(key, QStringLiteral("ended"), now);
        state().timeKeys.remove(key);
    });
}

void Logger::startup(const QString& logFilePath, StatusLogModel* window, bool shiftHeld)
{
    setLevel(shiftHeld ? LevelDebug : LevelWarning);
    auto file = std::make_unique<LoggerFile>(logFilePath, LoggerFile::DefaultMaxSize,
                                             LoggerFile::DefaultTruncatedSize);
    // Fetched before the move below, which leaves the local pointer empty.
    const QString problem = file->problem();
    setLogFile(std::move(file));
    setLogWindow(window);
    // Said where it can still be read: the status window (the log file is what was refused).
    if (!problem.isEmpty())
        error(QStringLiteral("file"), problem);
    time(QStringLiteral("startup"));
}

QString Logger::formatSeconds(double seconds)
{
    if (!std::isfinite(seconds)) {
        return QString::number(seconds);
    }
    // Rounding to thousandths comes first; three fixed decimals then guarantee a point, where the
    // trimming of zeros stops. So 10 goes from "10.000" through "10." to "10" and not to "1".
    QString text = QString::number(std::round(seconds * 1000.0) / 1000.0, 'f', 3);
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    // A tiny negative time that rounds to zero is shown without a sign.
    if (text == QStringLiteral("-0")) {
        text = QStringLiteral("0");
    }
    return text;
}

void Logger::assertCondition(bool condition, const QString& message)
{
    if (condition) {
        return;
    }
    const QString text = QStringLiteral("Assertion error: ") + message;
    RuntimeException failure(text);
    // On a worker thread this entry is only queued, so the exception can reach its handler before
    // the entry is written.
    error(QStringLiteral("assert"), text);
    throw failure;
}

void Logger::displayException(const std::exception& exception, const QString& title)
{
    int number = 0;
    QString message;
    // The pointer form of the cast gives null for a foreign exception, which is then shown with
    // number 0 and its what() text read as UTF-8.
    if (const auto* own = dynamic_cast<const RuntimeException*>(&exception)) {
        number = own->errorNumber();
        message = own->message();
    } else {
        message = QString::fromUtf8(exception.what());
    }
    CoreAlert::Alert alert;
    alert.title = title;
    alert.message = title + QStringLiteral(" (") + QString::number(number) + QLatin1Char(')');
    alert.explanation = message;
    alert.icon = CoreAlert::Icon::Caution;
    CoreAlert::show(alert);
}

void Logger::resetForTesting()
{
    LoggerState& s = state();
    s.level = 0;
    s.file.reset();
    s.window = nullptr;
    s.timeKeys.clear();
}
