#include "formats/FinalCutProMarkers.h"

void FinalCutProMarkers::doExport(ForeignDataContext&) {}
