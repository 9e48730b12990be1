/*
 * Joins the transcript window to the interface the application core uses, and registers the
 * factory that builds such windows.
 */
#include "TranscriptDocumentWindow.h"

#include "document/TranscriptDocument.h"
#include "mediapane/MediaContainer.h"

TranscriptDocumentWindow::TranscriptDocumentWindow(std::unique_ptr<TranscriptDocument> document,
                                                   Options options)
    : TranscriptWindow(std::move(document), std::move(options))
{
}

MediaProvider* TranscriptDocumentWindow::currentProvider() const
{
    const MediaContainer* pane = mediaContainer();
    return pane ? pane->getProvider() : nullptr;
}

void TranscriptDocumentWindow::installFactory()
{
    DocumentWindowInterface::factory().install([](std::unique_ptr<TranscriptDocument> document) {
        // The cast gives the lambda the interface as its return type, adjusting the pointer to
        // that base.
        return static_cast<DocumentWindowInterface*>(new TranscriptDocumentWindow(std::move(document)));
    });
}
