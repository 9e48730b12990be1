#pragma once

#include <QtGlobal>

// How the process's heap gives memory back to the system.
namespace MemoryTuning {

// Keeps freed heap memory for reuse instead of handing it back at once. Opening or parsing a long
// transcript allocates tens of megabytes that the previous document has just freed; returning
// them to the system and faulting them in again costs more than the work itself (a 10 MB document
// opened in about 54 ms instead of 20). All threads share one heap, so that what one thread frees
// the next parse reuses, whichever thread it runs on. Call once at start-up, before the first
// large allocation and before any thread starts.
void keepFreedMemoryForReuse();

// Hands the heap's free pages back to the system, wherever in the heap they are, once more than
// `bytes` of resident memory have come that the heap does not use since the last time it did.
// The heap keeps what a large model freed when the next one replaced it, and only the free space at
// its very top is ever trimmed by itself: without this, each replacement of a long transcript's
// model left hundreds of megabytes resident that nothing used. A trim walks every free block and
// holds the heap meanwhile (tens of milliseconds after a long transcript's parse), so it comes only
// when that much is to be had. Answers whether it trimmed. Any thread may call it.
bool returnFreedMemoryAbove(qint64 bytes);

} // namespace MemoryTuning
