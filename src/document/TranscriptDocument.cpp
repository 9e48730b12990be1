#include "document/TranscriptDocument.h"

#include "core/Globals.h"
#include "core/Logger.h"
#include "core/MessageTypes.h"
#include "core/OpenFailureMessage.h"
#include "core/TypeError.h"
#include "core/ZanException.h"
#include "document/DocumentEnvironment.h"
#include "document/FileBackend.h"
#include "document/FileBackendVersion2.h"
#include "document/FileBackendVersion3.h"
#include "settings/AppPreferences.h"
#include "settings/PrintMargins.h"
#include "settings/PrintUnits.h"
#include "timecode/TimeCode.h"

#include <QDir>

namespace {

AppPreferences& prefs()
{
    return DocumentEnvironment::preferences();
}

} // namespace

TranscriptDocument::TranscriptDocument() : mBackend(std::make_unique<FileBackendVersion2>(std::nullopt)) {}

TranscriptDocument::~TranscriptDocument()
{
    if (DocumentBackupHandler* backups = DocumentEnvironment::backupHandler())
        backups->forgetDocument(*this);
}

QStringList TranscriptDocument::openedExtensions()
{
    return {QStringLiteral("verdoc"), QStringLiteral("verbexa3")};
}

std::unique_ptr<TranscriptDocument> TranscriptDocument::openFile(const FileUtilities::Item& file)
{
    const QString extension = file.suffix();
    std::unique_ptr<FileBackend> backend;
    if (extension.compare(QStringLiteral("verdoc"), Qt::CaseInsensitive) == 0)
        backend = std::make_unique<FileBackendVersion2>(file);
    else if (extension.compare(QStringLiteral("verbexa3"), Qt::CaseInsensitive) == 0)
        backend = std::make_unique<FileBackendVersion3>(file);
    else
        throw TypeError(QStringLiteral("unknown file type"));

    auto document = std::make_unique<TranscriptDocument>();
    document->setBackend(std::move(backend));
    try {
        document->backend().open(*document);
        document->setDirty(false, false);
    } catch (const ZanException& error) {
        // Named, with the reason, in the one message every road of opening gives: "Error opening
        // file (0)" alone would tell the user neither.
        OpenFailureMessage::report(QStringLiteral("file"), FileUtilities::nativePath(file), error.message());
        return nullptr;
    }
    return document;
}

FileBackend::SaveResult TranscriptDocument::save()
{
    const FileBackend::SaveResult result = mBackend->save(*this);
    if (result == FileBackend::SaveResultSaved) {
        if (DocumentBackupHandler* backups = DocumentEnvironment::backupHandler())
            backups->removeBackup(*this);
    }
    return result;
}

FileBackend::SaveResult TranscriptDocument::saveAs()
{
    const FileBackend::SaveResult result = mBackend->saveAs(*this);
    if (result == FileBackend::SaveResultSaved) {
        if (DocumentBackupHandler* backups = DocumentEnvironment::backupHandler())
            backups->removeBackup(*this);
    }
    return result;
}

void TranscriptDocument::saveBackup()
{
    if (!mDirty)
        return;
    if (DocumentBackupHandler* backups = DocumentEnvironment::backupHandler())
        backups->backupDocument(*this);
}

void TranscriptDocument::close()
{
    if (DocumentBackupHandler* backups = DocumentEnvironment::backupHandler())
        backups->removeBackup(*this);
}

void TranscriptDocument::setDirty(bool dirty, bool force)
{
    if (dirty == mDirty && !force)
        return;
    mDirty = dirty;
    sendDirtyEvent(mDirty);
}

bool TranscriptDocument::fileIsModified()
{
    return mBackend->fileIsModified();
}

QString TranscriptDocument::formatRawTimeCode(const TimeCode* timeCode) const
{
    if (timeCode == nullptr)
        return QString();
    return timeCode->toString(timecodeFPS(), timecodeIncludeSource(), timecodeOmitFrames(),
                              QStringLiteral("."));
}

QString TranscriptDocument::formatTimeCode(const TimeCode* timeCode) const
{
    if (timeCode == nullptr)
        return QString();
    return timeCode->toFormattedString(timecodeFormat(), timecodeFPS(), timecodeIncludeSource(),
                                       timecodeOmitFrames());
}

