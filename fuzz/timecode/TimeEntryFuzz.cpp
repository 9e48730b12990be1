// Feeds arbitrary typed entries to the time-entry rules at assorted rate codes: validation must
// agree with conversion, and neither a validation nor a failed conversion may change the time.
#include "timecode/TimeCode.h"
#include "timecode/TimeCodeEntry.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const qint64 kRates[] = {24, 25, 29, -29, 30, 48, 50, 60, 1000, 2398, 5994, -5994, 0};

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

bool same(const TimeCode& a, const TimeCode& b)
{
    return a.units() == b.units() && a.base() == b.base() && a.getSource() == b.getSource();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    TimeCodeEntry entry;
    entry.rate = kRates[data[0] % std::size(kRates)];
    entry.omitFrames = (data[1] & 1) != 0;
    entry.currentTime.setTime(qint64(data[1]) * 977 - 50000, 600);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    const TimeCode before = entry.currentTime.clone();
    const bool valid = entry.validate(text);
    check(same(entry.currentTime, before));
    check(entry.tokenStrings.size() == entry.tokenTypes.size());
    const bool converted = entry.Convert(text);
    check(valid == converted);
    if (!converted) {
        check(same(entry.currentTime, before));
    }
    check(entry.currentTime.base() > 0);
    (void)entry.currentTime.toString(entry.rate);
    return 0;
}
