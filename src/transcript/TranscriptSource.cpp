/*
 * Presents a list of lines as one text joined by a delimiter, without building the joined string.
 * One table holds where each line's characters lie, another the offset at which it starts; lookups
 * search the second and read through the first. The pointers own nothing, so the strings kept
 * beside them must live as long as the tables. After an edit, a new source reuses the previous
 * one's entries around the edited lines, or is built from scratch when the ranges do not fit.
 */
#include "transcript/TranscriptSource.h"

#include <algorithm>

namespace {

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

// The line ranges are inclusive, and a last line of firstLine - 1 means none: lastOldLine has that
// value for an insertion, lastNewLine for a removal.
TranscriptSource::TranscriptSource(const TranscriptSource& previous, const QStringList& lines,
                                   qsizetype firstLine, qsizetype lastOldLine, qsizetype lastNewLine)
    : mDelimiter(previous.mDelimiter)
{
    const qsizetype oldCount = qsizetype(previous.mLineStarts.size());
    const qsizetype count = lines.size();
    // Untouched lines behind the edit, which must be as many in both lists. An edit starting past
    // the end of either list takes the full build, as the line before it gains or loses its
    // delimiter.
    const qsizetype after = oldCount - 1 - lastOldLine;
    if (firstLine < 0 || firstLine >= count || firstLine >= oldCount || lastOldLine >= oldCount ||
        lastOldLine < firstLine - 1 || lastNewLine < firstLine - 1 || after < 0 ||
        after != count - 1 - lastNewLine) {
        *this = TranscriptSource(lines, previous.mDelimiter);
        return;
    }
    if (previous.mKeepsWholeList) {
        // The lines around the edited ones are the previous ones: their characters are read where
        // the new list has them, so they must be as long.
        for (qsizetype i = 0; i < count; ++i) {
            const qsizetype was = i < firstLine ? i : i > lastNewLine ? i - lastNewLine + lastOldLine : -1;
            if (was >= 0 && lines.at(i).size() != previous.lineLength(size_t(was))) {
                *this = TranscriptSource(lines, previous.mDelimiter);
                return;
            }
        }
        keepWholeList(lines);
    } else {
        // The lines around the edited ones are read where the previous source reads them, which
        // this one holds as well; only the edited lines are taken.
        mKept = previous.mKept;
        // Growing these lists may move the QString objects but not their character blocks, so the
        // pointers taken over below stay valid.
        mCopies = previous.mCopies;
        // Each entry is written once: a million of them are copied while a command waits.
        mLineData.reserve(size_t(count));
        mLineData.insert(mLineData.end(), previous.mLineData.begin(), previous.mLineData.begin() + firstLine);
        const void* recent = nullptr;
        for (qsizetype i = firstLine; i <= lastNewLine; ++i) {
            mLineData.push_back(keep(lines.at(i), recent));
        }
        mLineData.insert(mLineData.end(), previous.mLineData.begin() + lastOldLine + 1,
                         previous.mLineData.end());
    }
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

const QChar* TranscriptSource::keep(const QString& line, const void*& recent)
{
    if (line.isEmpty()) {
        return nullptr;
    }
    if (borrows(line)) {
        mCopies.append(QString(line.constData(), line.size()));
        return mCopies.constLast().constData();
    }
    const void* block = line.data_ptr().d;
    // The kept string holds a reference to the block, so a later change to the caller's string
    // detaches that string instead of altering these characters. Further slices of the block need
    // no reference of their own.
    if (block != recent) {
        mKept.append(line);
        recent = block;
    }
    return line.constData();
}

void TranscriptSource::keepWholeList(const QStringList& lines)
{
    mKeepsWholeList = true;
    mKept = lines;
    mLineData.resize(size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (borrows(line)) {
            mCopies.append(QString(line.constData(), line.size()));
            mLineData[size_t(i)] = mCopies.constLast().constData();
        } else {
            mLineData[size_t(i)] = line.isEmpty() ? nullptr : line.constData();
        }
    }
}

void TranscriptSource::keepLines(const QStringList& lines)
{
    // Consecutive lines that share a block (the slices of one text) are kept once; when most lines
    // have blocks of their own, the caller's list holds them all at the least cost. Telling them
    // apart reads the lists' entries alone, not the strings' blocks.
    qsizetype blocks = 0;
    const void* recent = nullptr;
    for (const QString& line : lines) {
        const void* block = line.data_ptr().d;
        if (!line.isEmpty() && block != recent) {
            ++blocks;
            recent = block;
        }
    }
    // Of 10 lines, 6 changes of block keep the whole list, while 5 keep the blocks one by one;
    // empty lines count only towards the 10.
    if (blocks > lines.size() / 2) {
        keepWholeList(lines);
        return;
    }
    mLineData.resize(size_t(lines.size()));
    // Without this reset, a text whose lines all share one block would find it already recent in
    // this pass, and nothing would keep it alive.
    recent = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        mLineData[size_t(i)] = keep(lines.at(i), recent);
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
    // Taken before from is clamped, so a negative start shortens the piece: from -2 with length 5
    // gives the first 3 units.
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
    // Each round takes what the piece covers of the line, then of its delimiter. For lines of 2
    // and 1 units and a delimiter of 1, from 1 with length 3 takes one unit of each.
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

// Answers without copying, or with none when the piece is out of range or reaches into a
// delimiter. On entry line is a guess, tried with its neighbours before the binary search; a
// lookup within range leaves the line found there for the next call. The view must not outlive the
// kept characters.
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
            // Also reached for an empty piece at the very end, which no line holds; the search
            // then gives the last line.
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
