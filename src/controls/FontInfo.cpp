/*
 * Carries font attributes between a QPainter, plain fields and a QFont. copyFrom reads them from a
 * painter or another description, and copyTo writes them back by way of toFont, adding the pen
 * colour. Both painter paths throw NilObjectException on a null painter before touching anything.
 */
#include "controls/FontInfo.h"

#include "core/NilObjectException.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPen>

#include <cmath>

FontInfo::FontInfo(const QPainter* painter)
{
    copyFrom(painter);
}

void FontInfo::copyFrom(const FontInfo& other)
{
    if (&other == this)
        return;
    mName = other.mName;
    mSize = other.mSize;
    mBold = other.mBold;
    mItalic = other.mItalic;
    mUnderline = other.mUnderline;
    mColor = other.mColor;
}

void FontInfo::copyFrom(const QPainter* painter)
{
    if (painter == nullptr)
        throw NilObjectException(QStringLiteral("FontInfo.copyFrom: no graphics"));
    const QFont font = painter->font();
    mName = font.family();
    // A font given in pixels has no point size; 0 then means "the default size".
    const qreal points = font.pointSizeF();
    // The fraction is cut off, not rounded: 12.75 points become 12, and 0.5 becomes 0, the default
    // size.
    mSize = points > 0 ? static_cast<qint64>(std::trunc(points)) : 0;
    mBold = font.bold();
    mItalic = font.italic();
    mUnderline = font.underline();
    mColor = painter->pen().color();
}

void FontInfo::copyTo(QPainter* painter) const
{
    if (painter == nullptr)
        throw NilObjectException(QStringLiteral("FontInfo.copyTo: no graphics"));
    painter->setFont(toFont());
    // Starting from the painter's own pen keeps its width and style; only the colour changes.
    QPen pen = painter->pen();
    pen.setColor(mColor);
    painter->setPen(pen);
}

QFont FontInfo::toFont() const
{
    // Starting from the application's font means that a field standing for "default" needs no
    // work: family and size are simply left alone.
    QFont font = QGuiApplication::font();
    // "System" matches in any case, so "SYSTEM" also keeps the default family, as does an empty
    // name.
    if (mName.compare(QStringLiteral("System"), Qt::CaseInsensitive) != 0 && !mName.isEmpty())
        font.setFamilies({mName});
    if (mSize > 0)
        font.setPointSizeF(static_cast<qreal>(mSize));
    font.setBold(mBold);
    font.setItalic(mItalic);
    font.setUnderline(mUnderline);
    return font;
}
