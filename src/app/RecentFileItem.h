#pragma once

#include "menus/MenuItem.h"

#include <QByteArray>
#include <QString>

class RecentFileManager;

// One child of the Open Recent submenu: a file entry, an entry read from the store whose file is
// not looked up yet, the separator or "Clear Menu". On this system the save information of a file
// is its canonical absolute path in UTF-8; bytes read from the store are written back unchanged
// until the entry is resolved.
class RecentFileItem : public MenuItem
{
    Q_OBJECT

public:
    enum class Type { File = 1, Separator = 2, Clear = 3, Unresolved = 4 };

    explicit RecentFileItem(RecentFileManager& owner, QObject* parent = nullptr);

    Type type() const { return mType; }

    void setFile(const QString& path);
    void setSeparator();
    void setClear();
    void setUnresolvedFile(const QString& caption, const QByteArray& saveInfo);
    void setAbsolutePath(const QString& path) { mPath = path; }

    // The entry's file (resolving an unresolved entry first); empty when it cannot be found.
    QString getFile();
    QString getAbsolutePath() const;
    QByteArray getSaveInfo() const;
    // Whether the entry stands for that file (compared by canonical path, exactly).
    bool matches(const QString& path) const;
    void resolveFile();

    bool actsByItself() const override { return true; }
    bool itemAction() override;
    void itemEnableMenu() override;

private:
    RecentFileManager& mOwner;
    Type mType = Type::File;
    QString mFile;
    QByteArray mFileInfo;
    QString mPath;
};
