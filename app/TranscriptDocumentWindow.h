#pragma once

#include "app/DocumentWindowInterface.h"
#include "window/DocumentSaver.h"
#include "window/TranscriptWindow.h"

// The transcript window as the application core holds it.
class TranscriptDocumentWindow : public TranscriptWindow, public DocumentWindowInterface
{
public:
    explicit TranscriptDocumentWindow(std::unique_ptr<TranscriptDocument> document, Options options = {});

    QWidget* widget() override { return this; }
    TranscriptDocument* getDocument() const override { return TranscriptWindow::getDocument(); }
    void saveDocument() override { saver().save(false); }
    void setDefaultWindow() override { TranscriptWindow::setDefaultWindow(); }
    bool untouched() const override { return TranscriptWindow::untouched(); }
    void keepPlacement() override { TranscriptWindow::keepPlacement(); }
    void closeForQuit() override { TranscriptWindow::closeForQuit(); }
    void writeBackup() override { TranscriptWindow::writeBackup(); }
    // The provider of the window's media pane; none while the pane has none.
    MediaProvider* currentProvider() const override;

    // Makes the application core open its documents in these windows.
    static void installFactory();
};
