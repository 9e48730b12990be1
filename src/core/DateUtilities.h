#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The date text YYYY-MM-DD in which settings and documents store dates.
namespace DateUtilities {

// Year as its digits (no zero fill), "-", month and day in two digits each.
QString toISODate(const QDate& date);
// The date part of the moment, in the moment's own time zone.
QString toISODate(const QDateTime& moment);

// Midnight, local time, of the date in a text of exactly ten characters whose
// characters 1-4, 6-7 and 9-10 are the year, month and day (the separators are
// not examined). Throws ValueError with an empty message for any other text
// and for a day that does not exist (31 April).
QDateTime fromISODate(const QString& text);

} // namespace DateUtilities
