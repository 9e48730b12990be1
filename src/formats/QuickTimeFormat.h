#pragma once

#include "formats/ForeignDataFormat.h"

// Registered under "quicktime" for documents that name it; it neither writes nor reads anything.
class QuickTimeFormat : public ForeignDataFormat
{
};
