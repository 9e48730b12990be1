#include "transcript/PatternSearch.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <bit>

#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#include <immintrin.h>
#define VERBEXA_START_UNITS_AVX2 1
#endif

namespace {

PCRE2_SPTR16 units(QStringView text)
{
    return reinterpret_cast<PCRE2_SPTR16>(text.utf16());
}

#if defined(VERBEXA_START_UNITS_AVX2)

// The first offset at or after `from` of a unit below 256 whose entries in the two tables share a
// bit, looking at 32 units at a time; a unit from 256 up counts as 255, which never begins a match.
// Stops where fewer than 32 units are left, for the caller to look at those one by one.
__attribute__((target("avx2"))) qsizetype nextStartAvx2(const char16_t* units, qsizetype from, qsizetype size,
                                                        const quint8* low, const quint8* high)
{
    const __m256i lowTable =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low)));
    const __m256i highTable =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(high)));
    const __m256i clamp = _mm256_set1_epi16(0xFF);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i zero = _mm256_setzero_si256();
    qsizetype at = from;
    for (; at + 32 <= size; at += 32) {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units + at));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units + at + 16));
        // Packing works within each half of the register; the permutation puts the units back in
        // text order.
        const __m256i bytes = _mm256_permute4x64_epi64(
            _mm256_packus_epi16(_mm256_min_epu16(first, clamp), _mm256_min_epu16(second, clamp)), 0xD8);
        const __m256i lows = _mm256_shuffle_epi8(lowTable, _mm256_and_si256(bytes, nibble));
        const __m256i highs =
            _mm256_shuffle_epi8(highTable, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble));
        const __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(lows, highs), zero);
        const auto starts = ~static_cast<quint32>(_mm256_movemask_epi8(none));
        if (starts != 0) {
            return at + std::countr_zero(starts);
        }
    }
    return at;
}

bool hasAvx2()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

#endif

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
        prepareStartUnits(pattern);
    }
}

void PatternSearch::prepareStartUnits(const QString& pattern)
{
    // Trying the pattern at one place at a time is the engine's own search only when nothing in the
    // pattern refers to where the search began (\G) or stops the search as a whole (the verbs),
    // when a match cannot be empty and when no unit from 255 up can begin one (the engine's table
    // has a single entry for all of those).
    if (pattern.contains(QLatin1String("\\G")) || pattern.contains(QLatin1String("(*"))) {
        return;
    }
    quint32 options = 0;
    quint32 firstType = 0;
    quint32 minimum = 0;
    const quint8* bitmap = nullptr;
    if (pcre2_pattern_info_16(mCode, PCRE2_INFO_ALLOPTIONS, &options) != 0 ||
        pcre2_pattern_info_16(mCode, PCRE2_INFO_FIRSTCODETYPE, &firstType) != 0 ||
        pcre2_pattern_info_16(mCode, PCRE2_INFO_MINLENGTH, &minimum) != 0 ||
        pcre2_pattern_info_16(mCode, PCRE2_INFO_FIRSTBITMAP, &bitmap) != 0) {
        return;
    }
    if ((options & PCRE2_ANCHORED) != 0 || firstType == 2 || minimum == 0 || bitmap == nullptr ||
        (bitmap[31] & 0x80) != 0) {
        return;
    }
    std::array<quint16, 16> lowsOfHigh{};
    for (int unit = 0; unit < 255; ++unit) {
        if ((bitmap[unit / 8] & (1u << (unit % 8))) != 0) {
            mStartBits[size_t(unit / 64)] |= quint64(1) << (unit % 64);
            lowsOfHigh[size_t(unit >> 4)] |= quint16(1u << (unit & 15));
        }
    }
    // Each distinct set of low halves gets a bit of its own; eight bits hold eight such sets.
    std::array<quint16, 8> sets{};
    size_t setCount = 0;
    mNibbles = true;
    for (size_t high = 0; high < 16 && mNibbles; ++high) {
        if (lowsOfHigh[high] == 0) {
            continue;
        }
        size_t set = 0;
        while (set < setCount && sets[set] != lowsOfHigh[high]) {
            ++set;
        }
        if (set == setCount) {
            if (setCount == sets.size()) {
                mNibbles = false;
                break;
            }
            sets[setCount++] = lowsOfHigh[high];
        }
        mHighNibbles[high] |= quint8(1u << set);
        for (size_t low = 0; low < 16; ++low) {
            if ((lowsOfHigh[high] & (1u << low)) != 0) {
                mLowNibbles[low] |= quint8(1u << set);
            }
        }
    }
    if (!mNibbles) {
        mLowNibbles = {};
        mHighNibbles = {};
    }
    // Without the engine's own checks before a match: each try would look ahead for a unit that
    // every match needs (the ":" of a time), through the rest of the text where there is none.
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    mAnchored =
        pcre2_compile_16(units(pattern), static_cast<PCRE2_SIZE>(pattern.size()),
                         PCRE2_UTF | PCRE2_ANCHORED | PCRE2_NO_START_OPTIMIZE, &error, &errorOffset, nullptr);
    if (mAnchored != nullptr && pcre2_jit_compile_16(mAnchored, PCRE2_JIT_COMPLETE) != 0) {
        pcre2_code_free_16(mAnchored);
        mAnchored = nullptr;
    }
}

qsizetype PatternSearch::nextStart(QStringView text, qsizetype from) const
{
    const char16_t* const all = text.utf16();
    const qsizetype size = text.size();
    qsizetype at = from;
#if defined(VERBEXA_START_UNITS_AVX2)
    if (mNibbles && hasAvx2()) {
        at = nextStartAvx2(all, at, size, mLowNibbles.data(), mHighNibbles.data());
    }
#endif
    for (; at < size; ++at) {
        const char16_t unit = all[at];
        if (unit < 256 && ((mStartBits[unit / 64] >> (unit % 64)) & 1) != 0) {
            return at;
        }
    }
    return size;
}

PatternSearch::~PatternSearch()
{
    pcre2_jit_stack_free_16(mJitStack);
    pcre2_match_context_free_16(mMatchContext);
    pcre2_match_data_free_16(mMatchData);
    pcre2_code_free_16(mAnchored);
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
    if (mAnchored != nullptr && !cursor.previousEmpty) {
        // A try that fails costs as much as the engine's own search over some dozens of units. Where
        // such tries come thicker than one in kUnitsPerTry units (a text full of numbers or hyphens
        // and no timecode), the engine's search takes over until the next match.
        constexpr qsizetype kUnitsPerTry = 64;
        constexpr qsizetype kFreeTries = 4;
        const auto length = static_cast<PCRE2_SIZE>(text.size());
        qsizetype at = cursor.offset;
        qsizetype failed = 0;
        for (;;) {
            at = nextStart(text, at);
            if (at >= text.size()) {
                return false;
            }
            if (failed > kFreeTries + (at - cursor.offset) / kUnitsPerTry) {
                result = match(text, at, 0);
                break;
            }
            result = pcre2_jit_match_16(mAnchored, units(text), length, static_cast<PCRE2_SIZE>(at), 0,
                                        mMatchData, mMatchContext);
            if (result != PCRE2_ERROR_NOMATCH) {
                break;
            }
            ++failed;
            ++at;
        }
    } else if (cursor.previousEmpty) {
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
