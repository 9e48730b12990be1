/*
 * Holds what is known of one input device and tells when an element has left its resting value.
 * Construction and attach() both end in setup(), which empties the element list and the learnt
 * resting values, then lets the virtual setupElements() fill the list again. A reading goes from
 * isElementTriggered() through the virtual elementValue(), here by way of getGameElement(), to the
 * live device; the first one for a name is stored, and later ones are compared with it.
 */
#include "devices/InputDeviceRecord.h"

#include "devices/VECInfinity3Device.h"
#include "system/GameInputDevice.h"
#include "system/GameInputElement.h"

// Members are initialised in declaration order, device after both names, so the names are read
// from live before it is moved away. Declaring device above them would leave them empty.
InputDeviceRecord::InputDeviceRecord(std::shared_ptr<GameInputDevice> live)
    : displayName(live ? live->name() : QString()), rawName(displayName), device(std::move(live))
{
    setup();
}

InputDeviceRecord::InputDeviceRecord(const QString& name) : displayName(name), rawName(name)
{
    setup();
}

InputDeviceRecord::InputDeviceRecord(const InputDeviceRecord& other)
    : active(other.active), displayName(other.displayName), officiallySupported(other.officiallySupported),
      preferred(other.preferred), rawName(other.rawName), device(other.device)
{
    setup();
}

InputDeviceRecord::~InputDeviceRecord() = default;

std::shared_ptr<InputDeviceRecord> InputDeviceRecord::fromDevice(std::shared_ptr<GameInputDevice> live)
{
    if (VECInfinity3Device::isInfinity3(live.get()))
        return std::make_shared<VECInfinity3Device>(std::move(live));
    return std::make_shared<InputDeviceRecord>(std::move(live));
}

std::shared_ptr<InputDeviceRecord> InputDeviceRecord::clone() const
{
    return std::make_shared<InputDeviceRecord>(*this);
}

bool InputDeviceRecord::connected() const
{
    return device != nullptr && device->present();
}

void InputDeviceRecord::attach(std::shared_ptr<GameInputDevice> live)
{
    // Names and flags stay as they were, but setup() drops the resting values, so the next reading
    // of each element is learnt afresh.
    device = std::move(live);
    setup();
}

bool InputDeviceRecord::refusedByDeviceLayer() const
{
    return connected() && device->access() == GameInputDevice::Access::Refused;
}

bool InputDeviceRecord::unreadable() const
{
    return connected() && device->access() == GameInputDevice::Access::Unreadable;
}

QString InputDeviceRecord::unreadableReason() const
{
    return unreadable() ? device->accessError() : QString();
}

void InputDeviceRecord::setup()
{
    defaultElementValues.clear();
    elements.clear();
    setupElements();
}

void InputDeviceRecord::setupElements()
{
    if (!device)
        return;
    for (qsizetype i = 0; i < device->elementCount(); ++i) {
        const GameInputElement* element = device->element(i);
        // Rejected elements leave gaps: an index always names the device's own element.
        if (isGameElementValid(element))
            elements.emplace_back(*element, i);
    }
}

bool InputDeviceRecord::isAxis(const QString& name)
{
    return name.contains(QStringLiteral("Axis"), Qt::CaseInsensitive) ||
           name.contains(QStringLiteral("Rotation"), Qt::CaseInsensitive);
}

bool InputDeviceRecord::isGameElementValid(const GameInputElement* element) const
{
    if (element == nullptr)
        return false;
    const QString name = element->name();
    if (isAxis(name) || name.startsWith(QStringLiteral("Page"), Qt::CaseInsensitive))
        return false;
    // The whole name must match: "Slider" is dropped for one pedal and kept for other devices,
    // while "Slider 2" passes here whatever the device.
    if (name.compare(QStringLiteral("Slider"), Qt::CaseInsensitive) != 0)
        return true;
    // That pedal reports its resting position on a slider that never settles.
    return rawName.compare(QStringLiteral("Galy USB Joystick"), Qt::CaseInsensitive) != 0;
}

GameInputElement* InputDeviceRecord::getGameElement(const GameElementRecord& element) const
{
    // The index dates from when the elements were built, and the device may have been detached
    // since, so both are checked at each reading.
    if (!device || element.index < 0 || element.index >= device->elementCount())
        return nullptr;
    return device->element(element.index);
}

qint64 InputDeviceRecord::elementValue(const GameElementRecord& element) const
{
    const GameInputElement* live = getGameElement(element);
    return live != nullptr ? live->value() : 0;
}

// The pointer leads into the elements vector, so it dangles once setup() clears the list, as
// attach() makes it do.
const GameElementRecord* InputDeviceRecord::getElementRecord(const QString& name) const
{
    for (const GameElementRecord& element : elements)
        if (element.rawName.compare(name, Qt::CaseInsensitive) == 0)
            return &element;
    return nullptr;
}

bool InputDeviceRecord::isElementTriggered(const GameElementRecord& element, qint64 value)
{
    if (value == kReadNow)
        value = elementValue(element);
    const QString key = element.rawName.toCaseFolded();
    const auto resting = defaultElementValues.constFind(key);
    // A difference in either direction counts: with 0 learnt first, 1 gives true and a return to 0
    // gives false.
    if (resting != defaultElementValues.constEnd())
        return value != *resting;
    defaultElementValues.insert(key, value);
    return false;
}

TypedDictionary InputDeviceRecord::toDict() const
{
    TypedDictionary dict;
    dict.setString(QStringLiteral("name"), rawName);
    dict.setString(QStringLiteral("displayName"), displayName);
    dict.setBoolean(QStringLiteral("active"), active);
    return dict;
}
