#include "settings/StorageUtilities.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace StorageUtilities {

namespace {

// The escape of a character of the written form, or 0 when it is written as it is.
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

// The character that backslash + c stands for, or 0 when the pair is no escape. The letters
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

// The first position in [from, size) holding one of the count (at most 8) code units, else
// size. Always inlined: in the escape loops the count is a constant, so the comparisons unroll,
// and with escapes every few dozen characters a call per search would cost more than the search.
Q_ALWAYS_INLINE qsizetype findAnyOf(const char16_t* data, qsizetype from, qsizetype size,
                                    const char16_t* units, qsizetype count)
{
    qsizetype i = from;
#if defined(__SSE2__)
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
#endif
    for (; i < size; ++i) {
        for (qsizetype n = 0; n < count; ++n) {
            if (data[i] == units[n])
                return i;
        }
    }
    return size;
}

template <std::size_t Count>
Q_ALWAYS_INLINE qsizetype findAny(const char16_t* data, qsizetype from, qsizetype size,
                                  const char16_t (&units)[Count])
{
    static_assert(Count <= 8);
    return findAnyOf(data, from, size, units, Count);
}

// Grows out by room code units and gives the place after its old end; the caller writes there
// and then cuts out to what it wrote (finish).
char16_t* extend(QString& out, qsizetype room)
{
    const qsizetype old = out.size();
    out.resize(old + room);
    return reinterpret_cast<char16_t*>(out.data()) + old;
}

void finish(QString& out, const char16_t* end)
{
    out.resize(end - reinterpret_cast<const char16_t*>(out.constData()));
}

template <std::size_t Count> void encodeInto(QString& out, QStringView text, const char16_t (&special)[Count])
{
    const char16_t* const data = text.utf16();
    const qsizetype size = text.size();
    // Every character takes at most two; the unused room is cut off again at the end.
    char16_t* w = extend(out, 2 * size);
    qsizetype plainStart = 0;
    for (qsizetype i = findAny(data, 0, size, special); i < size; i = findAny(data, i + 1, size, special)) {
        std::copy(data + plainStart, data + i, w);
        w += i - plainStart;
        if (const char16_t letter = escapeLetter(data[i])) {
            *w++ = u'\\';
            *w++ = letter;
        }
        plainStart = i + 1;
    }
    std::copy(data + plainStart, data + size, w);
    w += size - plainStart;
    finish(out, w);
}

} // namespace

qsizetype indexOfAny(QStringView text, qsizetype from, QStringView units)
{
    const qsizetype size = text.size();
    const qsizetype found = findAnyOf(text.utf16(), std::max<qsizetype>(from, 0), size, units.utf16(),
                                      std::min<qsizetype>(units.size(), 8));
    return found < size ? found : -1;
}

// One scan instead of one replacement per escaped character: the result is the same, because
// each character is escaped on its own and no escape writes a character that another one escapes
// (the backslashes that the later escapes add are never escaped again).
void appendDfEncoded(QString& out, QStringView text, bool dropByteOrderMarks)
{
    if (dropByteOrderMarks)
        encodeInto(out, text, {u'\\', u'=', u'\r', u'\n', u'\uFEFF'});
    else
        encodeInto(out, text, {u'\\', u'=', u'\r', u'\n'});
}

// One scan instead of four whole-text replacements. The replacements never interact: each one
// matches a backslash and the character right after it, none of them leaves a backslash behind
// that a later one could pair (only the last one writes a backslash, and it looks no further),
// and a backslash belongs to at most one pair. So every backslash followed by n, r, e (either
// case) or a slash turns into its character, and every other character stays.
void appendDfDecoded(QString& out, QStringView text)
{
    const char16_t* const data = text.utf16();
    const qsizetype size = text.size();
    // Decoding never lengthens a text.
    char16_t* w = extend(out, size);
    qsizetype plainStart = 0;
    qsizetype i = findAny(data, 0, size, {u'\\'});
    while (i + 1 < size) {
        const char16_t replacement = unescaped(data[i + 1]);
        if (replacement == 0) {
            i = findAny(data, i + 1, size, {u'\\'});
            continue;
        }
        std::copy(data + plainStart, data + i, w);
        w += i - plainStart;
        *w++ = replacement;
        plainStart = i + 2;
        i = findAny(data, plainStart, size, {u'\\'});
    }
    std::copy(data + plainStart, data + size, w);
    w += size - plainStart;
    finish(out, w);
}

