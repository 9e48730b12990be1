#include "settings/ZDK_DictionaryFile.h"

#include "core/IOException.h"
#include "core/NilObjectException.h"
#include "core/SafeFileSwapper.h"
#include "core/TestResults.h"
#include "settings/StorageUtilities.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QChar kByteOrderMark(0xFEFF);

void requireFile(const QString& file)
{
    if (file.isEmpty())
        throw NilObjectException(QStringLiteral("No file given for the key=value file"));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The leading number of a text, split into its parts; empty digits when no number starts it.
struct ScannedNumber
{
    bool valid = false;
    bool negative = false;
    QString integerDigits;
    QString fractionDigits;
    QString exponent; // with its sign, without the letter
};

ScannedNumber scanNumber(const QString& text)
{
    ScannedNumber number;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    if (i < size && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        number.negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qsizetype start = i;
    while (i < size && isDigit(text.at(i)))
        ++i;
    number.integerDigits = text.mid(start, i - start);
    if (i < size && text.at(i) == QLatin1Char('.')) {
        qsizetype j = i + 1;
        while (j < size && isDigit(text.at(j)))
            ++j;
        number.fractionDigits = text.mid(i + 1, j - i - 1);
        if (!number.integerDigits.isEmpty() || !number.fractionDigits.isEmpty())
            i = j;
    }
    number.valid = !number.integerDigits.isEmpty() || !number.fractionDigits.isEmpty();
    if (!number.valid)
        return number;
    if (i < size && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < size && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
            ++j;
        const qsizetype digits = j;
        while (j < size && isDigit(text.at(j)))
            ++j;
        if (j > digits)
            number.exponent = text.mid(i + 1, j - i - 1);
    }
    return number;
}

double toDouble(const ScannedNumber& number)
{
    QString normal = number.negative ? QStringLiteral("-") : QString();
    normal += number.integerDigits.isEmpty() ? QStringLiteral("0") : number.integerDigits;
    if (!number.fractionDigits.isEmpty())
        normal += QLatin1Char('.') + number.fractionDigits;
    if (!number.exponent.isEmpty())
        normal += QLatin1Char('e') + number.exponent;
    bool ok = false;
    const double value = normal.toDouble(&ok); // QString::toDouble always reads the C form
    if (ok)
        return value;
    // Out of range: beyond the largest double, or too small to tell from zero.
    const bool huge = number.exponent.isEmpty() || !number.exponent.startsWith(QLatin1Char('-'));
    if (!huge)
        return number.negative ? -0.0 : 0.0;
    return number.negative ? -std::numeric_limits<double>::infinity()
                           : std::numeric_limits<double>::infinity();
}

qint64 clampToInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; every double below it converts without overflow.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value < -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(value));
}

} // namespace

QString ZDK_DictionaryFile::decode(const QString& text) const
{
    return StorageUtilities::dfDecode(text);
}

QString ZDK_DictionaryFile::encode(const QString& text) const
{
    QString clean = text;
    clean.remove(kByteOrderMark);
    return StorageUtilities::dfEncode(clean);
}

bool ZDK_DictionaryFile::load(QVariantMap& dictionary, const QString& file)
{
    requireFile(file);
    mError.clear();
    const QFileInfo info(file);
    if (!info.exists()) {
        mError = QStringLiteral("The file %1 does not exist.").arg(file);
        return false;
    }
    QFile in(file);
    if (!info.isFile() || !in.open(QIODevice::ReadOnly)) {
        mError = QStringLiteral("The file %1 cannot be opened: %2").arg(file, in.errorString());
        return false;
    }
    if (in.size() > MaxFileSize) {
        mError = QStringLiteral("The file %1 is too large to be read.").arg(file);
        return false;
    }
    const QByteArray bytes = in.read(MaxFileSize + 1);
    if (in.error() != QFileDevice::NoError || bytes.size() > MaxFileSize) {
        mError = QStringLiteral("The file %1 cannot be read: %2").arg(file, in.errorString());
        return false;
    }
    if (!parse(dictionary, bytes)) {
        mError = QStringLiteral("The file %1 is damaged: %2").arg(file, mError);
        return false;
    }
    return true;
}

