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
// one array of all runs, 16 bytes, and a run is its place in its line and the index of its style
// (colour, enabled flag and tag, shared by every run that has the same), 12 bytes. The offsets are
// counted from those of every LinesPerBase-th line, which are kept whole; a run that does not fit
// its line's 32-bit place is kept whole aside. Lengths follow from the next line's offsets, as each
// line ends with one line feed. The texts are the parse's own.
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
    // Appends a line at these offsets, unparsed and without runs. Lines come in ascending order of
    // their offsets; LinesPerBase lines that span more than 4G UTF-16 units throw RuntimeException.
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
    qint64 offsetChars(qint64 line) const { return base(line).offsetChars + at(line).charsFromBase; }
    qint64 offsetPoints(qint64 line) const { return base(line).offsetPoints + at(line).pointsFromBase; }
    qint64 lengthChars(qint64 line) const;
    qint64 lengthPoints(qint64 line) const;
    bool parsed(qint64 line) const { return mParsed[static_cast<size_t>(line)]; }
    qint64 runCount(qint64 line) const { return at(line).runCount; }
    Run run(qint64 line, qint64 index) const;
    const Style& runStyle(qint64 line, qint64 index) const
    {
        return mStyles[mRuns[static_cast<size_t>(at(line).firstRun + index)].style];
    }

    // The line as a record: offsets, lengths, parsed flag and runs, without its text.
    LineRecord record(qint64 line) const;
    LineRecord operator[](size_t line) const { return record(static_cast<qint64>(line)); }

    // The bytes the model holds, its arrays' capacities counted.
    qint64 bytes() const;

    static constexpr qint64 LinesPerBase = 256;

private:
    struct Line
    {
        quint32 pointsFromBase = 0;
        quint32 charsFromBase = 0;
        quint32 firstRun = 0;
        quint32 runCount = 0;
    };
    struct Base
    {
        qint64 offsetChars = 0;
        qint64 offsetPoints = 0;
    };
    struct StoredRun
    {
        // From the start of its line; for a run kept aside, its index there.
        quint32 start = 0;
        // WideRun for a run kept aside.
        quint32 length = 0;
        quint32 style = 0;
    };
    static constexpr quint32 WideRun = 0xFFFFFFFFU;

    const Line& at(qint64 line) const { return mLines[static_cast<size_t>(line)]; }
    const Base& base(qint64 line) const { return mBases[static_cast<size_t>(line / LinesPerBase)]; }
    quint32 styleOf(const SyntaxRun& run);

    std::vector<Line> mLines;
    std::vector<Base> mBases;
    std::vector<bool> mParsed;
    std::vector<StoredRun> mRuns;
    std::vector<Run> mWideRuns;
    std::vector<Style> mStyles;
    // The last line's lengths: no line follows it to give them.
    qint64 mLastLengthChars = 0;
    qint64 mLastLengthPoints = 0;
    // The style the last run got, tried first for the next.
    quint32 mLastStyle = 0;
};
