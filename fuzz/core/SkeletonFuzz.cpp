/*
 * Calls verbexaSkeleton() once per input and ignores the bytes; its result of 1 becomes the 0 that
 * libFuzzer expects.
 */
#include <cstddef>
#include <cstdint>
int verbexaSkeleton();
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return verbexaSkeleton() - 1 + int(size * 0); }
