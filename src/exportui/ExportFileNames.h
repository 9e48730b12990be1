#pragma once

#include "core/FileUtilities.h"

#include <QDir>
#include <QString>

// The names this folder's dialogs turn into files: a name the user types is always a plain file
// name inside the folder the user chose, never a path that leads elsewhere.
namespace ExportFileNames {

// Whether the name can be a file of a folder: not empty, no "/" and no NUL, not "." or "..".
bool isPlainFileName(const QString& name);
// The file of that name in the folder; none for a name that is not a plain file name.
FileUtilities::OptionalItem childFile(const QDir& folder, const QString& name);

} // namespace ExportFileNames
