// Reads arbitrary text as a timecode at assorted rate codes and checks that what is written back
// reads as the same frame again; also renders through a template taken from the input.
#include "timecode/TextTimeCode.h"
#include "timecode/TimeCode.h"
#include "timecode/TimeCodeFormatter.h"
#include "timecode/TimeTextReader.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

const qint64 kRates[] = {24, 25, 29, -29, 30, 48, 50, 60, 1000, 2398, 5994, -5994, 0, 7};

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    const qint64 rate = kRates[data[0] % std::size(kRates)];
    const bool omitFrames = (data[1] & 1) != 0;
    const bool includeSource = (data[1] & 2) != 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    TimeCode value;
    value.setTime(text, rate);
    check(value.base() > 0);
    const QString written = value.toString(rate, includeSource, omitFrames);
    (void)value.toFormattedString(QStringLiteral("[x]"), rate, includeSource, omitFrames);
    (void)value.propertyString();
    (void)value.cloneAtRate(rate);

    // Times up to 100 hours come back on the same frame and write the same label again (far beyond,
    // the 1.001 label scaling of the 29.97 and 59.94 codes drifts by whole units).
    if (value.getSeconds() > -360000.0 && value.getSeconds() < 360000.0) {
        const QString label = value.toString(rate);
        TimeCode back;
        back.setTime(label, rate);
        check(back.toString(rate) == label);
        const TimeCode snapped = value.cloneAtRate(rate);
        check(snapped.toString(rate) == label);
    }

    // The same text as a template.
    TimeCodeFormatter formatter(rate, omitFrames);
    formatter.setTemplate(text);
    formatter.setWrapper(text.left(4));
    (void)formatter.format(value);
    formatter.defaultTemplate(includeSource);
    (void)formatter.format(value);

    TextTimeCode located;
    located.setTimeFromLocation(text, qint64(data[1] >> 2), qint64(size % 40), rate);
    // The import's reading of the same text: a value with a valid base, and every label the
    // program writes reads back the same way.
    if (const std::optional<TimeCode> imported = TimeTextReader::readTimeField(text, rate)) {
        check(imported->base() > 0);
    }
    if (value.getSeconds() > -360000.0 && value.getSeconds() < 360000.0) {
        const std::optional<TimeCode> own = TimeTextReader::readTimeCode(written, rate);
        TimeCode expected;
        expected.setTime(written, rate);
        check(own && own->units() == expected.units() && own->base() == expected.base());
    }
    (void)TimeCode::smpteToDottedTime(text);
    (void)TimeCode::calcFieldValue(text);
    (void)written;
    return 0;
}
