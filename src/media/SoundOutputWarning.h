#pragma once

class QObject;

// The notice that no sound device could be opened, so media play silently; shown once per run,
// however many media or windows meet it.
namespace SoundOutputWarning {

// Shows the notice: modal for the window and over it; with no window, for the whole application.
void notifyUser(QObject* window);
// Shows it unless it has been shown in this run.
void notifyUserOnce(QObject* window);
// Whether it has been shown (tests). Resetting the process hooks forgets it.
bool hasWarned();

} // namespace SoundOutputWarning
