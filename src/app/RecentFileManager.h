#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <QMenu>
class RecentFileItem;
class RecentFileTarget;

// The Open Recent submenu and its store "recents.bin": the documents last opened or saved under a
// new name, newest first, followed by a separator and "Clear Menu". The store is rewritten after
// every addition and after "Clear Menu", never when an entry is opened.
class RecentFileManager
{
public:
    RecentFileManager(RecentFileTarget& target, QMenu* menu);
    ~RecentFileManager();
    RecentFileManager(const RecentFileManager&) = delete;
    RecentFileManager& operator=(const RecentFileManager&) = delete;

    void setMenu(QMenu* menu);
    void setFile(const QString& storePath) { mPreferenceFile = storePath; }
    void setMaximum(qint64 count);

    void addFile(const QString& path, bool save = true);
    void removeFile(const QString& path);
    void clearFiles();
    qint64 countItems() const;
    // Entry n, counted from 1; null when there is none.
    RecentFileItem* getNthItem(qint64 n) const;
    void openItem(RecentFileItem& item);
    void trim();

    // Reads the store; a damaged one keeps the entries read before the damage. One that cannot be
    // read at all (no regular file, too large, unreadable) is logged and moved aside as
    // "recents.bin.rejected-<date>-<time>", and the list starts empty.
    void load();
    // Writes the store; a failure is logged and otherwise ignored.
    void save();

private:
    QList<RecentFileItem*> children() const;
    RecentFileItem* newItem();
    void insertEntry(RecentFileItem* item, qsizetype position);
    void moveUnreadableStoreAside(const QString& reason);

    qint64 mMaxItems = 10;
    QPointer<QMenu> mMenu;
    QString mPreferenceFile;
    // Set when an unreadable store could not be moved aside: it is then never written over.
    bool mStoreKept = false;
    RecentFileTarget& mTarget;
};
