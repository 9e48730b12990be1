#pragma once

#include "document/DocumentDataFormat.h"

#include <QString>

#include <memory>

// Makes a fresh format object for an id; the formats layer installs its registry here
// (DocumentEnvironment::setDataFormatFactory).
class DocumentDataFormatFactory
{
public:
    virtual ~DocumentDataFormatFactory() = default;

    // A new object for the id with its id set, or none for an id that no format has.
    virtual std::shared_ptr<DocumentDataFormat> create(const QString& id) const = 0;
};
