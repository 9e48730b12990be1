/*
 * Converts a device mapping between its text line, its dictionary form and a binding to live
 * elements, and compares mappings by device and element names. The names are sorted again whenever
 * they are filled or added to, because signature joins them in list order and equals compares the
 * result. Parsing a line drops the binding, so setElements has to run before buttonDown can find
 * the combination held. poll compares that reading with mTriggered, which holds the state from the
 * previous poll.
 */
#include "legacyinput/InputElement.h"

#include "settings/ZDK_DictionaryFile.h"
#include "system/GameInputDevice.h"
#include "system/GameInputElement.h"
#include "system/GameInputManager.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>

namespace {

const QChar kTab = QLatin1Char('\t');

// The result -1 tells decodeField that a "%" does not open an escape and stays literal text.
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
    // Fields "-11", "Pad", "Button%202" and "Button%201" give key code -11, device "Pad" and, once
    // sorted, the names "Button 1" and "Button 2". Bounds are not checked here; the caller asks
    // boundsProblem.
    const QStringList fields = line.split(kTab);
    mVirtualKey = fields.isEmpty() ? -1 : ZDK_DictionaryFile::stringToInteger(fields.at(0));
    mDeviceName = fields.size() >= 2 ? decodeField(fields.at(1)) : QString();
    mElementNames.clear();
    for (qsizetype i = 2; i < fields.size(); ++i)
        mElementNames.append(decodeField(fields.at(i)));
    mElements.clear();
    sortNames();
}

QString InputElement::boundsProblem() const
{
    if (mVirtualKey < kLowestKeyCode || mVirtualKey > kHighestKeyCode)
        return QStringLiteral("key code %1 is out of range").arg(mVirtualKey);
    if (mElementNames.size() > kMaxElementNames)
        return QStringLiteral("%1 elements, more than %2").arg(mElementNames.size()).arg(kMaxElementNames);
    if (mDeviceName.size() > kMaxNameLength)
        return QStringLiteral("a device name of %1 characters").arg(mDeviceName.size());
    for (const QString& name : mElementNames)
        if (name.size() > kMaxNameLength)
            return QStringLiteral("an element name of %1 characters").arg(name.size());
    return QString();
}

std::optional<InputElement> InputElement::createFromDict(const TypedDictionary& dict)
{
    if (dict.getInteger(QStringLiteral("format"), 0) != 20)
        return std::nullopt;
    InputElement element;
    // A missing "vkey" becomes 0, which is within bounds, so it does not make the dictionary
    // invalid.
    element.mVirtualKey = dict.getInteger(QStringLiteral("vkey"), 0);
    element.mDeviceName = dict.getString(QStringLiteral("device"), QString());
    element.mElementNames = dict.getStringArray(QStringLiteral("elements"));
    element.sortNames();
    if (!element.boundsProblem().isEmpty())
        return std::nullopt;
    return element;
}

TypedDictionary InputElement::saveAsDict() const
{
    TypedDictionary dict;
    dict.setInteger(QStringLiteral("format"), 20);
    dict.setInteger(QStringLiteral("vkey"), mVirtualKey);
    dict.setString(QStringLiteral("device"), mDeviceName);
    dict.setStringArray(QStringLiteral("elements"), mElementNames);
    return dict;
}

bool InputElement::overrides(const InputElement& other) const
{
    if (mDeviceName.compare(other.mDeviceName, Qt::CaseInsensitive) != 0)
        return false;
    // The superset must be strict: "Button 1" with "Button 2" overrides "Button 1" alone, while
    // two combinations of equal size do not override one another.
    if (other.mElementNames.size() >= mElementNames.size())
        return false;
    for (const QString& name : other.mElementNames)
        if (!mElementNames.contains(name, Qt::CaseInsensitive))
            return false;
    return true;
}

// The raw pointer carries no ownership, so it is good only as long as something else keeps the
// device alive.
GameInputDevice* InputElement::getDevice(const GameInputManager& manager) const
{
    for (qsizetype i = 0; i < manager.deviceCount(); ++i) {
        const auto device = manager.device(i);
        if (device && device->name().compare(mDeviceName, Qt::CaseInsensitive) == 0)
            return device.get();
    }
    return nullptr;
}

void InputElement::setElements(const GameInputManager& manager)
{
    mElements.clear();
    // With the state cleared, a combination already held while binding is reported as a press by
    // the next poll.
    mTriggered = false;
    GameInputDevice* device = getDevice(manager);
    if (device == nullptr)
        return;
    for (qsizetype i = 0; i < device->elementCount(); ++i) {
        GameInputElement* element = device->element(i);
        if (element != nullptr && mElementNames.contains(element->name(), Qt::CaseInsensitive))
            mElements.push_back(element);
    }
}

void InputElement::addElement(GameInputElement* element)
{
    if (element == nullptr)
        return;
    // Bound elements stay in the order they were added while the names are sorted, so an index in
    // one list does not match the other.
    mElements.push_back(element);
    mElementNames.append(element->name());
    sortNames();
    if (element->device() != nullptr)
        mDeviceName = element->device()->name();
}

bool InputElement::buttonDown() const
{
    // Without this test the loop below would find nothing released and an unbound mapping would
    // count as held.
    if (mElements.empty())
        return false;
    for (const GameInputElement* element : mElements)
        if (element->value() != 1)
            return false;
    return true;
}

bool InputElement::isPressed() const
{
    return buttonDown();
}

bool InputElement::poll()
{
    // Held readings of no, yes, yes, no make poll return false, true, false, true; triggered() is
    // true after the second and false after the fourth.
    const bool down = mType == 1 && buttonDown();
    if (down == mTriggered)
        return false;
    mTriggered = down;
    return true;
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
    // UTF-8 become U+FFFD. A U+FEFF that opens a name is part of the name, not a byte-order mark:
    // dropped, the name would lose one on every read and write.
    const QByteArray in = field.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        // The length test keeps both digit reads inside the array, so a "%4" that ends the field
        // is copied as it stands.
        if (in.at(i) == '%' && i + 2 < in.size()) {
            const int high = hexValue(in.at(i + 1));
            const int low = hexValue(in.at(i + 2));
            if (high >= 0 && low >= 0) {
                // Escapes yield bytes, not characters: "%41" gives 4 * 16 + 1 = 65, "A", while
                // "%C3%A9" gives two bytes that become one letter only when decoded together
                // below.
                out.append(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.append(in.at(i));
    }
    // Stateless makes a sequence cut off at the end an error at once, instead of holding it back
    // for a further call.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(out);
}

void InputElement::sortNames()
{
    // The order is by character, so "Button 10" comes before "Button 2". Names that differ only in
    // letter case keep their relative order.
    std::stable_sort(mElementNames.begin(), mElementNames.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}
