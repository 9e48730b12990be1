#pragma once

#include "system/ProcessHook.h"

#include <functional>
#include <memory>

#include <QWidget>
class MediaProvider;
class TranscriptDocument;

// What the application core needs of a transcript window. The program's start-up adapts the
// transcript window to it and installs a factory (DocumentWindowInterface::factory); until one is
// installed the core opens documents but has no window to show them in.
//
// A window made by the factory is a hidden top-level widget that owns its document. The core
// shows it, registers it in the Window menu, and lets it go when it closes (it is deleted on close).
class DocumentWindowInterface
{
public:
    using Factory = std::function<DocumentWindowInterface*(std::unique_ptr<TranscriptDocument> document)>;

    virtual ~DocumentWindowInterface() = default;

    virtual QWidget* widget() = 0;
    virtual TranscriptDocument* getDocument() const = 0;
    // The window's save command: asks for a file when the document has none. A save that fails
    // or is cancelled leaves the document dirty.
    virtual void saveDocument() = 0;
    // Marks the first window of a run that shows the first untitled document, and remembers its
    // geometry then.
    virtual void setDefaultWindow() = 0;
    // Marked, document clean and without a file, neither moved nor resized since it was marked.
    // The place and frame the window manager gives the window as it maps are no move.
    virtual bool untouched() const = 0;
    // The program has put the window where it stands now (to keep it on the screen): no move of
    // the user's.
    virtual void keepPlacement() {}
    // Closes the window without asking about its changes: the quit has already asked.
    virtual void closeForQuit() = 0;
    // Writes a backup of the document as it stands in the window now (the autosave's backup),
    // when it has unsaved changes.
    virtual void writeBackup() = 0;
    // The media the window plays now, or none (a bug report lists each window's media).
    virtual MediaProvider* currentProvider() const { return nullptr; }

    // The window of a widget, or null when the widget is no transcript window.
    static DocumentWindowInterface* of(QWidget* widget)
    {
        return dynamic_cast<DocumentWindowInterface*>(widget);
    }

    static ProcessHook<Factory>& factory()
    {
        static ProcessHook<Factory> hook;
        return hook;
    }
};
