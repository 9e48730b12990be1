#pragma once

#include "menus/MenuItem.h"

#include <QPointer>
#include <QString>

#include <QWidget>

// One entry of the Window menu's window list: shows its window when chosen, is captioned with the
// window's title (less the manager's suffix) and carries the check mark while its window is the
// front window. Caption and check mark follow the window whenever the menus are enabled.
class ZanWindowMenuItem : public MenuItem
{
    Q_OBJECT

public:
    explicit ZanWindowMenuItem(QObject* parent = nullptr);

    void setWindow(QWidget* window, const QString& suffix);
    QWidget* getWindow() const { return mWindow.data(); }
    // The front-most shown window that is not floating; null when there is none.
    static QWidget* getFrontWindow();
    void updateTitle();
    void updateCheck();

    bool actsByItself() const override { return true; }
    // Shows the window and reports the choice as not handled.
    bool itemAction() override;
    void itemEnableMenu() override;

private:
    QPointer<QWidget> mWindow;
    QString mSuffix;
};
