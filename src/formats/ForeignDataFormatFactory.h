#pragma once

#include "document/DocumentDataFormatFactory.h"

// The format registry as documents see it: a document's getDataFormat makes its fresh formats here.
class ForeignDataFormatFactory : public DocumentDataFormatFactory
{
public:
    std::shared_ptr<DocumentDataFormat> create(const QString& id) const override;

    // Installs the registry for every document (start-up, and tests that export from documents).
    static void install();
};
