#pragma once

// The notices of the pedal and device windows, asked through the one dialog seam.
class PedalMessages
{
public:
    // The known devices could not be written to the preferences file; the change holds until quit.
    static void deviceSettingsNotSaved();
};
