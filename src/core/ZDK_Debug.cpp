/*
 * Produces diagnostics: debug log lines, exception descriptions and a census of objects and
 * memory. One shared state holds the logging switch, an optional census function and the figures
 * of the previous memory status. debugLogMemoryStatus compares a new census with those figures and
 * then replaces them, while dumpObjects takes its own census and leaves them alone.
 */
#include "core/ZDK_Debug.h"

#include "core/Logger.h"
#include "core/OutOfBoundsException.h"
#include "core/RuntimeException.h"
#include "system/ProcessHook.h"
#include "system/ProcessMemory.h"
#include "system/TypeNames.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QSaveFile>
#include <QWindow>

#include <atomic>
#include <typeinfo>

namespace {

struct DebugState
{
    std::atomic<bool> active = false; // read by workers' debug logging
    // Both figures start at zero, so the first memory line shows the full totals as its change.
    qint64 lastMemCount = 0;
    qint64 lastObjCount = 0;
    // While this is empty, takeCensus falls back to defaultCensus.
    std::function<ZDK_Debug::Census()> census;
};

DebugState& state()
{
    static DebugState sState;
    // The callback comes back into state(), so it must not run while these statics are still being
    // initialised.
    static ProcessStateReset sReset([] { ZDK_Debug::resetForTesting(); });
    return sState;
}

void countTree(const QObject* object, QMap<QString, qint64>& counts)
{
    // A class name not seen before starts at zero, so the addition also works for the first
    // object.
    counts[QString::fromLatin1(object->metaObject()->className())] += 1;
    for (const QObject* child : object->children()) {
        countTree(child, counts);
    }
}

ZDK_Debug::Census defaultCensus()
{
    ZDK_Debug::Census census;
    census.bytes = ProcessMemory::bytesInUse();
    if (const QCoreApplication* app = QCoreApplication::instance()) {
        countTree(app, census.objectsByClass);
        // The window list belongs to a GUI application; a console program has only the core object
        // tree.
        if (qobject_cast<const QGuiApplication*>(app) != nullptr) {
            for (const QWindow* window : QGuiApplication::allWindows()) {
                // QWindow::parent hides QObject::parent, so both are asked. A child window is
                // reached through its parent window, and starting from it again would count it
                // twice.
                if (window->parent() == nullptr && window->QObject::parent() == nullptr) {
                    countTree(window, census.objectsByClass);
                }
            }
        }
    }
    return census;
}

QString grouped(qint64 value)
{
    // A fixed locale gives 1234567 as "1,234,567" whatever the system settings are.
    QLocale locale(QLocale::English);
    return locale.toString(value);
}

QString signedChange(qint64 value)
{
    // A negative number brings its own sign; the others get a plus, so no change reads "+0".
    return value < 0 ? QString::number(value) : QLatin1Char('+') + QString::number(value);
}

} // namespace

qint64 ZDK_Debug::Census::objectCount() const
{
    qint64 total = 0;
    for (qint64 count : objectsByClass) {
        total += count;
    }
    return total;
}

bool ZDK_Debug::debugLoggingActive()
{
    return state().active;
}

void ZDK_Debug::setDebugLoggingActive(bool active)
{
    state().active = active;
}

void ZDK_Debug::log(const QString& message)
{
    // The switch is tested here and not in logMessage, which lets alwaysLog write regardless of
    // it.
    if (state().active) {
        logMessage(message);
    }
}

void ZDK_Debug::alwaysLog(const QString& message)
{
    logMessage(message);
}

void ZDK_Debug::logMessage(const QString& message)
{
    Logger::debug(QStringLiteral("debug"), message);
}

void ZDK_Debug::developerLog(const QString& message)
{
    Q_UNUSED(message);
}

void ZDK_Debug::assertCondition(bool condition)
{
    if (!condition) {
        throw RuntimeException(QStringLiteral("assertion failure"));
    }
}

QString ZDK_Debug::describeException(const std::exception& error)
{
    QString name;
    QString message;
    // Casting a pointer gives null for other exception types, where casting a reference would
    // throw.
    if (const auto* own = dynamic_cast<const RuntimeException*>(&error)) {
        name = own->className();
        message = own->message();
    } else {
        // typeid on the reference yields the actual class of the exception, not std::exception.
        name = TypeNames::readable(typeid(error));
        message = QString::fromUtf8(error.what());
    }
    if (message.isEmpty()) {
        return name;
    }
    return name + QStringLiteral(" (") + message + QLatin1Char(')');
}

void ZDK_Debug::setCensus(std::function<Census()> census)
{
    state().census = std::move(census);
}

ZDK_Debug::Census ZDK_Debug::takeCensus()
{
    return state().census ? state().census() : defaultCensus();
}

QString ZDK_Debug::memoryStatusLine(qint64 objects, qint64 bytes, qint64 lastObjects, qint64 lastBytes)
{
    // 1500 bytes after 2000 gives "1,500 (-500) bytes"; the change itself is not grouped.
    const QString bytesText =
        grouped(bytes) + QStringLiteral(" (") + signedChange(bytes - lastBytes) + QStringLiteral(") bytes");
    const QString objectsText = grouped(objects) + QStringLiteral(" (") +
                                signedChange(objects - lastObjects) + QStringLiteral(") obj");
    return QStringLiteral("Memory: ") + objectsText + QStringLiteral("; ") + bytesText;
}

void ZDK_Debug::debugLogMemoryStatus()
{
    const Census census = takeCensus();
    const qint64 objects = census.objectCount();
    DebugState& s = state();
    const QString line = memoryStatusLine(objects, census.bytes, s.lastObjCount, s.lastMemCount);
    // Stored only after the line is built, or each change would read "+0". This happens with
    // logging off too, so a change counts from the last call, not from the last line logged.
    s.lastMemCount = census.bytes;
    s.lastObjCount = objects;
    log(line);
}

QString ZDK_Debug::dumpObjects(const QString& folder)
{
    const QString name = QStringLiteral("Objects") + QString::number(QDateTime::currentSecsSinceEpoch()) +
                         QStringLiteral(".txt");
    const QString path = QDir(folder).filePath(name);
    const Census census = takeCensus();
    QByteArray text; // QMap keeps the class names sorted
    for (auto it = census.objectsByClass.cbegin(); it != census.objectsByClass.cend(); ++it) {
        text += (it.key() + QStringLiteral(": ") + QString::number(it.value()) + QLatin1Char('\n')).toUtf8();
    }
    // QSaveFile writes to a temporary file and puts it at the path only on commit, so a failure
    // leaves no half-written dump. Callers see a failure as an empty path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        return QString();
    }
    return path;
}

void ZDK_Debug::crash()
{
    // The error a checked store at index 6 of a five-element array raises; nothing is stored.
    constexpr std::size_t size = 5;
    constexpr std::size_t index = 6;
    // The last valid index is size - 1, so the text reads "Index 6 is outside the bounds 0 to 4".
    throw OutOfBoundsException(
        QStringLiteral("Index %1 is outside the bounds 0 to %2").arg(index).arg(size - 1));
}

void ZDK_Debug::resetForTesting()
{
    DebugState& s = state();
    s.active = false;
    s.lastMemCount = 0;
    s.lastObjCount = 0;
    // Dropping the function brings defaultCensus back.
    s.census = nullptr;
}
