#include "FuzzWindow.h"

#include "formats/TabDelimitedFormat.h"
#include "formats/TextEncoding.h"
#include "formats/TranscriptImporter.h"

#include <cstddef>
#include <cstdint>

// The first byte chooses the encoding the rest is decoded with and the imported frame rate; the
// rest is the file. Reading must never crash, whatever the bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto& encodings = TextEncoding::exportEncodings();
    const TextEncoding& encoding = encodings[data[0] % encodings.size()];
    static const qint64 rates[] = {30, 25, -29, 1000};
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    FuzzWindow window;
    TranscriptImporter importer;
    importer.setWindow(&window);
    importer.setImportedFrameRate(rates[(data[0] >> 4) & 3]);
    importer.setTimeCodesOnSeparateLines((data[0] & 64) != 0);
    TabDelimitedFormat format;
    (void)format.importText(importer, encoding.decode(bytes));
    return 0;
}
