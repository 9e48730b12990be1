/*
 * Collects the machine and process figures for a bug report from Qt's system information, the
 * kernel's memory summary and the object census of ZDK_Debug. current prefers an installed source
 * and otherwise gathers everything afresh on each call.
 */
#include "infowin/BugReportSystemFacts.h"

#include "core/ZDK_Debug.h"

#include <QFile>
#include <QLocale>
#include <QSysInfo>
#include <QThread>

namespace {

// "MemTotal:  16318224 kB" and its neighbours of the kernel's memory summary, in bytes.
double memoryLine(const QByteArray& summary, const QByteArray& key)
{
    for (const QByteArray& line : summary.split('\n')) {
        // The colon is part of the match, so a longer name that merely begins with the key is not
        // taken for it.
        if (!line.startsWith(QByteArray(key + ':')))
            continue;
        // "MemTotal:  16318224 kB" leaves the parts 16318224 and kB and returns 16318224 * 1024 =
        // 16709861376. Without a unit the number is returned unchanged.
        const QList<QByteArray> parts = line.mid(key.size() + 1).simplified().split(' ');
        const double value = parts.value(0).toDouble();
        return parts.value(1) == "kB" ? value * 1024.0 : value;
    }
    return 0;
}

BugReportSystemFacts gather()
{
    BugReportSystemFacts facts;
    facts.osVersion = QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelVersion() +
                      QStringLiteral(")");
    // The desktop has no model identifier of the machine; the processor architecture stands in.
    facts.model = QSysInfo::currentCpuArchitecture();
    facts.locale = QLocale().name();
    facts.cpuCores = QThread::idealThreadCount();
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    // If the file cannot be opened, both memory figures keep their 0, the same value memoryLine
    // returns for a key it does not find.
    if (meminfo.open(QIODevice::ReadOnly)) {
        const QByteArray summary = meminfo.read(64 * 1024);
        facts.physicalMemory = memoryLine(summary, "MemTotal");
        facts.availableMemory = memoryLine(summary, "MemAvailable");
    }
    const ZDK_Debug::Census census = ZDK_Debug::takeCensus();
    facts.liveObjects = census.objectCount();
    facts.objectBytes = census.bytes;
    return facts;
}

} // namespace

ProcessHook<std::function<BugReportSystemFacts()>>& BugReportSystemFacts::source()
{
    static ProcessHook<std::function<BugReportSystemFacts()>> hook;
    return hook;
}

BugReportSystemFacts BugReportSystemFacts::current()
{
    const auto replaced = source().get();
    return replaced ? replaced() : gather();
}
