/*
 * Assembles one combined type from the media table and answers what the open dialog offers and
 * what a drop accepts. The constructor fixes the list of types and extensions; filter queries then
 * resolve type names through the registry. The two answers differ: the open filter leaves out
 * audio/cda while the drag list names it, so a ".cda" file can be dropped but is no media file to
 * isMediaFile.
 */
#include "menus/FileTypeManager.h"

#include "controls/FileDialogFilters.h"
#include "document/TranscriptDocument.h"
#include "menus/DocFileTypes.h"

#include "menus/FileTypeRegistry.h"
#include "menus/FileTypes.h"
#include "menus/MediaFileTypes.h"
#include "menus/SubtitleFileTypes.h"

FileTypeManager::FileTypeManager()
{
    // This must come first: the accessors below return null until the tables are built, and
    // addMediaFileType dereferences what it gets.
    FileTypes::InitFileTypes();
    mAllMediaFiles.setName(QStringLiteral("All Media Files"));
    // Video first, then audio, then SMIL; audio CDs' track files are no media to open.
    addMediaFileType(MediaFileTypes::VideoQuicktime());
    addMediaFileType(MediaFileTypes::VideoMpeg());
    addMediaFileType(MediaFileTypes::VideoMpg());
    addMediaFileType(MediaFileTypes::VideoAvi());
    addMediaFileType(MediaFileTypes::VideoMp4());
    addMediaFileType(MediaFileTypes::VideoXM4v());
    addMediaFileType(MediaFileTypes::VideoXDv());
    addMediaFileType(MediaFileTypes::VideoMP2T());
    addMediaFileType(MediaFileTypes::Video3gpp());
    addMediaFileType(MediaFileTypes::VideoXMsWmv());
    addMediaFileType(MediaFileTypes::AudioAac());
    addMediaFileType(MediaFileTypes::AudioMp3());
    addMediaFileType(MediaFileTypes::AudioAiff());
    addMediaFileType(MediaFileTypes::AudioWav());
    addMediaFileType(MediaFileTypes::AudioM4a());
    addMediaFileType(MediaFileTypes::AudioM4p());
    addMediaFileType(MediaFileTypes::AudioMpeg());
    addMediaFileType(MediaFileTypes::ApplicationSmil());
    // The joined text still holds repeats, such as ".mpg" from both video/mpg and audio/mpeg;
    // extensionKeys drops them when a filter or a match is made.
    mAllMediaFiles.setExtensions(mFileExtensions.join(QLatin1Char(';')));
}

FileTypeManager::~FileTypeManager()
{
    // The installed openFileTypes callback captures this manager, so it has to be taken back
    // before the manager goes.
    if (mFiltersInstalled)
        FileDialogFilters::resetSource();
}

void FileTypeManager::addMediaFileType(const FileType* type)
{
    // The table keeps ownership of the record; the manager stores a borrowed pointer and the
    // extension text.
    mMediaFileTypes.push_back(type);
    mFileExtensions.append(type->extensions());
}

QString FileTypeManager::getOpenFileTypes(bool anyFile)
{
    if (anyFile)
        return SubtitleFileTypes::AnyFile()->toFilterText();
    return mAllMediaFiles.toFilterText();
}

QString FileTypeManager::getDragTypes() const
{
    return MediaFileTypes::All();
}

QStringList FileTypeManager::getOpenNameFilters(bool anyFile)
{
    return FileTypeRegistry::instance().nameFilters(getOpenFileTypes(anyFile));
}

bool FileTypeManager::isMediaFile(const QString& fileName) const
{
    const QString key = FileTypeRegistry::fileNameKey(fileName);
    return !key.isEmpty() && mAllMediaFiles.extensionKeys().contains(key);
}

bool FileTypeManager::acceptsDroppedFile(const QString& fileName) const
{
    // A type counts only when its name stands in the drag list, so taking a name out of that list
    // ends its drops even though its record stays in the table.
    const QStringList names = getDragTypes().split(QLatin1Char(';'));
    for (const FileType* type : MediaFileTypes::pAllFileTypes()) {
        if (names.contains(type->name()) && type->matchesFileName(fileName))
            return true;
    }
    return false;
}

void FileTypeManager::installDialogFilters()
{
    FileDialogFilters::Source source;
    // What opens, under the document type's name: the type also names the older ".vdc", which
    // no reader takes, and not ".verbexa3", which opens.
    source.document = [] {
        QStringList globs;
        for (const QString& extension : TranscriptDocument::openedExtensions())
            globs.append(QStringLiteral("*.") + extension);
        return QStringList{DocFileTypes::Vell2Transcript()->toFilterText() + QStringLiteral(" (") +
                           globs.join(QLatin1Char(' ')) + QLatin1Char(')')};
    };
    source.savedDocument = [] {
        const FileType* type = DocFileTypes::Vell2Transcript();
        // The preferred extension brings its own dot, so the pattern adds just the star: "Verbexa
        // Document (*.verdoc)".
        return QStringList{type->name() + QStringLiteral(" (*") + type->preferredExtension() +
                           QLatin1Char(')')};
    };
    source.anyFile = [] {
        return FileTypeRegistry::instance().nameFilters(SubtitleFileTypes::AnyFile()->toFilterText());
    };
    source.openFileTypes = [this](bool anyFile) { return getOpenNameFilters(anyFile); };
    FileDialogFilters::setSource(source);
    mFiltersInstalled = true;
}
