#pragma once

#include <QColor>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <vector>

// What the colouring needs of the text area it parses and styles. Every position is in UTF-16
// units of the area's text, which counts one unit for each line feed.
//
// Styling lays colours over the text without editing it: the area's document stays unmodified,
// its undo history gets no step and no change of the text is reported. All of it is for the main
// thread only; the parse works on a copy of text() taken there.
class SyntaxField
{
public:
    struct ColourSpan
    {
        qint64 startPoints = 0;
        qint64 lengthPoints = 0;
        QColor colour;
    };

    virtual ~SyntaxField() = default;

    // The whole text, lines ended by line feeds.
    virtual QString text() const = 0;
    // Its length, without copying it.
    virtual qint64 textLengthPoints() const = 0;
    // The whole lines that hold the stretch between two positions, as text() gives them (lines
    // ended by line feeds, the last without one), and the position where the first begins. Reads
    // those lines only, however long the rest of the text is; when they are longer than maxPoints
    // together, reads nothing and gives -1 as the position.
    virtual QString linesAround(qint64 fromPoints, qint64 toPoints, qint64 maxPoints,
                                qint64& startPoints) const = 0;
    // The text position nearest to a point of the area's view.
    virtual qint64 positionAt(const QPoint& point) const = 0;
    // The size of the area's view.
    virtual QSize viewSize() const = 0;
    virtual qint64 selectionLength() const = 0;

    // Brackets the colour changes of one styling pass, so that the area is laid out and drawn
    // again once per pass.
    virtual void beginStyling() = 0;
    virtual void endStyling() = 0;
    // The colour of text that no span covers, also the colour of text typed at the caret.
    virtual void setPlainTextColour(const QColor& colour) = 0;
    // The stretch of the text from start gets exactly these colours (spans lie inside it, in
    // ascending order); whatever colours it had from earlier passes are dropped.
    virtual void styleStretch(qint64 startPoints, qint64 lengthPoints,
                              const std::vector<ColourSpan>& spans) = 0;
};
