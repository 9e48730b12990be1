#include "settings/ZDK_DictionaryFile.h"

#include "core/FileUtilities.h"
#include "core/IOException.h"
#include "core/NilObjectException.h"
#include "core/SafeFileSwapper.h"
#include "core/TestResults.h"
#include "settings/KeyValueKernels.h"
#include "settings/StorageUtilities.h"
#include "system/FileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstring>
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
    QString result;
    StorageUtilities::appendDfEncoded(result, text, true);
    result.squeeze();
    return result;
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
    // Only a regular file of a real file system, opened without blocking and refused by its size
    // before it is read: a FIFO or a device under the name would stop the program or never end.
    QByteArray bytes;
    try {
        bytes = FileUtilities::readFileBytes(file, MaxFileSize);
    } catch (const IOException& error) {
        mError = error.errorNumber() == FileSystem::TooLarge
                     ? QStringLiteral("The file %1 is too large to be read.").arg(file)
                     : QStringLiteral("The file %1 cannot be opened: %2").arg(file, error.message());
        return false;
    }
    if (!parse(dictionary, bytes)) {
        mError = QStringLiteral("The file %1 is damaged: %2").arg(file, mError);
        return false;
    }
    return true;
}

namespace {

// One line of the file, decoded from UTF-8, becomes its entry: its U+FEFF removed, the key is the
// text before the first "=", the value the text between it and the second one, both unescaped.
// The line's own text turns into the value in place: a document's transcript is one line of many
// megabytes, which is thus never copied.
void insertLine(QVariantMap& entries, QString line)
{
    // The "=" and the U+FEFF are looked for together, in one pass over the line; text after the
    // second "=" is dropped, so a U+FEFF there changes nothing.
    const QStringView equalsOrMark(u"=\uFEFF");
    qsizetype first = StorageUtilities::indexOfAny(line, 0, equalsOrMark);
    qsizetype second = first < 0 ? -1 : StorageUtilities::indexOfAny(line, first + 1, equalsOrMark);
    if ((first >= 0 && line[first] == kByteOrderMark) || (second >= 0 && line[second] == kByteOrderMark)) {
        line.remove(kByteOrderMark);
        first = StorageUtilities::indexOfAny(line, 0, u"=");
        second = first < 0 ? -1 : StorageUtilities::indexOfAny(line, first + 1, u"=");
    }
    if (first < 0) {
        StorageUtilities::dfDecodeInPlace(line, 0, line.size());
        entries.insert(line, QString());
        return;
    }
    QString key;
    StorageUtilities::appendDfDecoded(key, QStringView(line).first(first));
    StorageUtilities::dfDecodeInPlace(line, first + 1, second < 0 ? line.size() : second);
    // A long line whose value is short (text dropped after a second "=") keeps no spare room.
    if (line.capacity() > 2 * line.size() + 64)
        line.squeeze();
    entries.insert(key, line);
}

// One line of the file's bytes, found in one pass: where it ends (at the next LF or CR, else at
// the end of the bytes), its first two "=" (offsets in the line, -1 for none) and whether it holds
// the bytes of U+FEFF.
struct LineBytes
{
    QByteArrayView bytes;
    qsizetype first = -1;
    qsizetype second = -1;
    bool byteOrderMark = false;
};

LineBytes scanLine(const char* data, qsizetype start, qsizetype size)
{
    LineBytes line;
    qsizetype i = start;
    for (;; ++i) {
        i = KeyValueKernels::findLineByte(KeyValueKernels::activePath(), data, i, size);
        if (i >= size || data[i] == '\n' || data[i] == '\r')
            break;
        if (data[i] == '=') {
            if (line.first < 0)
                line.first = i - start;
            else if (line.second < 0)
                line.second = i - start;
        } else if (i + 2 < size && data[i + 1] == '\xBB' && data[i + 2] == '\xBF') {
            line.byteOrderMark = true;
        }
    }
    line.bytes = QByteArrayView(data + start, i - start);
    return line;
}

// What insertLine makes of the line's decoded text, found in its bytes: "=", the backslash and the
// bytes of U+FEFF never occur inside the UTF-8 form of another character, and a sequence cut at
// an ASCII byte is as wrong in pieces as it is whole, so the line can be cut and unescaped before
// it is decoded, and a value of many megabytes is decoded and unescaped in one pass. A line holding a
// U+FEFF is decoded first and goes through insertLine. False when the line is not UTF-8.
bool insertLineBytes(QVariantMap& entries, QStringDecoder& decoder, const LineBytes& found)
{
    const QByteArrayView line = found.bytes;
    if (found.byteOrderMark) {
        QString text = decoder.decode(line);
        if (decoder.hasError())
            return false;
        insertLine(entries, std::move(text));
        return true;
    }
    const qsizetype first = found.first;
    if (first < 0) {
        const QString key = StorageUtilities::dfDecodeUtf8(decoder, line);
        if (decoder.hasError())
            return false;
        entries.insert(key, QString());
        return true;
    }
    const qsizetype second = found.second;
    if (second >= 0) {
        // Dropped, but checked like the rest.
        const QString dropped = decoder.decode(line.sliced(second + 1));
        if (decoder.hasError())
            return false;
    }
    const QString key = StorageUtilities::dfDecodeUtf8(decoder, line.first(first));
    if (decoder.hasError())
        return false;
    QString value = StorageUtilities::dfDecodeUtf8(
        decoder, line.sliced(first + 1, (second < 0 ? line.size() : second) - first - 1));
    if (decoder.hasError())
        return false;
    // Text of characters that take more than one byte is decoded into room for one unit per byte.
    if (value.capacity() > 2 * value.size() + 64)
        value.squeeze();
    entries.insert(key, value);
    return true;
}

} // namespace

