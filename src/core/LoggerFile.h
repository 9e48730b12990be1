#pragma once

#include <QDateTime>
#include <QString>

// Writes the log file: one UTF-8 line per entry, "yyyy-MM-dd HH:mm:ss LEVEL [category] message",
// opened and closed for every entry. A file over maxSize bytes is cut back to its last
// truncatedSize characters when the writer is made. Input/output errors are swallowed: logging
// never fails the operation that logs.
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
    qint64 maxSize() const { return mMaxSize; }
    qint64 truncatedSize() const { return mTruncatedSize; }

    // The line written for one entry, without its line feed.
    static QString formatLine(const QDateTime& date, const QString& level, const QString& category,
                              const QString& message);

protected:
    virtual void truncate();

private:
    QString mLogFile;
    qint64 mMaxSize;
    qint64 mTruncatedSize;
};
