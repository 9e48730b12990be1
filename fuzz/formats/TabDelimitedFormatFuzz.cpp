/*
 * Fuzzes TabDelimitedFormat import; a first byte of 0x50, for example, gives rate 25 with
 * separate-line timecodes.
 */
#include "FuzzReader.h"

#include "formats/TabDelimitedFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzReader<TabDelimitedFormat>(data, size);
}
