#pragma once

#include <QString>

#include <optional>

class QObject;

// The notice that a media file ends before its stated length (a copy or a recording cut short
// whose index survived), shown once per media source and run.
namespace TruncatedMediaWarning {

// Shows the notice (a caution message) for a key that has not had it yet in this run, modal for
// the window and over it; with no window, for the whole application. dataEnd is where the data
// stops, when known, and statedLength the length the file names, both in seconds.
void notifyUserOnce(const QString& key, QObject* window, std::optional<double> dataEnd, double statedLength);
// Whether the key has had its notice (tests). Resetting the process hooks forgets every key.
bool hasWarned(const QString& key);

} // namespace TruncatedMediaWarning
