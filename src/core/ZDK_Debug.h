#pragma once

#include <QMap>
#include <QString>

#include <exception>
#include <functional>

// Developer diagnostics: a debug log behind a flag, an assertion, error descriptions for the error
// dialogs, a memory and object status line, an object dump and a deliberate crash.
namespace ZDK_Debug {

// Off at start; the application switches it on when its debug folder is present.
bool debugLoggingActive();
void setDebugLoggingActive(bool active);

// Through logMessage only while debug logging is active.
void log(const QString& message);
// Through logMessage whatever the flag.
void alwaysLog(const QString& message);
// Logger::debug with the category "debug".
void logMessage(const QString& message);
// Writes nothing: the device managers' element dumps go here.
void developerLog(const QString& message);

// Throws a RuntimeException "assertion failure" when the condition is false.
void assertCondition(bool condition);

// The error's class name, then " (" + message + ")" when the message is not empty.
QString describeException(const std::exception& error);

// What the run time can tell about itself: bytes in use and live objects by class name. The
// default census counts the QObjects reachable from the application object and its windows, and
// the heap bytes in use; tests may replace it (an empty function restores the default).
struct Census
{
    qint64 bytes = 0;
    QMap<QString, qint64> objectsByClass;
    qint64 objectCount() const;
};
void setCensus(std::function<Census()> census);
Census takeCensus();

// Logs "Memory: <objects> (<+change>) obj; <bytes> (<+change>) bytes" through log(), remembering
// the counts even when nothing is written.
void debugLogMemoryStatus();
// The status line's text for the given counts, with changes measured from the remembered ones.
QString memoryStatusLine(qint64 objects, qint64 bytes, qint64 lastObjects, qint64 lastBytes);

// Writes "Objects<seconds>.txt" in the folder: one "ClassName: count" line per class, sorted.
// Input/output errors drop the dump silently. Returns the file path written, or empty.
QString dumpObjects(const QString& folder);

// Raises the out-of-bounds error of a checked store past the end of an array.
[[noreturn]] void crash();

// Forgets the flag and the remembered counts (tests; resetting the process hooks does it too).
void resetForTesting();

} // namespace ZDK_Debug
