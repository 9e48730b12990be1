#include "transcript/PatternSearch.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace {

PCRE2_SPTR16 units(QStringView text)
{
    return reinterpret_cast<PCRE2_SPTR16>(text.utf16());
}

} // namespace

PatternSearch::PatternSearch(const QString& pattern)
{
    // The options and the JIT stack are those of QRegularExpression, so that the same texts match
    // in the same places and the same overlong texts make the engine give up in the same way: UTF
    // mode without Unicode properties (\d and \w stay ASCII), a JIT stack of 32 KiB growing to
    // 512 KiB.
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    mCode = pcre2_compile_16(units(pattern), static_cast<PCRE2_SIZE>(pattern.size()), PCRE2_UTF, &error,
                             &errorOffset, nullptr);
    if (mCode == nullptr) {
        return;
    }
    mJit = pcre2_jit_compile_16(mCode, PCRE2_JIT_COMPLETE) == 0;
    mMatchData = pcre2_match_data_create_from_pattern_16(mCode, nullptr);
    mMatchContext = pcre2_match_context_create_16(nullptr);
    if (mJit) {
        mJitStack = pcre2_jit_stack_create_16(32 * 1024, 512 * 1024, nullptr);
        pcre2_jit_stack_assign_16(mMatchContext, nullptr, mJitStack);
    }
}

PatternSearch::~PatternSearch()
{
    pcre2_jit_stack_free_16(mJitStack);
    pcre2_match_context_free_16(mMatchContext);
    pcre2_match_data_free_16(mMatchData);
    pcre2_code_free_16(mCode);
}

int PatternSearch::match(QStringView text, qsizetype offset, quint32 options)
{
    const auto length = static_cast<PCRE2_SIZE>(text.size());
    const auto start = static_cast<PCRE2_SIZE>(offset);
    // The text's form is the caller's promise, as for QRegularExpression after its first match.
    if (mJit && options == 0) {
        return pcre2_jit_match_16(mCode, units(text), length, start, 0, mMatchData, mMatchContext);
    }
    return pcre2_match_16(mCode, units(text), length, start, options | PCRE2_NO_UTF_CHECK, mMatchData,
                          mMatchContext);
}

bool PatternSearch::next(QStringView text, Cursor& cursor, qsizetype& start, qsizetype& end)
{
    if (mCode == nullptr || cursor.offset > text.size()) {
        return false;
    }
    int result = 0;
    if (cursor.previousEmpty) {
        // After an empty match the next one must not be empty at the same place; failing that, the
        // search moves on by one character, as QRegularExpression's global match does.
        result = match(text, cursor.offset, PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED);
        if (result == PCRE2_ERROR_NOMATCH) {
            ++cursor.offset;
            if (cursor.offset < text.size() && QChar::isLowSurrogate(text[cursor.offset].unicode())) {
                ++cursor.offset;
            }
            if (cursor.offset > text.size()) {
                return false;
            }
            result = match(text, cursor.offset, 0);
        }
    } else {
        result = match(text, cursor.offset, 0);
    }
    if (result <= 0) {
        return false;
    }
    const PCRE2_SIZE* const offsets = pcre2_get_ovector_pointer_16(mMatchData);
    start = static_cast<qsizetype>(offsets[0]);
    end = static_cast<qsizetype>(offsets[1]);
    cursor.offset = end;
    cursor.previousEmpty = start == end;
    return true;
}
