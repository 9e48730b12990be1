#pragma once

#include <QString>

class QFont;

// Measures text in a font, in pixels of the device drawn on. Text layout asks this instead of the
// font metrics directly, so its rules can be checked with fixed, font-independent measures.
class FontMeasurer
{
public:
    virtual ~FontMeasurer() = default;

    virtual qreal width(const QString& text, const QFont& font) const = 0;
    virtual qreal ascent(const QFont& font) const = 0;
    virtual qreal descent(const QFont& font) const = 0;
    // Extra space the font puts between lines, beyond ascent and descent.
    virtual qreal leading(const QFont& font) const = 0;
    // Distance from one baseline to the next: ascent, descent and leading.
    virtual qreal lineSpacing(const QFont& font) const = 0;
};
