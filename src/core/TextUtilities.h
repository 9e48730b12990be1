#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// Small text helpers: the "{}" template formatter, file-name extensions and
// the colour texts stored in settings and documents.
//
// Colour texts are "#rrggbb" or "#rrggbbaa" in lower case, where the stored
// alpha is transparency: 00 is opaque. A QColor's alpha is opacity, so the
// stored value is 255 minus QColor::alpha().
namespace TextUtilities {

// Fills every "{}" of the template with the next argument; a placeholder
// without an argument vanishes, surplus arguments are ignored.
QString coreStringFormat(const QString& templateText, const QStringList& arguments);

template <typename... Args> QString formatString(const QString& templateText, const Args&... arguments)
{
    return coreStringFormat(templateText, QStringList{QString(arguments)...});
}

// The file name with only the part after its last point replaced by the
// extension (added when the name has no point). A blank extension or one
// holding a point fails the assertion "extension cannot be blank" or
// "extension cannot contain dots" (logged under "assert", then thrown).
QString changeExtension(const QString& fileName, const QString& extension);

// "#rrggbb" in lower case.
QString colorToTextRGB(const QColor& color);
// "#rrggbbaa" in lower case, aa being the transparency (255 - QColor::alpha()).
QString colorToTextRGBA(const QColor& color);
// Reads "#rrggbb" or "#rrggbbaa" (blanks around and the "#" optional, any
// letter case); anything else gives opaque black.
QColor textToColor(const QString& text);

// The value of a hexadecimal text without prefix or sign, any letter case.
// Sixteen digits give the 64-bit pattern as a signed number. Throws
// std::invalid_argument for any other character or for more than 64 bits.
qint64 hexToInteger(const QString& text);

} // namespace TextUtilities
