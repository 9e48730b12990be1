/*
 * Packs the lines of a parse into flat arrays and rebuilds them on request. appendLine lays the
 * lines down first, because setRuns and run place runs relative to the offsets it stored. setRuns
 * then adds each line's runs as one contiguous stretch and swaps their styles for indexes into a
 * shared table, which is why recolouring changes the table and leaves the runs alone.
 */
#include "colouring/LineModel.h"

#include "core/RuntimeException.h"

#include <limits>

void LineModel::clear()
{
    // Swapping with an empty temporary frees the storage; clear() on the vectors would keep their
    // capacity.
    std::vector<Line>().swap(mLines);
    std::vector<Base>().swap(mBases);
    std::vector<bool>().swap(mParsed);
    std::vector<StoredRun>().swap(mRuns);
    std::vector<Run>().swap(mWideRuns);
    std::vector<Style>().swap(mStyles);
    mLastLengthChars = 0;
    mLastLengthPoints = 0;
    mLastStyle = 0;
}

void LineModel::reserve(qint64 lines)
{
    mLines.reserve(static_cast<size_t>(lines));
    // Rounds up, as a partly filled group needs a base too: 257 lines take (257 + 255) / 256 = 2.
    mBases.reserve(static_cast<size_t>((lines + LinesPerBase - 1) / LinesPerBase));
    mParsed.reserve(static_cast<size_t>(lines));
}

void LineModel::appendLine(qint64 offsetChars, qint64 offsetPoints, qint64 lengthChars, qint64 lengthPoints)
{
    if (count() % LinesPerBase == 0)
        mBases.push_back({offsetChars, offsetPoints});
    const Base& from = mBases.back();
    const auto fits = [](qint64 distance) {
        return distance >= 0 && distance <= qint64(std::numeric_limits<quint32>::max());
    };
    if (!fits(offsetChars - from.offsetChars) || !fits(offsetPoints - from.offsetPoints))
        throw RuntimeException(QStringLiteral("lines too long to keep, or out of order"));
    Line line;
    line.charsFromBase = static_cast<quint32>(offsetChars - from.offsetChars);
    line.pointsFromBase = static_cast<quint32>(offsetPoints - from.offsetPoints);
    mLines.push_back(line);
    mParsed.push_back(false);
    mLastLengthChars = lengthChars;
    mLastLengthPoints = lengthPoints;
}

qint64 LineModel::lengthChars(qint64 line) const
{
    // The next line starts one line feed after this one ends: with starts at 0 and 6, the length
    // is 6 - 0 - 1 = 5.
    if (line + 1 < count())
        return offsetChars(line + 1) - offsetChars(line) - 1;
    return mLastLengthChars;
}

qint64 LineModel::lengthPoints(qint64 line) const
{
    if (line + 1 < count())
        return offsetPoints(line + 1) - offsetPoints(line) - 1;
    return mLastLengthPoints;
}

quint32 LineModel::styleOf(const SyntaxRun& run)
{
    // A stored style with a tag never matches, so an untagged run can't pick up another run's tag.
    const auto same = [&run](const Style& style) {
        return !style.tag.isValid() && style.colour == run.runColor && style.enabled == run.enabled;
    };
    // A run with a tag keeps a style of its own: tags are not compared.
    if (!run.tag.isValid()) {
        // The bounds test matters while the table is empty, when mLastStyle is 0 and there is no
        // entry 0.
        if (mLastStyle < mStyles.size() && same(mStyles[mLastStyle]))
            return mLastStyle;
        for (size_t i = 0; i < mStyles.size(); ++i) {
            if (same(mStyles[i])) {
                mLastStyle = static_cast<quint32>(i);
                return mLastStyle;
            }
        }
    }
    mStyles.push_back({run.runColor, run.enabled, run.tag});
    mLastStyle = static_cast<quint32>(mStyles.size() - 1);
    return mLastStyle;
}

void LineModel::setRuns(qint64 line, const LineRecord& record)
{
    Line& stored = mLines[static_cast<size_t>(line)];
    // Taken before the runs are appended, so it points at the first of them. Setting a line a
    // second time would leave its earlier runs in the array with nothing referring to them.
    stored.firstRun = static_cast<quint32>(mRuns.size());
    stored.runCount = static_cast<quint32>(record.runs.size());
    const qint64 lineStart = offsetPoints(line);
    for (const SyntaxRun& run : record.runs) {
        StoredRun kept;
        kept.style = styleOf(run);
        const qint64 start = run.startPoints - lineStart;
        // For a line at 100, a run at 107 of length 4 is kept as start 7, length 4. The length
        // must stay strictly below WideRun, since that value marks a run kept aside with its
        // whole-text position.
        if (start >= 0 && start <= qint64(std::numeric_limits<quint32>::max()) && run.lengthPoints >= 0 &&
            run.lengthPoints < qint64(WideRun)) {
            kept.start = static_cast<quint32>(start);
            kept.length = static_cast<quint32>(run.lengthPoints);
        } else {
            kept.start = static_cast<quint32>(mWideRuns.size());
            kept.length = WideRun;
            mWideRuns.push_back({run.startPoints, run.lengthPoints});
        }
        mRuns.push_back(kept);
    }
    mParsed[static_cast<size_t>(line)] = record.parsed;
}

void LineModel::shrinkToFit()
{
    mLines.shrink_to_fit();
    mBases.shrink_to_fit();
    mParsed.shrink_to_fit();
    mRuns.shrink_to_fit();
    mWideRuns.shrink_to_fit();
}

// Tags are left as they are. Entries may become equal to each other, which does no harm because
// runs refer to them by index.
void LineModel::setAllRunStyles(const QColor& colour, bool enabled)
{
    for (Style& style : mStyles) {
        style.colour = colour;
        style.enabled = enabled;
    }
}

LineModel::Run LineModel::run(qint64 line, qint64 index) const
{
    const StoredRun& kept = mRuns[static_cast<size_t>(at(line).firstRun + index)];
    if (kept.length == WideRun)
        return mWideRuns[kept.start];
    return {offsetPoints(line) + kept.start, kept.length};
}

LineRecord LineModel::record(qint64 line) const
{
    // The constructor takes the lengths from the text, which is empty here, so they are set from
    // the model afterwards.
    LineRecord made(QString(), offsetChars(line), offsetPoints(line));
    made.lengthChars = lengthChars(line);
    made.lengthPoints = lengthPoints(line);
    made.parsed = parsed(line);
    const qint64 runs = runCount(line);
    made.runs.reserve(static_cast<size_t>(runs));
    for (qint64 i = 0; i < runs; ++i) {
        const Style& style = runStyle(line, i);
        const Run kept = run(line, i);
        SyntaxRun copy(kept.startPoints, kept.lengthPoints, style.colour);
        copy.enabled = style.enabled;
        copy.tag = style.tag;
        made.runs.push_back(copy);
    }
    return made;
}

qint64 LineModel::bytes() const
{
    // std::vector<bool> packs its flags as bits, hence the division by 8.
    return static_cast<qint64>(mLines.capacity() * sizeof(Line) + mBases.capacity() * sizeof(Base) +
                               mParsed.capacity() / 8 + mRuns.capacity() * sizeof(StoredRun) +
                               mWideRuns.capacity() * sizeof(Run) + mStyles.capacity() * sizeof(Style));
}
