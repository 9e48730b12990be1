#include "settings/StorageUtilities.h"

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace StorageUtilities {

namespace {

// The escape of a character of the written form, or 0 when it is written as it is.
inline char16_t escapeLetter(char16_t c)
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
inline char16_t unescaped(char16_t c)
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
    const char* const end = p + size;
    while (p < end) {
#if defined(__SSE2__)
        // Blocks of ASCII without a backslash widen straight into the text.
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i zero = _mm_setzero_si128();
        while (end - p >= 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const int special =
                _mm_movemask_epi8(chunk) | _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, backslash));
            // The whole block is written (the text has room for it, as w never passes p); what
            // follows the first special byte is written again below.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_unpacklo_epi8(chunk, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 8), _mm_unpackhi_epi8(chunk, zero));
            if (special != 0) {
                const int plain = qCountTrailingZeroBits(static_cast<quint32>(special));
                p += plain;
                w += plain;
                break;
            }
            p += 16;
            w += 16;
        }
        if (p == end)
            break;
#endif
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\\') {
            const char16_t replacement =
                p + 1 < end ? unescaped(static_cast<unsigned char>(p[1])) : char16_t(0);
            if (replacement != 0) {
                *w++ = replacement;
                p += 2;
            } else {
                // A backslash that starts no escape stays, and the next one may start one.
                *w++ = u'\\';
                ++p;
            }
        } else if (c < 0x80) {
            *w++ = c;
            ++p;
        } else {
            // Other characters go to the decoder, up to the next backslash: cut at ASCII bytes,
            // the pieces decode to what the whole does, and a sequence cut short is an error in
            // either case.
            const void* hit = std::memchr(p, '\\', static_cast<size_t>(end - p));
            const char* const stop = hit != nullptr ? static_cast<const char*>(hit) : end;
            w = reinterpret_cast<char16_t*>(
                decoder.appendToBuffer(reinterpret_cast<QChar*>(w), QByteArrayView(p, stop - p)));
            p = stop;
        }
    }
    text.truncate(w - reinterpret_cast<const char16_t*>(text.constData()));
    return text;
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

void appendDfEncodedUtf8(QByteArray& out, QStringView text)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    // Room for plain text; more only when escapes and other characters need it, so that a large
    // file never asks for the worst case of three bytes a code unit.
    qsizetype used = out.size();
    out.resize(used + text.size() + 16);
    char* w = out.data() + used;
    char* limit = out.data() + out.size();
    // Each step below writes at most 8 bytes.
    const auto makeRoom = [&]() {
        if (limit - w >= 8)
            return;
        used = w - out.data();
        const qsizetype left = end - p;
        out.resize(used + std::max<qsizetype>(left + left / 2, 64) + 16);
        w = out.data() + used;
        limit = out.data() + out.size();
    };
    while (p < end) {
        makeRoom();
#if defined(__SSE2__)
        // Runs of plain ASCII, the bulk of a transcript, eight code units at a time.
        const __m128i asciiMask = _mm_set1_epi16(static_cast<short>(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        const __m128i backslash = _mm_set1_epi16(u'\\');
        const __m128i equals = _mm_set1_epi16(u'=');
        const __m128i cr = _mm_set1_epi16(u'\r');
        const __m128i lf = _mm_set1_epi16(u'\n');
        while (end - p >= 8) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i bad =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(chunk, backslash), _mm_cmpeq_epi16(chunk, equals)),
                             _mm_or_si128(_mm_cmpeq_epi16(chunk, cr), _mm_cmpeq_epi16(chunk, lf)));
            const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(chunk, asciiMask), zero);
            const int plain = _mm_movemask_epi8(_mm_andnot_si128(bad, ascii));
            // Written whole; only the plain code units before the first other one count.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(w), _mm_packus_epi16(chunk, chunk));
            if (plain != 0xFFFF) {
                const int count = static_cast<int>(qCountTrailingZeroBits(static_cast<quint32>(~plain))) / 2;
                w += count;
                p += count;
                break;
            }
            w += 8;
            p += 8;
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
        } else if (c < 0x800) {
            *w++ = static_cast<char>(0xC0 | (c >> 6));
            *w++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            *w++ = static_cast<char>(0xE0 | (c >> 12));
            *w++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *w++ = static_cast<char>(0x80 | (c & 0x3F));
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
