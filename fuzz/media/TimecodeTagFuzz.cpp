// The timecode tag of a media file's timecode track, and the frame rate beside it, come from the
// file: any text and any rate give a record or nothing, and a record gives a time.
#include "media/MpvMediaProvider.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = input.indexOf(QLatin1Char('\n'));
    const QString text = newline < 0 ? input : input.left(newline);
    const double rate = newline < 0 ? 25.0 : input.mid(newline + 1).toDouble();
    const auto record = MpvMediaProvider::timecodeRecord(text, rate);
    if (record) {
        if (record->frameQuanta <= 0 || record->frameNumber < 0)
            std::abort();
        TimeCode time;
        time.setTime(*record);
        (void)time.getSeconds();
    }
    return 0;
}
