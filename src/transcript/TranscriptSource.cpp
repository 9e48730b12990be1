#include "transcript/TranscriptSource.h"

#include <algorithm>

namespace {

// A line that shares the block of a much longer text (a slice of the transcript as it was opened).
bool isSliceOfLargerText(const QString& line)
{
    return line.capacity() > 2 * line.size() + 64;
}

// Characters that the string does not own could change or go away under the index.
bool borrows(const QString& line)
{
    return !line.isEmpty() && !line.data_ptr().isMutable();
}

} // namespace

TranscriptSource::TranscriptSource(const QStringList& lines, const QString& delimiter) : mDelimiter(delimiter)
{
    keepLines(lines);
    mLineStarts.reserve(static_cast<size_t>(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        mLineStarts.push_back(mSize);
        mSize += lines.at(i).size() + (i + 1 < lines.size() ? mDelimiter.size() : 0);
    }
    if (!mDelimiter.isEmpty() && !mDelimiter.data_ptr().isMutable()) {
        mDelimiter = QString(mDelimiter.constData(), mDelimiter.size());
    }
}

TranscriptSource::TranscriptSource(const TranscriptSource& previous, const QStringList& lines,
                                   qsizetype firstLine, qsizetype lastOldLine, qsizetype lastNewLine)
    : mDelimiter(previous.mDelimiter)
{
    const qsizetype oldCount = qsizetype(previous.mLineStarts.size());
    const qsizetype count = lines.size();
    const qsizetype after = oldCount - 1 - lastOldLine;
    if (firstLine < 0 || firstLine >= count || firstLine >= oldCount || lastOldLine >= oldCount ||
        after < 0 || after != count - 1 - lastNewLine) {
        *this = TranscriptSource(lines, previous.mDelimiter);
        return;
    }
    // The lines around the edited ones are the previous ones: their characters are read where the
    // new list has them, so they must be as long.
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype was = i < firstLine ? i : i > lastNewLine ? i - lastNewLine + lastOldLine : -1;
        if (was >= 0 && lines.at(i).size() != previous.lineLength(size_t(was))) {
            *this = TranscriptSource(lines, previous.mDelimiter);
            return;
        }
    }
    keepLines(lines);
    mLineStarts.resize(size_t(count));
    std::copy(previous.mLineStarts.begin(), previous.mLineStarts.begin() + firstLine, mLineStarts.begin());
    qsizetype at = firstLine < oldCount ? previous.mLineStarts[size_t(firstLine)] : previous.mSize;
    for (qsizetype i = firstLine; i <= lastNewLine; ++i) {
        mLineStarts[size_t(i)] = at;
        at += lines.at(i).size() + (i + 1 < count ? mDelimiter.size() : 0);
    }
    const qsizetype shift =
        at - (lastOldLine + 1 < oldCount ? previous.mLineStarts[size_t(lastOldLine + 1)] : previous.mSize);
    for (qsizetype i = lastNewLine + 1; i < count; ++i) {
        mLineStarts[size_t(i)] = previous.mLineStarts[size_t(i - lastNewLine + lastOldLine)] + shift;
    }
    mSize = previous.mSize + shift;
}

void TranscriptSource::keepLines(const QStringList& lines)
{
    mLineData.resize(size_t(lines.size()));
    qsizetype own = 0;
    for (const QString& line : lines) {
        own += !line.isEmpty() && !isSliceOfLargerText(line) ? 1 : 0;
    }
    if (own > lines.size() / 2) {
        // Mostly lines of their own: the caller's list holds them all at the least cost.
        mKept = lines;
        for (qsizetype i = 0; i < mKept.size(); ++i) {
            if (borrows(mKept.at(i))) {
                mKept[i] = QString(mKept.at(i).constData(), mKept.at(i).size());
            }
            mLineData[size_t(i)] = mKept.at(i).isEmpty() ? nullptr : mKept.at(i).constData();
        }
        return;
    }
    mKept.reserve(own + 1);
    // The block of the slices last kept: the slices of one text come one after another, between
    // lines of their own.
    const void* sharedBlock = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.isEmpty()) {
            mLineData[size_t(i)] = nullptr;
            continue;
        }
        if (borrows(line)) {
            mKept.append(QString(line.constData(), line.size()));
            mLineData[size_t(i)] = mKept.constLast().constData();
            continue;
        }
        if (isSliceOfLargerText(line)) {
            const void* block = line.data_ptr().d;
            if (block == sharedBlock) {
                mLineData[size_t(i)] = line.constData();
                continue;
            }
            sharedBlock = block;
        }
        mKept.append(line);
        mLineData[size_t(i)] = line.constData();
    }
}

qsizetype TranscriptSource::lineLength(size_t line) const
{
    return (line + 1 < mLineStarts.size() ? mLineStarts[line + 1] - mDelimiter.size() : mSize) -
           mLineStarts[line];
}

QStringView TranscriptSource::lineText(size_t line) const
{
    return QStringView(mLineData[line], lineLength(line));
}

qsizetype TranscriptSource::lineEnd(size_t line) const
{
    return line + 1 < mLineStarts.size() ? mLineStarts[line + 1] : mSize;
}

QString TranscriptSource::text(qsizetype from, qsizetype length) const
{
    const qsizetype end = from + std::max<qsizetype>(length, 0);
    from = std::clamp<qsizetype>(from, 0, mSize);
    const qsizetype to = std::clamp<qsizetype>(end, from, mSize);
    if (from == to) {
        return QString();
    }
    size_t line = static_cast<size_t>(std::upper_bound(mLineStarts.begin(), mLineStarts.end(), from) -
                                      mLineStarts.begin()) -
                  1;
    // One line holds the whole piece.
    const QStringView first = lineText(line);
    const qsizetype firstStart = mLineStarts[line];
    if (to <= firstStart + first.size()) {
        return first.mid(from - firstStart, to - from).toString();
    }
    QString result;
    result.reserve(to - from);
    qsizetype at = from;
    while (at < to && line < mLineStarts.size()) {
        const QStringView current = lineText(line);
        const qsizetype start = mLineStarts[line];
        const qsizetype textEnd = start + current.size();
        if (at < textEnd) {
            const qsizetype until = std::min(to, textEnd);
            result += current.mid(at - start, until - at);
            at = until;
        }
        const qsizetype end = lineEnd(line);
        if (at < to && at < end) {
            const qsizetype until = std::min(to, end);
            result += QStringView(mDelimiter).mid(at - textEnd, until - at);
            at = until;
        }
        ++line;
    }
    return result;
}

std::optional<QStringView> TranscriptSource::view(qsizetype from, qsizetype length, size_t& line) const
{
    if (from < 0 || length < 0 || from + length > mSize || mLineStarts.empty()) {
        return std::nullopt;
    }
    const auto holds = [&](size_t at) {
        return at < mLineStarts.size() && mLineStarts[at] <= from && from < lineEnd(at);
    };
    if (!holds(line)) {
        if (holds(line + 1)) {
            ++line;
        } else if (line > 0 && holds(line - 1)) {
            --line;
        } else {
            line = static_cast<size_t>(std::upper_bound(mLineStarts.begin(), mLineStarts.end(), from) -
                                       mLineStarts.begin()) -
                   1;
        }
    }
    const QStringView text = lineText(line);
    const qsizetype start = mLineStarts[line];
    if (from + length > start + text.size()) {
        return std::nullopt;
    }
    return text.mid(from - start, length);
}