bool ZDK_DictionaryFile::parse(QVariantMap& dictionary, const QByteArray& bytes)
{
    // Lines are found in the bytes and decoded one at a time: in UTF-8, CR and LF bytes are always
    // those characters, so this splits the text exactly where the decoded text would be split,
    // and every byte is still checked. Each line is its own decoding run, which changes nothing
    // either: a sequence cut by a line end is as wrong in one run as in the other.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QVariantMap entries;
    mLineFeeds.clear();
    const char* const data = bytes.constData();
    const qsizetype size = bytes.size();
    // A byte-order mark that opens the file is not part of the text: a file of nothing else holds
    // no line at all.
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < size) {
        // A final line without a line end counts too. A line is first looked for in the bytes
        // just ahead; one longer than that (a transcript) has its value read up to its line end
        // in the same pass that decodes it.
        const qsizetype ahead = std::min(size, start + kLineLookAhead);
        LineBytes line = scanLine(data, start, ahead);
        qsizetype end = start + line.bytes.size();
        bool inserted = false;
        if (end == ahead && ahead < size && line.first >= 0 && line.second < 0 && !line.byteOrderMark) {
            const qsizetype valueStart = start + line.first + 1;
            StorageUtilities::DecodedLinePart value = StorageUtilities::dfDecodeUtf8Line(
                decoder, QByteArrayView(data + valueStart, size - valueStart));
            const QString key =
                StorageUtilities::dfDecodeUtf8(decoder, QByteArrayView(data + start, line.first));
            if (decoder.hasError()) {
                mError = QStringLiteral("it is not UTF-8 text.");
                return false;
            }
            // A second "=" or a U+FEFF in the value: the line is read the general way.
            if (value.complete) {
                end = valueStart + value.length;
                if (value.text.capacity() > 2 * value.text.size() + 64)
                    value.text.squeeze();
                entries.insert(key, value.text);
                inserted = true;
            }
        }
        if (!inserted) {
            if (end == ahead && ahead < size) {
                line = scanLine(data, start, size);
                end = start + line.bytes.size();
            }
            if (!insertLineBytes(entries, decoder, line)) {
                // Decoding with replacement characters would lose the bad bytes for good at the
                // next save; refusing keeps the file as it is.
                mError = QStringLiteral("it is not UTF-8 text.");
                return false;
            }
        }
        start = end + 1;
        if (end < size && data[end] == '\r' && start < size && data[start] == '\n')
            ++start;
        if (start - 1 < size && data[start - 1] == '\n')
            mLineFeeds.append(start - 1);
    }
    dictionary.insert(entries);
    return true;
}

QByteArray ZDK_DictionaryFile::toBytes(const QVariantMap& dictionary, bool sorted) const
{
    struct Entry
    {
        QString keyText;
        QString valueText;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(dictionary.size()));
    qsizetype units = 0;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        Entry entry{toString(it.key()), toString(it.value())};
        units += entry.keyText.size() + entry.valueText.size();
        entries.push_back(std::move(entry));
    }
    if (sorted) {
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return QString::compare(a.keyText, b.keyText, Qt::CaseInsensitive) < 0;
        });
    }
    // Escaped and converted in one pass, straight into the file's bytes: converting line by line
    // or all at once gives the same bytes, as the lines are joined by ASCII characters.
    // Room for the escapes and accented letters of a transcript too, so that the bytes of a large
    // one are not copied to a larger block on the way.
    QByteArray bytes;
    bytes.reserve(units + units / 4 + 2 * static_cast<qsizetype>(entries.size()) + 64);
    for (const Entry& entry : entries) {
        StorageUtilities::appendDfEncodedUtf8(bytes, entry.keyText);
        bytes.append('=');
        StorageUtilities::appendDfEncodedUtf8(bytes, entry.valueText);
        bytes.append('\n');
    }
    return bytes;
}

bool ZDK_DictionaryFile::save(const QVariantMap& dictionary, const QString& file, bool sorted)
{
    requireFile(file);
    // The whole content is made before the file is touched, and replaces it in one step.
    return saveBytes(toBytes(dictionary, sorted), file);
}

bool ZDK_DictionaryFile::saveBytes(const QByteArray& bytes, const QString& file)
{
    requireFile(file);
    mError.clear();
    mErrorNumber = 0;
    try {
        SafeFileSwapper::replaceFile(file, bytes);
    } catch (const IOException& error) {
        mError = error.message();
        mErrorNumber = error.errorNumber();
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
