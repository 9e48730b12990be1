// The block loops of the key=value line files, and the rules of the format they keep.
//
// This file is built three times: once as it is, for the scalar and the SSE2 forms and the
// choice between the forms; once by KeyValueKernelsSsse3.cpp with SSSE3 switched on, for the
// SSSE3 form alone; and once by KeyValueKernelsAvx2.cpp with AVX2 switched on, for the AVX2 form
// alone (VERBEXA_KEY_VALUE_KERNELS_TWIN). The loops themselves therefore use nothing with inline
// code of its own (no Qt, no standard templates), and everything they define is local to its
// build: a build for one processor could otherwise lend an inline function, built with its
// instructions, to a processor without them.
//
// The rules that every loop keeps; each loop names those it relies on beside the code that keeps
// them.
//
// E1. Escapes: backslash is written "\/", "=" "\e", CR "\r" and LF "\n". Each character is
//     escaped on its own, and no escape writes a character that another one escapes.
// E2. Unescaping: a backslash followed by n, r or e, in either case, or by "/", becomes LF, CR,
//     "=" or a backslash. Only the letters have a case: "/" is compared as it stands (0x0F, with
//     the case bit set, is "/" too, and "\" + 0x0F is no escape).
// E3. Any other backslash stays, a backslash at the very end too, and the character after it is
//     read on its own: it may start an escape itself ("\\n" is a backslash and an LF). An escape's
//     letter is never a backslash, so no two escapes overlap, and whether a backslash starts an
//     escape depends on the byte after it alone.
// E4. A line's LF, CR and "=" are the bytes themselves, found before any escape is undone: no
//     escape's letter is one of them (nor a byte of another character), and a backslash before
//     one does not hide it ("\=" is a backslash, then the "=").
// E5. U+FEFF is taken out of a line before its escapes are undone ("\" U+FEFF "n" is an LF), and
//     left out of what is written. So every search for a line's special bytes also finds 0xEF,
//     the first byte of U+FEFF, and a decoding that meets U+FEFF stops for the general way.
// U1. UTF-8 as Qt's decoder reads it: ASCII is one byte; C2-DF and one continuation byte (80-BF)
//     are U+0080-U+07FF; E0-EF and two continuation bytes U+0800-U+FFFF (not below U+0800, not a
//     surrogate half); F0-F4 and three U+10000-U+10FFFF. Noncharacters are characters. What is
//     well formed this way is decoded in the loops; every other sequence (cut, stray, overlong, a
//     surrogate half, beyond U+10FFFF) goes to Qt's decoder on its own, its lead byte and the
//     continuation bytes after it (at most three), so that Qt judges every byte as it would in
//     the whole text: well-formed text is cut exactly where its characters are, and text that is
//     not holds a piece that is not.
// U2. Writing: a surrogate pair is written as its four bytes, also when U+FEFF stand between its
//     halves (they are left out first); a lone half is written as "?", as QString::toUtf8 does.

#include "settings/KeyValueKernels.h"

#if !defined(VERBEXA_KEY_VALUE_KERNELS_TWIN)
#include "system/ProcessHook.h"

#include <QStringDecoder>

#include <atomic>
#endif

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSSE3__)
#include <tmmintrin.h>
#endif
#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace KeyValueKernels {

namespace detail {

// Qt's decoder for one sequence that the loops do not decode themselves (U1).
using SequenceDecoder = char16_t* (*)(QStringDecoder& decoder, char16_t* to, const char* bytes,
                                      std::ptrdiff_t length);

// Every loop of one form.
struct Loops
{
    std::ptrdiff_t (*findUnits)(const char16_t*, std::ptrdiff_t, std::ptrdiff_t, const char16_t*,
                                std::ptrdiff_t);
    char16_t* (*escapeUnits)(const char16_t*, std::ptrdiff_t, char16_t*, bool);
    char16_t* (*unescapeUnits)(const char16_t*, const char16_t*, char16_t*);
    std::ptrdiff_t (*findLineByte)(const char*, std::ptrdiff_t, std::ptrdiff_t);
    DecodeStop (*decodeLine)(QStringDecoder&, SequenceDecoder, const char*&, const char*, char16_t*&);
    DecodeStop (*decodeAll)(QStringDecoder&, SequenceDecoder, const char*&, const char*, char16_t*&);
    void (*encode)(const char16_t*&, const char16_t*, char*&, char*);
};

// The SSSE3 and the AVX2 form, from the SSSE3 and the AVX2 build of this file.
const Loops& ssse3Loops();
const Loops& avx2Loops();

} // namespace detail

