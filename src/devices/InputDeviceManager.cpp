/*
 * Keeps one record per raw device name and merges into it what the live enumeration, the built-in
 * list of supported devices and the preferences say. The constructor sets the blocklist, creates
 * the enumeration, loads the records and then builds the mapping on that same enumeration.
 * Afterwards refreshDevices() attaches and detaches live devices while the records themselves
 * stay, and the combination methods read the pressed elements through them. Name lookups ignore
 * letter case throughout, and the records' order decides which device is asked first.
 */
#include "devices/InputDeviceManager.h"

#include "settings/AppPreferences.h"
#include "system/GameInputDevice.h"
#include "system/GameInputManager.h"

#include <QGuiApplication>

#include <algorithm>

namespace {

// Shift 1, Option 2, Control 4, Command 8; Command is the Control key here and Control the Meta
// key, as the keyboard shortcuts have them.
qint64 keyboardModifiers()
{
    // Without a GUI application there is no keyboard state to query, so no modifier counts as
    // held.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return 0;
    // Asks for the keys' state at this moment, not the state as of the last event delivered. Shift
    // with the Control key gives 1 + 8 = 9.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    qint64 bits = 0;
    if (held & Qt::ShiftModifier)
        bits |= 1;
    if (held & Qt::AltModifier)
        bits |= 2;
    if (held & Qt::MetaModifier)
        bits |= 4;
    if (held & Qt::ControlModifier)
        bits |= 8;
    return bits;
}

} // namespace

InputDeviceManager::InputDeviceManager(AppPreferences& preferences) : mPreferences(preferences)
{
    // The order matters: the filter given to the enumeration in reset() consults the blocklist,
    // and loading the records reads the enumeration.
    setupDeviceBlocklist();
    reset();
    loadDeviceRecords();
    mMapping = std::make_unique<LegacyInputDeviceManager>(mManager);
}

InputDeviceManager::~InputDeviceManager() = default;

void InputDeviceManager::setupDeviceBlocklist()
{
    mBlockedDevicePatterns = {QStringLiteral("Mouse"), QStringLiteral("Keyboard"), QStringLiteral("Trackpad"),
                              QStringLiteral("Touch Bar")};
    mBlockedDeviceNames = {QStringLiteral("USB Receiver"),
                           QStringLiteral("MX Vertical"),
                           QStringLiteral("XK-24 HID"),
                           QStringLiteral("XK-12 Jog & Shuttle"),
                           QStringLiteral("Headset"),
                           QStringLiteral("Ambient Light Sensor"),
                           QStringLiteral("USB Audio DAC"),
                           QString(),
                           QStringLiteral("iBridge"),
                           QStringLiteral("iBridge Display"),
                           QStringLiteral("iBridge DFR brightness"),
                           QStringLiteral("iBridge ALS"),
                           QStringLiteral("TouchBarUserDevice"),
                           QStringLiteral("BTM")};
}

void InputDeviceManager::reset()
{
    // An existing enumeration is kept, so a repeated call changes nothing.
    if (mManager)
        return;
    // A blocked device is listed by name and never opened, so a keyboard is never read.
    mManager = GameInputManager::create([this](const QString& name) { return !isInvalidDeviceName(name); });
    // The mapping does not exist yet when the constructor calls this.
    if (mMapping)
        mMapping->reset();
}

std::shared_ptr<InputDeviceRecord> InputDeviceManager::getDeviceRecord(const QString& rawName) const
{
    for (const auto& record : mDeviceRecords)
        if (record->rawName.compare(rawName, Qt::CaseInsensitive) == 0)
            return record;
    return nullptr;
}

std::shared_ptr<InputDeviceRecord> InputDeviceManager::recordOrNew(const QString& rawName)
{
    if (auto record = getDeviceRecord(rawName))
        return record;
    // Appended at once, so the next lookup of the same name finds this record and no second one is
    // made.
    auto record = std::make_shared<InputDeviceRecord>(rawName);
    mDeviceRecords.push_back(record);
    return record;
}

void InputDeviceManager::loadDeviceRecords()
{
    mDeviceRecords.clear();
    // Live devices come first so that the later steps add their flags to records that already hold
    // a device. The preferences come last so that the user's choice wins: a supported pedal is set
    // active by the official step, and a known entry with active false then switches it off.
    loadConnectedDevices();
    loadOfficialDevices();
    loadPreferredDevices();
}

