#pragma once

#include "document/TranscriptDocument.h"
#include "timecode/TimeCode.h"
#include "timecode/TimeCodeFormatter.h"
#include "transcript/TranscriptDOMHolder.h"

#include <functional>
#include <memory>
#include <optional>

class DocumentSaver;
class MediaContainer;
class MediaSourceCommands;
class QWidget;
class SnippetInsertion;
class TimecodeCommands;
class TimecodePointer;
class TranscriptColouring;
class TranscriptExchange;
class TranscriptField;
class TranscriptWindowInterface;
class WindowRemoteCommands;

// The objects a transcript window's parts share, made and filled by the window: each part is
// given this context and calls the real object it needs. A test fills it over a bare field and
// document to build a part without a window; members a part does not use may stay empty.
struct TranscriptWindowContext
{
    // The document the window owns, for the window's lifetime.
    TranscriptDocument* document = nullptr;
    TranscriptField* field = nullptr;
    // The window the parts' dialogs and messages belong to; may be null.
    QWidget* dialogParent = nullptr;
    // The window's current media pane: the window sets it anew whenever it rebuilds the pane, so
    // a part reads it at each use. Null while the window has none.
    MediaContainer* mediaPane = nullptr;
    // The window's timecode settings, through which an importer reads them.
    const TranscriptWindowInterface* timecodeStyle = nullptr;
    // The timecode index, published by the colouring's worker; the colouring itself, when there
    // is one, brings it up to date.
    std::shared_ptr<TranscriptDOMHolder> domHolder = std::make_shared<TranscriptDOMHolder>();
    TranscriptColouring* colouring = nullptr;

    // The media clock: the media time plus the media reference's start offset, and the seek to a
    // transcript time.
    std::function<TimeCode()> currentTime;
    std::function<void(const TimeCode&)> seek;
    // The time of the label, at the document's rate, that names what the media shows now (the
    // frame on screen, wherever the clock stands in it); none while the media cannot tell its
    // position (no media, media still loading), when nothing is to be written for it.
    std::function<std::optional<TimeCode>()> labelTime;

    // The steps that only the window can take: the text as typed into the document, the title
    // after a look at the file, and a new pane and provider for the document's media.
    std::function<void()> updateDocument;
    std::function<void()> updateTitle;
    std::function<void()> rebuildMediaPane;

    // The window's parts, each made over this context.
    DocumentSaver* saver = nullptr;
    SnippetInsertion* snippets = nullptr;
    MediaSourceCommands* mediaSource = nullptr;
    TranscriptExchange* exchange = nullptr;
    TimecodePointer* pointer = nullptr;
    TimecodeCommands* timecodes = nullptr;
    WindowRemoteCommands* commands = nullptr;

    // The formatter of the document's timecode settings.
    TimeCodeFormatter formatter() const
    {
        TimeCodeFormatter made(document->timecodeFPS(), document->timecodeOmitFrames());
        made.defaultTemplate(document->timecodeIncludeSource());
        made.setWrapper(document->timecodeFormat());
        return made;
    }
    // The index as last built (an empty one at the document's rate before the first parse): no
    // caller waits for a parse.
    std::shared_ptr<const TranscriptDOM> timecodeIndex() const
    {
        return domHolder->dom(document->timecodeFPS());
    }
};
