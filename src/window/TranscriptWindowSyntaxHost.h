#pragma once

#include "colouring/TranscriptSyntaxHost.h"

struct TranscriptWindowContext;

// What the colouring reads of the window's context: its document and the holder of its index.
class TranscriptWindowSyntaxHost : public TranscriptSyntaxHost
{
public:
    explicit TranscriptWindowSyntaxHost(const TranscriptWindowContext& context) : mContext(context) {}
    const TranscriptDocument& getDocument() const override;
    std::shared_ptr<TranscriptDOMHolder> domHolder() const override;

private:
    const TranscriptWindowContext& mContext;
};