void InputDeviceManager::loadConnectedDevices()
{
    const qsizetype count = mManager->deviceCount();
    for (qsizetype i = 0; i < count; ++i) {
        auto device = mManager->device(i);
        if (!device)
            continue;
        auto record = InputDeviceRecord::fromDevice(device);
        bool replaced = false;
        // Two connected devices with the same name share one record: the later one takes over the
        // earlier one's place in the list.
        for (auto& held : mDeviceRecords) {
            if (held->rawName.compare(record->rawName, Qt::CaseInsensitive) == 0) {
                held = record;
                replaced = true;
            }
        }
        if (!replaced)
            mDeviceRecords.push_back(record);
    }
}

void InputDeviceManager::loadOfficialDevices()
{
    // The first name is the one shown; the second is the raw name that a connected device must
    // report to meet this record.
    addOfficialDevice(QStringLiteral("Infinity USB Foot Pedal"), QStringLiteral("VEC USB Footpedal"));
    addOfficialDevice(QStringLiteral("VPedal USB Foot Pedal"), QStringLiteral("Galy USB Joystick"));
    addOfficialDevice(QStringLiteral("Contour ShuttlePro 2"), QStringLiteral("ShuttlePRO v2"));
    addOfficialDevice(QStringLiteral("Logitech Rumblepad 2"), QStringLiteral("Logitech RumblePad 2 USB"));
}

void InputDeviceManager::addOfficialDevice(const QString& displayName, const QString& rawName)
{
    // Makes a record even when the device is not plugged in, so it can be listed and later
    // attached by name.
    auto record = recordOrNew(rawName);
    record->displayName = displayName;
    record->officiallySupported = true;
    record->active = true;
}

void InputDeviceManager::loadPreferredDevices()
{
    for (const TypedDictionary& entry : mPreferences.getKnownDevices())
        addPreferredDevice(entry);
}

void InputDeviceManager::addPreferredDevice(const TypedDictionary& entry)
{
    const QString name = entry.getString(QStringLiteral("name"), QString());
    auto record = recordOrNew(name);
    // An entry without a display name shows its raw name, and one without an active value counts
    // as inactive.
    record->displayName = entry.getString(QStringLiteral("displayName"), name);
    record->active = entry.getBoolean(QStringLiteral("active"), false);
    // Keeps the entry in the next save, which writes preferred records only, whether or not the
    // device is connected.
    record->preferred = true;
}

std::vector<std::shared_ptr<InputDeviceRecord>> InputDeviceManager::activeDeviceRecords() const
{
    // The list is new but shares its records with the registry, so a change made through it is
    // seen everywhere.
    std::vector<std::shared_ptr<InputDeviceRecord>> records;
    for (const auto& record : mDeviceRecords)
        if (record->active)
            records.push_back(record);
    return records;
}

std::vector<std::shared_ptr<InputDeviceRecord>> InputDeviceManager::connectedDeviceRecords() const
{
    std::vector<std::shared_ptr<InputDeviceRecord>> records;
    for (const auto& record : mDeviceRecords)
        if (record->connected())
            records.push_back(record);
    return records;
}

std::vector<std::shared_ptr<InputDeviceRecord>> InputDeviceManager::preferredDeviceRecords() const
{
    std::vector<std::shared_ptr<InputDeviceRecord>> records;
    for (const auto& record : mDeviceRecords)
        if (record->preferred)
            records.push_back(record);
    return records;
}

