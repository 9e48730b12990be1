#include "window/MediaSourceCommands.h"

#include "controls/DialogUtilities.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "mediainfo/DefineMediaDialog.h"
#include "mediainfo/MediaInfoWindow.h"
#include "mediapane/MediaContainer.h"
#include "window/TranscriptWindowContext.h"

#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

bool MediaSourceCommands::refuseWhileLoading()
{
    if (!mContext.mediaPane || !mContext.mediaPane->loading())
        return false;
    DialogUtilities::dlgDisplayMessage(
        QStringLiteral("Please let the movie finish loading before you redefine the media object."),
        QString(), QStringLiteral("Please Wait"));
    return true;
}

void MediaSourceCommands::showDefineMedia()
{
    if (refuseWhileLoading())
        return;
    // The dialog writes a new reference into the document, whose media message updates the pane.
    DefineMediaDialog::defineMedia((*mContext.document), mContext.formatter(), mContext.dialogParent);
}

void MediaSourceCommands::selectMediaFile()
{
    const bool anyFile = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
    const FileUtilities::OptionalItem file =
        DialogUtilities::dlgSelectMediaFile((*mContext.document).file(), !anyFile);
    if (file)
        defineMediaFile(file);
}

void MediaSourceCommands::defineMediaFile(const FileUtilities::OptionalItem& file)
{
    if (!file || !file->exists() || !file->isFile())
        return;
    if (!MediaReference::validMediaFile(*file))
        return;
    if (refuseWhileLoading())
        return;
    const MediaReference reference = MediaReference::newFileReference(file, (*mContext.document).file());
    // New media may disagree with the document's rate again: the prompt may come once more.
    (*mContext.document).chooseMedia(reference);
}

void MediaSourceCommands::reloadMedia()
{
    // Always a new pane and provider, even for the same reference: that is what reloading is for.
    mContext.rebuildMediaPane();
}

void MediaSourceCommands::showMediaInspector()
{
    // The inspector shares the provider: it keeps showing its report after this pane has been
    // rebuilt or this window has closed, and the pane's close has already detached the provider
    // from the player and the canvas by then.
    const std::shared_ptr<MediaProvider> provider =
        mContext.mediaPane ? mContext.mediaPane->getSharedProvider() : nullptr;
    if (!provider)
        return;
    MediaInfoWindow* inspector = MediaInfoWindow::getWindow(provider);
    inspector->show();
    inspector->raise();
    inspector->activateWindow();
}

bool MediaSourceCommands::dropMedia(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    // Only the first item of a drag counts; one without a file is ignored.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return false;
    defineMediaFile(FileUtilities::Item(urls.first().toLocalFile()));
    return true;
}

void MediaSourceCommands::dragEnter(QDragEnterEvent& event)
{
    if (event.mimeData()->hasUrls() && !event.mimeData()->urls().isEmpty() &&
        event.mimeData()->urls().first().isLocalFile())
        event.acceptProposedAction();
    else
        event.ignore();
}

void MediaSourceCommands::dragMove(QDragMoveEvent& event)
{
    if (event.mimeData()->hasUrls())
        event.acceptProposedAction();
    else
        event.ignore();
}
