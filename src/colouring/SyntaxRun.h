#pragma once

#include <QColor>
#include <QVariant>
#include <QtGlobal>

// One styled span of the text: where it starts in the whole text and how long it is, both in
// UTF-16 units, and the text colour a styling pass gives it. A disabled run is kept but not
// painted, so that turning the colouring off and on again needs no new parse.
class SyntaxRun
{
public:
    SyntaxRun(qint64 startPoints, qint64 lengthPoints, const QColor& runColor)
        : startPoints(startPoints), lengthPoints(lengthPoints), runColor(runColor)
    {
    }

    qint64 startPoints = 0;
    qint64 lengthPoints = 0;
    QColor runColor;
    bool enabled = true;
    // A value carried with the run for whoever made it; nothing reads it.
    QVariant tag;
};
