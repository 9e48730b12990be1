#include "settings/Settings.h"

#include "core/IOException.h"
#include "core/KeyNotFoundException.h"
#include "core/NilObjectException.h"
#include "core/SafeFileSwapper.h"
#include "settings/StorageUtilities.h"
#include "settings/ZDK_DictionaryFile.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cmath>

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
    if (mFile.isEmpty())
        throw NilObjectException(QStringLiteral("No settings file set"));
    mError.clear();
    const QFileInfo info(mFile);
    if (!info.exists()) {
        mError = QStringLiteral("The file %1 does not exist.").arg(mFile);
        return false;
    }
    QFile in(mFile);
    if (!info.isFile() || !in.open(QIODevice::ReadOnly) || in.size() > ZDK_DictionaryFile::MaxFileSize) {
        mError = QStringLiteral("The file %1 cannot be read.").arg(mFile);
        return false;
    }
    const QByteArray bytes = in.read(ZDK_DictionaryFile::MaxFileSize + 1);
    if (in.error() != QFileDevice::NoError || bytes.size() > ZDK_DictionaryFile::MaxFileSize) {
        mError = QStringLiteral("The file %1 cannot be read: %2").arg(mFile, in.errorString());
        return false;
    }
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        mError = QStringLiteral("The file %1 is damaged: it is not UTF-8 text.").arg(mFile);
        return false;
    }
    QVariantMap settings;
    for (const QString& line : StorageUtilities::splitLines(text)) {
        const StorageUtilities::KeyValueFields fields = StorageUtilities::splitKeyValue(line);
        settings.insert(decode(fields.key), decode(fields.value));
    }
    mSettings = settings;
    fDirty = false;
    return true;
}

bool Settings::write()
{
    if (!fDirty)
        return true;
    if (mFile.isEmpty())
        throw NilObjectException(QStringLiteral("No settings file set"));
    mError.clear();
    QByteArray bytes;
    for (auto it = mSettings.cbegin(); it != mSettings.cend(); ++it) {
        const QString line = encode(toString(it.key())) + QLatin1Char('=') + encode(toString(it.value()));
        bytes += line.toUtf8();
        bytes += '\n';
    }
    try {
        SafeFileSwapper::replaceFile(mFile, bytes);
    } catch (const IOException& error) {
        mError = error.message();
        return false;
    }
    fDirty = false;
    return true;
}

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
    if (!mSettings.contains(key))
        mSettings.insert(key, value);
}

QString Settings::toString(const QVariant& value) const
{
    switch (value.typeId()) {
    case QMetaType::Int:
        return formatNumber(value.toInt(), mIntegerFormat);
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(value.toDouble(), mDoubleFormat);
    case QMetaType::QColor: {
        const QColor colour = value.value<QColor>();
        return QStringLiteral("%1,%2,%3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

QString Settings::formatNumber(double value, const QString& pattern)
{
    if (!std::isfinite(value))
        return QString::number(value);
    QString body = pattern;
    body.remove(QLatin1Char(','));
    bool alwaysSign = false;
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
    while (fractionPart.size() > minFractionDigits && fractionPart.endsWith(QLatin1Char('0')))
        fractionPart.chop(1);
    while (integerPart.size() < minIntegerDigits)
        integerPart.prepend(QLatin1Char('0'));

    QString result = integerPart;
    if (!fractionPart.isEmpty())
        result += QLatin1Char('.') + fractionPart;
    const bool zero = result.count(QLatin1Char('0')) + result.count(QLatin1Char('.')) == result.size();
    if (value < 0 && !zero)
        result.prepend(QLatin1Char('-'));
    else if (alwaysSign)
        result.prepend(QLatin1Char('+'));
    return result;
}
