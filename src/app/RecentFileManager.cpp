/*
 * Keeps the recent documents as actions in the menu itself: there is no second list, so counts,
 * positions and the saved records are read back from the menu's actions each time. Entries come
 * first, then the separator and the clear entry, and the counting relies on those two being there.
 * The menu and the store path must be set before load, which otherwise returns without reading. A
 * click comes back through openItem, which passes the path to the target.
 */
#include "app/RecentFileManager.h"

#include "app/RecentFileItem.h"
#include "app/RecentFileStore.h"
#include "app/RecentFileTarget.h"
#include "core/FileUtilities.h"
#include "core/IOException.h"
#include "core/Logger.h"
#include "core/SafeFileSwapper.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>

#include <algorithm>

namespace {
// Nothing larger is a store this program wrote (ten entries of a few kilobytes each).
constexpr qint64 MaxStoreBytes = 16 * 1024 * 1024;
} // namespace

RecentFileManager::RecentFileManager(RecentFileTarget& target, QMenu* menu) : mTarget(target)
{
    setMenu(menu);
}

RecentFileManager::~RecentFileManager() = default;

void RecentFileManager::setMenu(QMenu* menu)
{
    mMenu = menu;
    if (!mMenu)
        return;
    const QList<QAction*> old = mMenu->actions();
    for (QAction* action : old) {
        mMenu->removeAction(action);
        // removeAction does not delete, so the menu's own actions and earlier entries are deleted
        // here; an action that belongs to another parent is only taken out.
        if (action->parent() == mMenu || dynamic_cast<RecentFileItem*>(action))
            action->deleteLater();
    }
    RecentFileItem* separator = newItem();
    separator->setSeparator();
    mMenu->addAction(separator);
    RecentFileItem* clear = newItem();
    clear->setClear();
    mMenu->addAction(clear);
}

void RecentFileManager::setMaximum(qint64 count)
{
    // A negative maximum counts as 0 and empties the list; the shorter list reaches the store at
    // the next save.
    mMaxItems = std::max<qint64>(count, 0);
    trim();
}

QList<RecentFileItem*> RecentFileManager::children() const
{
    QList<RecentFileItem*> items;
    if (!mMenu)
        return items;
    for (QAction* action : mMenu->actions()) {
        if (auto* item = dynamic_cast<RecentFileItem*>(action))
            items.append(item);
    }
    return items;
}

RecentFileItem* RecentFileManager::newItem()
{
    return new RecentFileItem(*this, mMenu.data());
}

void RecentFileManager::insertEntry(RecentFileItem* item, qsizetype position)
{
    const QList<QAction*> actions = mMenu->actions();
    if (position < actions.size())
        mMenu->insertAction(actions[position], item);
    else
        mMenu->addAction(item);
}

qint64 RecentFileManager::countItems() const
{
    // The separator and the clear entry are not counted: 12 children are 10 entries. Without a
    // menu there are no children, and the lower bound turns -2 into 0.
    return std::max<qint64>(children().size() - 2, 0);
}

RecentFileItem* RecentFileManager::getNthItem(qint64 n) const
{
    const QList<RecentFileItem*> items = children();
    if (n < 1 || n > countItems())
        return nullptr;
    return items[n - 1];
}

void RecentFileManager::addFile(const QString& path, bool saveNow)
{
    if (!mMenu || path.isEmpty())
        return;
    // Taking out an older entry for the file first moves it to the top instead of listing it
    // twice.
    removeFile(path);
    RecentFileItem* item = newItem();
    item->setFile(path);
    insertEntry(item, 0);
    // With a maximum of 10 and a full list, the new entry makes 11 and the last one, the oldest,
    // is dropped.
    trim();
    if (saveNow)
        save();
}

void RecentFileManager::removeFile(const QString& path)
{
    // Counted downwards because removing entry 3 turns entry 4 into entry 3; going up, that one
    // would be skipped.
    for (qint64 n = countItems(); n >= 1; --n) {
        RecentFileItem* item = getNthItem(n);
        if (item && item->matches(path)) {
            mMenu->removeAction(item);
            // Deleted later because the entry may be the one whose click is still being handled,
            // as when opening a file adds it again.
            item->deleteLater();
        }
    }
}

