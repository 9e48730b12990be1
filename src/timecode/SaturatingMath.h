#pragma once

#include <QString>
#include <QtGlobal>

#include <cmath>
#include <limits>

// Whole-number arithmetic that clamps at the ends of the 64-bit range instead of overflowing, and
// conversions from floating point that clamp instead of being undefined. Times typed or read from
// text may hold any number of digits; they saturate rather than wrap.
namespace SaturatingMath {

inline constexpr qint64 kMax = std::numeric_limits<qint64>::max();
inline constexpr qint64 kMin = std::numeric_limits<qint64>::min();

inline qint64 satAdd(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_add_overflow(a, b, &r)) {
        return b > 0 ? kMax : kMin;
    }
    return r;
}

inline qint64 satSub(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_sub_overflow(a, b, &r)) {
        return b < 0 ? kMax : kMin;
    }
    return r;
}

inline qint64 satMul(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_mul_overflow(a, b, &r)) {
        return ((a < 0) != (b < 0)) ? kMin : kMax;
    }
    return r;
}

inline qint64 satNeg(qint64 a)
{
    return a == kMin ? kMax : -a;
}

// Truncated toward zero; NaN gives 0.
inline qint64 truncToInt64(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 9223372036854775808.0) {
        return kMax;
    }
    if (value <= -9223372036854775808.0) {
        return kMin;
    }
    return static_cast<qint64>(value);
}

// Rounded to the nearest, halves away from zero.
inline qint64 roundToInt64(double value)
{
    return truncToInt64(std::round(value));
}

// The ASCII digits of the text, in order, read as one decimal number (other characters are
// skipped); saturates at the largest 64-bit value.
inline qint64 decimalValue(const QString& digits)
{
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            value = satAdd(satMul(value, 10), c.unicode() - '0');
        }
    }
    return value;
}

} // namespace SaturatingMath
