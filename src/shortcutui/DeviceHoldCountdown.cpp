/*
 * Restarts the hold whenever the combination differs from the last one fed, and otherwise measures
 * the ticks since that combination was first read.
 */
#include "shortcutui/DeviceHoldCountdown.h"

#include "commands/GameCombo.h"
#include "controls/CountdownSpinner.h"
#include "system/TickClock.h"

#include <cmath>

bool DeviceHoldCountdown::heldLongEnough(const std::shared_ptr<GameCombo>& combo)
{
    const qint64 now = TickClock::sixtieths();
    if (!mLastCombo || combo->Operator_Compare(mLastCombo.get()) != 0) {
        mLastCombo = combo;
        mLastComboTicks = now;
        mCountdown->setValue(0);
        mCountdown->show();
        return false;
    }
    const qint64 elapsed = now - mLastComboTicks;
    // With a maximum of 16, 20 elapsed ticks show 20 / 40 × 16 = 8. Tick 40 still waits; 41
    // passes.
    if (elapsed <= kHoldTicks) {
        mCountdown->setValue(std::llround(static_cast<double>(elapsed) / kHoldTicks *
                                          static_cast<double>(mCountdown->maximum())));
        mCountdown->show();
        return false;
    }
    return true;
}

void DeviceHoldCountdown::reset()
{
    mLastCombo.reset();
    mLastComboTicks = 0;
    mCountdown->hide();
    mCountdown->setValue(0);
}
