#pragma once

#include <QString>
#include <QStringList>

// Collects the outcome of the built-in self-checks: every check counts as one test and may record a
// failure or a skip, each with a name and a message.
class TestResults
{
public:
    TestResults() = default;
    virtual ~TestResults() = default;

    virtual void assertFalse(const QString& name, bool condition);
    virtual void assertTrue(const QString& name, bool condition);
    virtual qint64 countFailures() const;
    virtual qint64 countSkips() const;
    virtual qint64 countTests() const;
    // Appends a dated summary with every skip and failure to the log (by default "tests.log" in
    // the current folder) and, with showDialog, shows a caution dialog when a check failed.
    // Throws IOException when the log cannot be opened or written; no dialog is shown then.
    virtual void report(bool showDialog, const QString& logPath = QStringLiteral("tests.log"));
    virtual void testFailed(const QString& name, const QString& message);
    virtual void testPassed();
    virtual void testSkipped(const QString& name, const QString& message);

    // Name and message, two entries per failure or skip, in the order recorded.
    const QStringList& failures() const { return mFailures; }
    const QStringList& skipped() const { return mSkipped; }

    // "<tests> tests: <skips> skipped, <failures> failed"
    QString summaryLine() const;

private:
    void logFailure(const QString& name, const QString& message);

    QStringList mFailures;
    QStringList mSkipped;
    qint64 mTestsRun = 0;
};
