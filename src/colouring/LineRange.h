#pragma once

#include <QtGlobal>

// An inclusive range of line indexes. It is empty when its end lies before its start; taking
// the only line out of a range leaves it empty as start = end + 1.
class LineRange
{
public:
    LineRange(qint64 startLine, qint64 endLine) : startLine(startLine), endLine(endLine) {}

    bool contains(qint64 line) const { return startLine <= line && line <= endLine; }
    bool isEmpty() const { return endLine < startLine; }
    qint64 count() const { return isEmpty() ? 0 : endLine - startLine + 1; }

    qint64 startLine = 0;
    qint64 endLine = 0;
};
