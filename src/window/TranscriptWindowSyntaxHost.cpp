/*
 * Reads the document and the index holder from the context at each call, keeping neither.
 */
#include "window/TranscriptWindowSyntaxHost.h"

#include "window/TranscriptWindowContext.h"

const TranscriptDocument& TranscriptWindowSyntaxHost::getDocument() const
{
    return *mContext.document;
}

std::shared_ptr<TranscriptDOMHolder> TranscriptWindowSyntaxHost::domHolder() const
{
    return mContext.domHolder;
}
