#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>

struct pcre2_real_code_16;
struct pcre2_real_match_data_16;
struct pcre2_real_match_context_16;
struct pcre2_real_jit_stack_16;

// One regular expression searched for over and over in long texts, straight through the engine
// behind QRegularExpression (PCRE2, 16-bit, compiled for the JIT when it can be), with the options
// QRegularExpression gives a pattern without options. It finds the very matches of
// QRegularExpression::globalMatch, without the per-match objects, lists and allocations that
// QRegularExpression makes, which cost more than the search itself over a transcript.
//
// Where the engine knows the code units that can begin a match (the timecode patterns begin with a
// bracket, a sign or a digit), the search finds the next such unit itself, many units at a time, and
// tries the pattern anchored there: the engine's own search goes one unit at a time, and in a
// transcript nearly all units are letters and spaces that cannot begin a match. The matches are the
// same, since the engine itself tries nowhere else. Where such units come thick and begin nothing,
// the engine's own search takes over until the next match.
//
// The texts searched must hold no surrogate half without its partner: QRegularExpression refuses
// such a text, and here it is not checked. The transcript scans replace such halves first.
//
// Threads: one search serves one thread at a time (it keeps its match state between calls).
class PatternSearch
{
public:
    explicit PatternSearch(const QString& pattern);
    ~PatternSearch();

    PatternSearch(const PatternSearch&) = delete;
    PatternSearch& operator=(const PatternSearch&) = delete;

    // False when the pattern does not compile; such a search finds nothing, like an invalid
    // QRegularExpression.
    bool isValid() const { return mCode != nullptr; }
    // Whether the search finds the units that can begin a match itself.
    bool findsStarts() const { return mAnchored != nullptr; }

    // Calls found(start, end) with the UTF-16 offsets of every match of the text in order, each
    // search starting where the last match ended, exactly as a global match does.
    template <typename Found> void forEachMatch(QStringView text, Found found)
    {
        Cursor cursor;
        qsizetype start = 0;
        qsizetype end = 0;
        while (next(text, cursor, start, end)) {
            found(start, end);
        }
    }

private:
    struct Cursor
    {
        qsizetype offset = 0;
        bool previousEmpty = false;
    };
    // The next match at or after the cursor; false when there is none (or the engine gives up).
    bool next(QStringView text, Cursor& cursor, qsizetype& start, qsizetype& end);
    int match(QStringView text, qsizetype offset, quint32 options);
    // Looks at which code units can begin a match and, when few of them can, prepares the tables
    // and the anchored form of the pattern that the search by start units uses.
    void prepareStartUnits(const QString& pattern);
    // The first offset at or after `from` whose unit can begin a match; the text's size if none.
    qsizetype nextStart(QStringView text, qsizetype from) const;

    pcre2_real_code_16* mCode = nullptr;
    pcre2_real_match_data_16* mMatchData = nullptr;
    pcre2_real_match_context_16* mMatchContext = nullptr;
    pcre2_real_jit_stack_16* mJitStack = nullptr;
    bool mJit = false;
    // The pattern anchored, tried at each unit that can begin a match; none when the search leaves
    // finding the start to the engine.
    pcre2_real_code_16* mAnchored = nullptr;
    // The units below 256 that can begin a match, one bit each; no unit above can.
    std::array<quint64, 4> mStartBits{};
    // The same set as two tables looked up by the low and the high four bits of a unit: a unit
    // below 256 can begin a match when the entries share a bit. Empty when the set cannot be put so.
    std::array<quint8, 16> mLowNibbles{};
    std::array<quint8, 16> mHighNibbles{};
    bool mNibbles = false;
};
