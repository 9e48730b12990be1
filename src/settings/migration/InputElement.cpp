/*
 * Converts an input element to and from one tab-separated line: a virtual key number, a device
 * name, then any number of element names. The names are percent-encoded one by one, so splitting
 * at tabs is unambiguous. Reading sorts the element names, which lets equals compare two elements
 * through their signatures whatever order their lines listed the names in.
 */
#include "settings/migration/InputElement.h"

#include "settings/ZDK_DictionaryFile.h"

#include <QByteArray>
#include <QUrl>

#include <algorithm>

namespace {

const QChar kTab = QLatin1Char('\t');

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

void InputElement::fromString(const QString& line)
{
    const QStringList fields = line.split(kTab);
    // Text that starts with no number gives 0.
    mVirtualKey = fields.isEmpty() ? -1 : ZDK_DictionaryFile::stringToInteger(fields.at(0));
    mDeviceName = fields.size() >= 2 ? decodeField(fields.at(1)) : QString();
    mElementNames.clear();
    for (qsizetype i = 2; i < fields.size(); ++i)
        mElementNames.append(decodeField(fields.at(i)));
    sortNames();
}

QString InputElement::toString() const
{
    QStringList fields{QString::number(mVirtualKey), encodeField(mDeviceName)};
    for (const QString& name : mElementNames)
        fields.append(encodeField(name));
    return fields.join(kTab);
}

QString InputElement::signature() const
{
    // The virtual key is left out, so elements that differ only in it count as equal.
    return mDeviceName + kTab + mElementNames.join(kTab);
}

bool InputElement::equals(const InputElement& other) const
{
    return signature().compare(other.signature(), Qt::CaseInsensitive) == 0;
}

QString InputElement::getElementName() const
{
    return mElementNames.join(QLatin1Char(','));
}

QString InputElement::encodeField(const QString& text)
{
    // Everything but letters, digits and "-._~" is encoded, so tabs, line breaks and "%" can never
    // appear bare in a field.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString InputElement::decodeField(const QString& field)
{
    // A "%" that is not followed by two hexadecimal digits is kept as it stands; bytes that are not
    // UTF-8 become U+FFFD.
    const QByteArray in = field.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        // Both digits must lie within the bytes: a trailing "%4" is copied unchanged.
        if (in.at(i) == '%' && i + 2 < in.size()) {
            const int high = hexValue(in.at(i + 1));
            const int low = hexValue(in.at(i + 2));
            if (high >= 0 && low >= 0) {
                // "%C3%A9" becomes the bytes C3 and A9. They form one character only together, so
                // UTF-8 decoding waits until all bytes are gathered.
                out.append(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.append(in.at(i));
    }
    return QString::fromUtf8(out);
}

void InputElement::sortNames()
{
    std::stable_sort(mElementNames.begin(), mElementNames.end(), [](const QString& a, const QString& b) {
        // Names differing only in letter case compare as equal here and keep their given order.
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}
