/*
 * Carries a transcript document to and from disk as named elements held in a VXDocument. Opening
 * loads the store, turns back a file that cannot be opened or is cut short, and then copies the
 * elements into the document, with the media elements gathered into a MediaReference on the way.
 * Saving fills a new store from the document and has the store write it. Both directions spell out
 * the element names separately, so a name changed on one side has to be changed on the other. An
 * open or an ordinary save also records the file's bytes as the known content.
 */
#include "document/FileBackendVersion2.h"

#include "core/IOException.h"
#include "core/Logger.h"
#include "core/ZanException.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "document/VXDocument.h"
#include "settings/VideoAspectRatio.h"
#include "timecode/TimeCode.h"
#include "transcript/TranscriptContent.h"

namespace {

// Ignoring case lets a type or method spelled "File" or "CLOCK" select the same branch as the
// lower-case spelling that saving writes.
bool same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The text is read at the store's own frame rate, because a frame count becomes seconds only
// through a rate: 12 frames are half a second at 24 frames per second.
double timeSeconds(const VXDocument& store, const char* key)
{
    TimeCode time;
    time.setTime(store.getElement(QLatin1String(key)), store.getFrameRate());
    return time.getSeconds();
}

// The store's change test ignores letter case, so a text that differs from the preference's
// fill-in only in case would leave the fill-in in place: the document's own text must win.
void setOwnText(VXDocument& store, const QString& key, const QString& value)
{
    store.deleteElement(key);
    store.setElement(key, value);
}

// Counterpart of timeSeconds. Both take the rate from the store, so whatever influences that rate
// must be in the store before a time is turned into text.
QString timeText(const VXDocument& store, double seconds)
{
    return TimeCode::fromSeconds(seconds).toString(store.getFrameRate(), false, false, QStringLiteral("."));
}

} // namespace

QString FileBackendVersion2::getExtension() const
{
    return QStringLiteral("verdoc");
}

void FileBackendVersion2::openVersion(TranscriptDocument& document)
{
    VXDocument store;
    // Quiet: the store's reason goes with the error, and the document's opener gives the one
    // message that names the file.
    if (!file() || !store.open(*file(), true)) {
        // A missing file also ends up here, because the test above stops before dereferencing it.
        // The store was then never opened, and an empty reason leads to the general message below.
        if (!store.readProblem().isEmpty())
            throw ZanException(store.readProblem());
        throw ZanException(QStringLiteral("Could not open the file"));
    }
    // Opened as it is, the piece would read as a shorter transcript, and the next save would
    // make that for good.
    if (!store.cutShort().isEmpty()) {
        Logger::warning(QStringLiteral("doc"),
                        FileUtilities::nativePath(*file()) + QStringLiteral(": ") + store.cutShort());
        throw ZanException(store.cutShort());
    }
    // Reached after both refusals, so a file that is turned back changes neither the known content
    // nor the document here.
    setKnownContent(store.readBytes());

    // The order matters: the media setter clears the conflict warning, which the file restores.
    document.setMedia(createMediaReference(store));
    // The four numbers are passed as top, left, bottom, right, the order in which saveVersion gets
    // them back from oldPrintMargins.
    document.setPrintMargins(
        TranscriptDocument::newPrintMargins(store.getElementDouble(QStringLiteral("print.top")),
                                            store.getElementDouble(QStringLiteral("print.left")),
                                            store.getElementDouble(QStringLiteral("print.bottom")),
                                            store.getElementDouble(QStringLiteral("print.right"))));
    document.setPrintUnits(store.getElementInteger(QStringLiteral("print.units")));
    document.setAlreadyWarnedFPSConflict(store.getElementBoolean(QStringLiteral("warned.fpsconflict")));
    document.setTimecodeAllowUnbracketed(store.getElementBoolean(QStringLiteral("tc.unbracketed")));
    document.setTimecodeFormat(store.getElement(QStringLiteral("tc.format")));
    document.setTimecodeFPS(store.getElementInteger(QStringLiteral("timecode.fps")));
    document.setTimecodeIncludeSource(store.getElementBoolean(QStringLiteral("tc.includesourcename")));
    document.setTimecodeOmitFrames(store.getElementBoolean(QStringLiteral("tc.omitframes")));
    document.setTranscript(TranscriptContent::fromString(store.getElement(QStringLiteral("text"))));
    document.setTranscriptFont(store.getElement(QStringLiteral("font.name")));
    document.setTranscriptFontSize(store.getElementInteger(QStringLiteral("font.size")));
    // Saving writes this element for backup copies alone. For an ordinary file the name comes back
    // empty, and the document's backup name is left untouched.
    const QString backupName = store.getElementSafe(QStringLiteral("backup.name"));
    if (!backupName.isEmpty())
        document.setBackupName(backupName);
}

