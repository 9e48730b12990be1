#pragma once

#include <QTimer>

#include <functional>

// A timer that measures how late its own firings come: it counts firings over a window of
// mReportingPeriod ticks (a tick is 1/60 s) and then logs the mean time between them against the
// period asked for, in the category "profile".
class ProfileTimer : public QTimer
{
    Q_OBJECT

public:
    using TickSource = std::function<qint64()>;

    // An empty clock means the program's tick clock (TickClock) in sixtieths of a second.
    explicit ProfileTimer(qint64 reportingPeriod, QObject* parent = nullptr, TickSource clock = {});

    // Counts one firing; reports and starts a new window when the current one is over.
    void checkTime();
    void reset();

    qint64 calls() const { return mCalls; }
    qint64 lastReportTime() const { return mLastReportTime; }
    qint64 reportingPeriod() const { return mReportingPeriod; }

    // The report line for the given figures.
    static QString reportLine(int periodMs, qint64 calls, qint64 elapsedTicks);
    // The tick clock's reading in sixtieths of a second.
    static qint64 systemTicks();

protected:
    void report();

private:
    qint64 ticks() const;

    qint64 mCalls = 0;
    qint64 mLastReportTime = 0;
    qint64 mReportingPeriod;
    TickSource mClock;
};
