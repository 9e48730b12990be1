#pragma once

#include <QStringList>

#include <functional>

// The file-type filters of the standard file dialogs. The file-type manager, which knows every
// registered type, installs its source at start-up; until then the built-in document and any-file
// filters are used and the media filter falls back to any file.
//
// A filter list holds name filters in the toolkit's form: "Verbexa Document (*.verdoc *.verbexa3)".
namespace FileDialogFilters {

struct Source
{
    std::function<QStringList()> document;                  // the document type
    std::function<QStringList()> savedDocument;             // the document type a save writes
    std::function<QStringList()> anyFile;                   // every file
    std::function<QStringList(bool anyFile)> openFileTypes; // "Any File" when true, else all media types
};

void setSource(const Source& source);
void resetSource();

// The open dialog's: the extensions a document is opened by, "Verbexa Document (*.verdoc
// *.verbexa3)". The older ".vdc", which the document type still names, is not among them: the
// program cannot read it, and says so when one is opened by name.
QStringList document();
// The save dialog's: only the extension a save writes, "Verbexa Document (*.verdoc)".
QStringList savedDocument();
QStringList anyFile();
QStringList openFileTypes(bool anyFile);

// The built-in texts.
QStringList defaultDocument();
QStringList defaultSavedDocument();
QStringList defaultAnyFile();

} // namespace FileDialogFilters