namespace {

using detail::SequenceDecoder;
using std::ptrdiff_t;

#define KV_INLINE inline __attribute__((always_inline))

constexpr bool isSurrogate(unsigned c)
{
    return (c & 0xF800) == 0xD800;
}

constexpr bool isHighSurrogate(unsigned c)
{
    return (c & 0xFC00) == 0xD800;
}

constexpr bool isLowSurrogate(unsigned c)
{
    return (c & 0xFC00) == 0xDC00;
}

constexpr bool isContinuationByte(unsigned c)
{
    return (c & 0xC0) == 0x80;
}

KV_INLINE int lowestBit(unsigned mask)
{
    return __builtin_ctz(mask);
}

// E1: the escape letter of a character as written, or 0 when it is written as it is.
constexpr char16_t escapeLetter(char16_t c)
{
    switch (c) {
    case u'\\':
        return u'/';
    case u'=':
        return u'e';
    case u'\r':
        return u'r';
    case u'\n':
        return u'n';
    default:
        return 0;
    }
}

// E2: the character that backslash + c stands for, or 0 when the pair is no escape. The letters
// count in either case; the slash has none.
constexpr char16_t unescaped(char16_t c)
{
    switch (c) {
    case u'n':
    case u'N':
        return u'\n';
    case u'r':
    case u'R':
        return u'\r';
    case u'e':
    case u'E':
        return u'=';
    case u'/':
        return u'\\';
    default:
        return 0;
    }
}

// unescaped() and escapeLetter() of every byte, for the byte loops: one load in place of a chain
// of compares.
struct ByteTables
{
    char16_t unescaped[256];
    unsigned char escapeLetter[256];
};

constexpr ByteTables makeByteTables()
{
    ByteTables tables{};
    for (int c = 0; c < 128; ++c) {
        tables.unescaped[c] = unescaped(static_cast<char16_t>(c));
        tables.escapeLetter[c] = static_cast<unsigned char>(escapeLetter(static_cast<char16_t>(c)));
    }
    return tables;
}

constexpr ByteTables kByte = makeByteTables();

// Writes the UTF-8 form of c, from U+0080 on and not a surrogate half, at w; gives the place
// after it.
KV_INLINE char* appendLetter(char* w, unsigned c)
{
    if (c < 0x800) {
        w[0] = static_cast<char>(0xC0 | (c >> 6));
        w[1] = static_cast<char>(0x80 | (c & 0x3F));
        return w + 2;
    }
    w[0] = static_cast<char>(0xE0 | (c >> 12));
    w[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    w[2] = static_cast<char>(0x80 | (c & 0x3F));
    return w + 3;
}

void copyUnits(const char16_t* from, const char16_t* to, char16_t* w)
{
    // memmove: the unescaping may write into the units it reads, never ahead of them.
    std::memmove(w, from, static_cast<std::size_t>(to - from) * sizeof(char16_t));
}

#if defined(__SSE2__)
KV_INLINE __m128i load(const void* p)
{
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

KV_INLINE void store(void* p, __m128i v)
{
    _mm_storeu_si128(static_cast<__m128i*>(p), v);
}

// The 16 bytes widened to UTF-16 units at w.
KV_INLINE void storeWidened(char16_t* w, __m128i bytes)
{
    const __m128i zero = _mm_setzero_si128();
    store(w, _mm_unpacklo_epi8(bytes, zero));
    store(w + 8, _mm_unpackhi_epi8(bytes, zero));
}

// The mask of the bytes before position k, for k from 0 to 32: loaded from kBefore + 32 - k.
alignas(16) constexpr unsigned char kBefore[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The bytes without the one at position k, for k from 0 to 32: those before it as they were,
// then the ones after it, one place to the left (the last becomes 0; from 16 on, nothing changes).
KV_INLINE __m128i dropByteAt(__m128i bytes, int k)
{
    const __m128i before = load(kBefore + 32 - k);
    return _mm_or_si128(_mm_and_si128(bytes, before), _mm_andnot_si128(before, _mm_srli_si128(bytes, 1)));
}

// The bytes with room made at position k, for k from 0 to 32: the bytes before it as they were,
// then from k + 1 on the bytes from k, one place to the right (the last one drops out). The
// caller writes the byte at k.
KV_INLINE __m128i makeRoomAt(__m128i bytes, int k)
{
    const __m128i before = load(kBefore + 32 - k);
    return _mm_or_si128(_mm_and_si128(bytes, before), _mm_andnot_si128(before, _mm_slli_si128(bytes, 1)));
}

// Writes the two bytes of an escape, or of a letter from U+0080 to U+07FF, at w; found without
// a branch.
KV_INLINE void writeTwoBytes(char* w, unsigned c)
{
    const bool ascii = c < 0x80;
    w[0] = static_cast<char>(ascii ? '\\' : 0xC0 | (c >> 6));
    w[1] = static_cast<char>(ascii ? kByte.escapeLetter[c & 0x7F] : 0x80 | (c & 0x3F));
}

// E2: the character each backslash of the block would stand for, from the letter after it
// (letters, the 16 bytes from the block's second on): LF, CR, "=", a backslash, or 0 where the
// byte after it makes no escape. Found with compares, so that the block goes on at once.
KV_INLINE __m128i escapeCharacters(__m128i letters)
{
    // The case bit turns N, R and E into n, r and e; the slash is compared as it stands.
    const __m128i lowerLetters = _mm_or_si128(letters, _mm_set1_epi8(0x20));
    const __m128i isN = _mm_cmpeq_epi8(lowerLetters, _mm_set1_epi8('n'));
    const __m128i isR = _mm_cmpeq_epi8(lowerLetters, _mm_set1_epi8('r'));
    const __m128i isE = _mm_cmpeq_epi8(lowerLetters, _mm_set1_epi8('e'));
    const __m128i isSlash = _mm_cmpeq_epi8(letters, _mm_set1_epi8('/'));
    return _mm_or_si128(
        _mm_or_si128(_mm_and_si128(isN, _mm_set1_epi8('\n')), _mm_and_si128(isR, _mm_set1_epi8('\r'))),
        _mm_or_si128(_mm_and_si128(isE, _mm_set1_epi8('=')), _mm_and_si128(isSlash, _mm_set1_epi8('\\'))));
}

// The bytes of other characters (from 0x80) and, in a line, its line bytes (E4), as a mask.
template <bool AtLineBytes> KV_INLINE int otherBytes(__m128i chunk)
{
    int others = _mm_movemask_epi8(chunk);
    if constexpr (AtLineBytes) {
        others |= _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n')),
                                                              _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r'))),
                                                 _mm_cmpeq_epi8(chunk, _mm_set1_epi8('='))));
    }
    return others;
}

// E1: the escape letter of each byte that is written escaped, 0 for the others.
KV_INLINE __m128i escapeLetters(__m128i bytes, __m128i& escaped)
{
    const __m128i isBackslash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
    const __m128i isEquals = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('='));
    const __m128i isCr = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'));
    const __m128i isLf = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
    escaped = _mm_or_si128(_mm_or_si128(isBackslash, isEquals), _mm_or_si128(isCr, isLf));
    return _mm_or_si128(
        _mm_or_si128(_mm_and_si128(isBackslash, _mm_set1_epi8('/')),
                     _mm_and_si128(isEquals, _mm_set1_epi8('e'))),
        _mm_or_si128(_mm_and_si128(isCr, _mm_set1_epi8('r')), _mm_and_si128(isLf, _mm_set1_epi8('n'))));
}
#endif

#if defined(__SSSE3__)
// For each mask of units to leave out of 8: the places of the bytes of the units kept, in order
// (then 0x80, which a shuffle turns into 0), and how many units are kept.
struct CompressTable
{
    unsigned char index[256][16];
    unsigned char kept[256];
};

constexpr CompressTable makeCompressTable()
{
    CompressTable table{};
    for (int mask = 0; mask < 256; ++mask) {
        int out = 0;
        for (int i = 0; i < 8; ++i) {
            if (((mask >> i) & 1) == 0) {
                table.index[mask][2 * out] = static_cast<unsigned char>(2 * i);
                table.index[mask][2 * out + 1] = static_cast<unsigned char>(2 * i + 1);
                ++out;
            }
        }
        table.kept[mask] = static_cast<unsigned char>(out);
        for (int at = 2 * out; at < 16; ++at)
            table.index[mask][at] = 0x80;
    }
    return table;
}

alignas(16) constexpr CompressTable kCompressUnits = makeCompressTable();

// For each mask of units of 8 that take two bytes: where each byte written comes from, the
// unit's first byte (0-7) and, for those that take two, its second (8-15); and how many bytes
// that writes.
struct ExpandTable
{
    unsigned char index[256][16];
    unsigned char length[256];
};

constexpr ExpandTable makeExpandTable()
{
    ExpandTable table{};
    for (int mask = 0; mask < 256; ++mask) {
        int out = 0;
        for (int i = 0; i < 8; ++i) {
            table.index[mask][out++] = static_cast<unsigned char>(i);
            if (((mask >> i) & 1) != 0)
                table.index[mask][out++] = static_cast<unsigned char>(8 + i);
        }
        table.length[mask] = static_cast<unsigned char>(out);
        for (; out < 16; ++out)
            table.index[mask][out] = 0x80;
    }
    return table;
}

alignas(16) constexpr ExpandTable kExpand = makeExpandTable();

// Where the bytes of eight letters of three bytes go: the first 16 of the 24 bytes written, then
// the last 8, taken from the lead and first continuation bytes (0-7 and 8-15 of one register)
// and the last continuation bytes (0-7 of another).
struct ThreeByteShuffles
{
    unsigned char leadsAndSeconds[2][16];
    unsigned char thirds[2][16];
};

constexpr ThreeByteShuffles makeThreeByteShuffles()
{
    ThreeByteShuffles shuffles{};
    for (int k = 0; k < 32; ++k) {
        const int part = k / 16;
        const int at = k % 16;
        const int letter = k / 3;
        const int byte = k % 3;
        const bool used = k < 24;
        shuffles.leadsAndSeconds[part][at] =
            static_cast<unsigned char>(used && byte < 2 ? letter + 8 * byte : 0x80);
        shuffles.thirds[part][at] = static_cast<unsigned char>(used && byte == 2 ? letter : 0x80);
    }
    return shuffles;
}

alignas(16) constexpr ThreeByteShuffles kThreeBytes = makeThreeByteShuffles();

// E2 with three shuffles in place of nine compares: the low and the high half of each letter
// each give the kinds of escape letter they can belong to (n, r, e in either case, "/"), and the
// kind both agree on gives the character. 0x0F and every byte from 0x80 agree on none.
KV_INLINE __m128i escapeCharactersByShuffle(__m128i letters)
{
    constexpr char n = 1, r = 2, e = 4, slash = 8;
    const __m128i byLow = _mm_setr_epi8(0, 0, r, 0, 0, e, 0, 0, 0, 0, 0, 0, 0, 0, n, slash);
    const __m128i byHigh = _mm_setr_epi8(0, 0, slash, 0, n | e, r, n | e, r, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i byKind = _mm_setr_epi8(0, '\n', '\r', 0, '=', 0, 0, 0, '\\', 0, 0, 0, 0, 0, 0, 0);
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i kind =
        _mm_and_si128(_mm_shuffle_epi8(byLow, _mm_and_si128(letters, nibble)),
                      _mm_shuffle_epi8(byHigh, _mm_and_si128(_mm_srli_epi16(letters, 4), nibble)));
    return _mm_shuffle_epi8(byKind, kind);
}

#if defined(__AVX2__)
KV_INLINE __m256i load256(const void* p)
{
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

KV_INLINE void store256(void* p, __m256i v)
{
    _mm256_storeu_si256(static_cast<__m256i*>(p), v);
}

KV_INLINE unsigned mask256(__m256i v)
{
    return static_cast<unsigned>(_mm256_movemask_epi8(v));
}

// escapeCharactersByShuffle for 32 letters: the shuffles work on each half of 16 on its own, so
// each half holds the same tables.
KV_INLINE __m256i escapeCharactersByShuffle256(__m256i letters)
{
    constexpr char n = 1, r = 2, e = 4, slash = 8;
    const __m256i byLow =
        _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 0, r, 0, 0, e, 0, 0, 0, 0, 0, 0, 0, 0, n, slash));
    const __m256i byHigh = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(0, 0, slash, 0, n | e, r, n | e, r, 0, 0, 0, 0, 0, 0, 0, 0));
    const __m256i byKind =
        _mm256_broadcastsi128_si256(_mm_setr_epi8(0, '\n', '\r', 0, '=', 0, 0, 0, '\\', 0, 0, 0, 0, 0, 0, 0));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i kind = _mm256_and_si256(
        _mm256_shuffle_epi8(byLow, _mm256_and_si256(letters, nibble)),
        _mm256_shuffle_epi8(byHigh, _mm256_and_si256(_mm256_srli_epi16(letters, 4), nibble)));
    return _mm256_shuffle_epi8(byKind, kind);
}
#endif
#endif

