/*
 * Builds the parser where its type is complete, so the interface header needs only a forward
 * declaration.
 */
#include "transcript/TranscriptWindowInterface.h"

#include "transcript/TranscriptParser.h"

std::unique_ptr<TranscriptParser> TranscriptWindowInterface::makeTranscriptParser(bool allowUnbracketed)
{
    auto parser = std::make_unique<TranscriptParser>();
    parser->recognizeUnbracketedTimeCodes = allowUnbracketed;
    return parser;
}
