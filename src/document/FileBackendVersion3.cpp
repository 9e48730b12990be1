/*
 * Stores a transcript document as a single JSON object that is nearly the document's own
 * dictionary. Opening reads the bytes, parses them, checks the type tag and schema, and then
 * passes on each known key whose value has the expected kind; a key that fails its check leaves
 * the document's present value alone. Saving copies the dictionary, drops the backup name,
 * rebuilds the media entry, adds the two tags and replaces the file in one call.
 */
#include "document/FileBackendVersion3.h"

#include "core/IOException.h"
#include "core/OpenFailureMessage.h"
#include "core/SafeFileSwapper.h"
#include "core/ZanException.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "settings/PrintUnits.h"
#include "settings/TypedDictionary.h"

#include <QFile>

namespace {

const QString kTypeKey = QStringLiteral("__type__");
const QString kSchemaKey = QStringLiteral("__schema__");
// Comes to 268,435,456 bytes. The product is computed as int before it is widened, so a factor of
// 2048 in place of 256 would overflow and not compile.
constexpr qint64 kMaxFileSize = 256 * 1024 * 1024;

// These kind checks run before the getters so that a getter's fallback does not overwrite a
// document setting. A frame rate stored as the text "25" fails isNumber, and the document keeps
// the rate it had.
bool isText(const TypedDictionary& d, const QString& key)
{
    return d.value(key).isString();
}

bool isBoolean(const TypedDictionary& d, const QString& key)
{
    return d.value(key).isBool();
}

bool isNumber(const TypedDictionary& d, const QString& key)
{
    return d.value(key).isDouble();
}

} // namespace

QString FileBackendVersion3::getExtension() const
{
    return QStringLiteral("verbexa3");
}

void FileBackendVersion3::openVersion(TranscriptDocument& document)
{
    if (!file())
        throw ZanException(QStringLiteral("Undefined file"));
    const QString path = FileUtilities::nativePath(*file());
    // Only a regular file of a real file system, never more than a document can be (IOException).
    const QByteArray bytes = FileUtilities::readFileBytes(path, kMaxFileSize);
    // Records the bytes exactly as read, since JSON written out again from the parsed form could
    // differ from them.
    setKnownContent(bytes);

    TypedDictionary loaded;
    // Only parsing failures are reworded here. An error from reading the file is thrown outside
    // this block and keeps its own type and text.
    try {
        loaded.loadJSONBytes(bytes, path);
    } catch (const RuntimeException& error) {
        throw ZanException(QStringLiteral("Could not open the file: ") + error.message());
    }
    // A missing schema yields -1, which can never equal 30, so an untagged JSON file is refused
    // just like one with another schema.
    if (loaded.getString(kTypeKey, QString()) != TypeName || loaded.getInteger(kSchemaKey, -1) != Schema)
        throw ZanException(OpenFailureMessage::notOurDocumentReason());

    using D = TranscriptDocument;
    // The media is kept as a list, but just its first entry is used. An empty list leaves the
    // document's media as it is.
    const QList<TypedDictionary> media = loaded.getDictArray(D::KeyMedia);
    if (!media.isEmpty())
        document.setMedia(MediaReference::fromDict(media.first(), file()));
    // The array test separates an empty transcript, which is set as such, from a missing one,
    // which changes nothing.
    if (loaded.value(D::KeyTranscript).isArray()) {
        TranscriptContent content;
        content.addJSONItems(loaded.getDictArray(D::KeyTranscript));
        document.setTranscript(content);
    }
    if (isNumber(loaded, D::KeyTimecodeFPS))
        document.setTimecodeFPS(loaded.getInteger(D::KeyTimecodeFPS, document.timecodeFPS()));
    if (isText(loaded, D::KeyTimecodeFormat))
        document.setTimecodeFormat(loaded.getString(D::KeyTimecodeFormat, QString()));
    if (isBoolean(loaded, D::KeyTimecodeIncludeSource))
        document.setTimecodeIncludeSource(loaded.getBoolean(D::KeyTimecodeIncludeSource, false));
    if (isBoolean(loaded, D::KeyTimecodeOmitFrames))
        document.setTimecodeOmitFrames(loaded.getBoolean(D::KeyTimecodeOmitFrames, false));
    if (isBoolean(loaded, D::KeyTimecodeAllowUnbracketed))
        document.setTimecodeAllowUnbracketed(loaded.getBoolean(D::KeyTimecodeAllowUnbracketed, false));
    if (isText(loaded, D::KeyTranscriptFont))
        document.setTranscriptFont(loaded.getString(D::KeyTranscriptFont, QString()));
    if (isNumber(loaded, D::KeyTranscriptFontSize))
        document.setTranscriptFontSize(
            loaded.getInteger(D::KeyTranscriptFontSize, document.transcriptFontSize()));
    if (const std::optional<QRectF> margins = loaded.getRect(D::KeyPrintMargins))
        document.setPrintMargins(*margins);
    if (isText(loaded, D::KeyPrintUnits))
        document.setPrintUnits(PrintUnits::abbrevToUnit(loaded.getString(D::KeyPrintUnits, QString())));
    // Must stay after setMedia, which clears this flag.
    if (isBoolean(loaded, D::KeyAlreadyWarnedFPSConflict))
        document.setAlreadyWarnedFPSConflict(loaded.getBoolean(D::KeyAlreadyWarnedFPSConflict, false));
}

void FileBackendVersion3::saveVersion(TranscriptDocument& document)
{
    if (!file())
        throw ZanException(QStringLiteral("Undefined file"));
    TypedDictionary content;
    // The changes below are made to this working dictionary and not through the document's
    // setters.
    content.setInternalDictionary(document.copyInternalDictionary());
    content.removeKey(TranscriptDocument::KeyBackupName);
    // The media entry is written afresh so that its file is recorded relative to this file.
    if (document.hasKey(TranscriptDocument::KeyMedia)) {
        MediaReference media = document.media();
        if (previousFile() && media.mediaFileDescription)
            media.mediaFileDescription->updateDescription(previousFile());
        // Written as a list of one, the form from which openVersion takes the first entry.
        content.setDictArray(TranscriptDocument::KeyMedia, {media.toDict()});
    }
    // The tags are set after the document's content is in place, so they win over entries of the
    // same name in it.
    content.setString(kTypeKey, TypeName);
    content.setInteger(kSchemaKey, Schema);
    const QByteArray bytes = content.toJSONBytes();
    // The same byte array is written and then remembered, so the known content matches what was
    // sent to disk.
    const std::optional<FileStatus> written =
        SafeFileSwapper::replaceFile(FileUtilities::nativePath(*file()), bytes, expectedTarget());
    if (!isBackup()) {
        setKnownContent(bytes);
        setWrittenStatus(written);
    }
}
