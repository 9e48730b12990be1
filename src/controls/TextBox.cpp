/*
 * Breaks a text into lines for a pixel width and paints them through a QPainter. The setters store
 * a value and, where it affects line breaks, clear fWrapped; wrapText then rebuilds mChars,
 * mLineStarts and mWidestLine on the next query or draw. Height, fitting and drawing call
 * countLines first, which also ensures a painter, because wrapping throws without one. Widths and
 * heights are taken in the painter's current font, so a FontScope has to be alive while measuring.
 */
#include "controls/TextBox.h"

#include "controls/QtFontMeasurer.h"
#include "core/NilObjectException.h"
#include "core/OutOfBoundsException.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

// The destructor restores font and pen even when measuring or drawing throws; the painter has to
// outlive the scope.
class TextBox::FontScope
{
public:
    FontScope(QPainter* painter, const FontInfo& info)
        : mPainter(painter), mFont(painter->font()), mPen(painter->pen())
    {
        info.copyTo(painter);
    }
    ~FontScope()
    {
        mPainter->setFont(mFont);
        mPainter->setPen(mPen);
    }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    QPainter* mPainter;
    QFont mFont;
    QPen mPen;
};

namespace {

bool isTrailingSpace(uint c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Casting an infinite or NaN value to an integer is undefined, so such measures count as 0, as do
// negative ones.
qint64 wholeUp(qreal value)
{
    return std::isfinite(value) && value > 0 ? static_cast<qint64>(std::ceil(value)) : 0;
}

qint64 truncated(qreal value)
{
    return std::isfinite(value) ? static_cast<qint64>(std::trunc(value)) : 0;
}

} // namespace

void TextBox::setText(const QString& text)
{
    mText = text;
    fWrapped = false;
}

void TextBox::setWidth(qint64 width)
{
    mWidth = width;
    fWrapped = false;
}

void TextBox::setWordWrap(bool on)
{
    mWordWrap = on;
    fWrapped = false;
}

void TextBox::setFontInfo(const FontInfo& info)
{
    mFontInfo.copyFrom(info);
    fWrapped = false;
}

void TextBox::setGraphics(QPainter* graphics)
{
    mGraphics = graphics;
    // The cached measurer was built for the old painter's device and would go on giving that
    // device's metrics.
    mDeviceMeasurer.reset();
    fWrapped = false;
}

void TextBox::setMeasurer(std::shared_ptr<const FontMeasurer> measurer)
{
    mMeasurer = std::move(measurer);
    fWrapped = false;
}

void TextBox::setAlign(qint64 align)
{
    // Alignment is read only while drawing, so the line table stays valid.
    mAlign = align;
}

QPainter* TextBox::requireGraphics() const
{
    if (mGraphics == nullptr)
        throw NilObjectException(QStringLiteral("TextBox: no graphics to measure or draw with"));
    return mGraphics;
}

const FontMeasurer& TextBox::measurer() const
{
    if (mMeasurer)
        return *mMeasurer;
    if (!mDeviceMeasurer)
        mDeviceMeasurer = std::make_unique<QtFontMeasurer>(requireGraphics()->device());
    return *mDeviceMeasurer;
}

qint64 TextBox::linePitch(const FontMeasurer& measures) const
{
    // Whole pixels, rounded up so that neither the tallest letters nor the descenders reach into
    // the neighbouring line; never below one pixel, since heights are divided by it.
    const QFont font = mGraphics->font();
    const qint64 spacing = wholeUp(measures.lineSpacing(font));
    // With spacing 14.2, ascent 11.3 and descent 3.1 this compares 15 with 12 + 4 = 16, and the
    // pitch is 16 plus mLeading.
    const qint64 extent = baselineOffset(measures) + wholeUp(measures.descent(font));
    return std::max<qint64>(1, std::max(spacing, extent) + mLeading);
}

qint64 TextBox::baselineOffset(const FontMeasurer& measures) const
{
    return wholeUp(measures.ascent(mGraphics->font()));
}

qint64 TextBox::measure(const FontMeasurer& measures, qint64 start, qint64 count) const
{
    // The run is measured as one string, so a fraction is cut once and not for every character.
    const QString text = QString::fromUcs4(
        reinterpret_cast<const char32_t*>(mChars.constData()) + (start - 1), static_cast<qsizetype>(count));
    return truncated(measures.width(text, mGraphics->font()));
}

void TextBox::wrapText()
{
    if (fWrapped)
        return;
    // Reset before anything can throw: without a painter the table then holds no lines and
    // fWrapped stays false, so the next call tries again.
    mLineStarts = {1};
    QPainter* painter = requireGraphics();
    const FontScope scope(painter, mFontInfo);
    const FontMeasurer& measures = measurer();

    QString normalised = mText;
    // Pairs go first; otherwise each would turn into two line feeds and add an empty line.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    mChars = normalised.toUcs4();
    const qint64 length = mChars.size();

    qint64 start = 1;
    qint64 breakAt = 0;
    // At 10 pixels a character and width 50, "ab cd ef" reaches 50 at d and breaks at position 4,
    // then reaches 50 again at f and breaks at 7. The table becomes 1, 4, 7, 9 for the lines "ab
    // ", "cd " and "ef".
    for (qint64 i = 1; i <= length; ++i) {
        const uint c = mChars.at(i - 1);
        if (c == '\n') {
            mLineStarts.append(i + 1);
            breakAt = 0;
            start = i + 1;
        } else if (c == ' ' || c == '-') {
            // The space or hyphen stays on the line it ends and is not measured here, so it cannot
            // itself cause a break.
            breakAt = i + 1;
        } else if (mWordWrap) {
            // Reaching the width exactly already breaks the line.
            if (measure(measures, start, i - start + 1) >= mWidth) {
                if (breakAt != 0) {
                    mLineStarts.append(breakAt);
                    start = breakAt;
                } else {
                    mLineStarts.append(i);
                    start = i;
                }
                breakAt = 0;
            }
        }
    }
    // The closing entry lets line k run from entry k up to entry k + 1. Empty text gives 1, 1,
    // which is one empty line.
    mLineStarts.append(length + 1);
    calcWidestLine();
    fWrapped = true;
}

QString TextBox::lineText(qint64 line) const
{
    if (line < 0 || line + 1 >= mLineStarts.size())
        return {};
    const qint64 from = mLineStarts.at(line);
    const qint64 to = mLineStarts.at(line + 1);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(mChars.constData()) + (from - 1),
                             static_cast<qsizetype>(to - from));
}