namespace {

// unescaped() of every byte, for the byte loops below: one load in place of a chain of compares.
constexpr std::array<char16_t, 256> kUnescapedByte = [] {
    std::array<char16_t, 256> table{};
    for (int c = 0; c < 128; ++c)
        table[static_cast<std::size_t>(c)] = unescaped(static_cast<char16_t>(c));
    return table;
}();

inline bool isContinuationByte(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

enum class DecodeStop { End, LineEnd, Equals, ByteOrderMark };

#if defined(__SSE2__)
// The mask of the bytes before position k, for k from 0 to 32: loaded from kBefore + 32 - k.
alignas(16) constexpr unsigned char kBefore[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// escapeLetter() of every ASCII character, as a byte.
constexpr std::array<char, 128> kEscapeLetterByte = [] {
    std::array<char, 128> table{};
    for (int c = 0; c < 128; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<char>(escapeLetter(static_cast<char16_t>(c)));
    return table;
}();

// The bytes without the one at position k, for k from 0 to 32: those before it as they were,
// then the ones after it, one place to the left (the last becomes 0; from 16 on, nothing changes).
inline __m128i dropByteAt(__m128i bytes, int k)
{
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kBefore + 32 - k));
    return _mm_or_si128(_mm_and_si128(bytes, before), _mm_andnot_si128(before, _mm_srli_si128(bytes, 1)));
}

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

// The one loop of dfDecodeUtf8 and dfDecodeUtf8Line: from p towards end, writing at w (room for
// one unit a byte), p and w left where it stopped. With AtLineBytes it stops at an LF, CR or "="
// (not counting the byte after a backslash: "\=" is a backslash and then the "=") and at the
// bytes of U+FEFF.
//
// Characters of two and three bytes that are plainly well formed are decoded here: a call of the
// decoder for each would cost more than the character, in a transcript of accented words. Every
// other sequence (four bytes, cut, stray, overlong, a surrogate or a noncharacter) goes to the
// decoder on its own: its lead byte and the continuation bytes right after it, at most three.
// Well-formed text is cut by that exactly where its characters are, and text that is not holds a
// piece that is not, so the decoder judges every byte as it would the whole.
template <bool AtLineBytes>
DecodeStop decodeEscapedUtf8(QStringDecoder& decoder, const char*& from, const char* const end, char16_t*& to)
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
    // The letters of the escapes, in lower case: the case bit turns N, R and E into them.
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
            // Each escape's character, from the letter after its backslash, found in the
            // registers: the block goes on without waiting for a letter to be looked up.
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
            // backslash that starts no escape.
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

} // namespace

QString dfDecodeUtf8(QStringDecoder& decoder, QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    if (size == 0)
        return decoder.decode(bytes);
    // One code unit a byte is room enough: no character takes more units than bytes, and an
    // escape takes two bytes for one unit.
    QString text(size, Qt::Uninitialized);
    char16_t* w = reinterpret_cast<char16_t*>(text.data());
    const char* p = bytes.data();
    decodeEscapedUtf8<false>(decoder, p, p + size, w);
    text.truncate(w - reinterpret_cast<const char16_t*>(text.constData()));
    return text;
}

DecodedLinePart dfDecodeUtf8Line(QStringDecoder& decoder, QByteArrayView bytes)
{
    DecodedLinePart part;
    const qsizetype size = bytes.size();
    if (size == 0)
        return part;
    part.text = QString(size, Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(part.text.data());
    char16_t* w = begin;
    const char* p = bytes.data();
    const DecodeStop stop = decodeEscapedUtf8<true>(decoder, p, p + size, w);
    part.text.truncate(w - begin);
    part.length = p - bytes.data();
    part.complete = stop == DecodeStop::End || stop == DecodeStop::LineEnd;
    return part;
}

void dfDecodeInPlace(QString& text, qsizetype from, qsizetype to)
{
    char16_t* const data = reinterpret_cast<char16_t*>(text.data());
    // The write position never passes the read position, so the runs are moved within the text.
    char16_t* w = data;
    qsizetype plainStart = from;
    qsizetype i = findAny(data, from, to, {u'\\'});
    while (i + 1 < to) {
        const char16_t replacement = unescaped(data[i + 1]);
        if (replacement == 0) {
            i = findAny(data, i + 1, to, {u'\\'});
            continue;
        }
        std::memmove(w, data + plainStart, static_cast<size_t>(i - plainStart) * sizeof(char16_t));
        w += i - plainStart;
        *w++ = replacement;
        plainStart = i + 2;
        i = findAny(data, plainStart, to, {u'\\'});
    }
    std::memmove(w, data + plainStart, static_cast<size_t>(to - plainStart) * sizeof(char16_t));
    w += to - plainStart;
    text.truncate(w - data);
}

namespace {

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

// Room in out after its first written bytes for left code units and more; gives where the
// writing goes on.
Q_NEVER_INLINE char* growOutput(QByteArray& out, qsizetype written, qsizetype left)
{
    out.resize(written + std::max<qsizetype>(left + left / 2, 64) + 32);
    return out.data() + written;
}

} // namespace

void appendDfEncodedUtf8(QByteArray& out, QStringView text)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    // Room for plain text; more only when escapes and other characters need it, so that a large
    // file never asks for the worst case of three bytes a code unit.
    const qsizetype used = out.size();
    out.resize(used + text.size() + 32);
    char* w = out.data() + used;
    char* limit = out.data() + out.size();
    // Each step below writes at most 32 bytes ahead of w (the bytes after those it counts are
    // written over by the next step, or cut off at the end). The pointers stay in registers: no
    // call that is not inlined sees where they are kept.
    const auto makeRoom = [&]() __attribute__((always_inline))
    {
        if (limit - w < 32) {
            const qsizetype written = w - out.data();
            w = growOutput(out, written, end - p);
            limit = out.data() + out.size();
        }
    };
    while (p < end) {
        makeRoom();
#if defined(__SSE2__)
        // Eight code units a step, whatever they hold, so that no step waits for the one before:
        // in a step of plain ASCII with one or two characters to escape (a transcript has one at
        // every line end) the backslashes are put in within the registers. Anything else goes
        // unit by unit below.
        const __m128i asciiMask = _mm_set1_epi16(static_cast<short>(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i equals = _mm_set1_epi8('=');
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i belowLineBytes = _mm_set1_epi8(0x0E);
        const __m128i twoByteMask = _mm_set1_epi16(static_cast<short>(0xF800));
        // Eight units at p: written, with their escapes (Whole); or the plain units before the
        // first other one, and that one when it is a letter the step can write (Moved), else
        // not (Stuck).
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
                    // A position of 16 stands for none, as below; the second one lies one byte
                    // further to the right once room is made for the first.
                    const int first = static_cast<int>(qCountTrailingZeroBits(static_cast<quint32>(wide)));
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
                const int count =
                    static_cast<int>(qCountTrailingZeroBits(static_cast<quint32>((~ascii & 0xFF) | escapes)));
                w += count;
                p += count;
                // A letter of two or three bytes (an accent, a dash, a curly quote) is written
                // here; surrogate halves, U+FEFF and escapes beyond two go the long way.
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
            const int second = static_cast<int>(qCountTrailingZeroBits(static_cast<quint32>(rest | 0x10000)));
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
        while (end - p >= 16) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
            // Sixteen units of plain ASCII, found at once: a unit above 0xFF packs into 0xFF, one
            // from 0x8000 into 0, and every byte below 0x0E or from 0x80 compares below 0x0E
            // (signed), so this flags every unit that is not plain (and tabs and NULs too).
            const __m128i bytes = _mm_packus_epi16(low, high);
            const int special = _mm_movemask_epi8(
                _mm_or_si128(_mm_cmplt_epi8(bytes, belowLineBytes),
                             _mm_or_si128(_mm_cmpeq_epi8(bytes, backslash), _mm_cmpeq_epi8(bytes, equals))));
            if (special == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(w), bytes);
                w += 16;
                p += 16;
            } else if (const Step done = step(low); done == Step::Stuck) {
                break;
            } else if (done == Step::Whole) {
                makeRoom();
                if (step(high) == Step::Stuck)
                    break;
            }
            makeRoom();
        }
        if (p == end)
            break;
        makeRoom();
#endif
        const char16_t c = *p++;
        if (c < 0x80) {
            if (const char16_t letter = escapeLetter(c)) {
                *w++ = '\\';
                *w++ = static_cast<char>(letter);
            } else {
                *w++ = static_cast<char>(c);
            }
        } else if (c == 0xFEFF) {
            // Left out.
        } else if (!QChar::isSurrogate(c)) {
            w = appendLetter(w, c);
        } else {
            // A high half pairs with the next low half once the U+FEFF between them are gone.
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
    out.truncate(w - out.data());
}

QString dfEncode(const QString& text)
{
    QString result;
    appendDfEncoded(result, text);
    result.squeeze();
    return result;
}

QString dfDecode(const QString& text)
{
    if (indexOfAny(text, 0, u"\\") < 0)
        return text;
    QString result;
    appendDfDecoded(result, text);
    result.squeeze();
    return result;
}

QString dictDecode(const QString& text)
{
    QString result;
    result.reserve(text.size());
    bool escaped = false;
    for (const QChar c : text) {
        if (escaped) {
            escaped = false;
            switch (c.toLower().unicode()) {
            case 'e':
                result += QLatin1Char('=');
                break;
            case 'n':
                result += QLatin1Char('\n');
                break;
            case 'r':
                result += QLatin1Char('\r');
                break;
            default:
                result += c;
            }
        } else if (c == QLatin1Char('\\')) {
            escaped = true;
        } else {
            result += c;
        }
    }
    return result;
}

QVariantMap ZanStringToDictionary(const QString& text)
{
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QVariantMap result;
    for (const QString& piece : normalised.split(QLatin1Char('\n'))) {
        const KeyValueFields fields = splitKeyValue(piece);
        result.insert(dictDecode(fields.key), dictDecode(fields.value));
    }
    return result;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

KeyValueFields splitKeyValue(const QString& line)
{
    const qsizetype first = line.indexOf(QLatin1Char('='));
    if (first < 0)
        return {line, QString()};
    const qsizetype second = line.indexOf(QLatin1Char('='), first + 1);
    const qsizetype end = second < 0 ? line.size() : second;
    return {line.left(first), line.mid(first + 1, end - first - 1)};
}

} // namespace StorageUtilities
