/*
 * Fills %-style formats from a list of variants and offers smaller helpers for repeating,
 * splitting and prefix tests. SprintfList walks the format once: each match takes the next
 * argument, is converted according to its letter, padded to its width and appended. The letters d,
 * u, f and e read the argument as a double through toNumber, while c, b, o, x and X read a 64-bit
 * integer through toWhole. Unreadable arguments become 0 instead of raising an error.
 */
#include "core/StringUtils.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Widths and precisions come from format texts that may be damaged; beyond
// these bounds a fill or a fraction means nothing and would only exhaust memory.
constexpr qint64 kMaxWidth = 10000;
constexpr int kMaxPrecision = 100;

// Expects only the digits 0 to 9, as the pattern delivers them; no digits give 0.
qint64 readBoundedNumber(QStringView digits, qint64 limit)
{
    qint64 value = 0;
    for (QChar c : digits) {
        value = value * 10 + (c.unicode() - u'0');
        // Stopping here keeps value from overflowing on a long run of digits. With a limit of
        // 10000, "123456" reaches 12345 at the fifth digit and gives 10000.
        if (value > limit)
            return limit;
    }
    return value;
}

// Lenient number reading of an argument: text is read with "." as the decimal
// point whatever the locale, anything unreadable is 0.
double toNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    default: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? d : 0.0;
    }
    }
}

// Integers and integer text are converted directly, because a double is exact only up to 2^53.
// Other values are rounded, halves away from zero: "2.5" gives 3 and "-2.5" gives -3.
qint64 toWhole(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::QString: {
        bool ok = false;
        const qint64 whole = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return whole;
        break;
    }
    default:
        break;
    }
    const double d = std::round(toNumber(value));
    if (!std::isfinite(d))
        return 0;
    // The literal is 2^63 as a double, one more than the largest qint64, so equality must be
    // caught too; casting a double outside the range is undefined.
    if (d >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

QString nonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
}

// Fixed-point digits of |value| rounded to precision decimals, and whether the
// written value carries a minus sign (a value that rounds to zero does not).
struct FixedDigits
{
    QString integerPart;
    QString fraction;
    bool negative = false;
};

FixedDigits fixedDigits(double value, int precision)
{
    FixedDigits result;
    QString text = QString::number(std::fabs(value), 'f', precision);
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0) {
        result.integerPart = text.left(point);
        result.fraction = text.mid(point + 1);
    } else {
        result.integerPart = text;
    }
    // The sign is decided from the rounded text, not from the value: -0.4 with precision 0 is
    // written "0" and is not negative, while -0.6 is written "1" and is.
    bool allZero = true;
    for (QChar c : text) {
        if (c != u'0' && c != u'.') {
            allZero = false;
            break;
        }
    }
    result.negative = value < 0 && !allZero;
    return result;
}

// The integer part under the patterns "-#" and "-000…": the sign counts toward
// the minimum width of zeros.
QString signedInteger(const FixedDigits& digits, qint64 zeroWidth)
{
    QString integerPart = digits.integerPart;
    // The minus sign takes one place of the width: -5 with zeroWidth 4 needs three digits and
    // becomes "-005". A zeroWidth of 0 adds no zeros.
    const qint64 minimum = zeroWidth - (digits.negative ? 1 : 0);
    if (integerPart.size() < minimum)
        integerPart.prepend(StringUtils::Repeat(QStringLiteral("0"), minimum - integerPart.size()));
    return digits.negative ? QStringLiteral("-") + integerPart : integerPart;
}

QString formatExponent(double value, int precision)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    // Qt writes the exponent with a sign and at least two digits, as wanted.
    return QString::number(value, 'e', precision);
}

QString wholeInBase(const QVariant& argument, int base, bool upper)
{
    QString digits = QString::number(toWhole(argument), base);
    return upper ? digits.toUpper() : digits;
}

QString singleCharacter(const QVariant& argument)
{
    const qint64 code = toWhole(argument);
    // Surrogates and numbers outside the Unicode range are not characters, so they give U+FFFD. A
    // code above 0xFFFF is valid and yields two QChars.
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return QString(QChar::ReplacementCharacter);
    const char32_t c = static_cast<char32_t>(code);
    return QString::fromUcs4(&c, 1);
}

// The groups are the percent sign, pad flag, left-justify flag, width, precision with its dot, and
// letter. "%'*-8.2f" gives the pad "*", left justification, width 8, ".2" and "f". In "%05d" the 0
// is taken as the pad flag, which leaves 5 as the width. SprintfList reads the groups by number,
// so a new group would shift them.
const QRegularExpression& conversionPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("(%)(0|/s|'.)?(-)?(\\d*)(\\.\\d+)?([%bcdeufosxX])"));
    return pattern;
}

} // namespace

