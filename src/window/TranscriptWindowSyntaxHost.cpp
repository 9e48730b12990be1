#include "window/TranscriptWindowSyntaxHost.h"

#include "window/TranscriptWindow.h"

const TranscriptDocument& TranscriptWindowSyntaxHost::getDocument() const
{
    return *mWindow.mDocument;
}

std::shared_ptr<TranscriptDOMHolder> TranscriptWindowSyntaxHost::domHolder() const
{
    return mWindow.mContext.domHolder;
}
