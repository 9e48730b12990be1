/*
 * Holds the list of device mappings, fills it from text or from buttons held on live devices, and
 * reports which mappings were just pressed. Binding and device polling go through mManager, so the
 * constructor makes sure of one before other calls. pollDevices tracks raw value changes in
 * mPriorValues and mCurrentButtons to find the combination held now, and lists it if it is new;
 * poll instead watches the mappings already listed. The key code is what callers use to refer to a
 * mapping.
 */
#include "legacyinput/LegacyInputDeviceManager.h"

#include "core/Logger.h"
#include "system/GameInputDevice.h"
#include "system/GameInputElement.h"
#include "system/GameInputManager.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString kCategory = QStringLiteral("input");

// Built from names rather than a pointer, so a resting value can still be found after a new
// enumeration. Two devices of the same name share their entries.
QString elementKey(const GameInputElement* element)
{
    const QString device = element->device() != nullptr ? element->device()->name() : QString();
    return device + QLatin1Char('/') + element->name();
}

} // namespace

LegacyInputDeviceManager::LegacyInputDeviceManager() : LegacyInputDeviceManager(nullptr) {}

LegacyInputDeviceManager::LegacyInputDeviceManager(std::shared_ptr<GameInputManager> manager)
    : mManager(std::move(manager))
{
    // Of the 128 codes, 123 remain, in ascending order; pollKeyboard searches them in that order.
    for (qint64 code = 0; code <= 127; ++code) {
        // Command, Shift, Option, Control and Function: never a shortcut key on their own.
        if (code == 55 || code == 56 || code == 58 || code == 59 || code == 63)
            continue;
        mKeycodes.push_back(code);
    }
    reset();
}

LegacyInputDeviceManager::~LegacyInputDeviceManager() = default;

void LegacyInputDeviceManager::reset()
{
    // A manager handed to the constructor is kept, and its devices are not filtered here.
    if (mManager != nullptr)
        return;
    mManager = GameInputManager::create([](const QString& name) { return !isInvalidDeviceName(name); });
    // Both collections refer to elements by pointer, which means nothing in a new enumeration.
    mPriorValues.clear();
    mCurrentButtons.clear();
    for (InputElement& element : mElements)
        element.setElements(*mManager);
}

void LegacyInputDeviceManager::fromString(const QString& text)
{
    // Pointers handed out earlier by getElement, retrieveInputElement or pollDevices point into
    // this list and end here.
    mElements.clear();
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& line : normalised.split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        // The limit counts mappings kept, not lines read, so blank and rejected lines do not use
        // it up.
        if (static_cast<qsizetype>(mElements.size()) >= kMaxMappings) {
            Logger::warning(
                kCategory,
                QStringLiteral("ignoring version 2 device mappings past the first %1").arg(kMaxMappings));
            break;
        }
        InputElement element;
        element.fromString(line);
        // Checked before the mapping is stored, because getUniqueKeyCode subtracts from the lowest
        // code in the list and relies on its bound.
        const QString problem = element.boundsProblem();
        if (!problem.isEmpty()) {
            Logger::warning(kCategory, QStringLiteral("ignoring version 2 device mapping: ") + problem);
            continue;
        }
        // The first line with a given code wins. Two lines with the same buttons but different
        // codes are both kept, so that either code still finds its mapping.
        if (getElementByKeycode(element.virtualKey()) != nullptr) {
            Logger::warning(kCategory, QStringLiteral("ignoring duplicate virtual key item: ") + line);
            continue;
        }
        element.setElements(*mManager);
        mElements.push_back(element);
    }
}

QString LegacyInputDeviceManager::toString() const
{
    QStringList lines;
    for (const InputElement& element : mElements)
        lines.append(element.toString());
    return lines.join(QLatin1Char('\n'));
}

void LegacyInputDeviceManager::dumpElements() const
{
    // Version 2 wrote this to a developer log that no longer exists.
    (void)toString();
}

const InputElement* LegacyInputDeviceManager::getElement(qint64 keyCode) const
{
    for (const InputElement& element : mElements) {
        if (element.virtualKey() == keyCode)
            return &element;
    }
    return nullptr;
}

bool LegacyInputDeviceManager::isPressed(qint64 keyCode) const
{
    const InputElement* element = getElement(keyCode);
    return element != nullptr && element->isPressed();
}

