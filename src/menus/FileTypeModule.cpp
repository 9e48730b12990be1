/*
 * Turns plain rows into owned, registered records reached by row index. The rows are kept after a
 * build, so building again makes new records and destroys the old ones; pointers handed out before
 * must not be used across it.
 */
#include "menus/FileTypeModule.h"

FileTypeModule::FileTypeModule(std::vector<Row> rows) : mRows(std::move(rows)) {}

void FileTypeModule::build()
{
    mAll.clear();
    // Destroying old records also withdraws their registrations, so a rebuild leaves no second
    // entry under a name.
    mHolders.clear();
    mHolders.reserve(mRows.size());
    for (const Row& row : mRows) {
        auto type = std::make_unique<FileType>();
        type->setName(QString::fromUtf8(row.name));
        type->setExtensions(QString::fromUtf8(row.extensions));
        type->setMacType(QString::fromUtf8(row.macType));
        type->setMacCreator(QString::fromUtf8(row.macCreator));
        type->setMIMEType(QString::fromUtf8(row.mimeType));
        type->setImported(row.imported);
        type->setConformsTo(QString::fromUtf8(row.conformsTo));
        if (row.uti)
            type->setUTI(QString::fromUtf8(row.uti));
        mAll.push_back(type.get());
        mHolders.push_back(std::move(type));
        // Registering now lets any dialog or drop target name the type from the start.
        (void)mHolders.back()->toFilterText();
    }
}

const FileType* FileTypeModule::record(size_t index) const
{
    return index < mHolders.size() ? mHolders[index].get() : nullptr;
}