// ---------------------------------------------------------------------------------------------
// Searching UTF-16 text.

// The first position in [from, size) holding one of the count (at most 8) code units, else
// size. Always inlined: in the escape loops the count is a constant, so the comparisons unroll,
// and with escapes every few dozen characters a call per search would cost more than the search.
template <Path P>
KV_INLINE ptrdiff_t findAnyOf(const char16_t* data, ptrdiff_t from, ptrdiff_t size, const char16_t* units,
                              ptrdiff_t count)
{
    ptrdiff_t i = from;
#if defined(__SSE2__)
    if constexpr (P != Path::Scalar) {
        __m128i needles[8];
        for (ptrdiff_t n = 0; n < count; ++n)
            needles[n] = _mm_set1_epi16(static_cast<short>(units[n]));
        for (; count > 0 && i + 8 <= size; i += 8) {
            const __m128i chunk = load(data + i);
            __m128i found = _mm_cmpeq_epi16(chunk, needles[0]);
            for (ptrdiff_t n = 1; n < count; ++n)
                found = _mm_or_si128(found, _mm_cmpeq_epi16(chunk, needles[n]));
            const int mask = _mm_movemask_epi8(found);
            if (mask != 0)
                return i + lowestBit(static_cast<unsigned>(mask)) / 2;
        }
    }
#endif
    for (; i < size; ++i) {
        for (ptrdiff_t n = 0; n < count; ++n) {
            if (data[i] == units[n])
                return i;
        }
    }
    return size;
}

template <Path P>
ptrdiff_t findUnitsIn(const char16_t* data, ptrdiff_t from, ptrdiff_t size, const char16_t* units,
                      ptrdiff_t count)
{
    return findAnyOf<P>(data, from, size, units, count);
}

// ---------------------------------------------------------------------------------------------
// Escaping and unescaping UTF-16 text.

// E1: one scan instead of one replacement per escaped character; the result is the same, because
// each character is escaped on its own and no escape writes a character that another one
// escapes (the backslashes that the later escapes add are never escaped again).
template <Path P, int Count>
char16_t* escapeInto(const char16_t* data, ptrdiff_t size, char16_t* w, const char16_t (&special)[Count])
{
    ptrdiff_t plainStart = 0;
    for (ptrdiff_t i = findAnyOf<P>(data, 0, size, special, Count); i < size;
         i = findAnyOf<P>(data, i + 1, size, special, Count)) {
        copyUnits(data + plainStart, data + i, w);
        w += i - plainStart;
        if (const char16_t letter = escapeLetter(data[i])) {
            *w++ = u'\\';
            *w++ = letter;
        }
        plainStart = i + 1;
    }
    copyUnits(data + plainStart, data + size, w);
    return w + (size - plainStart);
}

template <Path P>
char16_t* escapeUnitsIn(const char16_t* data, ptrdiff_t size, char16_t* w, bool dropByteOrderMarks)
{
    static constexpr char16_t kEscaped[] = {u'\\', u'=', u'\r', u'\n'};
    static constexpr char16_t kEscapedOrMark[] = {u'\\', u'=', u'\r', u'\n', u'\uFEFF'};
    return dropByteOrderMarks ? escapeInto<P>(data, size, w, kEscapedOrMark)
                              : escapeInto<P>(data, size, w, kEscaped);
}

// E2, E3: one scan instead of four whole-text replacements. The replacements never interact:
// each one matches a backslash and the character right after it, none of them leaves a backslash
// behind that a later one could pair (only the last one writes a backslash, and it looks no
// further), and a backslash belongs to at most one pair. So every backslash followed by n, r, e
// (either case) or a slash turns into its character, and every other character stays.
template <Path P> char16_t* unescapeUnitsIn(const char16_t* from, const char16_t* to, char16_t* w)
{
    static constexpr char16_t kBackslash[] = {u'\\'};
    const ptrdiff_t size = to - from;
    ptrdiff_t plainStart = 0;
    ptrdiff_t i = findAnyOf<P>(from, 0, size, kBackslash, 1);
    while (i + 1 < size) {
        const char16_t replacement = unescaped(from[i + 1]);
        if (replacement == 0) {
            i = findAnyOf<P>(from, i + 1, size, kBackslash, 1);
            continue;
        }
        copyUnits(from + plainStart, from + i, w);
        w += i - plainStart;
        *w++ = replacement;
        plainStart = i + 2;
        i = findAnyOf<P>(from, plainStart, size, kBackslash, 1);
    }
    copyUnits(from + plainStart, to, w);
    return w + (size - plainStart);
}

// ---------------------------------------------------------------------------------------------
// Searching a line's bytes.

