/*
 * Converts between values and their text forms and repairs UTF-16 text with broken surrogate
 * pairs. Reading a colour relies on hexToInteger and turns its exception into black. The surrogate
 * check has two stages: a quick scan for surrogates of either kind, then, only if one turns up, a
 * slower walk that tells pairs from lone halves. No state is kept between calls.
 */
#include "core/TextUtilities.h"

#include "core/Logger.h"

#include <algorithm>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TextUtilities {

QString coreStringFormat(const QString& templateText, const QStringList& arguments)
{
    // Splitting at n placeholders gives n + 1 pieces, so argument i belongs after piece i.
    // "a{}b{}" with the single argument "x" gives "a", "b" and "", hence "axb". Arguments are not
    // scanned again, so a "{}" inside one stays.
    const QStringList pieces = templateText.split(QStringLiteral("{}"));
    QString result;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        result += pieces.at(i);
        if (i < arguments.size() && i + 1 < pieces.size())
            result += arguments.at(i);
    }
    return result;
}

QString changeExtension(const QString& fileName, const QString& extension)
{
    Logger::assertCondition(!extension.isEmpty(), QStringLiteral("extension cannot be blank"));
    Logger::assertCondition(!extension.contains(u'.'), QStringLiteral("extension cannot contain dots"));
    // "a.tar.gz" with "txt" becomes "a.tar.txt". A name ending in a point has an empty last piece,
    // which the extension fills.
    QStringList pieces = fileName.split(u'.');
    if (pieces.size() == 1)
        pieces.append(extension);
    else
        pieces.last() = extension;
    return pieces.join(u'.');
}

namespace {

QString twoHexDigits(int value)
{
    // The mask keeps the value within two digits, and the zero fill keeps it from being shorter:
    // 10 gives "0a".
    return QStringLiteral("%1").arg(value & 0xff, 2, 16, QLatin1Char('0'));
}

} // namespace

QString colorToTextRGB(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return QStringLiteral("#") + twoHexDigits(rgb.red()) + twoHexDigits(rgb.green()) +
           twoHexDigits(rgb.blue());
}

QString colorToTextRGBA(const QColor& color)
{
    // Alpha 255 gives "00", and alpha 55 gives 200, written "c8".
    return colorToTextRGB(color) + twoHexDigits(255 - color.toRgb().alpha());
}

QColor textToColor(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    // Six digits carry no transparency; "00" makes the colour opaque, as 255 - 0 is 255.
    if (digits.size() == 6)
        digits += QStringLiteral("00");
    // With exactly eight digits, each mid call below gets a full pair.
    if (digits.size() != 8)
        return QColor(0, 0, 0);
    try {
        const int red = static_cast<int>(hexToInteger(digits.mid(0, 2)));
        const int green = static_cast<int>(hexToInteger(digits.mid(2, 2)));
        const int blue = static_cast<int>(hexToInteger(digits.mid(4, 2)));
        const int transparency = static_cast<int>(hexToInteger(digits.mid(6, 2)));
        return QColor(red, green, blue, 255 - transparency);
    } catch (const std::invalid_argument&) {
        return QColor(0, 0, 0);
    }
}

qint64 hexToInteger(const QString& text)
{
    quint64 value = 0;
    int significantDigits = 0;
    for (QChar c : text.toLower()) {
        int digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else
            throw std::invalid_argument("");
        // Leading zeros are not counted, so zero padding of any length is accepted. Sixteen
        // significant digits fill the 64 bits; a seventeenth would push the first one out.
        if (significantDigits > 0 || digit != 0)
            ++significantDigits;
        if (significantDigits > 16)
            throw std::invalid_argument("");
        value = value * 16 + static_cast<quint64>(digit);
    }
    // Sixteen times "f" comes out as -1, and an empty text as 0.
    return static_cast<qint64>(value);
}

namespace {

inline bool isHighSurrogate(char16_t unit)
{
    // The top six bits are fixed for this half, which covers D800 to DBFF.
    return (unit & 0xFC00) == 0xD800;
}

inline bool isLowSurrogate(char16_t unit)
{
    return (unit & 0xFC00) == 0xDC00;
}

inline bool isSurrogate(char16_t unit)
{
    // One bit fewer than in the two tests above, so both halves match: D800 to DFFF.
    return (unit & 0xF800) == 0xD800;
}

// The position of the first unpaired half at or after `from`, or `size` when there is none.
qsizetype nextUnpairedSurrogate(const char16_t* units, qsizetype size, qsizetype from)
{
    for (qsizetype i = from; i < size; ++i) {
        if (!isSurrogate(units[i])) {
            continue;
        }
        if (isHighSurrogate(units[i]) && i + 1 < size && isLowSurrogate(units[i + 1])) {
            // Steps over the low half as well; otherwise the next round would take it for a lone
            // one.
            ++i;
            continue;
        }
        return i;
    }
    return size;
}

} // namespace

bool containsSurrogates(QStringView text)
{
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    qsizetype start = 0;
#if defined(__SSE2__)
    // Eight units at a time, with one test per 64: the compilers' own vectorising of the loop
    // below depends on their options, and a transcript is checked whole at every parse.
    const __m128i mask = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i half = _mm_set1_epi16(static_cast<short>(0xD800));
    constexpr qsizetype kStep = 64;
    // Only full steps are taken here. With 150 units this covers 128, and the loop after it checks
    // the other 22.
    for (; start + kStep <= size; start += kStep) {
        __m128i found = _mm_setzero_si128();
        for (qsizetype i = start; i < start + kStep; i += 8) {
            // The unaligned load is needed because a view may start at any unit.
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
            // A surrogate sets its whole lane to ones, and the OR keeps that hit until the test
            // after the 64 units.
            found = _mm_or_si128(found, _mm_cmpeq_epi16(_mm_and_si128(chunk, mask), half));
        }
        if (_mm_movemask_epi8(found) != 0) {
            return true;
        }
    }
#endif
    // Checked in blocks without a branch per unit, so that long runs of plain text vectorise.
    constexpr qsizetype kBlock = 4096;
    for (qsizetype from = start; from < size; from += kBlock) {
        const qsizetype to = std::min(size, from + kBlock);
        int found = 0;
        for (qsizetype i = from; i < to; ++i) {
            found |= static_cast<int>(isSurrogate(units[i]));
        }
        if (found != 0) {
            return true;
        }
    }
    return false;
}

bool hasUnpairedSurrogates(QStringView text)
{
    // The quick scan runs first, so text without surrogates never reaches the unit-by-unit walk.
    return containsSurrogates(text) && nextUnpairedSurrogate(text.utf16(), text.size(), 0) < text.size();
}

void replaceUnpairedSurrogates(char16_t* units, qsizetype size)
{
    // The search can resume at i + 1 because everything up to i is settled: U+FFFD is no surrogate
    // and cannot pair with the next unit.
    for (qsizetype i = nextUnpairedSurrogate(units, size, 0); i < size;
         i = nextUnpairedSurrogate(units, size, i + 1)) {
        units[i] = 0xFFFD;
    }
}

QString withUnpairedSurrogatesReplaced(const QString& text)
{
    if (!hasUnpairedSurrogates(text)) {
        return text;
    }
    // The copy shares its data until data() detaches it, so the caller's text is not changed.
    QString result = text;
    replaceUnpairedSurrogates(reinterpret_cast<char16_t*>(result.data()), result.size());
    return result;
}

} // namespace TextUtilities
