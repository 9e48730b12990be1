#pragma once

#include <functional>

// The system's alert sound for a request that nothing could carry out. Below the user interface
// nothing can sound it, so the application installs the sound at start-up; tests install a
// counter (a process-wide hook, reset after every test). Without one the request is logged.
namespace SystemBeep {

void setBeeper(std::function<void()> beeper);
void beep();

} // namespace SystemBeep
