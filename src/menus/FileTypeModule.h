#pragma once

#include "menus/FileType.h"

#include <memory>
#include <vector>

// The records of one table of file types, built once in table order. Each row's record stays
// the same object from the build until the program ends; before the build there is none.
class FileTypeModule
{
public:
    struct Row
    {
        const char* name;
        const char* extensions;
        const char* macType;
        const char* macCreator;
        const char* mimeType;
        bool imported;
        const char* conformsTo;
        const char* uti; // null when the type has none of its own
    };

    explicit FileTypeModule(std::vector<Row> rows);

    // Builds every row: sets the properties in their fixed order, keeps the record, lists it and
    // registers it so dialogs may name it. A second build replaces the records.
    void build();

    // The record of row index, or null before the build.
    const FileType* record(size_t index) const;
    // The records in build order; empty before the build.
    const std::vector<const FileType*>& allFileTypes() const { return mAll; }

private:
    std::vector<Row> mRows;
    std::vector<std::unique_ptr<FileType>> mHolders;
    std::vector<const FileType*> mAll;
};
