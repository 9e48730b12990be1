#include "colouring/LineModel.h"

void LineModel::clear()
{
    std::vector<Line>().swap(mLines);
    std::vector<bool>().swap(mParsed);
    std::vector<Run>().swap(mRuns);
    std::vector<quint32>().swap(mRunStyles);
    std::vector<Style>().swap(mStyles);
    mLastLengthChars = 0;
    mLastLengthPoints = 0;
    mLastStyle = 0;
}

void LineModel::reserve(qint64 lines)
{
    mLines.reserve(static_cast<size_t>(lines));
    mParsed.reserve(static_cast<size_t>(lines));
}

void LineModel::appendLine(qint64 offsetChars, qint64 offsetPoints, qint64 lengthChars, qint64 lengthPoints)
{
    Line line;
    line.offsetChars = offsetChars;
    line.offsetPoints = offsetPoints;
    mLines.push_back(line);
    mParsed.push_back(false);
    mLastLengthChars = lengthChars;
    mLastLengthPoints = lengthPoints;
}

qint64 LineModel::lengthChars(qint64 line) const
{
    if (line + 1 < count())
        return at(line + 1).offsetChars - at(line).offsetChars - 1;
    return mLastLengthChars;
}

qint64 LineModel::lengthPoints(qint64 line) const
{
    if (line + 1 < count())
        return at(line + 1).offsetPoints - at(line).offsetPoints - 1;
    return mLastLengthPoints;
}

quint32 LineModel::styleOf(const SyntaxRun& run)
{
    const auto same = [&run](const Style& style) {
        return !style.tag.isValid() && style.colour == run.runColor && style.enabled == run.enabled;
    };
    // A run with a tag keeps a style of its own: tags are not compared.
    if (!run.tag.isValid()) {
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
    stored.firstRun = static_cast<quint32>(mRuns.size());
    stored.runCount = static_cast<quint32>(record.runs.size());
    for (const SyntaxRun& run : record.runs) {
        mRuns.push_back({run.startPoints, run.lengthPoints});
        mRunStyles.push_back(styleOf(run));
    }
    mParsed[static_cast<size_t>(line)] = record.parsed;
}

void LineModel::shrinkToFit()
{
    mLines.shrink_to_fit();
    mParsed.shrink_to_fit();
    mRuns.shrink_to_fit();
    mRunStyles.shrink_to_fit();
}

void LineModel::setAllRunStyles(const QColor& colour, bool enabled)
{
    for (Style& style : mStyles) {
        style.colour = colour;
        style.enabled = enabled;
    }
}

LineRecord LineModel::record(qint64 line) const
{
    LineRecord made(QString(), offsetChars(line), offsetPoints(line));
    made.lengthChars = lengthChars(line);
    made.lengthPoints = lengthPoints(line);
    made.parsed = parsed(line);
    const qint64 runs = runCount(line);
    made.runs.reserve(static_cast<size_t>(runs));
    for (qint64 i = 0; i < runs; ++i) {
        const Style& style = runStyle(line, i);
        SyntaxRun copy(run(line, i).startPoints, run(line, i).lengthPoints, style.colour);
        copy.enabled = style.enabled;
        copy.tag = style.tag;
        made.runs.push_back(copy);
    }
    return made;
}

qint64 LineModel::bytes() const
{
    return static_cast<qint64>(mLines.capacity() * sizeof(Line) + mParsed.capacity() / 8 +
                               mRuns.capacity() * sizeof(Run) + mRunStyles.capacity() * sizeof(quint32) +
                               mStyles.capacity() * sizeof(Style));
}
