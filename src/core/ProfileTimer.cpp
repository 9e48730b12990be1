/*
 * Counts the timer's own firings and logs their mean spacing once per reporting period. Each
 * timeout runs checkTime(), which closes a window through report() and opens the next through
 * reset(); both read the time through ticks().
 */
#include "core/ProfileTimer.h"

#include "core/Logger.h"
#include "system/TickClock.h"

#include <cmath>

ProfileTimer::ProfileTimer(qint64 reportingPeriod, QObject* parent, TickSource clock)
    : QTimer(parent), mReportingPeriod(reportingPeriod), mClock(std::move(clock))
{
    connect(this, &QTimer::timeout, this, &ProfileTimer::checkTime);
}

qint64 ProfileTimer::systemTicks()
{
    return TickClock::sixtieths();
}

qint64 ProfileTimer::ticks() const
{
    return mClock ? mClock() : systemTicks();
}

void ProfileTimer::checkTime()
{
    // Zero stands for no window yet, so the first firing opens one and is counted in it.
    if (mLastReportTime == 0) {
        reset();
    }
    ++mCalls;
    if (ticks() >= mLastReportTime + mReportingPeriod) {
        // The report comes first because reset() clears the count and start time it uses.
        report();
        reset();
    }
}

void ProfileTimer::reset()
{
    mCalls = 0;
    mLastReportTime = ticks();
}

QString ProfileTimer::reportLine(int periodMs, qint64 calls, qint64 elapsedTicks)
{
    // Ticks become milliseconds per call: 60 ticks over 10 calls give 100.
    const double actual =
        calls == 0 ? 0.0 : static_cast<double>(elapsedTicks) * 1000.0 / 60.0 / static_cast<double>(calls);
    return QStringLiteral("ProfileTimer: expected %1, actual %2 (%3 in %4 ticks)")
        .arg(QString::number(periodMs), QString::number(std::llround(actual)), QString::number(calls),
             QString::number(elapsedTicks));
}

void ProfileTimer::report()
{
    const qint64 elapsed = ticks() - mLastReportTime;
    Logger::debug(QStringLiteral("profile"), reportLine(interval(), mCalls, elapsed));
}
