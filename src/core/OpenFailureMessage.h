#pragma once

#include "core/CoreAlert.h"

#include <QString>

// The one message that tells the user a file was not opened as a document: it names the file and
// says why, under the same title whichever road the file came by (File > Open, the command line,
// the saved window layout, a recovered backup) and whichever step refused it.
namespace OpenFailureMessage {

// "Error Opening File".
QString title();
// "There was a problem opening file '<name with extension>'."
QString message(const QString& path);

// The reasons, as the message's explanation.
// "The file <native path> does not exist."
QString missingReason(const QString& path);
// For a name that gives something other than a regular file: "<native path> is a folder, not a
// document." (or a FIFO, a device, ...); empty when the name gives a regular file or nothing.
QString notAFileReason(const QString& path);
// A file whose type the program does not open. For a file of the older ".vdc" kind it adds how
// its transcript can still be reached: such a file holds a document the ".verdoc" reader knows
// (an earlier build also saved documents under that name).
QString unknownTypeReason(const QString& path);
// A readable file that holds no document of this program.
QString notOurDocumentReason();

CoreAlert::Alert alert(const QString& path, const QString& reason);
// Logs the message with the file's path and the reason (level error), then shows it.
void report(const QString& category, const QString& path, const QString& reason);

} // namespace OpenFailureMessage