// E4, E5: the line's own LF, CR and "=", and 0xEF, the first byte of U+FEFF (which never occurs
// inside the UTF-8 form of another character as anything but a lead byte). A line whose U+FEFF
// this misses has its escapes undone with the U+FEFF still in them.
template <Path P> ptrdiff_t findLineByteIn(const char* data, ptrdiff_t from, ptrdiff_t size)
{
    ptrdiff_t i = from;
#if defined(__SSE2__)
    if constexpr (P != Path::Scalar) {
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i equals = _mm_set1_epi8('=');
        const __m128i mark = _mm_set1_epi8('\xEF');
        for (; i + 16 <= size; i += 16) {
            const __m128i chunk = load(data + i);
            const __m128i found =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr)),
                             _mm_or_si128(_mm_cmpeq_epi8(chunk, equals), _mm_cmpeq_epi8(chunk, mark)));
            const int mask = _mm_movemask_epi8(found);
            if (mask != 0)
                return i + lowestBit(static_cast<unsigned>(mask));
        }
    }
#endif
    for (; i < size; ++i) {
        const char c = data[i];
        if (c == '\n' || c == '\r' || c == '=' || c == '\xEF')
            return i;
    }
    return size;
}

// ---------------------------------------------------------------------------------------------
// Escaped UTF-8 bytes to text.

// U1: one character of more than one byte at p, whose lead byte is c: written, with p after it;
// or U+FEFF, or a sequence for Qt's decoder, with p and w as they were.
enum class Letter { Written, ByteOrderMark, NotWellFormed };

KV_INLINE Letter decodeLetter(unsigned c, const char*& p, const char* const end, char16_t*& w)
{
    const ptrdiff_t left = end - p;
    const unsigned c1 = left >= 2 ? static_cast<unsigned char>(p[1]) : 0;
    if (c < 0xE0) {
        if (c < 0xC2 || !isContinuationByte(c1))
            return Letter::NotWellFormed;
        *w++ = static_cast<char16_t>(((c & 0x1F) << 6) | (c1 & 0x3F));
        p += 2;
        return Letter::Written;
    }
    if (c < 0xF0) {
        if (left < 3)
            return Letter::NotWellFormed;
        const unsigned c2 = static_cast<unsigned char>(p[2]);
        const unsigned unit = ((c & 0x0F) << 12) | ((c1 & 0x3F) << 6) | (c2 & 0x3F);
        if (!isContinuationByte(c1) || !isContinuationByte(c2) || unit < 0x800 || isSurrogate(unit))
            return Letter::NotWellFormed;
        if (unit == 0xFEFF)
            return Letter::ByteOrderMark;
        *w++ = static_cast<char16_t>(unit);
        p += 3;
        return Letter::Written;
    }
    if (left < 4 || c > 0xF4)
        return Letter::NotWellFormed;
    const unsigned c2 = static_cast<unsigned char>(p[2]);
    const unsigned c3 = static_cast<unsigned char>(p[3]);
    const unsigned code = ((c & 0x07) << 18) | ((c1 & 0x3F) << 12) | ((c2 & 0x3F) << 6) | (c3 & 0x3F);
    if (!isContinuationByte(c1) || !isContinuationByte(c2) || !isContinuationByte(c3) || code < 0x10000 ||
        code > 0x10FFFF)
        return Letter::NotWellFormed;
    w[0] = static_cast<char16_t>(0xD7C0 + (code >> 10));
    w[1] = static_cast<char16_t>(0xDC00 | (code & 0x3FF));
    w += 2;
    p += 4;
    return Letter::Written;
}

