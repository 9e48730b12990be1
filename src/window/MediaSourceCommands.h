#pragma once

#include "core/FileUtilities.h"

class QDragEnterEvent;
class QDragMoveEvent;
class QMimeData;
struct TranscriptWindowContext;

// The commands that change or show a transcript window's media source: "Select Media Source...",
// "Select Media File...", a file dropped on the window, "Reload Media" and the "Media Inspector".
// None redefines the media while it is still loading.
class MediaSourceCommands
{
public:
    explicit MediaSourceCommands(TranscriptWindowContext& context) : mContext(context) {}

    // "Select Media Source...", refused with a message while the media is loading.
    void showDefineMedia();
    // "Select Media File...": media files only, any file with Alt held.
    void selectMediaFile();
    // Makes the file the document's media; a missing file or one that is no media is ignored.
    void defineMediaFile(const FileUtilities::OptionalItem& file);
    void reloadMedia();
    // "Media Inspector": the inspector of the pane's current provider, brought to the front (made
    // on first use); nothing without a pane or provider.
    void showMediaInspector();
    // A drop: the first item's file goes to defineMediaFile; false for a drop without one.
    bool dropMedia(const QMimeData& data);
    // A drag that brings a local file as its first item is accepted on entering; a move over the
    // window is accepted for any drag of files.
    static void dragEnter(QDragEnterEvent& event);
    static void dragMove(QDragMoveEvent& event);

private:
    // True (after saying so) while the pane's media is still loading.
    bool refuseWhileLoading();

    TranscriptWindowContext& mContext;
};
