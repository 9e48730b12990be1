#pragma once

#include "formats/ForeignDataFormat.h"

// Registered under "sami" for documents that name it; it neither writes nor reads anything.
class SAMIFormat : public ForeignDataFormat
{
};
