#pragma once

#include "BracketedTimeCodeWindow.h"

#include "formats/TextEncoding.h"
#include "formats/TranscriptImporter.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The first byte chooses the encoding the rest is decoded with, the imported frame rate and the
// record layout; the rest is the file. Reading must never crash, whatever the bytes.
template <typename Format> int fuzzReader(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto& encodings = TextEncoding::exportEncodings();
    const TextEncoding& encoding = encodings[data[0] % encodings.size()];
    static const qint64 rates[] = {30, 25, -29, 1000};
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    BracketedTimeCodeWindow window;
    TranscriptImporter importer;
    importer.setWindow(&window);
    importer.setImportedFrameRate(rates[(data[0] >> 4) & 3]);
    importer.setTimeCodesOnSeparateLines((data[0] & 64) != 0);
    Format format;
    (void)format.importText(importer, encoding.decode(bytes));
    return 0;
}
