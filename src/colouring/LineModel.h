#pragma once

#include "colouring/LineRecord.h"
#include "colouring/SyntaxRun.h"

#include <QColor>
#include <QVariant>
#include <QtGlobal>

#include <vector>

// The line records of one parse, kept compact: a long transcript has a million lines, and a record
// of its own for each (with its text, its position index and a list of runs) took some 250 bytes
// a line beside what the text view holds. Here a line is its two offsets and where its runs lie in
// one array of all runs, about 24 bytes, and a run is its place and the index of its style (colour,
// enabled flag and tag, shared by every run that has the same), 20 bytes. Lengths follow from the
// next line's offsets, as each line ends with one line feed. The texts are the parse's own.
//
// A line's runs are set once, when it is parsed, in any order of the lines; records come out as
// LineRecord values, without their text.
class LineModel
{
public:
    // One run as stored: where it lies in the whole text, in UTF-16 units, and its style.
    struct Run
    {
        qint64 startPoints = 0;
        qint64 lengthPoints = 0;
    };
    struct Style
    {
        QColor colour;
        bool enabled = true;
        QVariant tag;
    };

    // Empties the model and gives its memory back.
    void clear();
    void reserve(qint64 lines);
    // Appends a line at these offsets, unparsed and without runs.
    void appendLine(qint64 offsetChars, qint64 offsetPoints, qint64 lengthChars, qint64 lengthPoints);
    // Gives the line the runs of the record and its parsed flag.
    void setRuns(qint64 line, const LineRecord& record);
    // Gives back the room the arrays grew beyond what they hold.
    void shrinkToFit();
    // Gives every run this colour and enabled flag.
    void setAllRunStyles(const QColor& colour, bool enabled);

    qint64 count() const { return static_cast<qint64>(mLines.size()); }
    size_t size() const { return mLines.size(); }
    bool empty() const { return mLines.empty(); }
    qint64 offsetChars(qint64 line) const { return at(line).offsetChars; }
    qint64 offsetPoints(qint64 line) const { return at(line).offsetPoints; }
    qint64 lengthChars(qint64 line) const;
    qint64 lengthPoints(qint64 line) const;
    bool parsed(qint64 line) const { return mParsed[static_cast<size_t>(line)]; }
    qint64 runCount(qint64 line) const { return at(line).runCount; }
    const Run& run(qint64 line, qint64 index) const
    {
        return mRuns[static_cast<size_t>(at(line).firstRun + index)];
    }
    const Style& runStyle(qint64 line, qint64 index) const
    {
        return mStyles[mRunStyles[static_cast<size_t>(at(line).firstRun + index)]];
    }

    // The line as a record: offsets, lengths, parsed flag and runs, without its text.
    LineRecord record(qint64 line) const;
    LineRecord operator[](size_t line) const { return record(static_cast<qint64>(line)); }

    // The bytes the model holds, its arrays' capacities counted.
    qint64 bytes() const;

private:
    struct Line
    {
        qint64 offsetChars = 0;
        qint64 offsetPoints = 0;
        quint32 firstRun = 0;
        quint32 runCount = 0;
    };

    const Line& at(qint64 line) const { return mLines[static_cast<size_t>(line)]; }
    quint32 styleOf(const SyntaxRun& run);

    std::vector<Line> mLines;
    std::vector<bool> mParsed;
    std::vector<Run> mRuns;
    std::vector<quint32> mRunStyles;
    std::vector<Style> mStyles;
    // The last line's lengths: no line follows it to give them.
    qint64 mLastLengthChars = 0;
    qint64 mLastLengthPoints = 0;
    // The style the last run got, tried first for the next.
    quint32 mLastStyle = 0;
};
