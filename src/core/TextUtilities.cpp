#include "core/TextUtilities.h"

#include "core/Logger.h"

#include <stdexcept>

namespace TextUtilities {

QString coreStringFormat(const QString& templateText, const QStringList& arguments)
{
    const QStringList pieces = templateText.split(QStringLiteral("{}"));
    QString result;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        result += pieces.at(i);
        if (i < arguments.size() && i + 1 < pieces.size())
            result += arguments.at(i);
    }
    return result;
}

QString changeExtension(const QString& fileName, const QString& extension)
{
    Logger::assertCondition(!extension.isEmpty(), QStringLiteral("extension cannot be blank"));
    Logger::assertCondition(!extension.contains(u'.'), QStringLiteral("extension cannot contain dots"));
    QStringList pieces = fileName.split(u'.');
    if (pieces.size() == 1)
        pieces.append(extension);
    else
        pieces.last() = extension;
    return pieces.join(u'.');
}

namespace {

QString twoHexDigits(int value)
{
    return QStringLiteral("%1").arg(value & 0xff, 2, 16, QLatin1Char('0'));
}

} // namespace

QString colorToTextRGB(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return QStringLiteral("#") + twoHexDigits(rgb.red()) + twoHexDigits(rgb.green()) +
           twoHexDigits(rgb.blue());
}

QString colorToTextRGBA(const QColor& color)
{
    return colorToTextRGB(color) + twoHexDigits(255 - color.toRgb().alpha());
}

QColor textToColor(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    if (digits.size() == 6)
        digits += QStringLiteral("00");
    if (digits.size() != 8)
        return QColor(0, 0, 0);
    try {
        const int red = static_cast<int>(hexToInteger(digits.mid(0, 2)));
        const int green = static_cast<int>(hexToInteger(digits.mid(2, 2)));
        const int blue = static_cast<int>(hexToInteger(digits.mid(4, 2)));
        const int transparency = static_cast<int>(hexToInteger(digits.mid(6, 2)));
        return QColor(red, green, blue, 255 - transparency);
    } catch (const std::invalid_argument&) {
        return QColor(0, 0, 0);
    }
}

qint64 hexToInteger(const QString& text)
{
    quint64 value = 0;
    int significantDigits = 0;
    for (QChar c : text.toLower()) {
        int digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else
            throw std::invalid_argument("");
        if (significantDigits > 0 || digit != 0)
            ++significantDigits;
        if (significantDigits > 16)
            throw std::invalid_argument("");
        value = value * 16 + static_cast<quint64>(digit);
    }
    return static_cast<qint64>(value);
}

} // namespace TextUtilities
