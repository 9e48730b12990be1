#include "document/FileBackend.h"

#include "core/Globals.h"
#include "core/IOException.h"
#include "core/Logger.h"
#include "core/MessageTypes.h"
#include "core/TextUtilities.h"
#include "core/ZanException.h"
#include "document/DocumentDialogs.h"
#include "document/DocumentEnvironment.h"
#include "document/TranscriptDocument.h"

#include <exception>

FileBackend::FileBackend(const OptionalItem& file) : mFile(file) {}

QString FileBackend::getExtension() const
{
    return QString();
}

QString FileBackend::getTitle() const
{
    return mFile ? mFile->fileName() : QString();
}

void FileBackend::open(TranscriptDocument& document)
{
    if (!mFile)
        throw ZanException(QStringLiteral("Undefined file"));
    const QString path = FileUtilities::nativePath(*mFile);
    if (!QFileInfo::exists(path))
        throw ZanException(QStringLiteral("File ") + path + QStringLiteral(" does not exist"));
    try {
        openVersion(document);
        document.setOutdatedFormat(false);
        document.setDirty(false, false);
    } catch (const IOException& error) {
        throw ZanException(QStringLiteral("IO Error: ") + error.message());
    }
    rememberFileState();
}

FileBackend::SaveResult FileBackend::save(TranscriptDocument& document)
{
    if (!mFile)
        return saveAs(document);
    try {
        saveVersion(document);
    } catch (const RuntimeException& error) {
        Logger::error(QStringLiteral("file"),
                      QStringLiteral("Error saving ") + getTitle() + QStringLiteral(": ") + error.message());
        return SaveResultError;
    } catch (const std::exception& error) {
        Logger::error(QStringLiteral("file"), QStringLiteral("Error saving ") + getTitle() +
                                                  QStringLiteral(": ") + QString::fromUtf8(error.what()));
        return SaveResultError;
    }
    if (!mBackup) {
        document.setOutdatedFormat(false);
        document.setDirty(false, false);
        rememberFileState();
    }
    return SaveResultSaved;
}

FileBackend::SaveResult FileBackend::saveAs(TranscriptDocument& document)
{
    const QString extension = getExtension();
    QString name = document.title();
    if (!extension.isEmpty() && !name.endsWith(u'.' + extension, Qt::CaseInsensitive))
        name = TextUtilities::changeExtension(name, extension);

    std::optional<QString> startFile;
    if (mFile)
        startFile = FileUtilities::nativePath(*mFile);
    const std::optional<QString> chosen = DocumentDialogs::saveDocumentAs(startFile, name);
    if (!chosen)
        return SaveResultCancelled;

    // The new file is tried first; the document keeps its old file unless the write succeeds, so
    // a failed Save As never leaves the title naming a file that does not hold the document.
    const OptionalItem oldFile = mFile;
    mPreviousFile = oldFile;
    mFile = Item(*chosen);
    SaveResult result = SaveResultError;
    try {
        result = save(document);
    } catch (...) {
        mFile = oldFile;
        mPreviousFile.reset();
        throw;
    }
    mPreviousFile.reset();
    if (result != SaveResultSaved) {
        mFile = oldFile;
        return result;
    }
    DocumentEnvironment::addRecentFile(*chosen);
    sendFileChangeEvent(document);
    return result;
}

void FileBackend::sendFileChangeEvent(TranscriptDocument& document)
{
    Globals::broadcaster().broadcastMessage(&document, MessageTypes::TranscriptChange,
                                            {TranscriptDocument::VirtualFileKey});
}

bool FileBackend::fileIsModified()
{
    if (!mFile || mKnownSize < 0)
        return false;
    const QFileInfo info(FileUtilities::nativePath(*mFile));
    if (!info.exists())
        return false;
    if (info.lastModified() == mKnownModified && info.size() == mKnownSize)
        return false;
    rememberFileState();
    return true;
}

void FileBackend::rememberFileState()
{
    if (!mFile)
        return;
    const QFileInfo info(FileUtilities::nativePath(*mFile));
    mKnownModified = info.lastModified();
    mKnownSize = info.exists() ? info.size() : -1;
}

void FileBackend::openVersion(TranscriptDocument& document) {}

void FileBackend::saveVersion(TranscriptDocument& document) {}
