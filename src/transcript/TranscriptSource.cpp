#include "transcript/TranscriptSource.h"

#include <algorithm>

namespace {

// A line that shares the block of a much longer text (a slice of the transcript as it was opened):
// a piece handed out from it is copied, so that a caller who keeps the piece does not keep the
// whole text with it.
bool isSliceOfLargerText(const QString& line)
{
    return line.capacity() > 2 * line.size() + 64;
}

} // namespace

TranscriptSource::TranscriptSource(const QStringList& lines, const QString& delimiter)
    : mLines(lines), mDelimiter(delimiter)
{
    mLineStarts.reserve(static_cast<size_t>(mLines.size()));
    for (qsizetype i = 0; i < mLines.size(); ++i) {
        const QString& line = mLines.at(i);
        // Characters that the string does not own could change or go away under the index.
        if (!line.isEmpty() && !line.data_ptr().isMutable()) {
            mLines[i] = QString(line.constData(), line.size());
        }
        mLineStarts.push_back(mSize);
        mSize += mLines.at(i).size() + (i + 1 < mLines.size() ? mDelimiter.size() : 0);
    }
    if (!mDelimiter.isEmpty() && !mDelimiter.data_ptr().isMutable()) {
        mDelimiter = QString(mDelimiter.constData(), mDelimiter.size());
    }
}

TranscriptSource::TranscriptSource(const TranscriptSource& previous, const QStringList& lines,
                                   qsizetype firstLine, qsizetype lastOldLine, qsizetype lastNewLine)
    : mLines(lines), mDelimiter(previous.mDelimiter)
{
    const qsizetype oldCount = qsizetype(previous.mLineStarts.size());
    const qsizetype count = mLines.size();
    const qsizetype after = oldCount - 1 - lastOldLine;
    if (firstLine < 0 || firstLine >= count || firstLine >= oldCount || lastOldLine >= oldCount ||
        after < 0 || after != count - 1 - lastNewLine) {
        *this = TranscriptSource(lines, previous.mDelimiter);
        return;
    }
    mLineStarts.resize(size_t(count));
    std::copy(previous.mLineStarts.begin(), previous.mLineStarts.begin() + firstLine, mLineStarts.begin());
    qsizetype at = firstLine < oldCount ? previous.mLineStarts[size_t(firstLine)] : previous.mSize;
    for (qsizetype i = firstLine; i <= lastNewLine; ++i) {
        const QString& line = mLines.at(i);
        if (!line.isEmpty() && !line.data_ptr().isMutable()) {
            mLines[i] = QString(line.constData(), line.size());
        }
        mLineStarts[size_t(i)] = at;
        at += mLines.at(i).size() + (i + 1 < count ? mDelimiter.size() : 0);
    }
    const qsizetype shift =
        at - (lastOldLine + 1 < oldCount ? previous.mLineStarts[size_t(lastOldLine + 1)] : previous.mSize);
    for (qsizetype i = lastNewLine + 1; i < count; ++i) {
        mLineStarts[size_t(i)] = previous.mLineStarts[size_t(i - lastNewLine + lastOldLine)] + shift;
    }
    mSize = previous.mSize + shift;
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
    // One line holds the whole piece: a shared copy when it is the whole line.
    const QString& first = mLines.at(static_cast<qsizetype>(line));
    const qsizetype firstStart = mLineStarts[line];
    if (to <= firstStart + first.size()) {
        if (from == firstStart && to == firstStart + first.size() && !isSliceOfLargerText(first)) {
            return first;
        }
        return QString(first.constData() + (from - firstStart), to - from);
    }
    QString result;
    result.reserve(to - from);
    qsizetype at = from;
    while (at < to && line < mLineStarts.size()) {
        const QString& current = mLines.at(static_cast<qsizetype>(line));
        const qsizetype start = mLineStarts[line];
        const qsizetype textEnd = start + current.size();
        if (at < textEnd) {
            const qsizetype until = std::min(to, textEnd);
            result += QStringView(current).mid(at - start, until - at);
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
    const QString& text = mLines.at(static_cast<qsizetype>(line));
    const qsizetype start = mLineStarts[line];
    if (from + length > start + text.size()) {
        return std::nullopt;
    }
    return QStringView(text).mid(from - start, length);
}