void RecentFileManager::trim()
{
    while (countItems() > mMaxItems) {
        RecentFileItem* last = getNthItem(countItems());
        mMenu->removeAction(last);
        last->deleteLater();
    }
}

void RecentFileManager::clearFiles()
{
    while (countItems() > 0) {
        RecentFileItem* first = getNthItem(1);
        mMenu->removeAction(first);
        first->deleteLater();
    }
    save();
}

void RecentFileManager::openItem(RecentFileItem& item)
{
    const QString file = item.getFile();
    if (!file.isEmpty())
        mTarget.openRecentFile(file);
    else
        mTarget.openRecentFileError(item.text());
}

void RecentFileManager::load()
{
    // exists is false for a link whose target is gone, so links are asked for separately; with no
    // store at all the list simply stays as it is.
    if (mPreferenceFile.isEmpty() || !mMenu ||
        !(QFileInfo::exists(mPreferenceFile) || QFileInfo(mPreferenceFile).isSymLink()))
        return;
    mStoreKept = false;
    // The guarded read of every outside file: a FIFO or a device under the name would otherwise
    // stop the start-up for good, and a file of any size would be read.
    QByteArray bytes;
    try {
        bytes = FileUtilities::readFileBytes(mPreferenceFile, MaxStoreBytes);
    } catch (const IOException& error) {
        moveUnreadableStoreAside(error.message());
        return;
    }
    const QList<RecentFileStore::Record> records = RecentFileStore::decode(bytes);
    for (const RecentFileStore::Record& record : records) {
        RecentFileItem* item = newItem();
        item->setUnresolvedFile(QString::fromUtf8(record.caption), record.saveInfo);
        if (!record.path.isEmpty())
            item->setAbsolutePath(QString::fromUtf8(record.path));
        // The count is also the index of the separator, so entries keep the order of the store.
        // The maximum is not applied until addFile, setMaximum or trim runs.
        insertEntry(item, countItems());
    }
}

void RecentFileManager::moveUnreadableStoreAside(const QString& reason)
{
    const QString stamp =
        QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = mPreferenceFile + QStringLiteral(".rejected-") + stamp;
    QString aside = base;
    // The stamp is exact to the second, so a name already taken gets -2, -3 and so on; dangling
    // links count as taken.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(mPreferenceFile, aside)) {
        // Whatever it is, it is not ours to overwrite.
        mStoreKept = true;
        Logger::error(QStringLiteral("recent"),
                      QStringLiteral("Could not move the unreadable recent files list ") + mPreferenceFile +
                          QStringLiteral(" aside; it will not be overwritten. ") + reason);
        return;
    }
    Logger::error(QStringLiteral("recent"), QStringLiteral("Moved the recent files list ") + mPreferenceFile +
                                                QStringLiteral(" to ") + aside + QStringLiteral(" because ") +
                                                reason + QStringLiteral("; the list starts empty"));
}

void RecentFileManager::save()
{
    if (mPreferenceFile.isEmpty() || !mMenu)
        return;
    QList<RecentFileStore::Record> records;
    // Stops before the separator and the clear entry, which setMenu makes afresh.
    for (qint64 n = 1; n <= countItems(); ++n) {
        const RecentFileItem* item = getNthItem(n);
        records.append({RecentFileStore::storedCaption(item->text()), item->getSaveInfo(),
                        item->getAbsolutePath().toUtf8()});
    }
    if (mStoreKept) {
        Logger::warning(QStringLiteral("recent"),
                        QStringLiteral("Not written: ") + mPreferenceFile +
                            QStringLiteral(" holds an unreadable file that is kept"));
        return;
    }
    // Written whole or not at all, so a failure never leaves half a list behind; never over a FIFO
    // or a device that took the name.
    try {
        SafeFileSwapper::replaceFile(mPreferenceFile, RecentFileStore::encode(records));
    } catch (const IOException& error) {
        Logger::warning(QStringLiteral("recent"), QStringLiteral("Cannot write ") + mPreferenceFile +
                                                      QStringLiteral(": ") + error.message());
    }
}
