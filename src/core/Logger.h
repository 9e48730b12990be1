#pragma once

#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class LoggerFile;
class StatusLogModel;

// The program-wide log. Entries have a level and a category; those that pass the level filter go
// to the log file and to the status window's list.
//
// The Logger belongs to the main thread. Entries and stopwatch calls made on any other thread are
// handed to the main thread by a queued call and written there when its event loop next runs, in
// the order that thread made them (an entry keeps the time at which it was made). The setters
// (level, file, window, clock) are for the main thread only.
namespace Logger {

enum Level : qint64 {
    LevelDebug = 10,
    LevelInfo = 20,
    LevelWarning = 30,
    LevelError = 40,
    LevelCritical = 50,
};

void log(qint64 level, const QString& category, const QString& message);
void debug(const QString& category, const QString& message);
void info(const QString& category, const QString& message);
void warning(const QString& category, const QString& message);
void error(const QString& category, const QString& message);
void critical(const QString& category, const QString& message);

// The name written in entries: "DEBUG", "INFO", "WARN", "ERROR", "CRIT", or empty for any other.
QString levelName(qint64 level);

qint64 level();
void setLevel(qint64 level);
// "debug", "info", "warning", "error", "critical" in any letter case; any other name sets 0, so
// that everything is logged.
void setLevel(const QString& name);

// The log file writer, or none. The Logger owns it.
void setLogFile(std::unique_ptr<LoggerFile> file);
LoggerFile* logFile();
// The status window's list, or none. Not owned; forgotten when the model is destroyed.
void setLogWindow(StatusLogModel* window);
StatusLogModel* logWindow();

// Wires the log as the application does at start-up: level 10 when Shift is held, else 30 (the
// preference "log.level" replaces it once loaded); the log file at logFilePath, cut back when over
// 10,000,000 bytes to its last 500,000 characters; the status list; the "startup" stopwatch.
void startup(const QString& logFilePath, StatusLogModel* window, bool shiftHeld);

// Stopwatches. They read the tick clock (TickClock), in microseconds; tests step that clock.
double microseconds();
void time(const QString& key);
void timeLog(const QString& key, const QString& message);
// Ending a stopwatch that is not running logs the clock's own reading, like timeLog.
void timeEnd(const QString& key);
// A worker thread's stopwatch calls read the clock at once and are applied on the main thread.
// Elapsed seconds as "#.###": three decimals at most, trailing zeros dropped, a point as the
// decimal separator ("0.25", "2", "1.5").
QString formatSeconds(double seconds);

// When the condition is false: logs "Assertion error: " + message as an error in the category
// "assert" and throws a RuntimeException with that text.
void assertCondition(bool condition, const QString& message);

// Shows an exception in a modal message dialog: main text title + " (" + error number + ")",
// explanation the exception's message. Does not log.
void displayException(const std::exception& exception, const QString& title);

// Forgets file, window, level and stopwatches (tests; resetting the process hooks does it too).
// The clock is the tick clock's own hook.
void resetForTesting();

} // namespace Logger
