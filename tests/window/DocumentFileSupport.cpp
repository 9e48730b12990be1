/*
 * Writes a document file for a test by running the document's own Save As, with a scripted
 * responder naming the path in place of the user.
 */
#include "DocumentFileSupport.h"

#include "ScriptedDialogResponder.h"
#include "core/DialogResponder.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "transcript/TranscriptContent.h"

#include <memory>

void writeTranscript(const QString& path, const QString& text, const MediaReference* media)
{
    auto responder = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::Scope scope(responder);
    TranscriptDocument document;
    document.setTranscript(TranscriptContent::fromString(text));
    if (media)
        document.setMedia(*media);
    // The answer has to be queued first, because saveAs asks for the path while it runs.
    responder->choose(path);
    document.saveAs();
}
