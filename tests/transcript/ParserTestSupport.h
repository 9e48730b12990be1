#pragma once

#include "timecode/TimeCode.h"
#include "transcript/TranscriptParser.h"
#include "transcript/TranscriptParserTarget.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <vector>

// Readable strings in test failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace parsertest {

// What a callback scan reported, in order.
struct Event
{
    enum Kind { Start, Run, Code, End };
    Kind kind = Start;
    QString text;  // the run's text
    TimeCode time; // the timecode's value
    qint64 startRate = 0;
};

// A target that writes down every callback.
class RecordingTarget : public TranscriptParserTarget
{
public:
    std::vector<Event> events;
    // Called with each timecode before it is recorded (to throw, for instance).
    std::function<void(const TimeCode&)> onTimeCode;

    void tpEnd() override { events.push_back(Event{Event::End, {}, {}, 0}); }
    void tpStart(const TranscriptParser& parser) override
    {
        events.push_back(Event{Event::Start, {}, {}, parser.frameRate});
    }
    void tpTextRun(const QString& text) override { events.push_back(Event{Event::Run, text, {}, 0}); }
    void tpTimeCode(TimeCode time) override
    {
        if (onTimeCode) {
            onTimeCode(time);
        }
        events.push_back(Event{Event::Code, {}, time, 0});
    }

    std::vector<Event::Kind> kinds() const
    {
        std::vector<Event::Kind> result;
        for (const auto& event : events) {
            result.push_back(event.kind);
        }
        return result;
    }
};

inline QString astral(char32_t codePoint)
{
    return QString::fromUcs4(&codePoint, 1);
}

} // namespace parsertest
