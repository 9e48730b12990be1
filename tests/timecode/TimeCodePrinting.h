/*
 * Lets GoogleTest show timecodes and strings as readable text when a check fails.
 */
#pragma once

#include "timecode/TimeCode.h"

#include <QString>

#include <ostream>

// Readable test output for timecode values.
inline void PrintTo(const TimeCodeFields& f, std::ostream* os)
{
    *os << (f.negative ? "-" : "") << f.hours << ":" << f.minutes << ":" << f.seconds << "." << f.frames;
}

inline void PrintTo(const TimeCode& t, std::ostream* os)
{
    *os << t.units() << "@" << t.base() << " '" << t.getSource().toStdString() << "'";
}

// GoogleTest finds PrintTo by argument-dependent lookup, so this overload must sit in QString's
// namespace.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE
