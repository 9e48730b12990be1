/*
 * Keeps a dictionary of settings in memory and moves it to and from a file of escaped key=value
 * lines. Reading fills a separate map and puts it in place only once every line has been dealt
 * with, so a failed read loses nothing. Writing turns each value into text with toString, escapes
 * it and replaces the file. The same text form decides in set whether a value has changed, and so
 * whether a later write does anything. A file name must be set before reading or before writing
 * changes.
 */
#include "settings/Settings.h"

#include "core/FileUtilities.h"
#include "core/IOException.h"
#include "core/KeyNotFoundException.h"
#include "core/Logger.h"
#include "core/NilObjectException.h"
#include "core/SafeFileSwapper.h"
#include "settings/StorageUtilities.h"
#include "settings/ZDK_DictionaryFile.h"

#include <QColor>
#include <QFileInfo>
#include <QStringDecoder>

#include <cmath>

// By default both patterns sign negative numbers only, and doubles keep at most five decimals.
Settings::Settings() : mIntegerFormat(QStringLiteral("-#")), mDoubleFormat(QStringLiteral("-#.#####")) {}

QString Settings::decode(const QString& text) const
{
    return StorageUtilities::dfDecode(text);
}

QString Settings::encode(const QString& text) const
{
    return StorageUtilities::dfEncode(text);
}

bool Settings::exists(const QString& key) const
{
    return mSettings.contains(key);
}

QVariant Settings::get(const QString& key) const
{
    const auto it = mSettings.constFind(key);
    if (it == mSettings.constEnd())
        throw KeyNotFoundException(QStringLiteral("Key not found: ") + key);
    return it.value();
}

QVariant Settings::getDefault(const QString& key, const QVariant& defaultValue) const
{
    return mSettings.value(key, defaultValue);
}

QVariantMap Settings::getDictionary() const
{
    return mSettings;
}

void Settings::setDictionary(const QVariantMap& dictionary)
{
    mSettings = dictionary;
}

QString Settings::getFile() const
{
    return mFile;
}

void Settings::setFile(const QString& file)
{
    mFile = file;
}

QString Settings::getIntegerFormat() const
{
    return mIntegerFormat;
}

void Settings::setIntegerFormat(const QString& pattern)
{
    mIntegerFormat = pattern;
}

QString Settings::getDoubleFormat() const
{
    return mDoubleFormat;
}

void Settings::setDoubleFormat(const QString& pattern)
{
    mDoubleFormat = pattern;
}

bool Settings::read()
{
    return readFile(false);
}

bool Settings::readKeepingReadableLines()
{
    return readFile(true);
}