bool ZDK_DictionaryFile::parse(QVariantMap& dictionary, const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        // Decoding with replacement characters would lose the bad bytes for good at the next
        // save; refusing keeps the file as it is.
        mError = QStringLiteral("it is not UTF-8 text.");
        return false;
    }
    QVariantMap entries;
    for (QString line : StorageUtilities::splitLines(text)) {
        line.remove(kByteOrderMark);
        const StorageUtilities::KeyValueFields fields = StorageUtilities::splitKeyValue(line);
        entries.insert(decode(fields.key), decode(fields.value));
    }
    dictionary.insert(entries);
    return true;
}

QByteArray ZDK_DictionaryFile::toBytes(const QVariantMap& dictionary, bool sorted) const
{
    struct Entry
    {
        QString keyText;
        QVariantMap::const_iterator it;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(dictionary.size()));
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        entries.push_back({toString(it.key()), it});
    if (sorted) {
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return QString::compare(a.keyText, b.keyText, Qt::CaseInsensitive) < 0;
        });
    }
    QByteArray bytes;
    for (const Entry& entry : entries) {
        const QString line = encode(entry.keyText) + QLatin1Char('=') + encode(toString(entry.it.value()));
        bytes += line.toUtf8();
        bytes += '\n';
    }
    return bytes;
}

bool ZDK_DictionaryFile::save(const QVariantMap& dictionary, const QString& file, bool sorted)
{
    requireFile(file);
    mError.clear();
    // The whole content is made before the file is touched, and replaces it in one step.
    const QByteArray bytes = toBytes(dictionary, sorted);
    try {
        SafeFileSwapper::replaceFile(file, bytes);
    } catch (const IOException& error) {
        mError = error.message();
        return false;
    }
    return true;
}

QString ZDK_DictionaryFile::toString(const QVariant& value) const
{
    switch (value.typeId()) {
    case QMetaType::Int:
        return integerToString(value.toInt());
    case QMetaType::Double:
    case QMetaType::Float:
        return doubleToString(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::QString:
        return value.toString();
    default:
        return value.toString();
    }
}

QString ZDK_DictionaryFile::integerToString(qint64 value)
{
    // Straight from the integer: a detour through a double would change values beyond 2^53.
    return QString::number(value);
}

QString ZDK_DictionaryFile::doubleToString(double value)
{
    // QString::number always writes the C form, whatever the locale.
    QString text = QString::number(value, 'f', 6);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

QString ZDK_DictionaryFile::localeDecimal()
{
    return QLocale().toString(1.1, 'f', 1).mid(1, 1);
}

double ZDK_DictionaryFile::stringToDouble(const QString& text)
{
    const ScannedNumber number = scanNumber(text);
    return number.valid ? toDouble(number) : 0.0;
}

qint64 ZDK_DictionaryFile::stringToInteger(const QString& text)
{
    const ScannedNumber number = scanNumber(text);
    if (!number.valid)
        return 0;
    if (!number.exponent.isEmpty())
        return clampToInteger(toDouble(number));
    // Exact: the fraction is dropped, which truncates toward zero.
    constexpr quint64 maxMagnitude = quint64(std::numeric_limits<qint64>::max()) + 1;
    quint64 magnitude = 0;
    for (const QChar c : number.integerDigits) {
        const quint64 digit = static_cast<quint64>(c.unicode() - '0');
        if (magnitude > (maxMagnitude - digit) / 10) {
            magnitude = maxMagnitude;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (number.negative)
        return magnitude >= maxMagnitude ? std::numeric_limits<qint64>::min()
                                         : -static_cast<qint64>(magnitude);
    return magnitude >= maxMagnitude ? std::numeric_limits<qint64>::max() : static_cast<qint64>(magnitude);
}

bool ZDK_DictionaryFile::doubleRoundTrip(double value)
{
    return stringToDouble(doubleToString(value)) == value;
}

bool ZDK_DictionaryFile::integerRoundTrip(qint64 value)
{
    return stringToInteger(integerToString(value)) == value;
}

void ZDK_DictionaryFile::testSuite(TestResults& results)
{
    const QString prefix = QStringLiteral("ZDK_DictionaryFile: ");
    results.assertTrue(prefix + QStringLiteral("0.5"), doubleRoundTrip(0.5));
    results.assertTrue(prefix + QStringLiteral("-100.25"), doubleRoundTrip(-100.25));
    results.assertTrue(prefix + QStringLiteral("123456."), doubleRoundTrip(123456.0));
    results.assertTrue(prefix + QStringLiteral("5"), integerRoundTrip(5));
    results.assertTrue(prefix + QStringLiteral("-1"), integerRoundTrip(-1));
}
