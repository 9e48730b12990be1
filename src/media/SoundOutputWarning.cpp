/*
 * Shows a caution alert about missing sound output, with a process-wide flag that lets
 * notifyUserOnce show it a single time. A direct call of notifyUser neither checks nor sets that
 * flag.
 */
#include "media/SoundOutputWarning.h"

#include "core/CoreAlert.h"

#include "system/ProcessHook.h"

namespace {
// The first call creates the flag and registers the hook that clears it on a reset of the process
// state.
bool& warned()
{
    static bool given = false;
    static ProcessStateReset forget([] { given = false; });
    return given;
}
} // namespace

namespace SoundOutputWarning {

void notifyUserOnce(QObject* window)
{
    if (warned()) {
        return;
    }
    // Remembered before it shows: a second window loading meanwhile does not show it again.
    warned() = true;
    notifyUser(window);
}

void notifyUser(QObject* window)
{
    CoreAlert::Alert alert;
    alert.parent = window;
    alert.icon = CoreAlert::Icon::Caution;
    alert.message = QStringLiteral("No sound device could be opened");
    alert.explanation = QStringLiteral(
        "Media plays without sound. Positions, timecodes and playback work as usual. To hear the "
        "media, connect or enable a sound device and reload the media.");
    CoreAlert::show(alert);
}

bool hasWarned()
{
    return warned();
}

} // namespace SoundOutputWarning