std::shared_ptr<DocumentDataFormat> TranscriptDocument::getDataFormat(const QString& id) const
{
    const auto found = mDataFormats.find(id);
    if (found != mDataFormats.end())
        return found->second;
    const DocumentDataFormatFactory* factory = DocumentEnvironment::dataFormatFactory();
    return factory != nullptr ? factory->create(id) : nullptr;
}

void TranscriptDocument::setDataFormat(const DocumentDataFormat& format)
{
    std::shared_ptr<DocumentDataFormat> copy = format.clone();
    if (copy)
        mDataFormats[format.id()] = std::move(copy);
}

void TranscriptDocument::sendChangeEvent(const QString& key)
{
    Globals::broadcaster().broadcastMessage(this, MessageTypes::TranscriptChange, {key});
}

void TranscriptDocument::sendDirtyEvent(bool dirty)
{
    Globals::broadcaster().broadcastMessage(this, MessageTypes::TranscriptDirty, {dirty});
}

QRectF TranscriptDocument::newPrintMargins(double top, double left, double bottom, double right)
{
    return PrintMargins::newPrintMargins(top, left, bottom, right);
}

void TranscriptDocument::oldPrintMargins(const QRectF& margins, double& top, double& left, double& bottom,
                                         double& right)
{
    top = PrintMargins::topMargin(margins);
    left = PrintMargins::leftMargin(margins);
    bottom = PrintMargins::bottomMargin(margins);
    right = PrintMargins::rightMargin(margins);
}

void TranscriptDocument::keyChanged(const QString& key)
{
    setDirty(true, false);
    sendChangeEvent(key);
}

// ---- properties ----

TranscriptContent TranscriptDocument::transcript() const
{
    if (mTranscript && holdsMadeOnRead(KeyTranscript))
        return *mTranscript;
    TranscriptContent content;
    content.addJSONItems(getDictArray(KeyTranscript));
    return content;
}

void TranscriptDocument::setTranscript(const TranscriptContent& content)
{
    if (transcript().equals(content))
        return;
    // Opening a document sets its whole text here: it is shared, not copied, until something reads
    // the stored JSON value (a version-3 save, a copy of the document). Set before the change is
    // announced, as a listener may read it back.
    mTranscript = content;
    storeMadeOnReadAndNotify(KeyTranscript,
                             [content] { return QJsonValue(dictArrayValue(content.toJSONList())); });
}

MediaReference TranscriptDocument::media() const
{
    const OptionalItem documentFile = file();
    const QList<TypedDictionary> elements = getDictArray(KeyMedia);
    if (!elements.isEmpty())
        return MediaReference::fromDict(elements.first(), documentFile);
    return MediaReference::newUndefinedReference(documentFile);
}

void TranscriptDocument::setMedia(const MediaReference& reference)
{
    const MediaReference current = media();
    const bool reload = MediaReference::needsReload(&current, &reference);
    if (reload)
        setAlreadyWarnedFPSConflict(false);
    MediaReference stored = reference;
    setDictArray(KeyMedia, {stored.toDict()});
    Globals::broadcaster().broadcastMessage(this, MessageTypes::TranscriptMediaChange, {reload});
    setDirty(true, false);
}

void TranscriptDocument::chooseMedia(const MediaReference& reference)
{
    setAlreadyWarnedFPSConflict(false);
    setMedia(reference);
}

qint64 TranscriptDocument::timecodeFPS() const
{
    return hasKey(KeyTimecodeFPS) ? getInteger(KeyTimecodeFPS, TimeCode::kDefaultRate)
                                  : prefs().timecodeFPS();
}

void TranscriptDocument::setTimecodeFPS(qint64 rate)
{
    setInteger(KeyTimecodeFPS, rate);
}

QString TranscriptDocument::timecodeFormat() const
{
    return hasKey(KeyTimecodeFormat) ? getString(KeyTimecodeFormat, QString()) : prefs().timecodeFormat();
}

void TranscriptDocument::setTimecodeFormat(const QString& format)
{
    setString(KeyTimecodeFormat, format);
}

