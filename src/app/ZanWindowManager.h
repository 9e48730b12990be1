#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <QMenu>
#include <QWidget>
class ZanWindowMenuItem;

// The registry of the windows the user switches between (transcript windows and media
// inspectors), mirrored as one item per window at the end of the Window menu, and the floating
// layer: all visible palettes hidden at once (while printing) and shown again in their order.
class ZanWindowManager
{
public:
    ZanWindowManager() = default;
    virtual ~ZanWindowManager();
    ZanWindowManager(const ZanWindowManager&) = delete;
    ZanWindowManager& operator=(const ZanWindowManager&) = delete;

    // Registers under id -1 and a name made from the tick count (the next free one).
    void addWindow(QWidget* window);
    // Registers unless the key is taken; then adds the window's menu item.
    void addWindow(QWidget* window, qint64 id, const QString& name);
    QWidget* getWindow(qint64 id, const QString& name) const;
    qint64 countWindows() const { return mWindows.size(); }
    void removeWindow(QWidget* window);
    void manageWindowMenu(QMenu* menu) { mBaseMenu = menu; }
    void setWindowTitleSuffix(const QString& suffix) { mSuffix = suffix; }

    bool floatingLayerVisible() const { return mFloatingLayerVisible; }
    void setFloatingLayerVisible(bool visible);

    QList<ZanWindowMenuItem*> menuItems() const;

protected:
    void addMenuItem(QWidget* window);
    void removeMenuItem(QWidget* window);
    static QString make_key(qint64 id, const QString& name);

private:
    // Keys are compared without regard to letter case, so they are kept in lower case.
    QMap<QString, QPointer<QWidget>> mWindows;
    QPointer<QMenu> mBaseMenu;
    QString mSuffix;
    bool mFloatingLayerVisible = true;
    QList<QPointer<QWidget>> mVisibleFloatingWindows;
};
