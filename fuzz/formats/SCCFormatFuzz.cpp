#include "formats/SCCDecoder.h"
#include "formats/SCCEncoder.h"
#include "timecode/TimeCode.h"
#include "transcript/TimeRecord.h"

#include <cstddef>
#include <cstdint>

// The bytes are an SCC file. Reading must never crash, whatever they hold, and the text it gives
// back must be writable again on any channel.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int channel = data[0] % 4 + 1;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const SCCDecoder decoder([](const TimeCode& time) { return time.toString(TimeCode::kRate2997Drop); });
    const std::optional<QString> text = decoder.importSCC(QString::fromUtf8(bytes));
    if (!text)
        return 0;
    const SCCEncoder encoder(channel, QString(), (data[0] & 4) != 0);
    QStringList unknown;
    TimeRecord record;
    record.timeIN = TimeCode();
    for (const QString& line : text->split(u'\n')) {
        record.text = line.section(u' ', 1);
        (void)encoder.exportTimeRecord(record, unknown);
    }
    return 0;
}
