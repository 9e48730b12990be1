#include "app/ZanWindowMenuItem.h"

#include "app/WindowList.h"
#include "controls/WindowUtilities.h"

#include <QWidget>

ZanWindowMenuItem::ZanWindowMenuItem(QObject* parent)
    : MenuItem(QStringLiteral("WindowListEntry"), QStringLiteral("Untitled"), QString(), false, parent)
{
    setEnabled(true);
    connect(this, &QAction::triggered, this, [this] { itemAction(); });
}

void ZanWindowMenuItem::setWindow(QWidget* window, const QString& suffix)
{
    mWindow = window;
    mSuffix = suffix;
    updateTitle();
}

QWidget* ZanWindowMenuItem::getFrontWindow()
{
    // The list keeps hidden windows too (a window hidden rather than closed, one not shown yet):
    // a window the user cannot see is in front of nothing.
    for (QWidget* window : WindowList::instance().windows()) {
        if (window->isVisible() && !WindowList::isFloating(window))
            return window;
    }
    return nullptr;
}

void ZanWindowMenuItem::updateTitle()
{
    if (!mWindow) {
        setText(QStringLiteral("Untitled"));
        return;
    }
    // As the desktop lists the window: Qt's modified mark is not part of the title.
    const QString title = WindowUtilities::titleWithoutModifiedMark(mWindow->windowTitle());
    if (!mSuffix.isEmpty() && title.endsWith(mSuffix, Qt::CaseInsensitive))
        setText(title.chopped(mSuffix.size()));
    else
        setText(title);
}

void ZanWindowMenuItem::updateCheck()
{
    setCheckMark(mWindow && getFrontWindow() == mWindow.data());
}

bool ZanWindowMenuItem::itemAction()
{
    if (mWindow) {
        mWindow->show();
        mWindow->raise();
        mWindow->activateWindow();
        WindowList::instance().bringToFront(mWindow.data());
    }
    return false;
}

void ZanWindowMenuItem::itemEnableMenu()
{
    updateTitle();
    updateCheck();
    setEnabled(true);
}
