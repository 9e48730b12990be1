#pragma once

#include "colouring/TranscriptSyntaxHost.h"

class TranscriptWindow;

// What the colouring reads of the window: its document and the holder of its index.
class TranscriptWindowSyntaxHost : public TranscriptSyntaxHost
{
public:
    explicit TranscriptWindowSyntaxHost(TranscriptWindow& window) : mWindow(window) {}
    const TranscriptDocument& getDocument() const override;
    std::shared_ptr<TranscriptDOMHolder> domHolder() const override;

private:
    TranscriptWindow& mWindow;
};
