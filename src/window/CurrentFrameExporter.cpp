/*
 * Saves the video frame on screen as a JPEG file through a save dialog. exportCurrentFrame takes
 * the still, fills the request with a name from frameFileName and a folder from initialFolder, and
 * passes the answered path to StillFrameWriter. DialogUtilities::mLastSavedFrameFile carries the
 * chosen file over to the next export, where it decides the starting folder.
 */
#include "window/CurrentFrameExporter.h"

#include "controls/DialogUtilities.h"
#include "core/DialogRequest.h"
#include "exportui/StillFrameWriter.h"
#include "menus/FileType.h"
#include "menus/FileTypeRegistry.h"
#include "menus/ImageFileTypes.h"
#include "window/CurrentFrameSource.h"

#include <QImage>

namespace CurrentFrameExporter {

namespace {

QStringList jpegFilters()
{
    const FileType* jpeg = ImageFileTypes::JPEGFiles();
    if (jpeg != nullptr) {
        // An unregistered type or an empty filter list falls through to the literal below, so the
        // dialog has at least one filter.
        const QStringList filters = FileTypeRegistry::instance().nameFilters(jpeg->toFilterText());
        if (!filters.isEmpty())
            return filters;
    }
    return {QStringLiteral("JPEG Files (*.jpeg *.jpg *.jpe)")};
}

void reportFailure()
{
    DialogUtilities::dlgDisplayMessage(kErrorMessage, QString(), kErrorTitle);
}

} // namespace

QString frameFileName(const TimeCode& time, qint64 rate, bool omitFrames)
{
    QString stamp = time.toString(rate, false, omitFrames, QStringLiteral("."));
    // Windows allows no colon in a file name: 01:02:03.04 gives "Frame 01-02-03.04.jpg".
    stamp.replace(QLatin1Char(':'), QLatin1Char('-'));
    return QStringLiteral("Frame ") + stamp + QStringLiteral(".jpg");
}

QString initialFolder(const CurrentFrameSource& source)
{
    if (DialogUtilities::mLastSavedFrameFile)
        return DialogUtilities::mLastSavedFrameFile->absolutePath();
    if (const FileUtilities::OptionalItem document = source.documentFile())
        return document->absolutePath();
    if (DialogUtilities::mLastSavedDocFile)
        return DialogUtilities::mLastSavedDocFile->absolutePath();
    return QString();
}

bool exportCurrentFrame(CurrentFrameSource& source)
{
    const QImage still = source.getCurrentFrame();
    if (still.isNull()) {
        reportFailure();
        return false;
    }
    DialogRequest request = DialogRequest::fileDialog(DialogRequest::Kind::SaveFile);
    request.title = QStringLiteral("Save Current Frame");
    request.message = QStringLiteral("Exported Image Name");
    request.action.caption = QStringLiteral("Save");
    request.cancel.caption = QStringLiteral("Cancel");
    request.cancel.visible = true;
    request.filters = jpegFilters();
    request.suggestedName = frameFileName(source.getLabelTime(), source.getFPS(), source.getOmitFrames());
    request.defaultSuffix = QStringLiteral("jpg");
    request.initialFolder = initialFolder(source);
    const DialogAnswer answer = DialogUtilities::responder()->respond(request);
    // Cancel returns false just as a failure does, so the result alone does not tell a caller
    // which it was.
    if (!answer.file)
        return false;
    const FileUtilities::Item target(*answer.file);
    // Remembered before the write, so the next dialog starts in this folder even when the write
    // fails.
    DialogUtilities::mLastSavedFrameFile = target;
    if (!StillFrameWriter::writeJpeg(still, target.absoluteFilePath())) {
        reportFailure();
        return false;
    }
    return true;
}

} // namespace CurrentFrameExporter
