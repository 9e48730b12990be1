#pragma once

#include <QString>

#include <memory>

class TranscriptParser;

// What the transcript model asks of the document window that shows a transcript. The window
// implements it; the model's users (the timecode adjustment above all) hold the window only through
// this interface, so the model knows nothing of windows.
//
// Each getter reads the window's document: the document's own value when it holds the key, else
// the application preference of the same key. A window without a document throws
// NilObjectException.
class TranscriptWindowInterface
{
public:
    virtual ~TranscriptWindowInterface() = default;

    // The timecode wrapper ("timecode.format", default "[x]").
    virtual QString getTimeCodeFormat() const = 0;
    // "timecode.include.source", default false.
    virtual bool getIncludeSourceName() const = 0;
    // "timecode.omit.frames", default false.
    virtual bool getOmitFrames() const = 0;
    // A new parser whose recognizeUnbracketedTimeCodes is the document's
    // "timecode.allow.unbracketed" (default false); its frame rate stays 0 and it has no target, so
    // the caller sets both.
    virtual std::unique_ptr<TranscriptParser> createTranscriptParser() const = 0;

    // The parser such a window makes, for implementations of createTranscriptParser.
    static std::unique_ptr<TranscriptParser> makeTranscriptParser(bool allowUnbracketed);
};
