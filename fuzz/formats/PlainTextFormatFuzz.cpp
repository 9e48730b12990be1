/*
 * Fuzzes PlainTextFormat import through the shared fuzzReader, where empty input returns before
 * any parsing.
 */
#include "FuzzReader.h"

#include "formats/PlainTextFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzReader<PlainTextFormat>(data, size);
}
