#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

class QFont;
class QPainter;

// One font description: family, point size, style flags and colour. The fields are public on
// purpose: drawing code fills them in directly. The name "System" and the size 0 stand for the
// application's default font family and size.
class FontInfo
{
public:
    FontInfo() = default;
    // Takes the painter's current font and pen colour, as copyFrom(painter).
    explicit FontInfo(const QPainter* painter);

    // A new description with the same six attributes, changed independently of this one.
    FontInfo clone() const { return *this; }

    void copyFrom(const FontInfo& other);
    // Reads the painter's font (family, whole point size, bold, italic, underline) and pen colour.
    void copyFrom(const QPainter* painter);
    // Sets the painter's font and pen colour from this description.
    void copyTo(QPainter* painter) const;

    // The Qt font this description stands for.
    QFont toFont() const;

    QString mName = QStringLiteral("System");
    qint64 mSize = 12;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    QColor mColor = QColor(0, 0, 0);
};