// Builds the reference in two stages: the type decides which group of elements is read, then the
// start time and aspect ratio are filled in for whichever type was found. The store's file becomes
// the reference's document file.
MediaReference FileBackendVersion2::createMediaReference(const VXDocument& store) const
{
    MediaReference reference(store.getFile());
    const QString type = store.getElement(QStringLiteral("type"));
    if (same(type, "file")) {
        reference.type = MediaReference::TypeFile;
        // Creates the description that the header promises for a "file" reference, from the text
        // that saveMediaReference produced with toString.
        reference.mediaFileDescription.emplace(store.getElement(QStringLiteral("file.data")));
        reference.useEmbeddedTimecode = store.getElementBoolean(QStringLiteral("file.embedded_tc"));
        reference.description = store.getElement(QStringLiteral("file.description"));
    } else if (same(type, "url")) {
        reference.type = MediaReference::TypeURL;
        reference.url = store.getElement(QStringLiteral("url"));
        reference.useEmbeddedTimecode = store.getElementBoolean(QStringLiteral("url.embedded_tc"));
        reference.description = store.getElement(QStringLiteral("url.description"));
    } else if (same(type, "offline")) {
        reference.type = MediaReference::TypeOffline;
        reference.title = store.getElement(QStringLiteral("offline.title"));
        reference.description = store.getElement(QStringLiteral("offline.description"));
        // An offline method that is neither "stopwatch" nor "clock" becomes "none", so an unknown
        // word still opens as an offline source.
        const QString method = store.getElement(QStringLiteral("offline.timermethod"));
        if (same(method, "stopwatch")) {
            reference.method = MediaReference::MethodStopwatch;
            // The start must be in place before setFinish, which stores a duration and not an end:
            // a start of 10 and an end of 25 give a duration of 15.
            reference.start = timeSeconds(store, "offline.start");
            reference.setFinish(timeSeconds(store, "offline.end"));
        } else if (same(method, "clock")) {
            reference.method = MediaReference::MethodClock;
        } else {
            reference.method = MediaReference::MethodNone;
        }
    } else {
        // The word "none", which saving writes for a reference without a source, matches no branch
        // above and so returns as undefined.
        reference.type = MediaReference::TypeUndefined;
    }
    // Runs for all types, including undefined. The start is a plain field, so a duration worked
    // out above keeps its value when the start is assigned here.
    reference.start = store.getStartTime().getSeconds();
    // Keeps a pointer to an entry owned elsewhere; the reference neither copies nor frees it.
    reference.aspectRatio =
        &VideoAspectRatio::fromDouble(store.getElementDouble(QStringLiteral("state.aspectratio")));
    return reference;
}

// Writes the document into an empty store and throws unless the store reports that it was saved.
// The known content and written status change only after that, so a failed save leaves them as
// they were.
void FileBackendVersion2::saveVersion(TranscriptDocument& document)
{
    VXDocument store;
    store.setFile(file());

    // The document holds its margins as one value, while the file has four separate numbers, so
    // they are taken apart here and put together again by newPrintMargins on opening.
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    TranscriptDocument::oldPrintMargins(document.printMargins(), top, left, bottom, right);
    store.setElementDouble(QStringLiteral("print.top"), top);
    store.setElementDouble(QStringLiteral("print.left"), left);
    store.setElementDouble(QStringLiteral("print.bottom"), bottom);
    store.setElementDouble(QStringLiteral("print.right"), right);

    store.setElementInteger(QStringLiteral("print.units"), document.printUnits());
    store.setElementBoolean(QStringLiteral("warned.fpsconflict"), document.alreadyWarnedFPSConflict());
    store.setElementBoolean(QStringLiteral("tc.unbracketed"), document.timecodeAllowUnbracketed());
    setOwnText(store, QStringLiteral("tc.format"), document.timecodeFormat());
    store.setElementInteger(QStringLiteral("timecode.fps"), document.timecodeFPS());
    store.setElementBoolean(QStringLiteral("tc.includesourcename"), document.timecodeIncludeSource());
    store.setElementBoolean(QStringLiteral("tc.omitframes"), document.timecodeOmitFrames());

    // A local copy is needed because saveMediaReference takes a non-const reference: it may create
    // the file description or refresh it.
    MediaReference media = document.media();
    saveMediaReference(media, store);

    store.setElement(QStringLiteral("text"), document.transcript().toString());
    setOwnText(store, QStringLiteral("font.name"), document.transcriptFont());
    store.setElementInteger(QStringLiteral("font.size"), document.transcriptFontSize());
    if (isBackup())
        store.setElement(QStringLiteral("backup.name"), document.title());

    // Has to come before save(), which takes no arguments and can learn of the expected target
    // only through the store.
    store.setExpectedTarget(expectedTarget());
    const SaveResult result = store.save();
    // The writer's own reason, with the system's error, is what the user is told.
    if (result == SaveResultError && !store.writeError().isEmpty())
        throw IOException(store.writeError(), store.writeErrorNumber());
    // Also catches an error for which the writer left no text. The result's number goes into the
    // message, since there is nothing better to show.
    if (result != SaveResultSaved) {
        throw ZanException(
            QStringLiteral("Saving ") + (file() ? FileUtilities::nativePath(*file()) : QString()) +
            QStringLiteral(" returned error code ") + QString::number(static_cast<qint64>(result)));
    }
    // A backup is a side copy, so writing one must not replace what is known about the document's
    // own file.
    if (!isBackup()) {
        setKnownContent(store.writtenBytes());
        setWrittenStatus(store.writtenStatus());
    }
}

