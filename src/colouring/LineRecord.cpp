/*
 * Takes a record's lengths from its indexed text and appends runs unsorted, so callers add them in
 * ascending order.
 */
#include "colouring/LineRecord.h"

LineRecord::LineRecord(const QString& text, qint64 offsetChars, qint64 offsetPoints)
    : offsetChars(offsetChars), offsetPoints(offsetPoints), contents(text)
{
    lengthChars = contents.lengthChars();
    lengthPoints = contents.lengthPoints();
}

void LineRecord::addRun(const SyntaxRun& run)
{
    runs.push_back(run);
}
