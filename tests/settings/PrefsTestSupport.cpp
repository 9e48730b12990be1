/*
 * Scoped helpers for tests: one routes log messages into a model that can be searched, the other
 * switches Qt and C number formatting to German until it is destroyed.
 */
#include "PrefsTestSupport.h"

#include "core/Logger.h"

#include <clocale>

namespace prefs_test {

LogCapture::LogCapture()
{
    Logger::resetForTesting();
    Logger::setLevel(qint64(0));
    Logger::setLogWindow(&mModel);
}

LogCapture::~LogCapture()
{
    Logger::resetForTesting();
}

QStringList LogCapture::lines() const
{
    QStringList result;
    for (int i = 0; i < mModel.rowCount(); ++i)
        result.append(mModel.row(i).message);
    return result;
}

int LogCapture::count(const QString& part) const
{
    int n = 0;
    for (const QString& line : lines()) {
        if (line.contains(part))
            ++n;
    }
    return n;
}

CommaDecimalLocale::CommaDecimalLocale() : mPrevious(QLocale())
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A null name only queries. The result is copied because later setlocale calls may overwrite
    // its buffer.
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    mPreviousNumeric = current != nullptr ? current : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "C.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            // Stays true only for a German name; the C.UTF-8 fallback also ends the loop but gives
            // false.
            mSwitched = std::string(name).rfind("de", 0) == 0;
            break;
        }
    }
}

CommaDecimalLocale::~CommaDecimalLocale()
{
    QLocale::setDefault(mPrevious);
    std::setlocale(LC_NUMERIC, mPreviousNumeric.c_str());
}

} // namespace prefs_test
