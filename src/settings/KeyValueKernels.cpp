#include "settings/KeyValueKernels.h"

#include "system/ProcessHook.h"

#include <QChar>
#include <QtAlgorithms>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The rules of the format that every loop below keeps; each loop names the ones it relies on
// beside the code that keeps them.
//
// E1. Escapes: backslash is written "\/", "=" "\e", CR "\r" and LF "\n". Each character is
//     escaped on its own, and no escape writes a character that another one escapes.
// E2. Unescaping: a backslash followed by n, r or e, in either case, or by "/", becomes LF, CR,
//     "=" or a backslash. Only the letters have a case: "/" is compared as it stands (0x0F, with
//     the case bit set, is "/" too, and "\" + 0x0F is no escape).
// E3. Any other backslash stays, a backslash at the very end too, and the character after it is
//     read on its own: it may start an escape itself ("\\n" is a backslash and an LF). An escape's
//     letter is never a backslash, so no two escapes overlap.
// E4. A line's LF, CR and "=" are the bytes themselves, found before any escape is undone: no
//     escape's letter is one of them, and a backslash before one does not hide it ("\=" is a
//     backslash, then the "=").
// E5. U+FEFF is taken out of a line before its escapes are undone ("\" U+FEFF "n" is an LF), and
//     left out of what is written. So every search for a line's special bytes also finds 0xEF,
//     the first byte of U+FEFF, and a decoding that meets U+FEFF stops for the general way.
// U1. UTF-8: ASCII is one byte; letters of two bytes are C2-DF and one continuation byte (80-BF);
//     of three bytes E0 A0-BF, E1-EC 80-BF, ED 80-9F and EE-EF 80-BF, then one continuation. What
//     is plainly well formed this way (and no noncharacter U+FDD0-U+FDEF, U+FFFE, U+FFFF) is
//     decoded in the loops; every other sequence goes to Qt's decoder on its own (its lead byte
//     and the continuation bytes after it, at most three), so that Qt judges every byte as it
//     would the whole text: well-formed text is cut exactly where its characters are, and text
//     that is not holds a piece that is not.
// U2. Writing: a surrogate pair is written as its four bytes, also when U+FEFF stand between its
//     halves (they are left out first); a lone half is written as "?", as QString::toUtf8 does.

