#pragma once

// How the process's heap gives memory back to the system.
namespace MemoryTuning {

// Keeps freed heap memory for reuse instead of handing it back at once. Opening or parsing a long
// transcript allocates tens of megabytes that the previous document has just freed; returning
// them to the system and faulting them in again costs more than the work itself (a 10 MB document
// opened in about 54 ms instead of 20). All threads share one heap, so that what one thread frees
// the next parse reuses, whichever thread it runs on. Call once at start-up, before the first
// large allocation and before any thread starts.
void keepFreedMemoryForReuse();

} // namespace MemoryTuning
