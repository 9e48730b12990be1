#pragma once

#include <QString>

class TimeCode;
class TranscriptParser;

// The receiver of a transcript parse. The parser reports, in text order: tpStart once, then the
// stretches of text between timecodes (never empty) and the timecodes themselves interleaved, then
// tpEnd once after the last line. A timecode is handed over as a fresh value that the parser does
// not touch again; the target may keep or change it.
//
// An exception thrown by a callback ends the parse at once (no tpEnd) and reaches the parser's
// caller.
class TranscriptParserTarget
{
public:
    virtual ~TranscriptParserTarget() = default;

    virtual void tpEnd() = 0;
    // The target may read the parser's settings (its frame rate, for instance).
    virtual void tpStart(const TranscriptParser& parser) = 0;
    virtual void tpTextRun(const QString& text) = 0;
    virtual void tpTimeCode(TimeCode time) = 0;
};
