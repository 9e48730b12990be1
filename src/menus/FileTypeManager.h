#pragma once

#include "menus/FileType.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Tells the rest of the program which media files to offer and to accept: one combined type,
// "All Media Files", for the media open dialog, and the media type names that a transcript
// window accepts as dropped files.
class FileTypeManager
{
public:
    // The one manager of the run; the core start-up creates it.
    static inline std::unique_ptr<FileTypeManager> gFileTypeManager;

    // Builds the combined type from the media types (building the file-type tables first if the
    // start-up has not, so the manager never works on missing records).
    FileTypeManager();
    // Takes back the dialog filters it installed.
    ~FileTypeManager();
    FileTypeManager(const FileTypeManager&) = delete;
    FileTypeManager& operator=(const FileTypeManager&) = delete;

    // The filter text for an open dialog: "Any File" when anyFile, else "All Media Files".
    // Either type is registered before its name is returned.
    QString getOpenFileTypes(bool anyFile);
    // The nineteen media type names joined by ";".
    QString getDragTypes() const;

    // The filter text of getOpenFileTypes as file-dialog name filters.
    QStringList getOpenNameFilters(bool anyFile);
    // Whether the open dialog's media filter offers the file (its extension, letter case ignored).
    bool isMediaFile(const QString& fileName) const;
    // Whether a transcript window accepts the file as a drop: its extension belongs to one of the
    // drag types.
    bool acceptsDroppedFile(const QString& fileName) const;

    // Hands the standard file dialogs their filters from the registered types: the document
    // type, any file and the media filter of this manager, which must outlive the dialogs' use.
    void installDialogFilters();

    const FileType& allMediaFiles() const { return mAllMediaFiles; }
    const std::vector<const FileType*>& mediaFileTypes() const { return mMediaFileTypes; }
    const QStringList& fileExtensions() const { return mFileExtensions; }

private:
    void addMediaFileType(const FileType* type);

    FileType mAllMediaFiles;
    std::vector<const FileType*> mMediaFileTypes;
    QStringList mFileExtensions;
    bool mFiltersInstalled = false;
};
