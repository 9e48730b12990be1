/*
 * Writes dates as text and reads them back, checking the length, then the digits, then the
 * calendar, with the same ValueError whichever check fails.
 */
#include "core/DateUtilities.h"

#include "core/ValueError.h"

namespace DateUtilities {

// Years 1 to 999 give fewer than ten characters, such as 824-01-05, which fromISODate refuses.
QString toISODate(const QDate& date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString toISODate(const QDateTime& moment)
{
    return toISODate(moment.date());
}

namespace {

// Only the digits 0 to 9 pass, so a sign or space is refused; "2024" builds up as 2, 20, 202,
// 2024.
int readDecimal(QStringView digits)
{
    int value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            throw ValueError();
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

QDateTime fromISODate(const QString& text)
{
    if (text.size() != 10)
        throw ValueError();
    const QStringView view(text);
    const QDate date(readDecimal(view.mid(0, 4)), readDecimal(view.mid(5, 2)), readDecimal(view.mid(8, 2)));
    if (!date.isValid())
        throw ValueError();
    // Midnight, or the first moment of the day where a clock change skips midnight.
    const QDateTime midnight = date.startOfDay(Qt::LocalTime);
    if (!midnight.isValid())
        throw ValueError();
    return midnight;
}

} // namespace DateUtilities
