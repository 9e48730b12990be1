#pragma once

#include <cstddef>

class QStringDecoder;

// The loops that read and write the key=value line files a block at a time: every search for
// the characters the format gives a meaning to, the escaping and unescaping of UTF-16 text, and
// the one-pass conversions between the file's escaped UTF-8 bytes and the text. They are the
// program's hot loops (a document holds a transcript of many megabytes in one value), and each
// is written once, in KeyValueKernels.cpp, beside the rules of the format it must keep.
//
// Every loop has a scalar form, a form that takes 16 bytes a step with the SSE2 every x86-64
// processor has, one that also uses SSSE3's byte shuffles, and one that reads 32 bytes a step
// with AVX2, for the processors that have them.
// They give the same results on every input; the tests run each form and compare. The program
// runs the fastest form the processor has (activePath); a test may choose another for a while
// (useActivePath).
//
// This header is included by every build of the loops (KeyValueKernels.cpp and its twins),
// so it holds no Qt and no standard templates: nothing whose inline code a build for one
// processor could lend to the other.
namespace KeyValueKernels {

enum class Path { Scalar, Sse2, Ssse3, Avx2 };

// The form the program runs: the fastest this processor has, unless a test chose another.
Path activePath();
// Chooses the form for the process (the fastest instead of one this processor lacks); put back
// to the fastest after every test.
void useActivePath(Path path);
// Whether this build and this processor can run the form.
bool supports(Path path);

// The first position in [from, size) holding one of the count code units (at most 8), else size.
std::ptrdiff_t findUnits(Path path, const char16_t* data, std::ptrdiff_t from, std::ptrdiff_t size,
                         const char16_t* units, std::ptrdiff_t count);

// Writes the escaped form of the size code units at data to w and gives the place after it; w has
// room for two units a unit. With dropByteOrderMarks every U+FEFF is left out.
char16_t* escapeUnits(Path path, const char16_t* data, std::ptrdiff_t size, char16_t* w,
                      bool dropByteOrderMarks);

// Writes the unescaped form of the units [from, to) to w and gives the place after it. w may be
// from itself or any place before it (decoding never lengthens a text): a line can become its
// own value without a copy.
char16_t* unescapeUnits(Path path, const char16_t* from, const char16_t* to, char16_t* w);

// The first of LF, CR, "=" and the first byte of U+FEFF (0xEF) in [from, size), else size.
std::ptrdiff_t findLineByte(Path path, const char* data, std::ptrdiff_t from, std::ptrdiff_t size);

// Where decodeEscapedUtf8 stopped.
enum class DecodeStop { End, LineEnd, Equals, ByteOrderMark };

// Decodes the escaped UTF-8 bytes [from, end) into UTF-16 at to (room for one unit a byte) and
// leaves from and to where it stopped. With atLineBytes it stops at an LF, CR or "=" of the bytes
// and at the bytes of U+FEFF; without, it takes all of them, which must then not hold U+FEFF
// (decoder drops one that opens its input). Sequences that are not well formed go to the decoder
// (stateless UTF-8), one sequence at a time; its error state tells bytes that are not UTF-8.
DecodeStop decodeEscapedUtf8(Path path, bool atLineBytes, QStringDecoder& decoder, const char*& from,
                             const char* end, char16_t*& to);

// Room the writer needs ahead of its place before each of its steps.
constexpr std::ptrdiff_t kEncodeRoom = 32;

// Writes the escaped UTF-8 form of the units [from, end), every U+FEFF left out, at to, until all
// are written or fewer than kEncodeRoom bytes are left before limit; from and to are left where
// it stopped. The bytes are those of QString::toUtf8 of the escaped text without its U+FEFF (a
// lone surrogate half becomes "?").
void encodeEscapedUtf8(Path path, const char16_t*& from, const char16_t* end, char*& to, char* limit);

} // namespace KeyValueKernels
