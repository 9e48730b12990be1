/*
 * Ties a file-type record's registration to its values. Converting to filter text registers the
 * record on demand, and each setter withdraws it before changing a value, so the registry's copy
 * does not go stale; the next conversion registers it afresh. Extension and file-name matching
 * goes through the registry's static key helpers, so records and filters compare alike.
 */
#include "menus/FileType.h"

#include "menus/FileTypeRegistry.h"

FileType::~FileType()
{
    withdraw();
}

void FileType::withdraw()
{
    if (mRegistered) {
        // A record in a static table can be destroyed after the registry at program exit; then
        // there is no list left to leave, and just the flag is cleared.
        if (FileTypeRegistry::isAlive())
            FileTypeRegistry::instance().withdraw(*this);
        mRegistered = false;
    }
}

void FileType::setName(const QString& value)
{
    withdraw();
    mName = value;
}

void FileType::setExtensions(const QString& value)
{
    withdraw();
    mExtensions = value;
}

void FileType::setMacType(const QString& value)
{
    withdraw();
    mMacType = value;
}

void FileType::setMacCreator(const QString& value)
{
    withdraw();
    mMacCreator = value;
}

void FileType::setMIMEType(const QString& value)
{
    withdraw();
    mMIMEType = value;
}

void FileType::setImported(bool value)
{
    withdraw();
    mImported = value;
}

void FileType::setConformsTo(const QString& value)
{
    withdraw();
    mConformsTo = value;
}

void FileType::setUTI(const QString& value)
{
    withdraw();
    mUTI = value;
}

QString FileType::toFilterText() const
{
    // The flag is mutable so that this const call can register; a repeated call returns the name
    // without another entry.
    if (!mRegistered) {
        FileTypeRegistry::instance().registerType(*this);
        mRegistered = true;
    }
    return mName;
}

QString FileType::preferredExtension() const
{
    // For ".jpeg;.jpg;.jpe" this gives ".jpeg".
    return mExtensions.section(QLatin1Char(';'), 0, 0);
}

QStringList FileType::extensionKeys() const
{
    return FileTypeRegistry::extensionKeys(mExtensions);
}

bool FileType::matchesFileName(const QString& fileName) const
{
    const QStringList keys = extensionKeys();
    if (keys.isEmpty())
        return true;
    const QString key = FileTypeRegistry::fileNameKey(fileName);
    return !key.isEmpty() && keys.contains(key);
}

QString FileType::join(const FileType& first, const FileType& second)
{
    return join(first.toFilterText(), second.toFilterText());
}

QString FileType::join(const FileType& first, const QString& second)
{
    return join(first.toFilterText(), second);
}

QString FileType::join(const QString& first, const FileType& second)
{
    return join(first, second.toFilterText());
}

QString FileType::join(const QString& first, const QString& second)
{
    QString joined = first + QLatin1Char(';') + second;
    // One pass, as the record's own joining does: ";;;" becomes ";;" at worst, which a filter
    // reads as an empty name between two separators and skips.
    joined.replace(QLatin1String(";;"), QLatin1String(";"));
    return joined;
}
