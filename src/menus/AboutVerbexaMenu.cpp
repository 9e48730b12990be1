/*
 * The item answers its own choice by running the opener handed to it, and reports the choice
 * handled even when no opener is set.
 */
#include "menus/AboutVerbexaMenu.h"

AboutVerbexaMenu::AboutVerbexaMenu(const QString& name, const QString& caption, QObject* parent)
    : MenuItem(name, caption, QString(), false, parent, Kind::ApplicationMenu)
{
    setMenuRole(QAction::AboutRole);
}

bool AboutVerbexaMenu::itemAction()
{
    if (mOpener)
        mOpener();
    return true;
}

void AboutVerbexaMenu::itemEnableMenu()
{
    setText(QStringLiteral("&About Verbexa..."));
    setEnabled(true);
}
