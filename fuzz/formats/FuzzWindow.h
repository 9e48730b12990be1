#pragma once

#include "transcript/TranscriptParser.h"
#include "transcript/TranscriptWindowInterface.h"

#include <memory>

// The timecode style the reader fuzz targets write imported records in.
class FuzzWindow : public TranscriptWindowInterface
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