namespace StringUtils {

// Counts a surrogate pair as one character and a lone surrogate as one too, so that padding goes
// by characters, not by UTF-16 units.
qsizetype characterCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

QString SprintfList(const QString& format, const QVariantList& arguments)
{
    // With no arguments the format is returned as it stands, so even "%%" stays two characters.
    if (arguments.isEmpty())
        return format;

    const QRegularExpression& pattern = conversionPattern();
    QString result;
    result.reserve(format.size());
    qsizetype copied = 0; // end of the part of format already handled
    qsizetype index = 0;
    QRegularExpressionMatch match = pattern.match(format, 0);
    // Searching the untouched rest of the format is the same as searching the
    // working text right after the inserted output, and keeps the work linear.
    while (match.hasMatch() && index < arguments.size()) {
        const QVariant& argument = arguments.at(index);
        const QStringView padFlag = match.capturedView(2);
        QString pad = QStringLiteral(" ");
        if (padFlag == u"0")
            pad = QStringLiteral("0");
        else if (padFlag == u"/s")
            pad = QStringLiteral("s");
        else if (padFlag.startsWith(u'\''))
            pad = padFlag.mid(1).toString();
        const bool leftJustify = match.capturedLength(3) > 0;
        qint64 width = readBoundedNumber(match.capturedView(4), kMaxWidth);
        int precision = 6;
        // The captured text includes the dot, which mid(1) drops. Without a precision 6 applies;
        // ".0" gives 0 and ".500" is cut to 100.
        if (match.capturedLength(5) > 0)
            precision = static_cast<int>(readBoundedNumber(match.capturedView(5).mid(1), kMaxPrecision));
        const QChar letter = match.capturedView(6).at(0);
        const bool zeroPad = pad == u"0";

        QString output;
        switch (letter.unicode()) {
        case u's':
            output = argument.toString();
            break;
        case u'd': {
            const double value = toNumber(argument);
            if (!std::isfinite(value)) {
                output = nonFinite(value);
                break;
            }
            // Zeros are put in here, between sign and digits; the general fill further down would
            // put them before the minus sign.
            output = signedInteger(fixedDigits(value, 0), zeroPad ? width : 0);
            break;
        }
        case u'u': {
            const double value = toNumber(argument);
            // The sign is dropped, not wrapped around: -7 gives "7".
            output = std::isfinite(value) ? fixedDigits(std::fabs(value), 0).integerPart
                                          : nonFinite(std::fabs(value));
            break;
        }
        case u'f': {
            const double value = toNumber(argument);
            if (!std::isfinite(value)) {
                output = nonFinite(value);
                break;
            }
            const FixedDigits digits = fixedDigits(value, precision);
            output = signedInteger(digits, zeroPad ? width : 0);
            if (precision > 0) {
                output += u'.';
                output += digits.fraction;
                // The width counts the integer part with its sign; the fraction
                // brings its own characters.
                if (!zeroPad)
                    width += precision + 1;
            }
            break;
        }
        case u'e':
            output = formatExponent(toNumber(argument), precision);
            break;
        case u'c':
            output = singleCharacter(argument);
            // A single character is never padded, whatever width the format gives.
            width = 0;
            break;
        case u'b':
            output = wholeInBase(argument, 2, false);
            break;
        case u'o':
            output = wholeInBase(argument, 8, false);
            break;
        case u'x':
            output = wholeInBase(argument, 16, false);
            break;
        case u'X':
            output = wholeInBase(argument, 16, true);
            break;
        case u'%':
            output = QStringLiteral("%");
            break;
        default:
            break;
        }

        // Output that is already wide enough is kept whole, never cut. "%'*-6s" with "ab" gives
        // "ab****"; without the "-" it gives "****ab".
        const qint64 length = characterCount(output);
        if (length < width) {
            const QString fill = Repeat(pad, width - length);
            output = leftJustify ? output + fill : fill + output;
        }

        // Copies the plain text between the previous conversion and this one. In "a%sb%d" the
        // first match starts at 1, so "a" is copied and copied becomes 3.
        result += QStringView(format).mid(copied, match.capturedStart(0) - copied);
        result += output;
        copied = match.capturedEnd(0);
        // Each conversion uses up one argument, "%%" included.
        ++index;
        match = pattern.match(format, copied);
    }
    // Once the arguments run out, the remaining conversions stay as text: "%s-%s" with only "x"
    // gives "x-%s". Surplus arguments are ignored.
    result += QStringView(format).mid(copied);
    return result;
}

QString Repeat(const QString& text, qint64 count)
{
    // The test for empty text also protects the division below from a zero size.
    if (text.isEmpty() || count < 1)
        return QString();
    // Dividing the limit instead of multiplying count by the size keeps the check itself from
    // overflowing.
    if (count > (std::numeric_limits<qsizetype>::max() / 4) / text.size())
        throw std::length_error("Repeat: result too long");
    // One buffer of the final size, filled by doubling copies.
    return text.repeated(static_cast<qsizetype>(count));
}

// Text and matches alternate, starting and ending with text, so n matches give 2n + 1 pieces, some
// perhaps empty: "a1b2" split by "\d" gives "a", "1", "b", "2" and "". An invalid pattern gives
// the whole text as one piece.
QStringList SplitByRegExIncludingMatch(const QString& text, const QString& pattern)
{
    QStringList pieces;
    const QRegularExpression expression(pattern);
    qsizetype position = 0;
    if (expression.isValid()) {
        // globalMatch steps past empty matches, so the walk always ends.
        QRegularExpressionMatchIterator it = expression.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            pieces << text.mid(position, match.capturedStart(0) - position) << match.captured(0);
            position = match.capturedEnd(0);
        }
    }
    pieces << text.mid(position);
    return pieces;
}

// Case is ignored, which the name does not tell: "HTTP:" starts with "http".
bool StartsWith(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace StringUtils