// A mapping of two buttons reads "Button 1,Button 2 on Pad".
QString LegacyInputDeviceManager::keycodeToLabel(qint64 keyCode) const
{
    const InputElement* element = getElement(keyCode);
    if (element == nullptr)
        return QStringLiteral("UNDEFINED");
    return element->getElementName() + QStringLiteral(" on ") + element->deviceName();
}

qint64 LegacyInputDeviceManager::getUniqueKeyCode() const
{
    // Every held key code is at least InputElement::kLowestKeyCode, less one per mapping added.
    qint64 lowest = -10;
    for (const InputElement& element : mElements)
        lowest = std::min(lowest, element.virtualKey());
    return lowest - 1;
}

// The code the element arrives with is not kept: it gets that of an equal mapping, or a new one.
qint64 LegacyInputDeviceManager::addElement(InputElement element)
{
    for (const InputElement& held : mElements)
        if (held.equals(element))
            return held.virtualKey();
    element.setVirtualKey(getUniqueKeyCode());
    element.setElements(*mManager);
    mElements.push_back(element);
    return mElements.back().virtualKey();
}

const InputElement* LegacyInputDeviceManager::retrieveInputElement(GameInputElement* live)
{
    InputElement candidate;
    candidate.addElement(live);
    return findOrAppend(std::move(candidate));
}

// Once appended, the same combination finds its entry again, so holding the buttons over many
// polls gives one mapping and one code.
const InputElement* LegacyInputDeviceManager::findOrAppend(InputElement candidate)
{
    // The candidate holds its live elements already: it needs no binding.
    for (const InputElement& held : mElements)
        if (held.equals(candidate))
            return &held;
    candidate.setVirtualKey(getUniqueKeyCode());
    mElements.push_back(std::move(candidate));
    return &mElements.back();
}

std::vector<std::shared_ptr<GameInputDevice>> LegacyInputDeviceManager::allDevices() const
{
    std::vector<std::shared_ptr<GameInputDevice>> devices;
    for (qsizetype i = 0; i < mManager->deviceCount(); ++i)
        devices.push_back(mManager->device(i));
    return devices;
}

bool LegacyInputDeviceManager::isInvalidDeviceName(const QString& name)
{
    // These words match anywhere in the name, so "Gaming Mouse" is refused, while "USB Receiver"
    // has to be the whole name.
    for (const char* part : {"Mouse", "Keyboard", "Trackpad"})
        if (name.contains(QLatin1String(part), Qt::CaseInsensitive))
            return true;
    return name.isEmpty() || name.compare(QStringLiteral("USB Receiver"), Qt::CaseInsensitive) == 0;
}

bool LegacyInputDeviceManager::isInvalidDevice(const GameInputDevice* device) const
{
    return device == nullptr || isInvalidDeviceName(device->name());
}

bool LegacyInputDeviceManager::isKeyboard(const GameInputDevice* device) const
{
    return device != nullptr && device->name().compare(QStringLiteral("Keyboard"), Qt::CaseInsensitive) == 0;
}

bool LegacyInputDeviceManager::isMouseAxis(const GameInputElement* element) const
{
    if (element == nullptr || !element->name().contains(QStringLiteral("Axis"), Qt::CaseInsensitive))
        return false;
    const QString device = element->device() != nullptr ? element->device()->name() : QString();
    return device.contains(QStringLiteral("Mouse"), Qt::CaseInsensitive) ||
           device.contains(QStringLiteral("Trackpad"), Qt::CaseInsensitive);
}

bool LegacyInputDeviceManager::isInvalidElement(const GameInputElement* element) const
{
    return element == nullptr || isMouseAxis(element) ||
           element->name().startsWith(QStringLiteral("Page"), Qt::CaseInsensitive);
}

void LegacyInputDeviceManager::pollElement(GameInputElement* element)
{
    if (isInvalidElement(element))
        return;
    const qint64 value = element->value();
    const auto prior = mPriorValues.constFind(element);
    // The first reading is just a baseline. A button that reads 1 then is not taken as held until
    // it has left 1 and come back: readings 1, 0, 1 add it at the third.
    if (prior == mPriorValues.constEnd()) {
        mPriorValues.insert(element, value);
        return;
    }
    if (*prior == value)
        return;
    const auto held = std::find(mCurrentButtons.begin(), mCurrentButtons.end(), element);
    // Any value other than 1 counts as released. New buttons go to the end, so the list stays in
    // the order of pressing.
    if (value == 1) {
        if (held == mCurrentButtons.end())
            mCurrentButtons.push_back(element);
    } else if (held != mCurrentButtons.end()) {
        mCurrentButtons.erase(held);
    }
    mPriorValues.insert(element, value);
}

