// Feeds arbitrary bytes to the event reader as the raw event records of a recorded device, in two
// reads split where the input says. Every element must read a value its code can carry: a button 0
// or 1, and the pedal's bits within its three pedals.
#include "RecordedInputDevice.h"
#include "platform/EvdevInputDevice.h"
#include "system/GameInputElement.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const qsizetype split = std::min<qsizetype>(data[0], bytes.size());
    for (const char* name : {"Jog Box", "VEC USB Footpedal"}) {
        RecordedInputDevice recorded(
            QString::fromLatin1(name),
            {QStringLiteral("BTN_0"), QStringLiteral("BTN_1"), QStringLiteral("BTN_2")},
            {QStringLiteral("REL_DIAL")}, {QStringLiteral("ABS_THROTTLE")});
        const auto device = EvdevInputDevice::open(recorded.node());
        device->consume(bytes.constData(), split);
        device->consume(bytes.constData() + split, bytes.size() - split);
        const bool pedal = device->elementCount() == 1;
        for (qsizetype i = 0; i < device->elementCount(); ++i) {
            const qint64 value = device->element(i)->value();
            if (pedal && (value < 0 || value > 7))
                std::abort();
            if (!pedal && i < 3 && value != 0 && value != 1)
                std::abort();
        }
    }
    return 0;
}
