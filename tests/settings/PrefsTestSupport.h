#pragma once

#include "MessageRecorder.h"

#include "core/StatusLogModel.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <string>

namespace prefs_test {

// Captures every log entry of the test ("[category] message" per entry) and
// restores the Logger when it goes.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    // Entries whose "[category] message" text contains part.
    int count(const QString& part) const;
    bool contains(const QString& part) const { return count(part) > 0; }
    void clear() { mModel.clear(); }

private:
    StatusLogModel mModel;
};

// Switches numbers to a comma-decimal locale (Qt's default locale and the C
// library's) for as long as it lives.
class CommaDecimalLocale
{
public:
    CommaDecimalLocale();
    ~CommaDecimalLocale();
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;
    // True when the C library really switched (the German locale may be missing).
    bool cLocaleSwitched() const { return mSwitched; }

private:
    QLocale mPrevious;
    std::string mPreviousNumeric;
    bool mSwitched = false;
};

} // namespace prefs_test
