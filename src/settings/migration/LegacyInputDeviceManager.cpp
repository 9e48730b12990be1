/*
 * Reads the tab-separated mapping lines of version 2 into a list and answers look-ups by key code
 * with a linear search of it. fromString has to run first: until then no look-up finds a mapping
 * and keycodeToLabel gives "UNDEFINED".
 */
#include "settings/migration/LegacyInputDeviceManager.h"

#include "core/Logger.h"

#include <QStringList>

LegacyInputDeviceManager::LegacyInputDeviceManager()
{
    // 128 codes less the five skipped ones leave 123, in ascending order.
    for (qint64 code = 0; code <= 127; ++code) {
        // Command, Shift, Option, Control and Function: never a shortcut key on their own.
        if (code == 55 || code == 56 || code == 58 || code == 59 || code == 63)
            continue;
        mKeycodes.push_back(code);
    }
}

void LegacyInputDeviceManager::fromString(const QString& text)
{
    mElements.clear();
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& line : normalised.split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        InputElement element;
        element.fromString(line);
        // A key field without a number reads as 0, so of several such lines only the first is
        // kept.
        if (getElementByKeycode(element.virtualKey()) != nullptr) {
            Logger::warning(QStringLiteral("input"),
                            QStringLiteral("ignoring duplicate virtual key item: ") + line);
            continue;
        }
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

// The pointer leads into mElements, so the next fromString makes it invalid; it must not be kept
// past that.
const InputElement* LegacyInputDeviceManager::getElement(qint64 keyCode) const
{
    for (const InputElement& element : mElements) {
        if (element.virtualKey() == keyCode)
            return &element;
    }
    return nullptr;
}

QString LegacyInputDeviceManager::keycodeToLabel(qint64 keyCode) const
{
    const InputElement* element = getElement(keyCode);
    if (element == nullptr)
        return QStringLiteral("UNDEFINED");
    return element->getElementName() + QStringLiteral(" on ") + element->deviceName();
}
