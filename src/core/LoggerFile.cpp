#include "core/LoggerFile.h"

#include "system/FileSystem.h"
#include "system/PosixFile.h"

#include <QSaveFile>

#include <algorithm>
#include <cerrno>

namespace {

using Links = PosixFile::Links;

// A log the program makes is its user's own business.
constexpr unsigned kLogFileMode = 0600;

} // namespace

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

void LoggerFile::refuse(int error)
{
    mProblem = QStringLiteral("The log file ") + mLogFile + QStringLiteral(" is not used: ") +
               FileSystem::errorText(error);
}

void LoggerFile::log(const QDateTime& date, const QString& level, const QString& category,
                     const QString& message)
{
    const QByteArray line = (formatLine(date, level, category, message) + QLatin1Char('\n')).toUtf8();
    PosixFile file;
    const int error = file.openForAppend(mLogFile, Links::Refuse, kLogFileMode);
    if (error) {
        // The entry is lost; logging never fails the caller. A missing folder is no news.
        if (error != ENOENT && error != ENOTDIR)
            refuse(error);
        return;
    }
    file.append(line);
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

bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

void LoggerFile::truncate()
{
    PosixFile in;
    if (const int error = in.openRegular(mLogFile, PosixFile::Access::ReadOnly, Links::Refuse)) {
        if (error != ENOENT && error != ENOTDIR)
            refuse(error);
        return;
    }
    FileStatus status;
    if (in.status(status) != 0 || status.size <= mMaxSize) {
        return;
    }
    // Only the tail is read: a character is at most four bytes, and up to three more may belong to
    // a character cut at the start of what is read.
    const qint64 wanted = std::max<qint64>(0, mTruncatedSize);
    const qint64 tailBytes = wanted > (status.size - 3) / 4 ? status.size : wanted * 4 + 3;
    QByteArray bytes;
    if (in.readAt(status.size - tailBytes, tailBytes, bytes) != 0) {
        return;
    }
    in.close();
    qsizetype start = 0;
    if (tailBytes < status.size) {
        while (start < 3 && start < bytes.size() && isContinuationByte(bytes.at(start)))
            ++start;
    }
    const QString text = QString::fromUtf8(QByteArrayView(bytes).sliced(start));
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
