#include "timecode/TimeCode.h"
#include "transcript/CaptionsDOM.h"
#include "transcript/StringCounter.h"
#include "transcript/TimecodeAdjuster.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptParser.h"
#include "transcript/TranscriptWindowInterface.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

// The first byte chooses the settings: bit 0 unbracketed timecodes, bit 1 the text is raw UTF-16
// (so unpaired surrogates occur) instead of UTF-8, bits 2-3 the rate, bit 4 text runs off, bit 5
// whole text instead of lines, bits 6-7 the captions' target rate, bit 7 also the source names of
// the adjustment. Bits 0-1 of the second byte choose the line delimiter that the text is split at:
// a line feed, a space, ":" or none (one character per line). The rest is the transcript.
namespace {

[[noreturn]] void fail()
{
    std::abort();
}

class StyleWindow : public TranscriptWindowInterface
{
public:
    bool includeSource = false;
    QString getTimeCodeFormat() const override { return QStringLiteral("{x}"); }
    bool getIncludeSourceName() const override { return includeSource; }
    bool getOmitFrames() const override { return false; }
    std::unique_ptr<TranscriptParser> createTranscriptParser() const override
    {
        return makeTranscriptParser(true);
    }
};

const qint64 kRates[] = {30, -29, 25, 1000};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const uint8_t flags = data[0];
    const bool unbracketed = (flags & 1) != 0;
    const bool raw16 = (flags & 2) != 0;
    const qint64 rate = kRates[(flags >> 2) & 3];
    const bool runs = (flags & 16) == 0;
    const bool wholeText = (flags & 32) != 0;
    const uint8_t layout = size > 1 ? data[1] : 0;
    data += 2;
    size = size > 2 ? size - 2 : 0;
    QString text;
    if (raw16) {
        const size_t units = size / 2;
        text.resize(static_cast<qsizetype>(units));
        std::memcpy(text.data(), data, units * 2);
    } else {
        text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    }
    static const char* const delimiters[] = {"\n", " ", ":", ""};
    const QString delimiter = QString::fromLatin1(delimiters[layout & 3]);
    QStringList lines;
    if (delimiter.isEmpty()) {
        // One code point per line: lines of a transcript never split a surrogate pair.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool pair =
                i + 1 < text.size() && text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate();
            lines.append(text.mid(i, pair ? 2 : 1));
            i += pair ? 1 : 0;
        }
    } else {
        lines = text.split(delimiter);
    }

    // The index: the pieces put back together are the transcript, positions are characters.
    TranscriptParser parser;
    parser.frameRate = rate;
    parser.recognizeUnbracketedTimeCodes = unbracketed;
    parser.parseTextRuns = runs;
    const std::shared_ptr<TranscriptDOM> dom =
        wholeText ? parser.parseDOM(text) : parser.parseDOM(lines, delimiter);
    const StringCounter counter(text);
    QString rebuilt = dom->prologue();
    qint64 previousEnd = 0;
    for (const auto& span : dom->spans()) {
        if (span->offsetChars() < previousEnd) {
            fail();
        }
        const qint64 from = counter.characterToCodepoint(span->offsetChars());
        const qint64 to = counter.characterToCodepoint(span->offsetChars() + span->getTimeLengthChars());
        if (QStringView(text).mid(from, to - from) != span->timeText()) {
            fail();
        }
        if (span->getTimeLengthPoints() != to - from) {
            fail();
        }
        previousEnd = span->offsetChars() + span->getTimeLengthChars();
        rebuilt += span->timeText();
        rebuilt += span->content();
    }
    if (runs && rebuilt != text) {
        fail();
    }
    for (qint64 position = -1; position <= counter.lengthChars();
         position += 1 + counter.lengthChars() / 64) {
        const TranscriptTimeSpanRef at = dom->timespanAtCharPos(position);
        TranscriptTimeSpanRef linear;
        for (const auto& span : dom->spans()) {
            if (span->timecodeContainsCharPos(position)) {
                linear = span;
            }
        }
        if (at != linear) {
            fail();
        }
        const TranscriptTimeSpanRef after = dom->spanAfter(position);
        if (after && after->offsetChars() <= position) {
            fail();
        }
        (void)dom->timespanContainingSelection(position, 0);
    }
    if (dom->spanCount() > 0) {
        const TimeCode& middle = dom->spans()[dom->spans().size() / 2]->time();
        (void)dom->getClosestSpan(middle);
        const TranscriptTimeSpanRef after = dom->spanAfter(middle);
        if (after && after->time().compare(middle) <= 0) {
            fail();
        }
        const TranscriptTimeSpanRef before = dom->spanBefore(middle);
        if (before && before->time().compare(middle) >= 0) {
            fail();
        }
    }

    // The whole-text scan agrees with the index of the same single text (without byte-order marks,
    // which that scan removes first).
    if (wholeText && !text.contains(QChar(0xFEFF))) {
        TranscriptParser scanner;
        scanner.recognizeUnbracketedTimeCodes = unbracketed;
        const QList<TextTimeCode> found = scanner.parseToTimeCodes(text, rate);
        if (found.size() != dom->spanCount()) {
            fail();
        }
        for (qsizetype i = 0; i < found.size(); ++i) {
            if (found[i].getOffset() != dom->spans()[static_cast<size_t>(i)]->offsetChars()) {
                fail();
            }
        }
    }

    // Captions: every record ends at or after its start.
    CaptionsDOM captions;
    captions.setParseOutPoints(true);
    captions.setParseSpeakers((flags & 64) != 0);
    captions.setSourceFPS(rate);
    captions.setTargetFPS(kRates[(flags >> 6) & 3]);
    captions.parse(text, unbracketed, TimeCode::fromSeconds(3600));
    for (const TimeRecord& record : captions.records()) {
        if (record.timeIN && record.timeOUT && record.timeOUT->compare(*record.timeIN) < 0) {
            fail();
        }
    }

    // Adjustment: the rewritten text is read again without surprises.
    StyleWindow window;
    window.includeSource = (flags & 128) != 0;
    TimecodeAdjuster adjuster(&window);
    adjuster.setAdjustment(TimeCode::fromSeconds(-1.5));
    auto adjusting = window.createTranscriptParser();
    adjusting->frameRate = rate;
    adjusting->setTarget(std::shared_ptr<TranscriptParserTarget>(std::shared_ptr<void>(), &adjuster));
    adjusting->parse(text);
    (void)adjuster.getResult();
    return 0;
}
