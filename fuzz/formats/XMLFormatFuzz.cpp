/*
 * Fuzzes XMLFormat import; the first byte holds settings, so seed files need one byte before their
 * XML.
 */
#include "FuzzReader.h"

#include "formats/XMLFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzReader<XMLFormat>(data, size);
}
