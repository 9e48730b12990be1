#pragma once

#include <memory>

class TranscriptDocument;
class TranscriptDOMHolder;

// What the transcript colouring asks of the window whose transcript it colours, on the main thread
// only: the document whose timecode settings it reads when it launches a parse, and the holder
// through which it publishes each parse's timecode index. The parse gets a copy of both values and
// a share of the holder; it never calls the window.
class TranscriptSyntaxHost
{
public:
    virtual ~TranscriptSyntaxHost() = default;

    virtual const TranscriptDocument& getDocument() const = 0;
    virtual std::shared_ptr<TranscriptDOMHolder> domHolder() const = 0;
};
