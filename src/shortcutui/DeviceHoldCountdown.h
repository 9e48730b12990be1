#pragma once

#include <QtGlobal>

#include <memory>

class CountdownSpinner;
class GameCombo;

// A device trigger is taken only once the user has held the same combination for a while, so that
// passing through other buttons on the way picks nothing. This counts the hold in ticks of the
// program's tick clock and shows its progress in a countdown control.
class DeviceHoldCountdown
{
public:
    static constexpr qint64 kHoldTicks = 40;

    // The countdown is borrowed; it lives as long as the dialog that owns both.
    explicit DeviceHoldCountdown(CountdownSpinner*& countdown) : mCountdown(countdown) {}

    // Feeds the combination read now. True once the same combination has been held for longer
    // than the hold time; the caller then takes it and resets.
    bool heldLongEnough(const std::shared_ptr<GameCombo>& combo);
    // Forgets the held combination and hides the countdown.
    void reset();

private:
    // A reference to the dialog's pointer, so the control can be made after this.
    CountdownSpinner*& mCountdown;
    std::shared_ptr<GameCombo> mLastCombo;
    qint64 mLastComboTicks = 0;
};