namespace {

// The lines of the bytes, split at LF, CR and CR LF as StorageUtilities::splitLines splits the
// text: in UTF-8 those bytes are always those characters, so each line can be decoded alone and a
// bad byte stays within its line.
QList<QByteArrayView> splitByteLines(QByteArrayView bytes)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes.at(i);
        if (c != '\n' && c != '\r')
            continue;
        lines.append(bytes.sliced(start, i - start));
        // CR LF counts as one line end; without this skip it would add an empty line between the
        // two.
        if (c == '\r' && i + 1 < size && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(bytes.sliced(start));
    return lines;
}

// UTF-8 text, with U+FFFD for bytes that are not; ok tells whether there were none. A byte-order
// mark is dropped only where the file begins.
QString decodeUtf8(QByteArrayView bytes, bool startOfFile, bool& ok)
{
    QStringDecoder decoder(QStringConverter::Utf8, startOfFile ? QStringConverter::Flag::Stateless
                                                               : QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    ok = !decoder.hasError();
    return text;
}

} // namespace

bool Settings::readFile(bool keepReadableLines)
{
    // A missing file name is the caller's error and throws; trouble with the file itself is told
    // by the result and mError.
    if (mFile.isEmpty())
        throw NilObjectException(QStringLiteral("No settings file set"));
    mError.clear();
    if (!QFileInfo::exists(mFile)) {
        mError = QStringLiteral("The file %1 does not exist.").arg(mFile);
        return false;
    }
    QByteArray bytes;
    try {
        bytes = FileUtilities::readFileBytes(mFile, ZDK_DictionaryFile::MaxFileSize);
    } catch (const IOException& error) {
        mError = QStringLiteral("The file %1 cannot be read: %2").arg(mFile, error.message());
        return false;
    }
    QVariantMap settings;
    // The lines are views into bytes, which must stay alive and unchanged while the loop runs.
    const QList<QByteArrayView> lines = splitByteLines(bytes);
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArrayView line = lines.at(n);
        bool lineOk = true;
        const QString text = decodeUtf8(line, n == 0, lineOk);
        if (lineOk) {
            // Split before decoding: an escaped "=" stands as "\e" until then and cannot be taken
            // for the separator. A blank line makes an entry with an empty key, and a later
            // duplicate key replaces the earlier one.
            const StorageUtilities::KeyValueFields fields = StorageUtilities::splitKeyValue(text);
            settings.insert(decode(fields.key), decode(fields.value));
            continue;
        }
        if (!keepReadableLines) {
            mError = QStringLiteral("The file %1 is damaged: it is not UTF-8 text.").arg(mFile);
            return false;
        }
        // "=" is one byte in UTF-8, so the line splits the same way before it is decoded: the key
        // and the value are judged apart.
        const qsizetype first = line.indexOf('=');
        // For "a=b=c", first is 1 and second is 3, so the value is the 3 - 1 - 1 = 1 byte "b" and
        // the rest is ignored. A line without "=" is all key, with an empty value.
        const qsizetype second = first < 0 ? -1 : line.indexOf('=', first + 1);
        const QByteArrayView keyBytes = first < 0 ? line : line.first(first);
        const QByteArrayView valueBytes =
            first < 0 ? QByteArrayView()
                      : line.sliced(first + 1, (second < 0 ? line.size() : second) - first - 1);
        bool keyOk = true;
        bool valueOk = true;
        // Only the key can stand at the start of the file, so only it may have a byte-order mark
        // dropped.
        const QString key = decode(decodeUtf8(keyBytes, n == 0, keyOk));
        const QString value = decode(decodeUtf8(valueBytes, false, valueOk));
        if (!keyOk) {
            Logger::warning(
                QStringLiteral("settings"),
                QStringLiteral("The file %1 is damaged: line %2 was left out, as its key is not UTF-8 text.")
                    .arg(mFile)
                    .arg(n + 1));
            continue;
        }
        if (!valueOk) {
            Logger::warning(
                QStringLiteral("settings"),
                QStringLiteral("The file %1 is damaged: the value of \"%2\" is not UTF-8 text; its "
                               "bad bytes were read as U+FFFD.")
                    .arg(mFile, key));
        }
        settings.insert(key, value);
    }
    // Reached only when no line made the read fail; until here the old settings were untouched.
    mSettings = settings;
    fDirty = false;
    return true;
}

bool Settings::write()
{
    // Tested before the file name, so unchanged settings without a file count as written.
    if (!fDirty)
        return true;
    if (mFile.isEmpty())
        throw NilObjectException(QStringLiteral("No settings file set"));
    mError.clear();
    QByteArray bytes;
    for (auto it = mSettings.cbegin(); it != mSettings.cend(); ++it) {
        // Key and value are escaped apart, which leaves the "=" between them as the only bare one
        // in the line.
        const QString line = encode(toString(it.key())) + QLatin1Char('=') + encode(toString(it.value()));
        bytes += line.toUtf8();
        bytes += '\n';
    }
    try {
        // If this throws, the dirty flag stays set and a later write tries again.
        SafeFileSwapper::replaceFile(mFile, bytes);
    } catch (const IOException& error) {
        mError = error.message();
        return false;
    }
    fDirty = false;
    return true;
}

