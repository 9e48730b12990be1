#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <concepts>
#include <limits>
#include <string>
#include <type_traits>

// The program's own printf-like formatter and a few string helpers.
//
// Sprintf is deliberately not C printf: it takes one argument per conversion,
// in order, and stops at the first conversion that has no argument left,
// keeping that conversion and everything after it as written. Conversions:
//   %[pad][-][width][.precision]letter
//   pad:    "0", "/s" (the letter s) or an apostrophe followed by any character
//   letter: s d u f e c b o x X %
// Numbers never depend on the locale: the decimal point is always ".".
namespace StringUtils {

// Turns one C++ argument into the variant that Sprintf reads. Integers become
// qint64, floating-point values double, character pointers UTF-8 text.
inline QVariant sprintfArgument(const QVariant& value)
{
    return value;
}
inline QVariant sprintfArgument(const QString& value)
{
    return QVariant(value);
}
inline QVariant sprintfArgument(QStringView value)
{
    return QVariant(value.toString());
}
inline QVariant sprintfArgument(const char* value)
{
    return QVariant(QString::fromUtf8(value));
}
inline QVariant sprintfArgument(QLatin1String value)
{
    return QVariant(QString(value));
}
inline QVariant sprintfArgument(const std::string& value)
{
    return QVariant(QString::fromStdString(value));
}
inline QVariant sprintfArgument(const QByteArray& value)
{
    return QVariant(QString::fromUtf8(value));
}
inline QVariant sprintfArgument(QChar value)
{
    return QVariant(QString(value));
}
inline QVariant sprintfArgument(bool value)
{
    return QVariant(value);
}
template <typename T>
requires(std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>) inline QVariant
    sprintfArgument(T value)
{
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(qint64)) {
        if (value > static_cast<T>(std::numeric_limits<qint64>::max()))
            return QVariant(static_cast<double>(value));
    }
    return QVariant(static_cast<qint64>(value));
}
inline QVariant sprintfArgument(char value)
{
    return QVariant(QString(QChar::fromLatin1(value)));
}
template <std::floating_point T> inline QVariant sprintfArgument(T value)
{
    return QVariant(static_cast<double>(value));
}

// The formatter proper, on an argument list.
QString SprintfList(const QString& format, const QVariantList& arguments);

// Formats with the arguments written inline: Sprintf("%s %05d", name, 42).
template <typename... Args> QString Sprintf(const QString& format, const Args&... arguments)
{
    return SprintfList(format, QVariantList{sprintfArgument(arguments)...});
}

// The text repeated count times; empty for an empty text or a count below 1.
// Throws std::length_error when the result could not be held in one string.
QString Repeat(const QString& text, qint64 count);

// Cuts text at every match of pattern and keeps the matches: pieces at the
// even places, matches at the odd places, 2k + 1 texts for k matches. An
// invalid pattern matches nothing; a pattern that matches empty text still ends.
QStringList SplitByRegExIncludingMatch(const QString& text, const QString& pattern);

// Whether text begins with prefix, letter case ignored.
bool StartsWith(const QString& text, const QString& prefix);

// Number of characters (Unicode code points) in text; a lone surrogate counts as one.
qsizetype characterCount(QStringView text);

} // namespace StringUtils
