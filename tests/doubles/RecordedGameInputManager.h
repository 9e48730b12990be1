#pragma once

#include "RecordedInputDevice.h"
#include "platform/EvdevGameInputManager.h"

#include <memory>
#include <vector>

// A device enumeration of recorded devices, read by the real event reader: tests plug devices in
// and out and the enumeration sees them at its next scan, as it would see event nodes come and go.
class RecordedGameInputManager : public EvdevGameInputManager
{
public:
    explicit RecordedGameInputManager(NamePolicy mayOpen);

    // A device plugged in now; the first scan or the next rescan reports it.
    void plugIn(std::shared_ptr<RecordedInputDevice> device);

    // Installs a factory whose enumerations hold these devices (as plugged at each scan).
    static void installWith(std::vector<std::shared_ptr<RecordedInputDevice>> devices);
    // The enumeration the installed factory made last, to plug devices in later.
    static std::shared_ptr<RecordedGameInputManager> lastMade();

protected:
    std::vector<FoundNode> discover() const override;

private:
    std::vector<std::shared_ptr<RecordedInputDevice>> mDevices;
};
