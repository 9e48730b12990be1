#pragma once

#include <QDateTime>
#include <QString>

// Writes the log file: one UTF-8 line per entry, "yyyy-MM-dd HH:mm:ss LEVEL [category] message",
// opened and closed for every entry. A file over maxSize bytes is cut back to its last
// truncatedSize characters when the writer is made; only that tail is read. Input/output errors
// are swallowed: logging never fails the operation that logs.
//
// Only a regular file is written: a link, a FIFO or a device put under the log's name is never
// opened through (so entries cannot be sent into another file, and a FIFO cannot stop the
// program), and problem() says why the file was not used.
class LoggerFile
{
public:
    static constexpr qint64 DefaultMaxSize = 10000000;
    static constexpr qint64 DefaultTruncatedSize = 500000;

    LoggerFile(const QString& filePath, qint64 maxSize, qint64 truncatedSize);
    virtual ~LoggerFile() = default;

    virtual void log(const QDateTime& date, const QString& level, const QString& category,
                     const QString& message);

    QString filePath() const { return mLogFile; }
    // Why the log file was last refused or could not be written ("The log file <path> is not
    // used: <reason>"), or empty.
    QString problem() const { return mProblem; }
    qint64 maxSize() const { return mMaxSize; }
    qint64 truncatedSize() const { return mTruncatedSize; }

    // The line written for one entry, without its line feed.
    static QString formatLine(const QDateTime& date, const QString& level, const QString& category,
                              const QString& message);

protected:
    virtual void truncate();

private:
    void refuse(int error);

    QString mLogFile;
    QString mProblem;
    qint64 mMaxSize;
    qint64 mTruncatedSize;
};
