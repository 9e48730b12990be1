#pragma once

#include "colouring/SyntaxRun.h"
#include "transcript/StringCounter.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// One line of the parsed text, without its line feed: where it lies in the whole text in both
// position units (characters and UTF-16 units), its text with the index that converts between
// them, and the styled runs that the parse found on it, in ascending order of their start.
//
// A record is made by a parse and replaced, never edited, by the next one; its runs only grow, and
// only their colour and enabled flag change in place when the styling rules change.
class LineRecord
{
public:
    LineRecord(const QString& text, qint64 offsetChars, qint64 offsetPoints);

    // Appends the run; parsed is the parser's to set.
    void addRun(const SyntaxRun& run);

    qint64 offsetChars = 0;
    qint64 offsetPoints = 0;
    qint64 lengthChars = 0;
    qint64 lengthPoints = 0;
    StringCounter contents;
    bool parsed = false;
    std::vector<SyntaxRun> runs;
};
