#pragma once

#include "timecode/TimeCode.h"

#include <QString>
#include <QtGlobal>

#include <vector>

class QTextBlock;
class QTextDocument;

// Finds the timecode next to a position of a text by parsing the lines around the position alone,
// nearest first. Timecodes never cross a line end, so the answer is exactly the one that the index
// of the whole text gives, and it needs no parse of the whole text: the commands that step from
// the selection to the next or previous timecode answer at once after an edit, however long the
// transcript.
//
// A search gives up after a number of lines without a timecode, so that a long stretch without any
// costs no more than the caller's index would; the caller then asks that index. Positions and
// lengths are in UTF-16 units of the document, whose block and line separators count one each.
// For the main thread, like the document it reads.
class LineTimecodeFinder
{
public:
    static constexpr int DefaultLineLimit = 2000;

    enum class Outcome {
        Found,
        // No timecode on that side of the position.
        None,
        // The line limit was reached first.
        GaveUp,
    };
    struct Result
    {
        Outcome outcome = Outcome::None;
        qint64 startPoints = 0;
        qint64 lengthPoints = 0;
        TimeCode time;
    };

    LineTimecodeFinder(const QTextDocument& document, qint64 frameRate, bool allowUnbracketed,
                       int lineLimit = DefaultLineLimit);

    // The first timecode that starts after the position, and the last one that starts before it.
    Result after(qint64 position) const;
    Result before(qint64 position) const;

private:
    // The timecodes of one block, in text order.
    std::vector<Result> timecodesOf(const QTextBlock& block) const;
    QTextBlock blockAt(qint64 position) const;

    const QTextDocument& mDocument;
    qint64 mFrameRate = 0;
    bool mAllowUnbracketed = false;
    int mLineLimit = DefaultLineLimit;
};
