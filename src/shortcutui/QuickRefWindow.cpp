/*
 * Runs the selected shortcut on the frontmost transcript window. The action button, a double-click
 * and the Return and Enter codes from the base class's key filter all end in doCommand, which
 * leaves the window open afterwards and beeps when there is no transcript window.
 */
#include "shortcutui/QuickRefWindow.h"

#include "shortcutui/FrontTranscriptWindow.h"
#include "shortcutui/ShortcutListBox.h"
#include "shortcutui/ShortcutUiServices.h"

#include "controls/DialogUtilities.h"

#include <QPushButton>

QuickRefWindow::QuickRefWindow(QWidget* parent)
    : FloatingShortcutWindow(QStringLiteral("Shortcuts"), QStringLiteral("Do It"),
                             ShortcutListBox::ShortcutFilterCommands, parent)
{
    setMinimumSize(100, 100);
    ListBox1->setToolTip(QStringLiteral("Lists all shortcuts and snippets with triggers."));
    connect(ActionButton, &QPushButton::clicked, this, &QuickRefWindow::doCommand);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QuickRefWindow::doCommand);
    connect(EditButton, &QPushButton::clicked, this,
            [this] { DialogUtilities::dlgEditShortcuts(ListBox1->getSelectedShortcut().get()); });
}

bool QuickRefWindow::listKeyDown(const QString& key)
{
    if (key == QString(QChar(13)) || key == QString(QChar(3))) {
        doCommand();
        return true;
    }
    // Arrows and letters stay with the list, which handles them itself.
    return false;
}

void QuickRefWindow::doCommand()
{
    // This shared pointer keeps the entry alive while it runs, even if the list is rebuilt
    // meanwhile.
    const auto shortcut = ListBox1->getSelectedShortcut();
    if (!shortcut)
        return;
    if (FrontTranscriptWindow* window = ShortcutUiServices::frontTranscriptWindow())
        window->doShortcut(shortcut);
    else
        ShortcutUiServices::beep();
}
