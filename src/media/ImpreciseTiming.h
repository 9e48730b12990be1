#pragma once

#include <QString>

class QObject;

// The warning that a medium's times are not exact, shown once per media source and run.
namespace ImpreciseTiming {

// Shows the warning (a caution message), modal for the window and over it; with no window, for
// the whole application.
void notifyUser(QObject* window);
// Shows it only for a key that has not had it yet in this run. The key is remembered before the
// warning shows, so a second window loading the same source while the first warning is still
// open does not show it again.
void notifyUserOnce(const QString& key, QObject* window);
// Whether the key has had its warning (tests). Resetting the process hooks forgets every key.
bool hasWarned(const QString& key);

} // namespace ImpreciseTiming
