// Feeds arbitrary bytes to the input device manager as a version-2 device mapping text, with a
// recorded pedal connected so that mappings are bound. Every mapping kept must lie within the
// mapping bounds, the key codes allotted below them must stay in range, and polling must not fail.
#include "RecordedGameInputManager.h"
#include "RecordedInputDevice.h"
#include "devices/InputDeviceManager.h"
#include "settings/AppPreferences.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    auto pedal = std::make_shared<RecordedInputDevice>(
        QStringLiteral("Pedal Box"), QStringList{QStringLiteral("BTN_0"), QStringLiteral("BTN_1")});
    RecordedGameInputManager::installWith({pedal});
    {
        AppPreferences preferences;
        InputDeviceManager manager(preferences);
        manager.fromString(text);
        const auto& mappings = manager.mapping().elements();
        if (static_cast<qsizetype>(mappings.size()) > LegacyInputDeviceManager::kMaxMappings)
            std::abort();
        for (const InputElement& element : mappings) {
            if (!element.boundsProblem().isEmpty())
                std::abort();
            InputElement again;
            again.fromString(element.toString());
            if (!again.equals(element) || again.virtualKey() != element.virtualKey())
                std::abort();
        }
        const qint64 next = manager.getUniqueKeyCode();
        if (next >= -10 || next < InputElement::kLowestKeyCode - 1)
            std::abort();
        pedal->send(RecordedInputDevice::Key, QStringLiteral("BTN_0"), 1);
        (void)manager.poll();
        (void)manager.mapping().pollDevices();
        (void)manager.saveAsDict({-11, -12});
    }
    GameInputManager::installFactory(nullptr);
    return 0;
}
