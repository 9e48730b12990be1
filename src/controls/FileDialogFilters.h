#pragma once

#include <QStringList>

#include <functional>

// The file-type filters of the standard file dialogs. The file-type manager, which knows every
// registered type, installs its source at start-up; until then the built-in document and any-file
// filters are used and the media filter falls back to any file.
//
// A filter list holds name filters in the toolkit's form: "Verbexa Document (*.verdoc *.vdc)".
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

QStringList document();
// The save dialog's: only the extension a document is opened by again, "Verbexa Document
// (*.verdoc)". The open dialog also lists the older ".vdc", which the program names as a document
// but cannot read, so a document saved under it could never be opened again.
QStringList savedDocument();
QStringList anyFile();
QStringList openFileTypes(bool anyFile);

// The built-in texts.
QStringList defaultDocument();
QStringList defaultSavedDocument();
QStringList defaultAnyFile();

} // namespace FileDialogFilters
