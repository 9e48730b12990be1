#pragma once

#include "transcript/TranscriptParser.h"
#include "transcript/TranscriptWindowInterface.h"

#include <memory>

// The timecode settings of a transcript window without the window: bracketed timecodes ("[x]"),
// no source names, frames kept. The reader fuzz targets and the formats benchmark import records
// in this style.
class BracketedTimeCodeWindow : public TranscriptWindowInterface
{
public:
    QString getTimeCodeFormat() const override { return QStringLiteral("[x]"); }
    bool getIncludeSourceName() const override { return false; }
    bool getOmitFrames() const override { return false; }
    std::unique_ptr<TranscriptParser> createTranscriptParser() const override
    {
        return makeTranscriptParser(false);
    }
};