// From p towards end, writing at w (room for one unit a byte), p and w left where it stopped.
// With AtLineBytes it stops at an LF, CR or "=" (E4) and at the bytes of U+FEFF (E5).
//
// The block forms take 16 bytes a step (the AVX2 form 32), whatever they hold, so that no step
// waits for the one before: blocks of ASCII widen straight into the text, with their escapes
// undone in the registers (the SSE2 form two a step, the SSSE3 and AVX2 forms any number, and
// letters of two bytes too); at another character or a line byte the block is taken up to it,
// and the byte loop goes on from there. The byte loop
// decodes characters of two, three and four bytes itself (U1) and takes a run of them at once:
// a call of the decoder for each would cost more than the character, and a block step for each
// more than the loop.
template <Path P, bool AtLineBytes>
DecodeStop decodeLoop(QStringDecoder& decoder, SequenceDecoder decodeSequence, const char*& from,
                      const char* const end, char16_t*& to)
{
    // Worked on in locals: the block stores may alias anything, which would make the compiler
    // reload the caller's pointers after each of them.
    const char* p = from;
    char16_t* w = to;
    const auto stop = [&](DecodeStop reason) {
        from = p;
        to = w;
        return reason;
    };
    // The AVX2 form takes two blocks a step while the text is of ASCII, escapes and letters of two
    // bytes, and the SSSE3 form's one block a step in text of other characters: a step of two
    // blocks that met another character would have been spent in vain.
    [[maybe_unused]] bool wideSteps = true;
    for (;;) {
#if defined(__SSE2__)
        if constexpr (P == Path::Sse2) {
            // At least 32 bytes are left, so the byte after a backslash is always there.
            while (end - p >= 32) {
                const __m128i chunk = load(p);
                const __m128i backslashes = _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\'));
                const int others = otherBytes<AtLineBytes>(chunk);
                const int backslashMask = _mm_movemask_epi8(backslashes);
                if ((backslashMask | others) == 0) {
                    storeWidened(w, chunk);
                    p += 16;
                    w += 16;
                    continue;
                }
                // E2, E3: the backslashes that start an escape, each told by the byte after it
                // alone; the others stay as they are.
                const __m128i characters = escapeCharacters(load(p + 1));
                const __m128i startsV =
                    _mm_andnot_si128(_mm_cmpeq_epi8(characters, _mm_setzero_si128()), backslashes);
                int starts = _mm_movemask_epi8(startsV);
                // The step takes the block up to its first other byte, if any: an escape before it
                // has its letter before it too (E4), and the byte loop goes on from there. It
                // takes two escapes: a third one starts the next step. A backslash in the last
                // place is left for the next step too, which then starts with it: how far the
                // step goes is known from the block's own bytes, before their escapes are.
                const int firstOther = others != 0 ? lowestBit(static_cast<unsigned>(others)) : 16;
                int limit = firstOther;
                const int beyondTwo = (starts & (starts - 1)) & ((starts & (starts - 1)) - 1);
                if (beyondTwo != 0 && lowestBit(static_cast<unsigned>(beyondTwo)) < limit)
                    limit = lowestBit(static_cast<unsigned>(beyondTwo));
                const int taken = limit - (limit == 16 ? (backslashMask >> 15) & 1 : 0);
                starts &= (1 << taken) - 1;
                const __m128i replaced =
                    _mm_or_si128(_mm_andnot_si128(startsV, chunk), _mm_and_si128(startsV, characters));
                // A position of 16 (of 17 for the second) stands for none: its mask keeps every
                // byte. The second letter is one byte to the left once the first is gone.
                const int rest = starts & (starts - 1);
                const int first = lowestBit(static_cast<unsigned>(starts | 0x10000));
                const int second = lowestBit(static_cast<unsigned>(rest | 0x20000));
                storeWidened(w, dropByteAt(dropByteAt(replaced, first + 1), second));
                w += taken - (starts != 0) - (rest != 0);
                p += taken;
                if (limit == firstOther && limit < 16)
                    break;
            }
        }
#endif
#if defined(__AVX2__)
        if constexpr (P == Path::Avx2) {
            // Two blocks a step, 32 bytes, taken as the SSSE3 form below takes one, as long as
            // they hold nothing but ASCII, escapes and letters of two bytes (in a line, no line
            // byte): text of other characters goes to the SSSE3 form, 16 bytes a step.
            unsigned pending = 0;
            unsigned pendingLead = 0;
            while (wideSteps && end - p >= 64) {
                const __m256i chunk = load256(p);
                const __m256i next = load256(p + 1);
                const __m256i backslashes = _mm256_cmpeq_epi8(chunk, _mm256_set1_epi8('\\'));
                const unsigned nonAscii = mask256(chunk);
                unsigned lineBytes = 0;
                if constexpr (AtLineBytes) {
                    lineBytes = mask256(
                        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(chunk, _mm256_set1_epi8('\n')),
                                                        _mm256_cmpeq_epi8(chunk, _mm256_set1_epi8('\r'))),
                                        _mm256_cmpeq_epi8(chunk, _mm256_set1_epi8('='))));
                }
                const unsigned backslashMask = mask256(backslashes);
                if ((backslashMask | nonAscii | lineBytes | pending) == 0) {
                    store256(w, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(chunk)));
                    store256(w + 16, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(chunk, 1)));
                    p += 32;
                    w += 32;
                    continue;
                }
                // U1: letters of two bytes (see the SSSE3 form).
                __m256i leadsV = _mm256_setzero_si256();
                unsigned leads = 0;
                if (nonAscii != 0) {
                    leadsV = _mm256_andnot_si256(
                        _mm256_cmpeq_epi8(_mm256_and_si256(chunk, _mm256_set1_epi8(static_cast<char>(0xFE))),
                                          _mm256_set1_epi8(static_cast<char>(0xC0))),
                        _mm256_cmpeq_epi8(_mm256_and_si256(chunk, _mm256_set1_epi8(static_cast<char>(0xE0))),
                                          _mm256_set1_epi8(static_cast<char>(0xC0))));
                    const unsigned followed = mask256(
                        _mm256_cmpeq_epi8(_mm256_and_si256(next, _mm256_set1_epi8(static_cast<char>(0xC0))),
                                          _mm256_set1_epi8(static_cast<char>(0x80))));
                    leads = mask256(leadsV) & followed;
                }
                unsigned others = (nonAscii & ~(leads | (leads << 1))) | lineBytes;
                if (pendingLead != 0)
                    others &= ~1u;
                if (others != 0) {
                    wideSteps = false;
                    break;
                }
                // E2, E3: the backslashes that start an escape.
                const __m256i characters = escapeCharactersByShuffle256(next);
                const __m256i startsV =
                    _mm256_andnot_si256(_mm256_cmpeq_epi8(characters, _mm256_setzero_si256()), backslashes);
                const unsigned pairs = mask256(startsV) | leads;
                const __m256i replaced = _mm256_or_si256(_mm256_andnot_si256(startsV, chunk),
                                                         _mm256_and_si256(startsV, characters));
                __m256i low = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(replaced));
                __m256i high = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(replaced, 1));
                if (leads != 0) {
                    const __m256i leadBits = _mm256_and_si256(chunk, _mm256_set1_epi8(0x1F));
                    const __m256i secondBits = _mm256_and_si256(next, _mm256_set1_epi8(0x3F));
                    const __m256i codeLow = _mm256_or_si256(
                        _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(leadBits)), 6),
                        _mm256_cvtepu8_epi16(_mm256_castsi256_si128(secondBits)));
                    const __m256i codeHigh = _mm256_or_si256(
                        _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(leadBits, 1)), 6),
                        _mm256_cvtepu8_epi16(_mm256_extracti128_si256(secondBits, 1)));
                    low = _mm256_blendv_epi8(low, codeLow,
                                             _mm256_cvtepi8_epi16(_mm256_castsi256_si128(leadsV)));
                    high = _mm256_blendv_epi8(high, codeHigh,
                                              _mm256_cvtepi8_epi16(_mm256_extracti128_si256(leadsV, 1)));
                }
                // The second bytes left out eight units at a time, each eight written right after
                // what the last kept.
                const unsigned dropped = (pairs << 1) | pending;
                const __m128i eights[4] = {_mm256_castsi256_si128(low), _mm256_extracti128_si256(low, 1),
                                           _mm256_castsi256_si128(high), _mm256_extracti128_si256(high, 1)};
                for (int part = 0; part < 4; ++part) {
                    const unsigned drop = (dropped >> (8 * part)) & 0xFF;
                    store(w, _mm_shuffle_epi8(eights[part], load(kCompressUnits.index[drop])));
                    w += kCompressUnits.kept[drop];
                }
                p += 32;
                pending = pairs >> 31;
                pendingLead = leads >> 31;
            }
            // The second byte of the last block's last pair is written already.
            p += pending;
        }
