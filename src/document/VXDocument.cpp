#include "document/VXDocument.h"

#include "core/Globals.h"
#include "core/IOException.h"
#include "core/Logger.h"
#include "core/MessageTypes.h"
#include "core/OpenFailureMessage.h"
#include "core/SafeFileSwapper.h"
#include "document/DocumentDialogs.h"
#include "document/DocumentEnvironment.h"
#include "settings/AppPreferences.h"
#include "settings/PrintMargins.h"
#include "settings/ZDK_DictionaryFile.h"
#include "timecode/TimeCode.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

const QString kStartDefault = QStringLiteral("0:00:00.00");

// Base64 as the oldest documents wrote it: a line break after every 76 characters.
QString mimeBase64(const QString& text)
{
    const QString encoded = QString::fromLatin1(text.toUtf8().toBase64());
    QString wrapped;
    for (qsizetype i = 0; i < encoded.size(); i += 76) {
        if (i > 0)
            wrapped += u'\n';
        wrapped += encoded.mid(i, 76);
    }
    return wrapped;
}

bool isOneOf(const QString& value, std::initializer_list<const char*> choices)
{
    for (const char* choice : choices) {
        if (value.compare(QLatin1String(choice), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The keys of the file's lines in their order, when every line is of the form the writer gives
// them (a plain key before "=", lines ended by LF) and the first is "app"; else empty. The offsets
// of the file's LF bytes are those the reader found, when it read the file; else they are looked
// for here.
QList<QByteArrayView> writtenKeys(const QByteArray& bytes, const QList<qsizetype>* lineFeeds)
{
    QList<QByteArrayView> keys;
    if (!bytes.startsWith("app="))
        return keys;
    const char* const data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    qsizetype nextFeed = 0;
    while (start < size) {
        qsizetype end = size;
        if (lineFeeds) {
            if (nextFeed < lineFeeds->size())
                end = lineFeeds->at(nextFeed++);
        } else if (const void* lineEnd = std::memchr(data + start, '\n', static_cast<size_t>(size - start))) {
            end = static_cast<const char*>(lineEnd) - data;
        }
        const void* equals = std::memchr(data + start, '=', static_cast<size_t>(end - start));
        // A last line cut before its "=" has no key yet; any other line without one, or a key
        // with a CR in it, is not the writer's.
        if (!equals)
            return end == size ? keys : QList<QByteArrayView>();
        const QByteArrayView key(data + start, static_cast<const char*>(equals) - data - start);
        if (key.contains('\r'))
            return {};
        keys.append(key);
        start = end + 1;
    }
    return keys;
}

// Why a document's bytes are only the first part of what was written, or empty. A copy, a sync or
// a write that stopped early (a full disk, a pulled stick) leaves the first part of a file; read
// as it is, it would open as a shorter transcript, and the next save would make that for good.
//
// Only a file of the writer's own form can show it: its keys in the writer's sorted order, "app"
// first. Every line the writer writes ends with a line break (one inside a value is written
// escaped), so such a file cut within a line (and the transcript's line is nearly all of a
// document) does not end with one; and once it has come as far as "font.name" it always ends
// with "warned.fpsconflict", the last of the keys the writer always writes, so a cut just after a
// line break shows too. Hand-made files and files of other systems, whose keys come in other
// orders, are read as before.
QString cutShortReason(const QByteArray& bytes, const QList<qsizetype>* lineFeeds = nullptr)
{
    const QList<QByteArrayView> keys = writtenKeys(bytes, lineFeeds);
    if (keys.isEmpty())
        return QString();
    bool hasFont = false;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i > 0 && qstrnicmp(keys[i - 1].data(), keys[i - 1].size(), keys[i].data(), keys[i].size()) >= 0)
            return QString();
        hasFont = hasFont || keys[i] == "font.name";
    }
    const char last = bytes.back();
    if (last != '\n' && last != '\r')
        return QStringLiteral("it was cut short (it ends in the middle of a line), for instance by a "
                              "copy that stopped or a full disk.");
    if (hasFont && keys.back() != "warned.fpsconflict")
        return QStringLiteral("it was cut short (its last lines are missing), for instance by a copy "
                              "that stopped or a full disk.");
    return QString();
}

} // namespace

VXDocument::VXDocument()
{
    assignDefaultElements();
    assureMinimalDocument();
    setDirty(false, true);
}

void VXDocument::assignDefaultElements()
{
    const AppPreferences& prefs = DocumentEnvironment::preferences();
    const std::pair<const char*, QString> defaults[] = {
        {"app", QString()},
        {"version", QString()},
        {"type", QStringLiteral("none")},
        {"file.data", QString()},
        {"file.embedded_tc", QStringLiteral("1")},
        {"file.start", kStartDefault},
        {"file.description", QString()},
        {"url", QString()},
        {"url.embedded_tc", QStringLiteral("1")},
        {"url.start", kStartDefault},
        {"url.description", QString()},
        {"record.audiosettings", QString()},
        {"record.videosettings", QString()},
        {"record.audioflag", QStringLiteral("0")},
        {"record.videoflag", QStringLiteral("0")},
        {"record.stopflag", QStringLiteral("0")},
        {"record.duration", QStringLiteral("1:00:00")},
        {"record.description", QString()},
        {"offline.title", QStringLiteral("Untitled")},
        {"offline.timermethod", QStringLiteral("none")},
        {"offline.start", QStringLiteral("0:00:00")},
        {"offline.end", QStringLiteral("1:00:00")},
        {"offline.description", QString()},
        {"cache.mediastart", QStringLiteral("0:00:00")},
        {"cache.mediaend", QStringLiteral("1:00:00")},
        {"name", QStringLiteral("default")},
        {"text", QString()},
        {"timecode.fps", QStringLiteral("30")},
        {"tc.unbracketed", QStringLiteral("0")},
        {"tc.format", QStringLiteral("DEFAULT x DEFAULT")},
        {"tc.includesourcename", QStringLiteral("0")},
        {"tc.omitframes", QStringLiteral("0")},
        {"font.name", prefs.transcriptFont()},
        {"font.size", ZDK_DictionaryFile::integerToString(prefs.transcriptFontSize())},
        {"warned.fpsconflict", QStringLiteral("0")},
        {"state.windowpos", QStringLiteral("0,0,0,0")},
        {"state.aspectratio", QStringLiteral("0.0")},
        {"state.leftcolwidth", QStringLiteral("240")},
        {"state.mediawidth", QStringLiteral("0")},
        {"state.mediaheight", QStringLiteral("0")},
    };
    for (const auto& [key, value] : defaults)
        mElements.setDefault(QLatin1String(key), value);
}

void VXDocument::assureMinimalDocument()
{
    mElements.insert(QStringLiteral("version"), QStringLiteral("1.1"));
    mElements.insert(QStringLiteral("app"), QStringLiteral("Verbexa"));

    const AppPreferences& prefs = DocumentEnvironment::preferences();
    const QRectF margins = prefs.printMargins();
    if (missingElement(QStringLiteral("font.name")))
        setElement(QStringLiteral("font.name"), prefs.transcriptFont());
    if (missingElement(QStringLiteral("font.size")))
        setElementInteger(QStringLiteral("font.size"), prefs.transcriptFontSize());
    if (missingElement(QStringLiteral("print.units")))
        setElementInteger(QStringLiteral("print.units"), prefs.printUnits());
    if (missingElement(QStringLiteral("print.left")))
        setElementDouble(QStringLiteral("print.left"), PrintMargins::leftMargin(margins));
    if (missingElement(QStringLiteral("print.top")))
        setElementDouble(QStringLiteral("print.top"), PrintMargins::topMargin(margins));
    if (missingElement(QStringLiteral("print.right")))
        setElementDouble(QStringLiteral("print.right"), PrintMargins::rightMargin(margins));
    if (missingElement(QStringLiteral("print.bottom")))
        setElementDouble(QStringLiteral("print.bottom"), PrintMargins::bottomMargin(margins));
    if (missingElement(QStringLiteral("timecode.fps")))
        setElementInteger(QStringLiteral("timecode.fps"), prefs.timecodeFPS());
    if (missingElement(QStringLiteral("tc.format")))
        setElement(QStringLiteral("tc.format"), prefs.timecodeFormat());
    if (missingElement(QStringLiteral("tc.omitframes")))
        setElementBoolean(QStringLiteral("tc.omitframes"), prefs.timecodeOmitFrames());
    if (missingElement(QStringLiteral("tc.includesourcename")))
        setElementBoolean(QStringLiteral("tc.includesourcename"), prefs.timecodeIncludeSource());
    if (missingElement(QStringLiteral("tc.unbracketed")))
        setElementBoolean(QStringLiteral("tc.unbracketed"), prefs.timecodeAllowUnbracketed());
}

bool VXDocument::loadElements(const QString& path, QString& problem)
{
    // Read here rather than by the line-file loader, which sets aside a buffer of its largest
    // size for every file: the document's own size is all that is needed. Only a regular file of
    // a real file system is read (a FIFO, a device or a /proc file named like a document is not).
    QByteArray bytes;
    try {
        bytes = FileUtilities::readFileBytes(path, ZDK_DictionaryFile::MaxFileSize);
    } catch (const IOException& error) {
        problem = error.message();
        mReadProblem = problem;
        return false;
    }
    // A damaged document is refused whole rather than read with its bad bytes replaced: the next
    // save would then lose them for good.
    ZDK_DictionaryFile reader;
    if (!reader.parse(mElements, bytes)) {
        // A cut that splits a character leaves bytes that are not UTF-8 at the end: the cut is
        // the reason to give.
        const QString cut = cutShortReason(bytes);
        const QString reason = cut.isEmpty() ? reader.errorString() : cut;
        problem = QStringLiteral("The file ") + path + QStringLiteral(" is damaged: ") + reason;
        mReadProblem = QStringLiteral("The file is damaged: ") + reason;
        return false;
    }
    mReadBytes = bytes;
    const QString cut = cutShortReason(bytes, &reader.lineFeeds());
    if (!cut.isEmpty())
        mCutShort = QStringLiteral("The file is damaged: ") + cut;
    return true;
}

bool VXDocument::open(const FileUtilities::Item& file, bool quiet)
{
    setFile(file);
    mElements.clear();
    mReadProblem.clear();
    mCutShort.clear();
    mReadBytes.clear();
    QString problem;
    if (!loadElements(FileUtilities::nativePath(file), problem)) {
        Logger::warning(QStringLiteral("doc"), problem);
        return false;
    }
    if (isOurDocument()) {
        const QFileInfo info(FileUtilities::nativePath(file));
        mLocked = !info.isWritable();
        setDirty(false, true);
        return true;
    }
    mReadProblem = OpenFailureMessage::notOurDocumentReason();
    if (!quiet)
        DocumentDialogs::displayMessage(mReadProblem, QString(), OpenFailureMessage::title());
    return false;
}

FileBackend::SaveResult VXDocument::save()
{
    if (!mFile)
        return saveAs();
    const FileBackend::SaveResult result = saveToFile(*mFile);
    if (result == FileBackend::SaveResultSaved)
        setDirty(false, false);
    return result;
}

FileBackend::SaveResult VXDocument::saveAs()
{
    const std::optional<QString> chosen =
        DocumentDialogs::saveDocumentAs(std::nullopt, QStringLiteral("untitled.verdoc"));
    if (!chosen)
        return FileBackend::SaveResultCancelled;
    const FileBackend::SaveResult result = saveToFile(FileUtilities::Item(*chosen));
    if (result == FileBackend::SaveResultSaved) {
        setFile(FileUtilities::Item(*chosen));
        setDirty(false, false);
    }
    return result;
}

FileBackend::SaveResult VXDocument::saveToFile(const FileUtilities::Item& file)
{
    ZDK_DictionaryFile writer;
    const QByteArray bytes = writer.toBytes(mElements, true);
    mWrittenBytes.clear();
    mWrittenStatus.reset();
    mWriteError.clear();
    mWriteErrorNumber = 0;
    try {
        // Replaced as a whole through a synced temporary sibling, and only over the version the
        // caller saw.
        mWrittenStatus =
            SafeFileSwapper::replaceFile(FileUtilities::nativePath(file), bytes, mExpectedTarget);
        mWrittenBytes = bytes;
        return FileBackend::SaveResultSaved;
    } catch (const IOException& error) {
        mWriteError = error.message();
        mWriteErrorNumber = error.errorNumber();
    }
    // Another program's version found in place is no failure of the writing: the caller asks.
    if (mWriteErrorNumber != SafeFileSwapper::TargetChanged)
        Logger::error(QStringLiteral("doc"), QStringLiteral("Could not write ") +
                                                 FileUtilities::nativePath(file) + QStringLiteral(": ") +
                                                 mWriteError);
    return FileBackend::SaveResultError;
}

void VXDocument::setFile(const OptionalItem& file)
{
    mFile = file;
    docElementChanged(QStringLiteral("title"), false);
}

QString VXDocument::getElement(const QString& key) const
{
    const auto stored = mElements.constFind(key);
    if (stored != mElements.constEnd())
        return stored.value().toString();
    if (mElements.hasDefault(key))
        return mElements.value(key).toString();
    Logger::warning(QStringLiteral("doc"), QStringLiteral("Verbexa: unknown document key: ") + key);
    return QString();
}

QString VXDocument::getElementSafe(const QString& key) const
{
    return mElements.value(key, QString()).toString();
}

bool VXDocument::getElementBoolean(const QString& key) const
{
    return getElement(key) == u"1";
}

qint64 VXDocument::getElementInteger(const QString& key) const
{
    return ZDK_DictionaryFile::stringToInteger(getElement(key));
}

double VXDocument::getElementDouble(const QString& key) const
{
    return ZDK_DictionaryFile::stringToDouble(getElement(key));
}

void VXDocument::setElement(const QString& key, const QString& value)
{
    const auto stored = mElements.constFind(key);
    if (stored != mElements.constEnd() && stored.value().toString().compare(value, Qt::CaseInsensitive) == 0)
        return;
    mElements.insert(key, value);
    docElementChanged(key, true);
}

void VXDocument::setElementBoolean(const QString& key, bool value)
{
    setElement(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void VXDocument::setElementInteger(const QString& key, qint64 value)
{
    setElement(key, ZDK_DictionaryFile::integerToString(value));
}

void VXDocument::setElementDouble(const QString& key, double value)
{
    setElement(key, ZDK_DictionaryFile::doubleToString(value));
}

bool VXDocument::missingElement(const QString& key) const
{
    return !mElements.contains(key);
}

void VXDocument::deleteElement(const QString& key)
{
    mElements.remove(key);
}

QString VXDocument::getType() const
{
    return getElement(QStringLiteral("type"));
}

qint64 VXDocument::getFrameRate() const
{
    return getElementInteger(QStringLiteral("timecode.fps"));
}

TimeCode VXDocument::getStartTime() const
{
    QString text = kStartDefault;
    const QString type = getType();
    if (type.compare(QStringLiteral("file"), Qt::CaseInsensitive) == 0) {
        if (getElement(QStringLiteral("file.embedded_tc")) == u"0")
            text = getElement(QStringLiteral("file.start"));
    } else if (type.compare(QStringLiteral("url"), Qt::CaseInsensitive) == 0) {
        if (getElement(QStringLiteral("url.embedded_tc")) == u"0")
            text = getElement(QStringLiteral("url.start"));
    } else if (type.compare(QStringLiteral("offline"), Qt::CaseInsensitive) == 0) {
        if (getElement(QStringLiteral("offline.timermethod"))
                .compare(QStringLiteral("stopwatch"), Qt::CaseInsensitive) == 0)
            text = getElement(QStringLiteral("offline.start"));
    }
    TimeCode start;
    start.setTime(text, getFrameRate());
    return start;
}

void VXDocument::setDirty(bool dirty, bool force)
{
    if (dirty == mDirty && !force)
        return;
    mDirty = dirty;
    Globals::broadcaster().broadcastMessage(this, MessageTypes::DocumentDirty, {mDirty});
}

void VXDocument::docElementChanged(const QString& key, bool markDirty)
{
    if (markDirty)
        setDirty(true, false);
    Globals::broadcaster().broadcastMessage(this, MessageTypes::ElementChanged, {key});
}

bool VXDocument::isOurDocument()
{
    const bool ours =
        getElement(QStringLiteral("app")).compare(QStringLiteral("Verbexa"), Qt::CaseInsensitive) == 0 ||
        getElement(QStringLiteral("version")).compare(QStringLiteral("1.0"), Qt::CaseInsensitive) == 0;
    if (ours)
        updateFileFormat();
    return ours;
}

void VXDocument::updateFileFormat()
{
    if (getElement(QStringLiteral("version")) == u"1.0")
        updateToVersion1dot1();
    // A file that lacks the embedded flag but has a start of its own uses that start.
    if (missingElement(QStringLiteral("file.embedded_tc")) &&
        getElement(QStringLiteral("file.start")) != kStartDefault)
        setElementBoolean(QStringLiteral("file.embedded_tc"), false);
    if (missingElement(QStringLiteral("url.embedded_tc")) &&
        getElement(QStringLiteral("url.start")) != kStartDefault)
        setElementBoolean(QStringLiteral("url.embedded_tc"), false);
    assureMinimalDocument();
}

void VXDocument::updateToVersion1dot1()
{
    const QString type = getElement(QStringLiteral("type"));
    const auto old = [this](const char* key) { return getElementSafe(QLatin1String(key)); };
    if (isOneOf(type, {"QuickTime File", "AIFF File", "MP3 File", "MPEG File", "WAV File"})) {
        setElement(QStringLiteral("file.data"), convertFieldsToFileData());
        setElement(QStringLiteral("file.description"), old("description"));
        setElement(QStringLiteral("file.start"), old("mediastart"));
        setElement(QStringLiteral("type"), QStringLiteral("file"));
    } else if (isOneOf(type, {"QuickTime URL"})) {
        setElement(QStringLiteral("url"), old("location"));
        setElement(QStringLiteral("url.description"), old("description"));
        setElement(QStringLiteral("url.start"), old("mediastart"));
        setElement(QStringLiteral("type"), QStringLiteral("url"));
    } else {
        setElement(QStringLiteral("offline.title"), old("name"));
        setElement(QStringLiteral("offline.timermethod"), QStringLiteral("NONE"));
        setElement(QStringLiteral("offline.start"), old("mediastart"));
        const QString location = old("location");
        if (!location.isEmpty())
            setElement(QStringLiteral("offline.description"),
                       QStringLiteral("Location: ") + location + u'\n' + old("description"));
        else
            setElement(QStringLiteral("offline.description"), old("description"));
        setElement(QStringLiteral("type"), QStringLiteral("offline"));
    }
    for (const char* key :
         {"media", "description", "location", "name", "media_os", "mediapath", "relativePath", "mediastart"})
        deleteElement(QLatin1String(key));
    setElement(QStringLiteral("version"), QStringLiteral("1.1"));
}

QString VXDocument::convertFieldsToFileData() const
{
    QString path = getElementSafe(QStringLiteral("mediapath"));
    if (path.isEmpty())
        path = getElementSafe(QStringLiteral("location"));
    QStringList fields{mimeBase64(getElement(QStringLiteral("media_os"))), mimeBase64(path),
                       getElement(QStringLiteral("alias"))};
    const QString relative = getElementSafe(QStringLiteral("relativePath"));
    if (!relative.isEmpty())
        fields.append(mimeBase64(relative));
    return fields.join(u'\t');
}
