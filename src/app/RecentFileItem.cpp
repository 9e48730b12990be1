/*
 * Gives a menu entry its role through the set methods and passes a click on to the manager that
 * owns it. An entry from the store holds raw bytes, and getFile turns it into a file entry once
 * those bytes name an existing file.
 */
#include "app/RecentFileItem.h"

#include "app/DocumentPath.h"
#include "app/RecentFileManager.h"

#include <QFileInfo>

RecentFileItem::RecentFileItem(RecentFileManager& owner, QObject* parent)
    : MenuItem(QStringLiteral("FileOpenRecentEntry"), QString(), QString(), false, parent), mOwner(owner)
{
    setEnabled(true);
    connect(this, &QAction::triggered, this, [this] { itemAction(); });
}

void RecentFileItem::setFile(const QString& path)
{
    mType = Type::File;
    mFile = DocumentPath::canonical(path);
    setText(QFileInfo(mFile).fileName());
}

void RecentFileItem::setSeparator()
{
    mType = Type::Separator;
    // A separator shows no caption ("-" is only what the store's readers would call it).
    becomeSeparator();
}

void RecentFileItem::setClear()
{
    mType = Type::Clear;
    setText(QStringLiteral("Clear Menu"));
}

void RecentFileItem::setUnresolvedFile(const QString& caption, const QByteArray& saveInfo)
{
    mType = Type::Unresolved;
    mFileInfo = saveInfo;
    setText(caption);
}

QString RecentFileItem::getFile()
{
    if (mType == Type::Unresolved)
        resolveFile();
    // When resolving fails the type is still Unresolved and the result is empty, which openItem
    // reports as an error; the next call looks for the file again.
    return mType == Type::File ? mFile : QString();
}

QString RecentFileItem::getAbsolutePath() const
{
    return mType == Type::File ? mFile : mPath;
}

QByteArray RecentFileItem::getSaveInfo() const
{
    if (mType == Type::File)
        return mFile.toUtf8();
    return mFileInfo;
}

bool RecentFileItem::matches(const QString& path) const
{
    if (mType == Type::File)
        return DocumentPath::same(mFile, path);
    // Compared by the path stored beside the save information, without resolving the entry; one
    // without such a path matches no file, so removeFile leaves it in the list.
    if (mType == Type::Unresolved)
        return !mPath.isEmpty() && DocumentPath::same(mPath, path);
    return false;
}

void RecentFileItem::resolveFile()
{
    if (mType != Type::Unresolved)
        return;
    // Only an absolute path that names an existing file resolves; anything else stays as read.
    const QString stored = QString::fromUtf8(mFileInfo);
    if (stored.isEmpty() || !QFileInfo(stored).isAbsolute() || !QFileInfo::exists(stored))
        return;
    mType = Type::File;
    mFile = DocumentPath::canonical(stored);
}

bool RecentFileItem::itemAction()
{
    switch (mType) {
    case Type::File:
    case Type::Unresolved:
        // The file is not resolved here: openItem does it through getFile, so both types take the
        // same route.
        mOwner.openItem(*this);
        return true;
    case Type::Clear:
        mOwner.clearFiles();
        return true;
    case Type::Separator:
        break;
    }
    return false;
}

void RecentFileItem::itemEnableMenu()
{
    setEnabled(mType != Type::Separator);
}
