#include "transcript/StringCounter.h"

#include "core/TextUtilities.h"

#include <algorithm>

namespace {

inline bool isHigh(char16_t unit)
{
    return (unit & 0xFC00) == 0xD800;
}

inline bool isLow(char16_t unit)
{
    return (unit & 0xFC00) == 0xDC00;
}

} // namespace

StringCounter::StringCounter(const QString& text) : mStringValue(text)
{
    const char16_t* units = QStringView(text).utf16();
    const qint64 size = text.size();
    // Most texts hold nothing beyond the first plane: one vectorised look tells, and one row says it.
    if (size > 0 && !containsSurrogates(text)) {
        mRows.push_back(Row{0, 0, 1, 1});
        mLengthChars = size;
        mLengthPoints = size;
        return;
    }
    qint64 chars = 0;
    qint64 point = 0;
    while (point < size) {
        const bool pair = point + 1 < size && isHigh(units[point]) && isLow(units[point + 1]);
        const qint64 width = pair ? 2 : 1;
        if (chars == 0 || pair) {
            mRows.push_back(Row{chars, point, 1, width});
        }
        point += width;
        ++chars;
    }
    mLengthChars = chars;
    mLengthPoints = size;
}

bool StringCounter::replace(qint64 from, qint64 removed, qint64 added, QStringView around, qint64 aroundFrom)
{
    const qint64 oldLength = mLengthPoints;
    const qint64 length = oldLength - removed + added;
    const qint64 scanFrom = std::max<qint64>(0, from - 1);
    const qint64 scanTo = std::min(length, from + added + 1);
    if (from < 0 || removed < 0 || added < 0 || from + removed > oldLength || aroundFrom > scanFrom ||
        aroundFrom + around.size() < scanTo)
        return false;
    // The pairs, by where they start: the first row stands for the first character whatever it is,
    // every other row for a pair.
    std::vector<qint64> pairs;
    pairs.reserve(mRows.size());
    for (const Row& row : mRows) {
        if (row.pointLength == 2)
            pairs.push_back(row.pointStart);
    }
    // A pair is a high half followed by a low one wherever it stands, so only pairs that start from
    // the point before the edit to its last removed point can have changed: they are read again
    // from the new text, and the pairs after them move with the edit.
    const auto cutFrom = std::lower_bound(pairs.begin(), pairs.end(), from - 1);
    const auto cutTo = std::lower_bound(cutFrom, pairs.end(), from + removed);
    std::vector<qint64> read;
    const char16_t* units = around.utf16();
    for (qint64 point = scanFrom; point + 1 < scanTo; ++point) {
        if (isHigh(units[point - aroundFrom]) && isLow(units[point + 1 - aroundFrom]))
            read.push_back(point);
    }
    std::vector<qint64> placed;
    placed.reserve(pairs.size() + read.size());
    placed.insert(placed.end(), pairs.begin(), cutFrom);
    placed.insert(placed.end(), read.begin(), read.end());
    for (auto pair = cutTo; pair != pairs.end(); ++pair)
        placed.push_back(*pair + added - removed);

    mStringValue = QString();
    mRows.clear();
    mRows.reserve(placed.size() + 1);
    if (length > 0 && (placed.empty() || placed.front() != 0))
        mRows.push_back(Row{0, 0, 1, 1});
    for (size_t i = 0; i < placed.size(); ++i)
        mRows.push_back(Row{placed[i] - qint64(i), placed[i], 1, 2});
    mLengthPoints = length;
    mLengthChars = length - qint64(placed.size());
    return true;
}

namespace {

// Converts a position from one unit to the other through the rows: the last row that starts at or
// before the position gives the offset; past a row's end both units advance together.
qint64 convertPosition(const std::vector<StringCounter::Row>& rows, qint64 position,
                       qint64 StringCounter::Row::*fromStart, qint64 StringCounter::Row::*fromLength,
                       qint64 StringCounter::Row::*toStart, qint64 StringCounter::Row::*toLength)
{
    if (rows.empty()) {
        return 0;
    }
    if (position <= 0) {
        return position;
    }
    const auto next =
        std::upper_bound(rows.begin(), rows.end(), position,
                         [&](qint64 value, const StringCounter::Row& row) { return value < row.*fromStart; });
    const StringCounter::Row& row = *(next - 1);
    if (position == row.*fromStart) {
        return row.*toStart;
    }
    return row.*toStart + row.*toLength + (position - row.*fromStart - row.*fromLength);
}

} // namespace

qint64 StringCounter::characterToCodepoint(qint64 position) const
{
    return convertPosition(mRows, position, &Row::charStart, &Row::charLength, &Row::pointStart,
                           &Row::pointLength);
}

qint64 StringCounter::codepointToCharacter(qint64 position) const
{
    return convertPosition(mRows, position, &Row::pointStart, &Row::pointLength, &Row::charStart,
                           &Row::charLength);
}

qint64 StringCounter::countCharacters(QStringView text)
{
    const char16_t* units = text.utf16();
    const qint64 size = text.size();
    // Branch-free so that the compiler can vectorise the common case of long runs of plain text.
    qint64 pairs = 0;
    for (qint64 i = 1; i < size; ++i) {
        pairs += static_cast<int>(isHigh(units[i - 1])) & static_cast<int>(isLow(units[i]));
    }
    return size - pairs;
}

qint64 StringCounter::pointsForCharacters(QStringView text, qint64 from, qint64 characters)
{
    const char16_t* units = text.utf16();
    const qint64 size = text.size();
    qint64 point = std::clamp<qint64>(from, 0, size);
    const qint64 start = point;
    for (qint64 n = 0; n < characters && point < size; ++n) {
        const bool pair = point + 1 < size && isHigh(units[point]) && isLow(units[point + 1]);
        point += pair ? 2 : 1;
    }
    return point - start;
}

bool StringCounter::containsSurrogates(QStringView text)
{
    return TextUtilities::containsSurrogates(text);
}

bool StringCounter::hasUnpairedSurrogates(QStringView text)
{
    return TextUtilities::hasUnpairedSurrogates(text);
}

QString StringCounter::withUnpairedSurrogatesReplaced(const QString& text)
{
    return TextUtilities::withUnpairedSurrogatesReplaced(text);
}