#endif
#if defined(__SSSE3__)
        if constexpr (P == Path::Ssse3 || P == Path::Avx2) {
            // A whole block is taken a step, so that where the next one starts never waits for
            // this one's bytes: an escape whose backslash is in the last place has its letter in
            // the next block (its first byte), and so has a letter of two bytes whose lead byte
            // is; that byte is left out there (pending).
            int pending = 0;
            int pendingLead = 0;
            [[maybe_unused]] int wholeBlocks = 0;
            while (end - p >= 32) {
                const __m128i chunk = load(p);
                const __m128i next = load(p + 1);
                const __m128i backslashes = _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\'));
                const int nonAscii = _mm_movemask_epi8(chunk);
                const int lineBytes = otherBytes<AtLineBytes>(chunk) & ~nonAscii;
                const int backslashMask = _mm_movemask_epi8(backslashes);
                if ((backslashMask | nonAscii | lineBytes | pending) == 0) {
                    storeWidened(w, chunk);
                    p += 16;
                    w += 16;
                    continue;
                }
                // E2, E3: the backslashes that start an escape, each told by the byte after it.
                const __m128i characters = escapeCharactersByShuffle(next);
                const __m128i startsV =
                    _mm_andnot_si128(_mm_cmpeq_epi8(characters, _mm_setzero_si128()), backslashes);
                const int starts = _mm_movemask_epi8(startsV);
                // U1: letters of two bytes, a lead byte C2-DF and a continuation byte after it
                // (in the next block for a lead in the last place). Other bytes from 0x80, and in
                // a line its line bytes (E4), end the step: the byte loop goes on from there. A
                // lead byte or a backslash before them has its second byte before them too.
                __m128i leadsV = _mm_setzero_si128();
                int leads = 0;
                if (nonAscii != 0) {
                    leadsV = _mm_andnot_si128(
                        _mm_cmpeq_epi8(_mm_and_si128(chunk, _mm_set1_epi8(static_cast<char>(0xFE))),
                                       _mm_set1_epi8(static_cast<char>(0xC0))),
                        _mm_cmpeq_epi8(_mm_and_si128(chunk, _mm_set1_epi8(static_cast<char>(0xE0))),
                                       _mm_set1_epi8(static_cast<char>(0xC0))));
                    const int followed = _mm_movemask_epi8(
                        _mm_cmpeq_epi8(_mm_and_si128(next, _mm_set1_epi8(static_cast<char>(0xC0))),
                                       _mm_set1_epi8(static_cast<char>(0x80))));
                    leads = _mm_movemask_epi8(leadsV) & followed;
                }
                // The units: each escape's character, each letter's code, every other byte as it
                // is; then the second bytes are left out by a shuffle of each half, and the
                // second half is written right after what the first kept.
                const __m128i replaced =
                    _mm_or_si128(_mm_andnot_si128(startsV, chunk), _mm_and_si128(startsV, characters));
                const __m128i zero = _mm_setzero_si128();
                __m128i low = _mm_unpacklo_epi8(replaced, zero);
                __m128i high = _mm_unpackhi_epi8(replaced, zero);
                if (leads != 0) {
                    const __m128i leadBits = _mm_and_si128(chunk, _mm_set1_epi8(0x1F));
                    const __m128i secondBits = _mm_and_si128(next, _mm_set1_epi8(0x3F));
                    const __m128i codeLow = _mm_or_si128(_mm_slli_epi16(_mm_unpacklo_epi8(leadBits, zero), 6),
                                                         _mm_unpacklo_epi8(secondBits, zero));
                    const __m128i codeHigh =
                        _mm_or_si128(_mm_slli_epi16(_mm_unpackhi_epi8(leadBits, zero), 6),
                                     _mm_unpackhi_epi8(secondBits, zero));
                    const __m128i leadLow = _mm_unpacklo_epi8(leadsV, leadsV);
                    const __m128i leadHigh = _mm_unpackhi_epi8(leadsV, leadsV);
                    low = _mm_or_si128(_mm_andnot_si128(leadLow, low), _mm_and_si128(leadLow, codeLow));
                    high = _mm_or_si128(_mm_andnot_si128(leadHigh, high), _mm_and_si128(leadHigh, codeHigh));
                }
                // Writes the units [0, taken) but the second bytes in dropped.
                const auto writeUnits = [&](int dropped, int taken) __attribute__((always_inline))
                {
                    const int dropLow = dropped & 0xFF;
                    const int dropHigh = dropped >> 8;
                    store(w, _mm_shuffle_epi8(low, load(kCompressUnits.index[dropLow])));
                    store(w + kCompressUnits.kept[dropLow],
                          _mm_shuffle_epi8(high, load(kCompressUnits.index[dropHigh])));
                    w += taken - (16 - kCompressUnits.kept[dropLow] - kCompressUnits.kept[dropHigh]);
                };
                // The last block's pending second byte is told apart by a branch, and so is a
                // block that ends the step: where the next step starts is known without this
                // block's bytes, and no step waits for the one before.
                int others = (nonAscii & ~(leads | (leads << 1))) | lineBytes;
                if (pendingLead != 0)
                    others &= ~1;
                const int pairs = starts | leads;
                if (others == 0) {
                    writeUnits(((pairs << 1) | pending) & 0xFFFF, 16);
                    p += 16;
                    pending = (pairs >> 15) & 1;
                    pendingLead = (leads >> 15) & 1;
                    if constexpr (P == Path::Avx2) {
                        // Eight whole blocks in a row: back to two blocks a step.
                        if (++wholeBlocks == 8) {
                            wideSteps = true;
                            break;
                        }
                    }
                    continue;
                }
                // The step ends at the first other byte: the byte loop goes on from there.
                const int limit = lowestBit(static_cast<unsigned>(others));
                writeUnits((((pairs & ((1 << limit) - 1)) << 1) | pending) & 0xFFFF, limit);
                p += limit;
                pending = 0;
                break;
            }
            // The second byte of the last block's last pair is written already.
            p += pending;
        }
#endif
        if (p == end)
            return stop(DecodeStop::End);
        unsigned c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            if (c == '\\') {
                // E2, E3: a pair is an escape or the backslash stays; the next byte is read anew.
                const char16_t replacement =
                    p + 1 < end ? kByte.unescaped[static_cast<unsigned char>(p[1])] : 0;
                *w++ = replacement != 0 ? replacement : u'\\';
                p += replacement != 0 ? 2 : 1;
                continue;
            }
            if constexpr (AtLineBytes) {
                if (c == '\n' || c == '\r')
                    return stop(DecodeStop::LineEnd);
                if (c == '=')
                    return stop(DecodeStop::Equals);
            }
            *w++ = static_cast<char16_t>(c);
            ++p;
            continue;
        }
        // U1: a run of characters of more than one byte.
        for (;;) {
            const Letter letter = decodeLetter(c, p, end, w);
            if (letter != Letter::Written) {
                if constexpr (AtLineBytes) {
                    if (letter == Letter::ByteOrderMark)
                        return stop(DecodeStop::ByteOrderMark);
                }
                const ptrdiff_t left = end - p;
                ptrdiff_t length = 1;
                while (length < 4 && length < left &&
                       isContinuationByte(static_cast<unsigned char>(p[length])))
                    ++length;
                w = decodeSequence(decoder, w, p, length);
                p += length;
            }
            if (p == end)
                break;
            c = static_cast<unsigned char>(*p);
            if (c < 0x80)
                break;
        }
    }
}

template <Path P>
DecodeStop decodeLineIn(QStringDecoder& decoder, SequenceDecoder decodeSequence, const char*& from,
                        const char* end, char16_t*& to)
{
    return decodeLoop<P, true>(decoder, decodeSequence, from, end, to);
}

template <Path P>
DecodeStop decodeAllIn(QStringDecoder& decoder, SequenceDecoder decodeSequence, const char*& from,
                       const char* end, char16_t*& to)
{
    return decodeLoop<P, false>(decoder, decodeSequence, from, end, to);
}

// ---------------------------------------------------------------------------------------------
// Text to escaped UTF-8 bytes.

