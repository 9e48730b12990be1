/*
 * Keeps a map from id and name to window and, while a menu is set, mirrors additions and removals
 * there as items. The map and the list of hidden palettes hold guarded pointers, so a window
 * destroyed elsewhere reads as null. Hiding the floating layer records which palettes were
 * visible, and showing it brings back just those.
 */
#include "app/ZanWindowManager.h"

#include "app/WindowList.h"
#include "app/ZanWindowMenuItem.h"
#include "system/TickClock.h"

#include <QMenu>
#include <QWidget>

ZanWindowManager::~ZanWindowManager() = default;

QString ZanWindowManager::make_key(qint64 id, const QString& name)
{
    // Id -1 and the name "Report" give "-1.report".
    return (QString::number(id) + QLatin1Char('.') + name).toLower();
}

void ZanWindowManager::addWindow(QWidget* window)
{
    qint64 n = TickClock::sixtieths();
    // Windows added within the same tick get successive numbers: with 500 held, the next takes
    // 501.
    while (getWindow(-1, QString::number(n)))
        ++n;
    addWindow(window, -1, QString::number(n));
}

void ZanWindowManager::addWindow(QWidget* window, qint64 id, const QString& name)
{
    const QString key = make_key(id, name);
    if (mWindows.contains(key))
        return;
    mWindows.insert(key, window);
    addMenuItem(window);
}

QWidget* ZanWindowManager::getWindow(qint64 id, const QString& name) const
{
    return mWindows.value(make_key(id, name)).data();
}

void ZanWindowManager::removeWindow(QWidget* window)
{
    for (auto it = mWindows.begin(); it != mWindows.end(); ++it) {
        if (it.value() == window) {
            mWindows.erase(it);
            removeMenuItem(window);
            return;
        }
    }
}

void ZanWindowManager::addMenuItem(QWidget* window)
{
    // A window added before manageWindowMenu is called gets no item, so the menu has to be set
    // first.
    if (!mBaseMenu)
        return;
    auto* item = new ZanWindowMenuItem(mBaseMenu.data());
    item->setWindow(window, mSuffix);
    mBaseMenu->addAction(item);
}

void ZanWindowManager::removeMenuItem(QWidget* window)
{
    if (!mBaseMenu)
        return;
    for (QAction* action : mBaseMenu->actions()) {
        auto* item = qobject_cast<ZanWindowMenuItem*>(action);
        if (item && item->getWindow() == window) {
            mBaseMenu->removeAction(item);
            // Deferred, as the item's own triggered signal may still be running.
            item->deleteLater();
            return;
        }
    }
}

QList<ZanWindowMenuItem*> ZanWindowManager::menuItems() const
{
    QList<ZanWindowMenuItem*> items;
    if (!mBaseMenu)
        return items;
    for (QAction* action : mBaseMenu->actions()) {
        if (auto* item = qobject_cast<ZanWindowMenuItem*>(action))
            items.append(item);
    }
    return items;
}

void ZanWindowManager::setFloatingLayerVisible(bool visible)
{
    // A second hide would clear the list and find no visible palette, so the next show would
    // restore nothing.
    if (visible == mFloatingLayerVisible)
        return;
    if (!visible) {
        mVisibleFloatingWindows.clear();
        for (QWidget* window : WindowList::instance().windows()) {
            if (WindowList::isFloating(window) && !WindowList::isGlobalFloating(window) &&
                window->isVisible()) {
                mVisibleFloatingWindows.append(window);
                window->hide();
            }
        }
    } else {
        // The window list runs front to back, so showing in reverse order leaves the front-most
        // palette on top.
        for (auto it = mVisibleFloatingWindows.crbegin(); it != mVisibleFloatingWindows.crend(); ++it) {
            if (QWidget* window = it->data())
                window->show();
        }
    }
    mFloatingLayerVisible = visible;
}
