#pragma once

#include "system/ProcessHook.h"

#include <QString>

#include <functional>

// What a bug report tells about the machine and the running program. Nothing in it names the user.
struct BugReportSystemFacts
{
    QString osVersion;
    QString model;
    QString locale;
    int cpuCores = 0;
    double physicalMemory = 0;  // bytes
    double availableMemory = 0; // bytes
    qint64 liveObjects = 0;
    qint64 objectBytes = 0;

    // The facts of this machine now.
    static BugReportSystemFacts current();
    // Where current() gets them (tests fix the figures); empty: the machine's own.
    static ProcessHook<std::function<BugReportSystemFacts()>>& source();
};
