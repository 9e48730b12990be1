#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The text forms in which typed dictionaries store colours and dates.
namespace TypedDictionaryCodecs {

// "#rrggbb" for an opaque colour, else "#rrggbbaa" with aa the transparency
// (255 - Qt's alpha), lower case.
QString colorToText(const QColor& color);
// The colour of such a text; opaque black for any text that is not one.
QColor textToColor(const QString& text);
// "YYYY-MM-DD".
QString toISODate(const QDate& date);
// Midnight, local time, of the day a "YYYY-MM-DD" text names; none otherwise.
std::optional<QDateTime> fromISODate(const QString& text);

} // namespace TypedDictionaryCodecs