bool InputDeviceManager::isInvalidDeviceName(const QString& name) const
{
    // Patterns match anywhere in the name, blocked names only as a whole: "USB Keyboard 2" is
    // blocked by "Keyboard", while "USB Receiver 2" does not equal "USB Receiver" and passes.
    const QString trimmed = name.trimmed();
    for (const QString& pattern : mBlockedDevicePatterns)
        if (trimmed.contains(pattern, Qt::CaseInsensitive))
            return true;
    for (const QString& blocked : mBlockedDeviceNames)
        if (trimmed.compare(blocked, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The null test has to stay first, since the two tests after it dereference the record.
bool InputDeviceManager::isInvalidDevice(const InputDeviceRecord* record) const
{
    // What the device layer never reads, though its name passes (a keyboard calling itself a foot
    // switch), is blocked for the windows too: no press of it would ever register.
    return record == nullptr || isInvalidDeviceName(record->rawName) || record->refusedByDeviceLayer();
}

bool InputDeviceManager::isActiveDeviceName(const QString& name) const
{
    for (const auto& record : activeDeviceRecords())
        if (record->rawName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::optional<DeviceCombination> InputDeviceManager::currentDeviceCombo(InputDeviceRecord* record) const
{
    if (record == nullptr || isInvalidDevice(record))
        return std::nullopt;
    std::optional<DeviceCombination> combo;
    for (const GameElementRecord& element : record->elements) {
        // Read once, so the value stored in the combination is the very one that was judged.
        const qint64 value = record->elementValue(element);
        if (!record->isElementTriggered(element, value))
            continue;
        // Created at the first triggered element, so an empty result means nothing is pressed, and
        // the modifiers are sampled once for the whole combination. A value of 9 sets shiftKey (1)
        // and commandKey (8).
        if (!combo) {
            combo.emplace();
            combo->deviceName = record->rawName;
            const qint64 held = mModifiers ? mModifiers() : keyboardModifiers();
            combo->shiftKey = (held & 1) != 0;
            combo->optionKey = (held & 2) != 0;
            combo->controlKey = (held & 4) != 0;
            combo->commandKey = (held & 8) != 0;
        }
        combo->elements.push_back(DeviceCombination::Element{element.rawName, value});
    }
    return combo;
}

std::optional<DeviceCombination> InputDeviceManager::currentGameCombo() const
{
    // Stops at the first active record with something pressed; elements held on two devices at
    // once are not combined.
    for (const auto& record : activeDeviceRecords())
        if (auto combo = currentDeviceCombo(record.get()))
            return combo;
    return std::nullopt;
}

bool InputDeviceManager::updateDeviceRecord(InputDeviceRecord& record)
{
    // Must come before the save, which would otherwise leave this record out. Other changes to the
    // record need to be made before the call to be written with it.
    record.preferred = true;
    return savePreferredDevices();
}

bool InputDeviceManager::savePreferredDevices()
{
    // The stored list is replaced as a whole, so what is not marked preferred is no longer in it.
    QList<TypedDictionary> entries;
    for (const auto& record : preferredDeviceRecords())
        entries.append(record->toDict());
    mPreferences.setKnownDevices(entries);
    return mPreferences.save();
}

QString InputDeviceManager::listAllElements() const
{
    QStringList lines;
    for (qsizetype i = 0; i < mManager->deviceCount(); ++i) {
        const auto device = mManager->device(i);
        QString name = device ? device->name() : QString();
        QStringList tags;
        // The tags are worked out on the name as reported, before the placeholder below replaces
        // an empty one. A blocked device gives a line such as "USB Mouse (ignored)".
        if (isInvalidDeviceName(name))
            tags << QStringLiteral("ignored");
        if (isActiveDeviceName(name))
            tags << QStringLiteral("active");
        if (name.isEmpty())
            name = QStringLiteral("<unknown>");
        lines << (tags.isEmpty()
                      ? name
                      : name + QStringLiteral(" (") + tags.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
    return lines.join(QLatin1Char('\n'));
}

void InputDeviceManager::refreshDevices()
{
    // Both passes below rely on the fresh list. Detaching comes first, so a record whose device
    // was replugged as a new object is free to take that object within the same call.
    mManager->rescan();
    // A device the enumeration no longer lists has gone, also one nothing reads (an inactive or
    // blocked one), which would never see the end of its stream.
    std::vector<std::shared_ptr<GameInputDevice>> listed;
    for (qsizetype i = 0; i < mManager->deviceCount(); ++i)
        listed.push_back(mManager->device(i));
    for (const auto& record : mDeviceRecords) {
        // Compared by the live object and not by name, so another device with the same name does
        // not keep a lost one connected.
        const bool stillListed = std::any_of(listed.begin(), listed.end(), [&](const auto& live) {
            return live && record->holds(live.get());
        });
        // Only the live device is let go; the record stays in the list with its flags and names,
        // ready for the device's return.
        if (record->connected() && !stillListed)
            record->detach();
    }
    for (qsizetype i = 0; i < mManager->deviceCount(); ++i) {
        auto device = mManager->device(i);
        if (!device || !device->present())
            continue;
        // A device first plugged in while the program runs gets its record as at the start.
        auto record = getDeviceRecord(device->name());
        // A record that is still connected keeps its device, so a second device with the same name
        // is passed over.
        if (!record)
            mDeviceRecords.push_back(InputDeviceRecord::fromDevice(device));
        else if (!record->connected())
            record->attach(device);
    }
}

void InputDeviceManager::setReading(bool reading)
{
    mManager->setReading(reading);
}