namespace KeyValueKernels {

namespace {

constexpr Path fastestPath()
{
#if defined(__SSE2__)
    return Path::Sse2;
#else
    return Path::Scalar;
#endif
}

std::atomic<Path> gActivePath{fastestPath()};

// A test that chooses a form leaves it behind for no other test.
const ProcessStateReset gActivePathReset([] { gActivePath.store(fastestPath(), std::memory_order_relaxed); });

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

// unescaped() of every byte, for the byte loops: one load in place of a chain of compares.
constexpr std::array<char16_t, 256> kUnescapedByte = [] {
    std::array<char16_t, 256> table{};
    for (int c = 0; c < 128; ++c)
        table[static_cast<std::size_t>(c)] = unescaped(static_cast<char16_t>(c));
    return table;
}();

// escapeLetter() of every ASCII character, as a byte.
constexpr std::array<char, 128> kEscapeLetterByte = [] {
    std::array<char, 128> table{};
    for (int c = 0; c < 128; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<char>(escapeLetter(static_cast<char16_t>(c)));
    return table;
}();

inline bool isContinuationByte(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

void copyUnits(const char16_t* from, const char16_t* to, char16_t* w)
{
    // memmove: the unescaping may write into the units it reads, never ahead of them.
    std::memmove(w, from, static_cast<size_t>(to - from) * sizeof(char16_t));
}

// ---------------------------------------------------------------------------------------------
// Searching UTF-16 text.

// The first position in [from, size) holding one of the count (at most 8) code units, else
// size. Always inlined: in the escape loops the count is a constant, so the comparisons unroll,
// and with escapes every few dozen characters a call per search would cost more than the search.
template <Path P>
Q_ALWAYS_INLINE qsizetype findAnyOf(const char16_t* data, qsizetype from, qsizetype size,
                                    const char16_t* units, qsizetype count)
{
    qsizetype i = from;
#if defined(__SSE2__)
    if constexpr (P == Path::Sse2) {
        __m128i needles[8];
        for (qsizetype n = 0; n < count; ++n)
            needles[n] = _mm_set1_epi16(static_cast<short>(units[n]));
        for (; count > 0 && i + 8 <= size; i += 8) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            __m128i found = _mm_cmpeq_epi16(chunk, needles[0]);
            for (qsizetype n = 1; n < count; ++n)
                found = _mm_or_si128(found, _mm_cmpeq_epi16(chunk, needles[n]));
            const int mask = _mm_movemask_epi8(found);
            if (mask != 0)
                return i + qCountTrailingZeroBits(static_cast<quint32>(mask)) / 2;
        }
    }
#endif
    for (; i < size; ++i) {
        for (qsizetype n = 0; n < count; ++n) {
            if (data[i] == units[n])
                return i;
        }
    }
    return size;
}

template <Path P, std::size_t Count>
Q_ALWAYS_INLINE qsizetype findAny(const char16_t* data, qsizetype from, qsizetype size,
                                  const char16_t (&units)[Count])
{
    static_assert(Count <= 8);
    return findAnyOf<P>(data, from, size, units, Count);
}

// ---------------------------------------------------------------------------------------------
// Escaping and unescaping UTF-16 text.

// E1: one scan instead of one replacement per escaped character; the result is the same, because
// each character is escaped on its own and no escape writes a character that another one
// escapes (the backslashes that the later escapes add are never escaped again).
template <Path P, std::size_t Count>
char16_t* escapeInto(const char16_t* data, qsizetype size, char16_t* w, const char16_t (&special)[Count])
{
    qsizetype plainStart = 0;
    for (qsizetype i = findAny<P>(data, 0, size, special); i < size;
         i = findAny<P>(data, i + 1, size, special)) {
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

// E2, E3: one scan instead of four whole-text replacements. The replacements never interact:
// each one matches a backslash and the character right after it, none of them leaves a backslash
// behind that a later one could pair (only the last one writes a backslash, and it looks no
// further), and a backslash belongs to at most one pair. So every backslash followed by n, r, e
// (either case) or a slash turns into its character, and every other character stays.
template <Path P> char16_t* unescapeInto(const char16_t* from, const char16_t* to, char16_t* w)
{
    const qsizetype size = to - from;
    qsizetype plainStart = 0;
    qsizetype i = findAny<P>(from, 0, size, {u'\\'});
    while (i + 1 < size) {
        const char16_t replacement = unescaped(from[i + 1]);
        if (replacement == 0) {
            i = findAny<P>(from, i + 1, size, {u'\\'});
            continue;
        }
        copyUnits(from + plainStart, from + i, w);
        w += i - plainStart;
        *w++ = replacement;
        plainStart = i + 2;
        i = findAny<P>(from, plainStart, size, {u'\\'});
    }
    copyUnits(from + plainStart, to, w);
    return w + (size - plainStart);
}

// ---------------------------------------------------------------------------------------------
// Searching a line's bytes.

// E4, E5: the line's own LF, CR and "=", and 0xEF, the first byte of U+FEFF (which never occurs
// inside the UTF-8 form of another character as anything but a lead byte). A line whose U+FEFF
// this misses has its escapes undone with the U+FEFF still in them.
template <Path P> qsizetype findLineByteIn(const char* data, qsizetype from, qsizetype size)
{
    qsizetype i = from;
#if defined(__SSE2__)
    if constexpr (P == Path::Sse2) {
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i equals = _mm_set1_epi8('=');
        const __m128i mark = _mm_set1_epi8('\xEF');
        for (; i + 16 <= size; i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i found =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr)),
                             _mm_or_si128(_mm_cmpeq_epi8(chunk, equals), _mm_cmpeq_epi8(chunk, mark)));
            const int mask = _mm_movemask_epi8(found);
            if (mask != 0)
                return i + qCountTrailingZeroBits(static_cast<quint32>(mask));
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

#if defined(__SSE2__)
// The mask of the bytes before position k, for k from 0 to 32: loaded from kBefore + 32 - k.
alignas(16) constexpr unsigned char kBefore[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The bytes without the one at position k, for k from 0 to 32: those before it as they were,
// then the ones after it, one place to the left (the last becomes 0; from 16 on, nothing changes).
inline __m128i dropByteAt(__m128i bytes, int k)
{
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kBefore + 32 - k));
    return _mm_or_si128(_mm_and_si128(bytes, before), _mm_andnot_si128(before, _mm_srli_si128(bytes, 1)));
}
#endif

// From p towards end, writing at w (room for one unit a byte), p and w left where it stopped.
// With AtLineBytes it stops at an LF, CR or "=" (E4) and at the bytes of U+FEFF (E5).
//
// Characters of two and three bytes that are plainly well formed are decoded here: a call of the
// decoder for each would cost more than the character, in a transcript of accented words. Every
// other sequence goes to the decoder on its own (U1).
template <Path P, bool AtLineBytes>
DecodeStop decodeLoop(QStringDecoder& decoder, const char*& from, const char* const end, char16_t*& to)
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
#if defined(__SSE2__)
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i equals = _mm_set1_epi8('=');
    // Signed, so bytes of other characters (0x80 and up) count as below it too; so do tabs and
    // the other controls below CR, which the byte loop then takes as they are.
    const __m128i belowLineBytes = _mm_set1_epi8(0x0E);
    const __m128i zero = _mm_setzero_si128();
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    // E2: the letters of the escapes, in lower case: the case bit turns N, R and E into them.
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i letterN = _mm_set1_epi8('n');
    const __m128i letterR = _mm_set1_epi8('r');
    const __m128i letterE = _mm_set1_epi8('e');
    const __m128i slash = _mm_set1_epi8('/');
#endif
    for (;;) {
#if defined(__SSE2__)
        // Blocks of ASCII widen straight into the text, 16 bytes a step whatever they hold, so
        // that no step waits for the one before: a block with one or two escapes (a transcript
        // has one at every line end) is undone in the registers. Anything else, and the end,
        // goes byte by byte below. At least 32 bytes are left, so the byte after a backslash is
        // always there.
        while (end - p >= 32) {
            if constexpr (P != Path::Sse2)
                break;
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i backslashes = _mm_cmpeq_epi8(chunk, backslash);
            const int escapes = _mm_movemask_epi8(backslashes);
            int others;
            if constexpr (AtLineBytes) {
                others = _mm_movemask_epi8(
                    _mm_or_si128(_mm_cmplt_epi8(chunk, belowLineBytes), _mm_cmpeq_epi8(chunk, equals)));
            } else {
                others = _mm_movemask_epi8(chunk);
            }
            if ((escapes | others) == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_unpacklo_epi8(chunk, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 8), _mm_unpackhi_epi8(chunk, zero));
                p += 16;
                w += 16;
                continue;
            }
            // Up to two escapes, found without a branch: a position of 16 (of 17 for the
            // second) stands for none, whose mask keeps every byte and whose character is
            // written past the block, where the next block's bytes go. A backslash in the last
            // place is left for the next block, which then starts with it.
            const int tail = (escapes >> 15) & 1;
            const int inBlock = escapes & 0x7FFF;
            const int rest = inBlock & (inBlock - 1);
            const int first =
                static_cast<int>(qCountTrailingZeroBits(static_cast<quint32>(inBlock | 0x10000)));
            const int second = static_cast<int>(qCountTrailingZeroBits(static_cast<quint32>(rest | 0x20000)));
            // E2: each escape's character, from the letter after its backslash, found in the
            // registers: the block goes on without waiting for a letter to be looked up. The
            // slash is compared unfolded.
            const __m128i letters = _mm_srli_si128(chunk, 1);
            const __m128i lowerLetters = _mm_or_si128(letters, caseBit);
            const __m128i isN = _mm_cmpeq_epi8(lowerLetters, letterN);
            const __m128i isR = _mm_cmpeq_epi8(lowerLetters, letterR);
            const __m128i isE = _mm_cmpeq_epi8(lowerLetters, letterE);
            const __m128i isSlash = _mm_cmpeq_epi8(letters, slash);
            const __m128i characters =
                _mm_or_si128(_mm_or_si128(_mm_and_si128(isN, lf), _mm_and_si128(isR, cr)),
                             _mm_or_si128(_mm_and_si128(isE, equals), _mm_and_si128(isSlash, backslash)));
            const __m128i starts = _mm_andnot_si128(_mm_cmpeq_epi8(characters, zero), backslashes);
            // Left to the byte loop: other characters, line bytes, more than two escapes, and a
            // backslash that starts no escape (E3).
            if ((others | (rest & (rest - 1)) | (inBlock & ~_mm_movemask_epi8(starts))) != 0) {
                // The bytes before the first special one are written, and the block is left.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_unpacklo_epi8(chunk, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 8), _mm_unpackhi_epi8(chunk, zero));
                const int plain =
                    static_cast<int>(qCountTrailingZeroBits(static_cast<quint32>(escapes | others)));
                p += plain;
                w += plain;
                break;
            }
            // Each backslash becomes its character, then the letters go: the second one is one
            // byte to the left once the first one is gone.
            const __m128i replaced =
                _mm_or_si128(_mm_andnot_si128(starts, chunk), _mm_and_si128(starts, characters));
            const __m128i decoded = dropByteAt(dropByteAt(replaced, first + 1), second);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_unpacklo_epi8(decoded, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 8), _mm_unpackhi_epi8(decoded, zero));
            p += 16 - tail;
            w += 16 - tail - (inBlock != 0) - (rest != 0);
        }
#endif
        if (p == end)
            return stop(DecodeStop::End);
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\\') {
            // E2, E3: a pair is an escape or the backslash stays; the next byte is read anew.
            const char16_t replacement = p + 1 < end ? kUnescapedByte[static_cast<unsigned char>(p[1])] : 0;
            *w++ = replacement != 0 ? replacement : u'\\';
            p += replacement != 0 ? 2 : 1;
            continue;
        }
        if (c < 0x80) {
            if constexpr (AtLineBytes) {
                if (c == '\n' || c == '\r')
                    return stop(DecodeStop::LineEnd);
                if (c == '=')
                    return stop(DecodeStop::Equals);
            }
            *w++ = c;
            ++p;
            continue;
        }
        // U1.
        const qsizetype left = end - p;
        const auto c1 = left >= 2 ? static_cast<unsigned char>(p[1]) : 0;
        if (c >= 0xC2 && c <= 0xDF && isContinuationByte(c1)) {
            *w++ = static_cast<char16_t>(((c & 0x1F) << 6) | (c1 & 0x3F));
            p += 2;
            continue;
        }
        if ((c & 0xF0) == 0xE0 && left >= 3 && isContinuationByte(c1) &&
            isContinuationByte(static_cast<unsigned char>(p[2])) && (c != 0xE0 || c1 >= 0xA0) &&
            (c != 0xED || c1 < 0xA0)) {
            const auto unit = static_cast<char16_t>(((c & 0x0F) << 12) | ((c1 & 0x3F) << 6) |
                                                    (static_cast<unsigned char>(p[2]) & 0x3F));
            if (unit == 0xFEFF) {
                if constexpr (AtLineBytes)
                    return stop(DecodeStop::ByteOrderMark);
            } else if (unit < 0xFDD0 || (unit > 0xFDEF && unit < 0xFFFE)) {
                *w++ = unit;
                p += 3;
                continue;
            }
        }
        qsizetype length = 1;
        while (length < 4 && length < left && isContinuationByte(static_cast<unsigned char>(p[length])))
            ++length;
        w = reinterpret_cast<char16_t*>(
            decoder.appendToBuffer(reinterpret_cast<QChar*>(w), QByteArrayView(p, length)));
        p += length;
    }
}

