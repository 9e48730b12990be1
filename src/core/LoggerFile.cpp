#include "core/LoggerFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

LoggerFile::LoggerFile(const QString& filePath, qint64 maxSize, qint64 truncatedSize)
    : mLogFile(filePath), mMaxSize(maxSize), mTruncatedSize(truncatedSize)
{
    truncate();
}

QString LoggerFile::formatLine(const QDateTime& date, const QString& level, const QString& category,
                               const QString& message)
{
    return QStringLiteral("%1 %2 [%3] %4")
        .arg(date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), level, category, message);
}

void LoggerFile::log(const QDateTime& date, const QString& level, const QString& category,
                     const QString& message)
{
    const QByteArray line = (formatLine(date, level, category, message) + QLatin1Char('\n')).toUtf8();
    QFile file(mLogFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return; // the entry is lost; logging never fails the caller
    }
    file.write(line);
    file.close();
}

namespace {

// Start (in UTF-16 units) of the last `count` code points of text, so a surrogate pair is never
// split.
qsizetype startOfLastCodePoints(const QString& text, qint64 count)
{
    qsizetype pos = text.size();
    qint64 taken = 0;
    while (pos > 0 && taken < count) {
        --pos;
        if (text.at(pos).isLowSurrogate() && pos > 0 && text.at(pos - 1).isHighSurrogate()) {
            --pos;
        }
        ++taken;
    }
    return pos;
}

} // namespace

void LoggerFile::truncate()
{
    const QFileInfo info(mLogFile);
    if (!info.exists() || info.size() <= mMaxSize) {
        return;
    }
    QFile in(mLogFile);
    if (!in.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray bytes = in.readAll();
    const bool readFailed = in.error() != QFileDevice::NoError;
    in.close();
    if (readFailed) {
        return;
    }
    const QString text = QString::fromUtf8(bytes);
    const QString kept = text.mid(startOfLastCodePoints(text, mTruncatedSize));

    // The kept tail goes to a temporary sibling that is renamed over the log, so a crash or a full
    // disk during the cut leaves the old log whole instead of an empty one.
    QSaveFile out(mLogFile);
    if (!out.open(QIODevice::WriteOnly)) {
        return;
    }
    if (out.write(kept.toUtf8()) < 0) {
        out.cancelWriting();
        return;
    }
    out.commit();
}
