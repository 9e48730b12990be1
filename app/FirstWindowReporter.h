#pragma once

#include <QElapsedTimer>
#include <QObject>

// Says on the standard error once the first transcript window has been exposed and drawn, and how
// long after the program's entry that was: the moment a user first sees a window to type in. The
// start-up time measurements watch for its line.
class FirstWindowReporter : public QObject
{
    Q_OBJECT

public:
    // The clock runs from the program's entry.
    explicit FirstWindowReporter(const QElapsedTimer& sinceEntry, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report();

    QElapsedTimer mSinceEntry;
    bool mSeen = false;
};
