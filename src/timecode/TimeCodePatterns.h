#pragma once

#include <QRegularExpression>
#include <QString>

// The regular-expression pieces shared by every reader of timecode text, so that the value type and
// the transcript scans agree on what a source name is and where a time may start.
namespace TimeCodePatterns {

// A source (reel) name: word characters and "-" in any order, at least one word character among
// them ("cam-1", "reel_001", "-x"). A name is always followed by blanks, so the minus sign of a time
// ("x -01:02:03") is never taken into one, and a lone "-" before a blank is no name.
QString sourceName();

// A zero-width guard placed before a time: the time may not start inside a longer number or right
// after a ":" ("x 123:45 y" holds no time "23:45").
QString timeStartGuard();

// Its counterpart after a time: the time may not end inside a longer number ("x 12:345 y" holds no
// time "12:34"). The bracketed pattern needs none, since a closing bracket must follow the time.
QString timeEndGuard();

// Reads the fields of the first timecode in a text. Groups: 2 source name, 3 minus sign, 5 hours,
// 6 minutes, 7 seconds, 8 frames with their separator, 9 frames.
QString parsePattern();

// Transcript search patterns. Groups: 1 opening part, 2 bracket with optional source name, 3 source
// name with its spaces, 4 the time, 5 its last ":" field, 6 frames with separator, 7 closing bracket.
// The first also accepts a time without brackets, and a time with only one of them; but a bare time
// after a space takes no closing bracket (group 1 is then unset). The second requires an opening and
// a closing bracket.
QString unbracketedSearchPattern();
QString bracketedSearchPattern();

// The compiled parsePattern(), made once and shared (searching a const expression is thread-safe).
const QRegularExpression& parseExpression();

} // namespace TimeCodePatterns
