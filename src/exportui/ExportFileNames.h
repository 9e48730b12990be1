#pragma once

#include "core/FileUtilities.h"

#include <QDir>
#include <QString>

// The names this folder's dialogs turn into files.
namespace ExportFileNames {

// Whether the name can be a file of a folder: not empty, no "/" and no NUL, not "." or "..".
bool isPlainFileName(const QString& name);
// The file of that name in the folder; none for a name that is not a plain file name.
FileUtilities::OptionalItem childFile(const QDir& folder, const QString& name);
// The file the user means by what was typed where a file name is asked for: a plain name is a
// file of the folder, a path (absolute, from "~" for the home folder, or relative to the folder)
// is the file it names. None when the text names no file: empty, a NUL, or ending in "/", "." or
// "..".
FileUtilities::OptionalItem typedFile(const QDir& folder, const QString& typed);

} // namespace ExportFileNames