// ---------------------------------------------------------------------------------------------
// Text to escaped UTF-8 bytes.

#if defined(__SSE2__)
// Writes the two bytes of an escape, or of a letter from U+0080 to U+07FF, at w; found without
// a branch.
inline void writeTwoBytes(char* w, char16_t c)
{
    const unsigned u = c;
    const bool ascii = u < 0x80;
    w[0] = static_cast<char>(ascii ? '\\' : 0xC0 | (u >> 6));
    w[1] = static_cast<char>(ascii ? static_cast<unsigned char>(kEscapeLetterByte[u & 0x7F])
                                   : 0x80 | (u & 0x3F));
}

// The bytes with room made at position k, for k from 0 to 32: the bytes before it as they were,
// then from k + 1 on the bytes from k, one place to the right (the last one drops out). The
// caller writes the byte at k.
inline __m128i makeRoomAt(__m128i bytes, int k)
{
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kBefore + 32 - k));
    return _mm_or_si128(_mm_and_si128(bytes, before), _mm_andnot_si128(before, _mm_slli_si128(bytes, 1)));
}
#endif

// Writes the UTF-8 form of c, from U+0080 on and not a surrogate half, at w; gives the place
// after it.
inline char* appendLetter(char* w, char16_t c)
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
        if constexpr (P == Path::Sse2) {
            // Eight code units a step, whatever they hold, so that no step waits for the one
            // before: in a step of plain ASCII with one or two characters to escape (a transcript
            // has one at every line end) the backslashes are put in within the registers.
            // Anything else goes unit by unit below.
            const __m128i asciiMask = _mm_set1_epi16(static_cast<short>(0xFF80));
            const __m128i zero = _mm_setzero_si128();
            const __m128i backslash = _mm_set1_epi8('\\');
            const __m128i equals = _mm_set1_epi8('=');
            const __m128i cr = _mm_set1_epi8('\r');
            const __m128i lf = _mm_set1_epi8('\n');
            const __m128i belowLineBytes = _mm_set1_epi8(0x0E);
            const __m128i twoByteMask = _mm_set1_epi16(static_cast<short>(0xF800));
            // Eight units at p: written, with their escapes (Whole); or the plain units before
            // the first other one, and that one when it is a letter the step can write (Moved),
            // else not (Stuck).
            enum class Step { Whole, Moved, Stuck };
            const auto step = [&](__m128i units) __attribute__((always_inline))
            {
                const __m128i asciiUnits = _mm_cmpeq_epi16(_mm_and_si128(units, asciiMask), zero);
                const int ascii = _mm_movemask_epi8(_mm_packs_epi16(asciiUnits, asciiUnits)) & 0xFF;
                // Exact for ASCII; no other unit packs into one of the four escaped bytes.
                const __m128i bytes = _mm_packus_epi16(units, units);
                const int escapes =
                    _mm_movemask_epi8(_mm_or_si128(
                        _mm_or_si128(_mm_cmpeq_epi8(bytes, backslash), _mm_cmpeq_epi8(bytes, equals)),
                        _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)))) &
                    0xFF;
                const int rest = escapes & (escapes - 1);
                if (ascii != 0xFF || (rest & (rest - 1)) != 0) {
                    // Up to two units that take two bytes, escapes and letters up to U+07FF (the
                    // accents of European languages), are written without a branch too.
                    const int wide = escapes | (~ascii & 0xFF);
                    const int more = wide & (wide - 1);
                    // No unit from U+0800 on (letters of three bytes, surrogate halves, U+FEFF).
                    const __m128i small = _mm_cmpeq_epi16(_mm_and_si128(units, twoByteMask), zero);
                    if ((more & (more - 1)) == 0 && _mm_movemask_epi8(small) == 0xFFFF) {
                        // A position of 16 stands for none, as below; the second one lies one
                        // byte further to the right once room is made for the first.
                        const int first =
                            static_cast<int>(qCountTrailingZeroBits(static_cast<quint32>(wide)));
                        const int second =
                            static_cast<int>(qCountTrailingZeroBits(static_cast<quint32>(more | 0x10000)));
                        const __m128i encoded = makeRoomAt(makeRoomAt(bytes, first), second + 1);
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(w), encoded);
                        writeTwoBytes(w + first, p[first]);
                        writeTwoBytes(w + second + 1, p[second & 7]);
                        w += 8 + 1 + (more != 0);
                        p += 8;
                        return Step::Whole;
                    }
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(w), bytes);
                    const int count = static_cast<int>(
                        qCountTrailingZeroBits(static_cast<quint32>((~ascii & 0xFF) | escapes)));
                    w += count;
                    p += count;
                    // A letter of two or three bytes (an accent, a dash, a curly quote) is
                    // written here; surrogate halves, U+FEFF and escapes beyond two go the long
                    // way.
                    const char16_t c = *p;
                    if (c < 0x80 || QChar::isSurrogate(c) || c == 0xFEFF)
                        return Step::Stuck;
                    w = appendLetter(w, c);
                    ++p;
                    return Step::Moved;
                }
                // A position of 16 stands for no escape: its mask keeps every byte, and what is
                // written for it lies past the bytes the step counts.
                const int first =
                    static_cast<int>(qCountTrailingZeroBits(static_cast<quint32>(escapes | 0x10000)));
                const int second =
                    static_cast<int>(qCountTrailingZeroBits(static_cast<quint32>(rest | 0x10000)));
                // The second escape is one byte to the right once the first one's backslash is in.
                const __m128i encoded = makeRoomAt(makeRoomAt(bytes, first), second + 1);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(w), encoded);
                w[first] = '\\';
                w[first + 1] = kEscapeLetterByte[p[first & 7] & 0x7F];
                w[second + 1] = '\\';
                w[second + 2] = kEscapeLetterByte[p[second & 7] & 0x7F];
                w += 8 + (escapes != 0) + (rest != 0);
                p += 8;
                return Step::Whole;
            };
            while (end - p >= 16 && roomLeft()) {
                const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
                // Sixteen units of plain ASCII, found at once: a unit above 0xFF packs into 0xFF,
                // one from 0x8000 into 0, and every byte below 0x0E or from 0x80 compares below
                // 0x0E (signed), so this flags every unit that is not plain (and tabs and NULs
                // too).
                const __m128i bytes = _mm_packus_epi16(low, high);
                const int special = _mm_movemask_epi8(_mm_or_si128(
                    _mm_cmplt_epi8(bytes, belowLineBytes),
                    _mm_or_si128(_mm_cmpeq_epi8(bytes, backslash), _mm_cmpeq_epi8(bytes, equals))));
                if (special == 0) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(w), bytes);
                    w += 16;
                    p += 16;
                } else if (const Step done = step(low); done == Step::Stuck) {
                    break;
                } else if (done == Step::Whole && roomLeft() && step(high) == Step::Stuck) {
                    break;
                }
            }
            // Out of room: the caller makes more and comes back. Else fewer than 16 units are
            // left, or a unit the steps do not write: one unit below.
            if (p == end || !roomLeft())
                break;
        }
