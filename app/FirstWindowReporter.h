#pragma once

#include <QElapsedTimer>
#include <QObject>

// Says on the standard error once the splash and once the first transcript window have been exposed
// and drawn, and how long after the program's entry each was: the moment a user first sees the
// program, and the moment a user first sees a window to type in. The start-up time measurements
// watch for these lines.
class FirstWindowReporter : public QObject
{
    Q_OBJECT

public:
    // The clock runs from the program's entry.
    explicit FirstWindowReporter(const QElapsedTimer& sinceEntry, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report(const char* what);

    QElapsedTimer mSinceEntry;
    bool mSplashSeen = false;
    bool mSeen = false;
};
