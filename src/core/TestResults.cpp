/*
 * Keeps a running tally of check outcomes and turns it into a log entry. Recording raises one
 * shared counter and, for a failure or a skip, appends a name and a message to a flat string list.
 * The counts are worked out from the list lengths, and report reads the lists without clearing
 * them, so a second report repeats the earlier records.
 */
#include "core/TestResults.h"

#include "core/CoreAlert.h"
#include "core/IOException.h"

#include <QDateTime>
#include <QFile>

void TestResults::assertFalse(const QString& name, bool condition)
{
    ++mTestsRun;
    if (condition) {
        logFailure(name, QStringLiteral("assertFalse"));
    }
}

void TestResults::assertTrue(const QString& name, bool condition)
{
    ++mTestsRun;
    if (!condition) {
        logFailure(name, QStringLiteral("assertTrue"));
    }
}

qint64 TestResults::countFailures() const
{
    // Each record takes two entries, so six strings mean three failures. This holds only while
    // name and message are appended together.
    return mFailures.size() / 2;
}

qint64 TestResults::countSkips() const
{
    return mSkipped.size() / 2;
}

qint64 TestResults::countTests() const
{
    return mTestsRun;
}

QString TestResults::summaryLine() const
{
    return QStringLiteral("%1 tests: %2 skipped, %3 failed")
        .arg(QString::number(countTests()), QString::number(countSkips()), QString::number(countFailures()));
}

void TestResults::report(bool showDialog, const QString& logPath)
{
    QString text = QStringLiteral("\nResults for ") +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                   QLatin1Char('\n') + summaryLine() + QLatin1Char('\n');
    // Steps from name to name; the test on i + 1 makes sure that the message read below exists.
    for (qsizetype i = 0; i + 1 < mSkipped.size(); i += 2) {
        text += QStringLiteral("S ") + mSkipped.at(i) + QStringLiteral(": ") + mSkipped.at(i + 1) +
                QLatin1Char('\n');
    }
    for (qsizetype i = 0; i + 1 < mFailures.size(); i += 2) {
        text += QStringLiteral("F ") + mFailures.at(i) + QStringLiteral(": ") + mFailures.at(i + 1) +
                QLatin1Char('\n');
    }
    QFile file(logPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        throw IOException(QStringLiteral("Cannot open ") + logPath + QStringLiteral(": ") +
                          file.errorString());
    }
    const QByteArray bytes = text.toUtf8();
    // Flushing here brings a failed write to light while it can still be thrown, since close
    // returns nothing.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        throw IOException(QStringLiteral("Cannot write ") + logPath + QStringLiteral(": ") +
                          file.errorString());
    }
    file.close();

    // Skips alone open no dialog.
    if (showDialog && countFailures() > 0) {
        CoreAlert::Alert alert;
        alert.message = summaryLine();
        alert.explanation = QStringLiteral("See tests.log. ");
        alert.icon = CoreAlert::Icon::Caution;
        CoreAlert::show(alert);
    }
}

void TestResults::testFailed(const QString& name, const QString& message)
{
    ++mTestsRun;
    logFailure(name, message);
}

void TestResults::testPassed()
{
    ++mTestsRun;
}

void TestResults::testSkipped(const QString& name, const QString& message)
{
    // A skip counts as a test too, so the passes are the tests less skips and failures.
    ++mTestsRun;
    mSkipped.append(name);
    mSkipped.append(message);
}

void TestResults::logFailure(const QString& name, const QString& message)
{
    mFailures.append(name);
    mFailures.append(message);
}