// E1, E5, U2: one unit at p, with the low half of a pair; gives the place after what it wrote.
KV_INLINE char* encodeUnit(const char16_t*& p, const char16_t* const end, char* w)
{
    const unsigned c = *p++;
    if (c < 0x80) {
        if (const unsigned letter = kByte.escapeLetter[c]) {
            w[0] = '\\';
            w[1] = static_cast<char>(letter);
            return w + 2;
        }
        *w = static_cast<char>(c);
        return w + 1;
    }
    if (!isSurrogate(c))
        return c == 0xFEFF ? w : appendLetter(w, c);
    // A high half pairs with the next low half once the U+FEFF between them are gone.
    const char16_t* next = p;
    while (next < end && *next == 0xFEFF)
        ++next;
    if (isHighSurrogate(c) && next < end && isLowSurrogate(*next)) {
        const unsigned code = 0x10000 + ((c - 0xD800) << 10) + (*next - 0xDC00);
        w[0] = static_cast<char>(0xF0 | (code >> 18));
        w[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        w[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        w[3] = static_cast<char>(0x80 | (code & 0x3F));
        p = next + 1;
        return w + 4;
    }
    *w = '?';
    return w + 1;
}

// The block forms take 16 units a step, whatever they hold: plain ASCII is packed straight into
// bytes; a step with escapes or letters of two bytes (the accents of European languages) puts
// them in within the registers, the SSE2 form two in each half of a step, the SSSE3 form any
// number of escapes and eight letters of three bytes at once. At a unit that a step does not
// write (a letter of three bytes, a surrogate half, U+FEFF) the step writes the plain units
// before it, and the unit loop takes that unit and the run of units from U+0080 on after it.
template <Path P>
void encodeLoop(const char16_t*& from, const char16_t* const end, char*& to, char* const limit)
{
    // Worked on in locals, as the decoder does: the pointers stay in registers.
    const char16_t* p = from;
    char* w = to;
    // Each step below writes at most kEncodeRoom bytes ahead of w (the bytes after those it
    // counts are written over by the next step, or cut off at the end).
    const auto roomLeft = [&]() __attribute__((always_inline))
    {
        return limit - w >= kEncodeRoom;
    };
    while (p < end && roomLeft()) {
#if defined(__SSE2__)
        if constexpr (P != Path::Scalar) {
            const __m128i asciiMask = _mm_set1_epi16(static_cast<short>(0xFF80));
            const __m128i zero = _mm_setzero_si128();
            // Eight units at p: written with their escapes and letters of two bytes (Whole); the
            // units up to a third escape (Part); or the plain units before the first unit the step
            // does not write (Stuck).
            enum class Step { Whole, Part, Stuck };
            const auto step = [&](__m128i units) __attribute__((always_inline))
            {
                const __m128i asciiUnits = _mm_cmpeq_epi16(_mm_and_si128(units, asciiMask), zero);
                const int ascii = _mm_movemask_epi8(_mm_packs_epi16(asciiUnits, asciiUnits)) & 0xFF;
                // Exact for ASCII; no other unit packs into one of the four escaped bytes.
                const __m128i bytes = _mm_packus_epi16(units, units);
                __m128i escapedV;
                (void)escapeLetters(bytes, escapedV);
                int escapes = _mm_movemask_epi8(escapedV) & 0xFF;
                int count = 8;
                if (ascii == 0xFF) {
                    // Two escapes a step: a third one starts the next step.
                    const int rest = escapes & (escapes - 1);
                    const int third = rest & (rest - 1);
                    if (third != 0) {
                        count = lowestBit(static_cast<unsigned>(third));
                        escapes &= (1 << count) - 1;
                    }
                }
                // The units that take two bytes, escapes and letters up to U+07FF: up to two are
                // written without a branch; a position of 16 stands for none, and the second lies
                // one byte further to the right once room is made for the first.
                const int wide = escapes | (~ascii & 0xFF);
                const int more = wide & (wide - 1);
                const __m128i small =
                    _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800))), zero);
                if ((more & (more - 1)) == 0 && _mm_movemask_epi8(small) == 0xFFFF) {
                    const int first = lowestBit(static_cast<unsigned>(wide | 0x10000));
                    const int second = lowestBit(static_cast<unsigned>(more | 0x10000));
                    store(w, makeRoomAt(makeRoomAt(bytes, first), second + 1));
                    writeTwoBytes(w + first, p[first & 7]);
                    writeTwoBytes(w + second + 1, p[second & 7]);
                    w += count + (wide != 0) + (more != 0);
                    p += count;
                    return count == 8 ? Step::Whole : Step::Part;
                }
                // The plain units before the first other one.
                _mm_storel_epi64(reinterpret_cast<__m128i*>(w), bytes);
                const int plain = lowestBit(static_cast<unsigned>(wide));
                w += plain;
                p += plain;
                return Step::Stuck;
            };
#if defined(__SSSE3__)
            // Eight units at p written by a shuffle, when they are all of one of two kinds: below
            // U+0800 (ASCII, escapes and letters of two bytes, in any mix), or letters of three
            // bytes (Chinese, Japanese, Korean; no surrogate half, no U+FEFF). False, with
            // nothing written, for any other mix.
            const auto ssse3Half = [&](__m128i units) __attribute__((always_inline))
            {
                const __m128i top = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800)));
                if (_mm_movemask_epi8(_mm_cmpeq_epi16(top, zero)) == 0xFFFF) {
                    // E1, U2: each unit's first byte, and the second byte of those that take two:
                    // a backslash and the letter for an escape, the lead and continuation byte
                    // for a letter; a shuffle puts the second bytes in after their first.
                    const __m128i asciiUnits = _mm_cmpeq_epi16(_mm_and_si128(units, asciiMask), zero);
                    __m128i escapedV;
                    const __m128i letters = escapeLetters(_mm_packus_epi16(units, units), escapedV);
                    const __m128i escapedUnits = _mm_unpacklo_epi8(escapedV, escapedV);
                    const __m128i firstOfAscii =
                        _mm_or_si128(_mm_andnot_si128(escapedUnits, units),
                                     _mm_and_si128(escapedUnits, _mm_set1_epi16('\\')));
                    const __m128i lead = _mm_or_si128(_mm_srli_epi16(units, 6), _mm_set1_epi16(0xC0));
                    const __m128i firsts = _mm_or_si128(_mm_and_si128(asciiUnits, firstOfAscii),
                                                        _mm_andnot_si128(asciiUnits, lead));
                    const __m128i continuation =
                        _mm_or_si128(_mm_and_si128(units, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
                    const __m128i seconds =
                        _mm_or_si128(_mm_and_si128(asciiUnits, _mm_unpacklo_epi8(letters, zero)),
                                     _mm_andnot_si128(asciiUnits, continuation));
                    const __m128i wideUnits =
                        _mm_or_si128(escapedUnits, _mm_xor_si128(asciiUnits, _mm_set1_epi8(-1)));
                    const int wide = _mm_movemask_epi8(_mm_packs_epi16(wideUnits, wideUnits)) & 0xFF;
                    store(w, _mm_shuffle_epi8(_mm_packus_epi16(firsts, seconds), load(kExpand.index[wide])));
                    w += kExpand.length[wide];
                    p += 8;
                    return true;
                }
                const __m128i notThree = _mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi16(top, zero),
                                 _mm_cmpeq_epi16(top, _mm_set1_epi16(static_cast<short>(0xD800)))),
                    _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(0xFEFF))));
                if (_mm_movemask_epi8(notThree) != 0)
                    return false;
                // U2: the lead, second and third byte of each letter, put in order by shuffles.
                const __m128i sixBits = _mm_set1_epi16(0x3F);
                const __m128i continuation = _mm_set1_epi16(0x80);
                const __m128i leads = _mm_or_si128(_mm_srli_epi16(units, 12), _mm_set1_epi16(0xE0));
                const __m128i seconds =
                    _mm_or_si128(_mm_and_si128(_mm_srli_epi16(units, 6), sixBits), continuation);
                const __m128i thirds = _mm_or_si128(_mm_and_si128(units, sixBits), continuation);
                const __m128i leadsAndSeconds = _mm_packus_epi16(leads, seconds);
                const __m128i thirdBytes = _mm_packus_epi16(thirds, thirds);
                store(w, _mm_or_si128(_mm_shuffle_epi8(leadsAndSeconds, load(kThreeBytes.leadsAndSeconds[0])),
                                      _mm_shuffle_epi8(thirdBytes, load(kThreeBytes.thirds[0]))));
                _mm_storel_epi64(
                    reinterpret_cast<__m128i*>(w + 16),
                    _mm_or_si128(_mm_shuffle_epi8(leadsAndSeconds, load(kThreeBytes.leadsAndSeconds[1])),
                                 _mm_shuffle_epi8(thirdBytes, load(kThreeBytes.thirds[1]))));
                w += 24;
                p += 8;
                return true;
            };
#endif
            while (end - p >= 16 && roomLeft()) {
                const __m128i low = load(p);
                const __m128i high = load(p + 8);
                // Sixteen units of plain ASCII, found at once: a unit above 0xFF packs into 0xFF,
                // one from 0x8000 into 0, and every byte below 0x0E or from 0x80 compares below
                // 0x0E (signed), so this flags every unit that is not plain (and tabs and NULs
                // too).
                const __m128i bytes = _mm_packus_epi16(low, high);
                const int special =
                    _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x0E)),
                                                   _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')),
                                                                _mm_cmpeq_epi8(bytes, _mm_set1_epi8('=')))));
                if (special == 0) {
                    store(w, bytes);
                    w += 16;
                    p += 16;
                    continue;
                }
