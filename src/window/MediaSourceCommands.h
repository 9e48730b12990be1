#pragma once

#include "core/FileUtilities.h"

class QDragEnterEvent;
class QDragMoveEvent;
class QMimeData;
class TranscriptWindow;

// The commands that change or show a transcript window's media source: "Select Media Source...",
// "Select Media File...", a file dropped on the window, "Reload Media" and the "Media Inspector".
// None redefines the media while it is still loading.
class MediaSourceCommands
{
public:
    explicit MediaSourceCommands(TranscriptWindow& window) : mWindow(window) {}

    void showDefineMedia();
    void selectMediaFile();
    void defineMediaFile(const FileUtilities::OptionalItem& file);
    void reloadMedia();
    void showMediaInspector();
    bool dropMedia(const QMimeData& data);
    // A drag that brings a local file as its first item is accepted on entering; a move over the
    // window is accepted for any drag of files.
    static void dragEnter(QDragEnterEvent& event);
    static void dragMove(QDragMoveEvent& event);

private:
    // True (after saying so) while the pane's media is still loading.
    bool refuseWhileLoading();

    TranscriptWindow& mWindow;
};
