/*
 * Connects documents to the format registry by forwarding each id to ForeignDataFormat::create,
 * whose null for an unknown id is passed on unchanged.
 */
#include "formats/ForeignDataFormatFactory.h"

#include "document/DocumentEnvironment.h"
#include "formats/ForeignDataFormat.h"

std::shared_ptr<DocumentDataFormat> ForeignDataFormatFactory::create(const QString& id) const
{
    return ForeignDataFormat::create(id);
}

void ForeignDataFormatFactory::install()
{
    DocumentEnvironment::setDataFormatFactory(std::make_shared<ForeignDataFormatFactory>());
}