#if defined(__SSSE3__)
                if constexpr (P >= Path::Ssse3) {
                    const int ascii = _mm_movemask_epi8(
                        _mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(low, asciiMask), zero),
                                        _mm_cmpeq_epi16(_mm_and_si128(high, asciiMask), zero)));
                    if (ascii == 0xFFFF) {
                        // E1: sixteen ASCII units with any number of escapes: each half spread
                        // out by a shuffle, an escaped byte as a backslash and its letter.
                        __m128i escapedV;
                        const __m128i letters = escapeLetters(bytes, escapedV);
                        const int escapes = _mm_movemask_epi8(escapedV);
                        const __m128i firsts = _mm_or_si128(_mm_andnot_si128(escapedV, bytes),
                                                            _mm_and_si128(escapedV, _mm_set1_epi8('\\')));
                        store(w, _mm_shuffle_epi8(_mm_unpacklo_epi64(firsts, letters),
                                                  load(kExpand.index[escapes & 0xFF])));
                        w += kExpand.length[escapes & 0xFF];
                        store(w, _mm_shuffle_epi8(_mm_unpackhi_epi64(firsts, letters),
                                                  load(kExpand.index[escapes >> 8])));
                        w += kExpand.length[escapes >> 8];
                        p += 16;
                        continue;
                    }
                    // Each half by a shuffle when it can, else by the SSE2 step.
                    if (!ssse3Half(low)) {
                        const Step done = step(low);
                        if (done == Step::Stuck)
                            break;
                        if (done == Step::Part)
                            continue;
                    }
                    if (roomLeft() && !ssse3Half(high) && step(high) == Step::Stuck)
                        break;
                    continue;
                }
#endif
                const Step done = step(low);
                if (done == Step::Stuck || (done == Step::Whole && roomLeft() && step(high) == Step::Stuck))
                    break;
            }
            // Out of room: the caller makes more and comes back. Else fewer than 16 units are
            // left, or a unit the steps do not write: the unit loop below.
            if (p == end || !roomLeft())
                break;
        }
#endif
        // One unit, and the units from U+0080 on after it; in a long run of them the block
        // steps are tried again after eight, which may find eight letters of three bytes.
        const char16_t* const runEnd = P >= Path::Ssse3 && end - p > 8 ? p + 8 : end;
        do {
            w = encodeUnit(p, end, w);
        } while (p < end && *p >= 0x80 && roomLeft() && p < runEnd);
    }
    from = p;
    to = w;
}

template <Path P> constexpr detail::Loops loopsOf()
{
    return {&findUnitsIn<P>,  &escapeUnitsIn<P>, &unescapeUnitsIn<P>, &findLineByteIn<P>,
            &decodeLineIn<P>, &decodeAllIn<P>,   &encodeLoop<P>};
}

#undef KV_INLINE

} // namespace

#if defined(VERBEXA_KEY_VALUE_KERNELS_TWIN)

#if defined(__AVX2__)
const detail::Loops& detail::avx2Loops()
{
    static constexpr Loops loops = loopsOf<Path::Avx2>();
    return loops;
}
#elif defined(__SSSE3__)
const detail::Loops& detail::ssse3Loops()
{
    static constexpr Loops loops = loopsOf<Path::Ssse3>();
    return loops;
}
#endif

#else

namespace {

char16_t* decodeWithQt(QStringDecoder& decoder, char16_t* to, const char* bytes, ptrdiff_t length)
{
    return reinterpret_cast<char16_t*>(
        decoder.appendToBuffer(reinterpret_cast<QChar*>(to), QByteArrayView(bytes, length)));
}

Path fastestPath()
{
#if defined(__SSE2__)
    static const Path fastest = [] {
#if defined(VERBEXA_KEY_VALUE_KERNELS_HAVE_TWINS)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2"))
            return Path::Avx2;
        if (__builtin_cpu_supports("ssse3"))
            return Path::Ssse3;
#endif
        return Path::Sse2;
    }();
    return fastest;
#else
    return Path::Scalar;
#endif
}

std::atomic<Path> gActivePath{fastestPath()};

// A test that chooses a form leaves it behind for no other test.
const ProcessStateReset gActivePathReset([] { gActivePath.store(fastestPath(), std::memory_order_relaxed); });

bool runsHere(Path path)
{
    return path <= fastestPath();
}

const detail::Loops& loops(Path path)
{
    // A form this processor lacks is never run: the fastest it has stands in.
    if (!runsHere(path))
        path = fastestPath();
#if defined(__SSE2__)
    static constexpr detail::Loops kSse2 = loopsOf<Path::Sse2>();
#endif
    static constexpr detail::Loops kScalar = loopsOf<Path::Scalar>();
    switch (path) {
    case Path::Scalar:
        break;
#if defined(__SSE2__)
    case Path::Sse2:
        return kSse2;
#endif
#if defined(VERBEXA_KEY_VALUE_KERNELS_HAVE_TWINS)
    case Path::Ssse3:
        return detail::ssse3Loops();
    case Path::Avx2: {
        // The AVX2 form is the SSSE3 form with the reader of 32 bytes a step: the other loops
        // take no wider steps, and the SSSE3 build of the writer measured faster than the same
        // code built for AVX2.
        static const detail::Loops kAvx2 = [] {
            detail::Loops form = detail::ssse3Loops();
            form.decodeLine = detail::avx2Loops().decodeLine;
            form.decodeAll = detail::avx2Loops().decodeAll;
            return form;
        }();
        return kAvx2;
    }
#endif
    default:
        break;
    }
    return kScalar;
}

} // namespace

Path activePath()
{
    return gActivePath.load(std::memory_order_relaxed);
}

void useActivePath(Path path)
{
    gActivePath.store(supports(path) ? path : fastestPath(), std::memory_order_relaxed);
}

bool supports(Path path)
{
    return runsHere(path);
}

ptrdiff_t findUnits(Path path, const char16_t* data, ptrdiff_t from, ptrdiff_t size, const char16_t* units,
                    ptrdiff_t count)
{
    return loops(path).findUnits(data, from, size, units, count);
}

char16_t* escapeUnits(Path path, const char16_t* data, ptrdiff_t size, char16_t* w, bool dropByteOrderMarks)
{
    return loops(path).escapeUnits(data, size, w, dropByteOrderMarks);
}

char16_t* unescapeUnits(Path path, const char16_t* from, const char16_t* to, char16_t* w)
{
    return loops(path).unescapeUnits(from, to, w);
}

ptrdiff_t findLineByte(Path path, const char* data, ptrdiff_t from, ptrdiff_t size)
{
    return loops(path).findLineByte(data, from, size);
}

DecodeStop decodeEscapedUtf8(Path path, bool atLineBytes, QStringDecoder& decoder, const char*& from,
                             const char* end, char16_t*& to)
{
    const detail::Loops& form = loops(path);
    return (atLineBytes ? form.decodeLine : form.decodeAll)(decoder, &decodeWithQt, from, end, to);
}

void encodeEscapedUtf8(Path path, const char16_t*& from, const char16_t* end, char*& to, char* limit)
{
    loops(path).encode(from, end, to, limit);
}

#endif

} // namespace KeyValueKernels