void LegacyInputDeviceManager::pollDevice(const GameInputDevice* device)
{
    if (isInvalidDevice(device))
        return;
    for (qsizetype i = 0; i < device->elementCount(); ++i)
        pollElement(device->element(i));
}

const InputElement* LegacyInputDeviceManager::pollDevices()
{
    // The copied shared pointers keep the devices alive during the pass.
    const auto devices = allDevices();
    for (const auto& device : devices)
        pollDevice(device.get());
    if (mCurrentButtons.empty())
        return nullptr;
    // A mapping has one device, so the button held longest decides which. With "Button 1" on one
    // pad, then "Button 3" on another, then "Button 2" on the first, the candidate is "Button 1"
    // with "Button 2".
    GameInputDevice* first = mCurrentButtons.front()->device();
    InputElement candidate;
    for (GameInputElement* element : mCurrentButtons)
        if (element->device() == first)
            candidate.addElement(element);
    // If a poll falls between two presses, the smaller combination is listed as well: from an
    // empty list, "Button 1" gets -11 and "Button 1" with "Button 2" gets -12.
    return findOrAppend(std::move(candidate));
}

std::vector<qint64> LegacyInputDeviceManager::poll()
{
    std::vector<qint64> pressed;
    // poll() has to come first, as it updates the state triggered() reads. Releases are consumed
    // here without being reported.
    for (InputElement& element : mElements)
        if (element.poll() && element.triggered())
            pressed.push_back(element.virtualKey());
    return pressed;
}

qint64 LegacyInputDeviceManager::pollKeyboard() const
{
    if (!mKeyDown)
        return -1;
    // With several keys down the lowest code is returned. Code 0 is a real key, so callers must
    // test for -1.
    for (const qint64 code : mKeycodes)
        if (mKeyDown(code))
            return code;
    return -1;
}

// Whatever the elements read now becomes their resting value, replacing earlier ones. A button
// held during this call would count as triggered once released.
void LegacyInputDeviceManager::resetDefaultElementValues()
{
    // Only devices the enumeration opened have elements: a keyboard or a pointer is never read.
    for (const auto& device : allDevices()) {
        if (!device)
            continue;
        for (qsizetype i = 0; i < device->elementCount(); ++i)
            if (const GameInputElement* element = device->element(i))
                mDefaultElementValues.insert(elementKey(element), element->value());
    }
}

bool LegacyInputDeviceManager::elementIsTriggered(const GameInputElement* element)
{
    const QString key = elementKey(element);
    const qint64 value = element->value();
    // An element without a resting value takes its present reading as one. Later readings do not
    // change it, so the result stays true as long as the value differs, unlike the edges poll
    // reports.
    const auto resting = mDefaultElementValues.constFind(key);
    if (resting == mDefaultElementValues.constEnd()) {
        mDefaultElementValues.insert(key, value);
        return false;
    }
    return *resting != value;
}

TypedDictionary LegacyInputDeviceManager::saveAsDict(const std::vector<qint64>& keyCodes) const
{
    QList<TypedDictionary> entries;
    // Entries follow the order of the list, not of keyCodes; codes without a mapping add nothing
    // and repeated ones add no second entry.
    for (const InputElement& element : mElements)
        if (std::find(keyCodes.begin(), keyCodes.end(), element.virtualKey()) != keyCodes.end())
            entries.append(element.saveAsDict());
    TypedDictionary dict;
    dict.setDictArray(QStringLiteral("elements"), entries);
    return dict;
}

QString LegacyInputDeviceManager::listAllElements() const
{
    QStringList lines;
    for (const auto& device : allDevices()) {
        // A null device still gets a line, with an empty name before the "(ignored)" mark.
        const QString name = device ? device->name() : QString();
        lines.append(isInvalidDevice(device.get()) ? name + QStringLiteral(" (ignored)") : name);
    }
    return lines.join(QLatin1Char('\n'));
}
