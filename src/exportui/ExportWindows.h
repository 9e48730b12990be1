#pragma once

// Registers this folder's modal windows with the standard dialog launchers (the export wizard,
// the encoding options and the import wizard), once at start-up.
namespace ExportWindows {

void registerWindows();

} // namespace ExportWindows