#endif
        // E1, U2: unit by unit.
        const char16_t c = *p++;
        if (c < 0x80) {
            if (const char16_t letter = escapeLetter(c)) {
                *w++ = '\\';
                *w++ = static_cast<char>(letter);
            } else {
                *w++ = static_cast<char>(c);
            }
        } else if (c == 0xFEFF) {
            // E5: left out.
        } else if (!QChar::isSurrogate(c)) {
            w = appendLetter(w, c);
        } else {
            // U2: a high half pairs with the next low half once the U+FEFF between them are gone.
            const char16_t* next = p;
            while (next < end && *next == 0xFEFF)
                ++next;
            if (QChar::isHighSurrogate(c) && next < end && QChar::isLowSurrogate(*next)) {
                const char32_t code = QChar::surrogateToUcs4(c, *next);
                *w++ = static_cast<char>(0xF0 | (code >> 18));
                *w++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                *w++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                *w++ = static_cast<char>(0x80 | (code & 0x3F));
                p = next + 1;
            } else {
                *w++ = '?';
            }
        }
    }
    from = p;
    to = w;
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
    return path == Path::Scalar || path == fastestPath();
}

qsizetype findUnits(Path path, const char16_t* data, qsizetype from, qsizetype size, const char16_t* units,
                    qsizetype count)
{
    return path == Path::Sse2 ? findAnyOf<Path::Sse2>(data, from, size, units, count)
                              : findAnyOf<Path::Scalar>(data, from, size, units, count);
}