bool TranscriptDocument::timecodeIncludeSource() const
{
    return hasKey(KeyTimecodeIncludeSource) ? getBoolean(KeyTimecodeIncludeSource, false)
                                            : prefs().timecodeIncludeSource();
}

void TranscriptDocument::setTimecodeIncludeSource(bool value)
{
    setBoolean(KeyTimecodeIncludeSource, value);
}

bool TranscriptDocument::timecodeOmitFrames() const
{
    return hasKey(KeyTimecodeOmitFrames) ? getBoolean(KeyTimecodeOmitFrames, false)
                                         : prefs().timecodeOmitFrames();
}

void TranscriptDocument::setTimecodeOmitFrames(bool value)
{
    setBoolean(KeyTimecodeOmitFrames, value);
}

bool TranscriptDocument::timecodeAllowUnbracketed() const
{
    return hasKey(KeyTimecodeAllowUnbracketed) ? getBoolean(KeyTimecodeAllowUnbracketed, false)
                                               : prefs().timecodeAllowUnbracketed();
}

void TranscriptDocument::setTimecodeAllowUnbracketed(bool value)
{
    setBoolean(KeyTimecodeAllowUnbracketed, value);
}

QString TranscriptDocument::transcriptFont() const
{
    return hasKey(KeyTranscriptFont) ? getString(KeyTranscriptFont, QString()) : prefs().transcriptFont();
}

void TranscriptDocument::setTranscriptFont(const QString& font)
{
    setString(KeyTranscriptFont, font);
}

qint64 TranscriptDocument::transcriptFontSize() const
{
    return hasKey(KeyTranscriptFontSize) ? getInteger(KeyTranscriptFontSize, 12)
                                         : prefs().transcriptFontSize();
}

void TranscriptDocument::setTranscriptFontSize(qint64 size)
{
    setInteger(KeyTranscriptFontSize, size);
}

QRectF TranscriptDocument::printMargins() const
{
    if (hasKey(KeyPrintMargins)) {
        if (const std::optional<QRectF> margins = getRect(KeyPrintMargins))
            return *margins;
    }
    return prefs().printMargins();
}

void TranscriptDocument::setPrintMargins(const QRectF& margins)
{
    setRect(KeyPrintMargins, margins);
}

qint64 TranscriptDocument::printUnits() const
{
    return hasKey(KeyPrintUnits) ? PrintUnits::abbrevToUnit(getString(KeyPrintUnits, QString()))
                                 : prefs().printUnits();
}

void TranscriptDocument::setPrintUnits(qint64 unit)
{
    setString(KeyPrintUnits, PrintUnits::unitToAbbrev(unit));
}

bool TranscriptDocument::alreadyWarnedFPSConflict() const
{
    return getBoolean(KeyAlreadyWarnedFPSConflict, false);
}

void TranscriptDocument::setAlreadyWarnedFPSConflict(bool value)
{
    setBoolean(KeyAlreadyWarnedFPSConflict, value);
}

QString TranscriptDocument::backupName() const
{
    return hasKey(KeyBackupName) ? getString(KeyBackupName, QString()) : title();
}

void TranscriptDocument::setBackupName(const QString& name)
{
    setString(KeyBackupName, name);
}

TranscriptDocument::OptionalItem TranscriptDocument::file() const
{
    return mBackend->file();
}

QString TranscriptDocument::title() const
{
    const QString name = mBackend->getTitle();
    if (!name.isEmpty())
        return name;
    if (mUntitledIndex < 2)
        return QStringLiteral("untitled");
    return QStringLiteral("untitled ") + QString::number(mUntitledIndex);
}

FileUtilities::Item TranscriptDocument::exportFile() const
{
    if (mExportFile)
        return *mExportFile;
    if (const OptionalItem documentFile = file())
        return FileUtilities::changeExtension(*documentFile, QStringLiteral("xml"));
    return FileUtilities::Item(
        QDir(DocumentEnvironment::desktopFolder()).filePath(title() + QStringLiteral(".xml")));
}

void TranscriptDocument::setExportFile(const FileUtilities::Item& file)
{
    mExportFile = file;
}

void TranscriptDocument::setBackend(std::unique_ptr<FileBackend> backend)
{
    if (backend)
        mBackend = std::move(backend);
}
