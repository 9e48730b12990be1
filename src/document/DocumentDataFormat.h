#pragma once

#include <QString>

#include <memory>

// What a document keeps of an import/export format: an object with an id ("subrip", "vtt", ...)
// and its options. The formats layer derives its format classes from this; the document only
// stores, clones and hands them back.
class DocumentDataFormat
{
public:
    virtual ~DocumentDataFormat() = default;

    // The format's id, the key under which a document keeps it.
    virtual QString id() const = 0;
    // A new object of the same id with a copy of the options and the export file.
    virtual std::shared_ptr<DocumentDataFormat> clone() const = 0;
};