// With the default double pattern, setting 0.123459 over a stored 0.123456 keeps the old value,
// since both are written as 0.12346.
void Settings::set(const QString& key, const QVariant& value)
{
    const auto it = mSettings.constFind(key);
    // Compared as they would be written: a number set again after it was read back as text is no
    // change, while a text that differs only in letter case is.
    if (it != mSettings.constEnd() && toString(it.value()) == toString(value))
        return;
    mSettings.insert(key, value);
    fDirty = true;
}

void Settings::setDefaultDEPRECATED(const QString& key, const QVariant& value)
{
    // As the dirty flag stays as it was, a default alone does not cause a write, but it is saved
    // along with the next change made by set.
    if (!mSettings.contains(key))
        mSettings.insert(key, value);
}

QString Settings::toString(const QVariant& value) const
{
    switch (value.typeId()) {
    case QMetaType::Int:
        // A 32-bit integer passes through double without loss.
        return formatNumber(value.toInt(), mIntegerFormat);
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(value.toDouble(), mDoubleFormat);
    case QMetaType::QColor: {
        const QColor colour = value.value<QColor>();
        // The alpha value is not written, so a translucent colour reads back without it.
        return QStringLiteral("%1,%2,%3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::LongLong:
        // Does not go through formatNumber, as a double cannot hold every 64-bit integer exactly.
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

// Rounds to the most decimals the pattern allows, then trims or pads to its "0" digits. With
// "-#.#####", -2.5 becomes "2.50000", is trimmed to "2.5" and gets its sign last.
QString Settings::formatNumber(double value, const QString& pattern)
{
    // Infinities and NaN have no digits to fit to a pattern.
    if (!std::isfinite(value))
        return QString::number(value);
    QString body = pattern;
    body.remove(QLatin1Char(','));
    bool alwaysSign = false;
    // A leading "-" is only removed, since negative numbers get their sign anyway; "+" also asks
    // for a sign on the others.
    if (body.startsWith(QLatin1Char('+')) || body.startsWith(QLatin1Char('-'))) {
        alwaysSign = body.startsWith(QLatin1Char('+'));
        body.remove(0, 1);
    }
    const qsizetype point = body.indexOf(QLatin1Char('.'));
    const QString integerPattern = point < 0 ? body : body.left(point);
    const QString fractionPattern = point < 0 ? QString() : body.mid(point + 1);
    const auto minIntegerDigits = integerPattern.count(QLatin1Char('0'));
    const auto minFractionDigits = fractionPattern.count(QLatin1Char('0'));
    const auto maxFractionDigits = minFractionDigits + fractionPattern.count(QLatin1Char('#'));

    // QString::number always writes the C form, whatever the locale.
    const QString digits = QString::number(std::fabs(value), 'f', static_cast<int>(maxFractionDigits));
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    QString integerPart = dot < 0 ? digits : digits.left(dot);
    QString fractionPart = dot < 0 ? QString() : digits.mid(dot + 1);
    // With "0.0#", 1.50 loses one zero and 1.00 stops at "1.0".
    while (fractionPart.size() > minFractionDigits && fractionPart.endsWith(QLatin1Char('0')))
        fractionPart.chop(1);
    // "000" turns 7 into "007"; longer numbers are never cut.
    while (integerPart.size() < minIntegerDigits)
        integerPart.prepend(QLatin1Char('0'));

    QString result = integerPart;
    if (!fractionPart.isEmpty())
        result += QLatin1Char('.') + fractionPart;
    // Judged on the rounded digits: -0.000001 with five decimals becomes "0", not "-0". Under a
    // "+" pattern it becomes "+0".
    const bool zero = result.count(QLatin1Char('0')) + result.count(QLatin1Char('.')) == result.size();
    if (value < 0 && !zero)
        result.prepend(QLatin1Char('-'));
    else if (alwaysSign)
        result.prepend(QLatin1Char('+'));
    return result;
}
