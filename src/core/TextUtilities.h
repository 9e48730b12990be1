#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QStringView>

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

// Whether the text holds any UTF-16 surrogate half, paired or not. One branch-free pass.
bool containsSurrogates(QStringView text);
// Whether the text holds a surrogate half without its partner: a text that cannot be written as
// UTF-8, and one in which Qt's regular expressions find no match at all.
bool hasUnpairedSurrogates(QStringView text);
// Replaces every unpaired surrogate half of the units by U+FFFD in place, as Qt reads them; the
// length stays, so a position found in the result holds in the original in either unit.
void replaceUnpairedSurrogates(char16_t* units, qsizetype size);
// The text with every unpaired surrogate replaced by U+FFFD (the text itself when it holds none).
QString withUnpairedSurrogatesReplaced(const QString& text);

} // namespace TextUtilities