QString TextBox::trimmedLine(qint64 line) const
{
    const qint64 from = mLineStarts.at(line);
    qint64 to = mLineStarts.at(line + 1);
    // The end is exclusive and counts from 1, so the line's last character sits at index to - 2.
    while (to > from && isTrailingSpace(mChars.at(to - 2)))
        --to;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(mChars.constData()) + (from - 1),
                             static_cast<qsizetype>(to - from));
}

void TextBox::calcWidestLine()
{
    const FontMeasurer& measures = measurer();
    mWidestLine = 0;
    const qint64 lines = mLineStarts.size() - 1;
    for (qint64 k = 0; k < lines; ++k)
        mWidestLine = std::max(mWidestLine, truncated(measures.width(trimmedLine(k), mGraphics->font())));
}

qint64 TextBox::countLines()
{
    wrapText();
    return mLineStarts.size() - 1;
}

qint64 TextBox::getHeight()
{
    const qint64 lines = countLines();
    const FontScope scope(mGraphics, mFontInfo);
    return lines * linePitch(measurer());
}

qint64 TextBox::getWidestLine()
{
    wrapText();
    return mWidestLine;
}

qint64 TextBox::calcTextRange(qint64 firstLine, qint64 height)
{
    const qint64 lines = countLines();
    const FontScope scope(mGraphics, mFontInfo);
    // Height 50 at pitch 16 fits 3 lines, but with 5 lines and firstLine 3 only 2 remain. A
    // negative height or a firstLine past the end gives 0.
    const qint64 fit = std::max<qint64>(0, height) / linePitch(measurer());
    return std::max<qint64>(0, std::min(fit, lines - firstLine));
}

qint64 TextBox::drawTextRange(qint64 top, qint64 left, qint64 firstLine, qint64 lineCount)
{
    const qint64 lines = countLines();
    // Comes before the range check, so an empty range returns 0 whatever firstLine is.
    if (lineCount <= 0)
        return 0;
    if (firstLine < 0 || firstLine + lineCount > lines)
        throw OutOfBoundsException(QStringLiteral("TextBox: lines %1 to %2 of %3")
                                       .arg(firstLine)
                                       .arg(firstLine + lineCount - 1)
                                       .arg(lines));
    QPainter* painter = mGraphics;
    const FontScope scope(painter, mFontInfo);
    const FontMeasurer& measures = measurer();
    const QFont font = painter->font();
    const qint64 pitch = linePitch(measures);
    const qint64 ascent = baselineOffset(measures);
    for (qint64 j = 0; j < lineCount; ++j) {
        const QString line = trimmedLine(firstLine + j);
        // Text is placed by its baseline, not its top: with top 10, pitch 16 and ascent 12 the
        // second line goes to 38.
        const qint64 y = top + j * pitch + ascent;
        const qreal lineWidth = measures.width(line, font);
        qint64 x = 0;
        switch (mAlign) {
        case 0:
            x = left;
            break;
        case 1:
            x = truncated(static_cast<qreal>(left) + (static_cast<qreal>(mWidth) - lineWidth) / 2);
            break;
        case 2:
            x = truncated(static_cast<qreal>(left + mWidth) - lineWidth);
            break;
        default:
            break;
        }
        drawLineAt(*painter, x, y, line);
    }
    return lineCount * pitch;
}

void TextBox::drawLineAt(QPainter& painter, qint64 x, qint64 y, const QString& line)
{
    painter.drawText(QPointF(static_cast<qreal>(x), static_cast<qreal>(y)), line);
}

void TextBox::drawText(qint64 top, qint64 left)
{
    drawTextRange(top, left, 0, countLines());
}
