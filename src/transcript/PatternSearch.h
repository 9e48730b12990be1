#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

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

    pcre2_real_code_16* mCode = nullptr;
    pcre2_real_match_data_16* mMatchData = nullptr;
    pcre2_real_match_context_16* mMatchContext = nullptr;
    pcre2_real_jit_stack_16* mJitStack = nullptr;
    bool mJit = false;
};
