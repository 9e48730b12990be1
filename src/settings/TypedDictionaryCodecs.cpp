/*
 * Turns colours and dates into short texts and back. The readers cut the text at fixed positions,
 * hand each piece to a strict digit parser and give up as a whole when one piece fails: a colour
 * then becomes opaque black, a date becomes none.
 */
#include "settings/TypedDictionaryCodecs.h"

#include <QTimeZone>

namespace TypedDictionaryCodecs {

namespace {

QString hex2(int value)
{
    return QStringLiteral("%1").arg(value & 0xff, 2, 16, QLatin1Char('0'));
}

// Both letter cases are read: "fF" is 15 * 16 + 15 = 255. The length is left to the caller.
std::optional<int> parseHex2(QStringView text)
{
    int value = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int digit = 0;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

// Signs and blanks are refused. The callers pass at most four digits, so the result stays within
// 9999.
std::optional<int> parseDecimal(QStringView text)
{
    int value = 0;
    for (const QChar c : text) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

QString colorToText(const QColor& color)
{
    const QColor rgb = color.toRgb();
    QString text = QLatin1Char('#') + hex2(rgb.red()) + hex2(rgb.green()) + hex2(rgb.blue());
    // The text counts transparency, so alpha 64 is written as 255 - 64 = 191, "bf".
    if (rgb.alpha() != 255)
        text += hex2(255 - rgb.alpha());
    return text;
}

QColor textToColor(const QString& input)
{
    QString text = input.trimmed();
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    // Six digits mean opaque: the added "00" becomes alpha 255 - 0 = 255 below.
    if (text.size() == 6)
        text += QStringLiteral("00");
    if (text.size() != 8)
        return QColor(0, 0, 0);
    const QStringView view(text);
    const auto r = parseHex2(view.mid(0, 2));
    const auto g = parseHex2(view.mid(2, 2));
    const auto b = parseHex2(view.mid(4, 2));
    const auto a = parseHex2(view.mid(6, 2));
    if (!r || !g || !b || !a)
        return QColor(0, 0, 0);
    return QColor(*r, *g, *b, 255 - *a);
}

QString toISODate(const QDate& date)
{
    return QString::number(date.year()) + QLatin1Char('-') +
           QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')) + QLatin1Char('-') +
           QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
}

std::optional<QDateTime> fromISODate(const QString& text)
{
    if (text.size() != 10)
        return std::nullopt;
    const QStringView view(text);
    const auto year = parseDecimal(view.mid(0, 4));
    const auto month = parseDecimal(view.mid(5, 2));
    const auto day = parseDecimal(view.mid(8, 2));
    if (!year || !month || !day)
        return std::nullopt;
    // Digits alone do not make a day: 2023-02-30 parses but fails isValid() and gives none.
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime(0, 0), Qt::LocalTime);
}

} // namespace TypedDictionaryCodecs
