#pragma once

#include "controls/FontInfo.h"
#include "controls/FontMeasurer.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

class QPainter;

// Lays a plain text out as word-wrapped lines of a given pixel width and draws them left-aligned,
// centred or right-aligned in one font on a painter (of a widget's paint event or a printer page).
// Line breaks fall after spaces and hyphens, or inside a word that alone is wider than the box.
// The layout is kept until the text, width, word wrap, font or painter changes.
//
// Every line takes the same height, the font's line spacing plus mLeading: getHeight, the fitting
// of lines into a height (calcTextRange) and drawing all use it, so a block drawn where getHeight
// said it fits never runs into the text below it.
//
// Positions in the line table count characters (code points) of the text with its line endings
// made into single line feeds, from 1; the last entry is the length plus 1.
class TextBox
{
public:
    TextBox() = default;

    void setText(const QString& text);
    void setWidth(qint64 width);
    void setWordWrap(bool on);
    // Copies the description into the box's own font description.
    void setFontInfo(const FontInfo& info);
    // The painter that text is measured with and drawn on; not owned. Measuring and drawing without
    // one throws NilObjectException.
    void setGraphics(QPainter* graphics);
    // Replaces the font measures (tests give fixed ones); without one, the painter's device's font
    // metrics are used.
    void setMeasurer(std::shared_ptr<const FontMeasurer> measurer);
    // 0 left, 1 centre, 2 right; any other value draws every line at x 0.
    void setAlign(qint64 align);

    qint64 getWidth() const { return mWidth; }
    // The box's own description; changing it directly does not redo the layout (call a setter).
    FontInfo& getFontInfo() { return mFontInfo; }

    void wrapText();
    void calcWidestLine();
    qint64 countLines();
    qint64 getHeight();
    qint64 getWidestLine();
    // How many lines from firstLine on fit into height pixels.
    qint64 calcTextRange(qint64 firstLine, qint64 height);
    // Draws lines firstLine to firstLine + lineCount - 1 with the block's top-left corner at (left,
    // top); returns the height used. A range outside the lines throws OutOfBoundsException.
    qint64 drawTextRange(qint64 top, qint64 left, qint64 firstLine, qint64 lineCount);
    void drawText(qint64 top, qint64 left);

    // The line table of the last wrap (see above).
    const QList<qint64>& lineStarts() const { return mLineStarts; }
    // The characters of line k as wrapped, with trailing spaces and line end.
    QString lineText(qint64 line) const;

    // Extra pixels between lines; assigned directly by users. Changing it does not re-wrap.
    qint64 mLeading = 0;

    virtual ~TextBox() = default;
    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;

protected:
    // Draws one trimmed line with its baseline at y; the painter has the box's font.
    virtual void drawLineAt(QPainter& painter, qint64 x, qint64 y, const QString& line);

private:
    // Applies the box's font to the painter for the lifetime of the object and puts the painter's
    // own font and pen back afterwards.
    class FontScope;

    QPainter* requireGraphics() const;
    const FontMeasurer& measurer() const;
    qint64 linePitch(const FontMeasurer& measures) const;
    // From the top of a line to its baseline.
    qint64 baselineOffset(const FontMeasurer& measures) const;
    qint64 measure(const FontMeasurer& measures, qint64 start, qint64 count) const;
    QString trimmedLine(qint64 line) const;

    bool fWrapped = false;
    qint64 mAlign = 0;
    FontInfo mFontInfo;
    QPainter* mGraphics = nullptr;
    QList<qint64> mLineStarts{1};
    QString mText;
    // The text with normalised line ends, one entry per character.
    QList<uint> mChars;
    qint64 mWidestLine = 0;
    qint64 mWidth = 0;
    bool mWordWrap = true;
    std::shared_ptr<const FontMeasurer> mMeasurer;
    mutable std::unique_ptr<FontMeasurer> mDeviceMeasurer;
};