char16_t* escapeUnits(Path path, const char16_t* data, qsizetype size, char16_t* w, bool dropByteOrderMarks)
{
    static constexpr char16_t kEscaped[] = {u'\\', u'=', u'\r', u'\n'};
    static constexpr char16_t kEscapedOrMark[] = {u'\\', u'=', u'\r', u'\n', u'\uFEFF'};
    if (path == Path::Sse2) {
        return dropByteOrderMarks ? escapeInto<Path::Sse2>(data, size, w, kEscapedOrMark)
                                  : escapeInto<Path::Sse2>(data, size, w, kEscaped);
    }
    return dropByteOrderMarks ? escapeInto<Path::Scalar>(data, size, w, kEscapedOrMark)
                              : escapeInto<Path::Scalar>(data, size, w, kEscaped);
}

char16_t* unescapeUnits(Path path, const char16_t* from, const char16_t* to, char16_t* w)
{
    return path == Path::Sse2 ? unescapeInto<Path::Sse2>(from, to, w)
                              : unescapeInto<Path::Scalar>(from, to, w);
}

qsizetype findLineByte(Path path, const char* data, qsizetype from, qsizetype size)
{
    return path == Path::Sse2 ? findLineByteIn<Path::Sse2>(data, from, size)
                              : findLineByteIn<Path::Scalar>(data, from, size);
}

DecodeStop decodeEscapedUtf8(Path path, bool atLineBytes, QStringDecoder& decoder, const char*& from,
                             const char* end, char16_t*& to)
{
    if (path == Path::Sse2) {
        return atLineBytes ? decodeLoop<Path::Sse2, true>(decoder, from, end, to)
                           : decodeLoop<Path::Sse2, false>(decoder, from, end, to);
    }
    return atLineBytes ? decodeLoop<Path::Scalar, true>(decoder, from, end, to)
                       : decodeLoop<Path::Scalar, false>(decoder, from, end, to);
}

void encodeEscapedUtf8(Path path, const char16_t*& from, const char16_t* end, char*& to, char* limit)
{
    if (path == Path::Sse2)
        encodeLoop<Path::Sse2>(from, end, to, limit);
    else
        encodeLoop<Path::Scalar>(from, end, to, limit);
}

} // namespace KeyValueKernels