// Writes the type word and the elements of that one type, then the aspect ratio for all types.
// Must stay in step with createMediaReference, which picks its branch by the same words.
void FileBackendVersion2::saveMediaReference(MediaReference& reference, VXDocument& store) const
{
    if (reference.isType(MediaReference::TypeFile)) {
        // A "file" reference without a description gets a blank one, so that the uses below never
        // dereference an empty optional.
        if (!reference.mediaFileDescription)
            reference.mediaFileDescription.emplace();
        // Save As: a file found from the document's old place is recorded afresh from there
        // first, so that its path relative to the new place can be worked out.
        if (previousFile())
            reference.mediaFileDescription->updateDescription(previousFile());
        store.setElement(QStringLiteral("type"), QStringLiteral("file"));
        // The file being written is passed in, so the description is expressed in relation to the
        // new place and not the previous one.
        store.setElement(QStringLiteral("file.data"), reference.mediaFileDescription->toString(file()));
        store.setElementBoolean(QStringLiteral("file.embedded_tc"), reference.useEmbeddedTimecode);
        store.setElement(QStringLiteral("file.description"), reference.description);
        store.setElement(QStringLiteral("file.start"), timeText(store, reference.start));
    } else if (reference.isType(MediaReference::TypeURL)) {
        store.setElement(QStringLiteral("type"), QStringLiteral("url"));
        store.setElement(QStringLiteral("url"), reference.url);
        store.setElementBoolean(QStringLiteral("url.embedded_tc"), reference.useEmbeddedTimecode);
        store.setElement(QStringLiteral("url.description"), reference.description);
        store.setElement(QStringLiteral("url.start"), timeText(store, reference.start));
    } else if (reference.isType(MediaReference::TypeOffline)) {
        store.setElement(QStringLiteral("type"), QStringLiteral("offline"));
        store.setElement(QStringLiteral("offline.title"), reference.title);
        store.setElement(QStringLiteral("offline.description"), reference.description);
        // Only the stopwatch has times of its own to store. Its end is start plus duration, so a
        // start of 10 and a duration of 15 are written as 10 and 25.
        if (same(reference.method, "stopwatch")) {
            store.setElement(QStringLiteral("offline.timermethod"), QStringLiteral("stopwatch"));
            store.setElement(QStringLiteral("offline.start"), timeText(store, reference.start));
            store.setElement(QStringLiteral("offline.end"), timeText(store, reference.finish()));
        } else if (same(reference.method, "clock")) {
            store.setElement(QStringLiteral("offline.timermethod"), QStringLiteral("clock"));
        } else {
            store.setElement(QStringLiteral("offline.timermethod"), QStringLiteral("none"));
        }
    } else {
        // Written even when there is no source, and read back as undefined because "none" is not
        // one of the types that opening recognises.
        store.setElement(QStringLiteral("type"), QStringLiteral("none"));
    }
    // A missing ratio is stored as 0.0, which opening passes to fromDouble like any other number.
    store.setElementDouble(QStringLiteral("state.aspectratio"),
                           reference.aspectRatio != nullptr ? reference.aspectRatio->ratio() : 0.0);
}
