/*
 * Asks the installed source anew on each call; nothing is cached.
 */
#include "pedalui/PedalUiServices.h"

InputDeviceManager* PedalUiServices::deviceManager()
{
    const DeviceManagerSource source = deviceManagerSource.get();
    return source ? source() : nullptr;
}
