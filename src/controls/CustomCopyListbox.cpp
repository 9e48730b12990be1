#include "controls/CustomCopyListbox.h"

#include "controls/MenuItemNames.h"

#include <QKeyEvent>

CustomCopyListbox::CustomCopyListbox(QWidget* parent) : QTreeWidget(parent)
{
    addRows({{MenuItemNames::EditCopy,
              [this] {
                  Q_EMIT customCopy();
                  return true;
              },
              [this] { return !selectedItems().isEmpty(); },
              {}}});
}

void CustomCopyListbox::keyPressEvent(QKeyEvent* event)
{
    // The copy shortcut acts like the menu command, which is only there while rows are selected;
    // the list's own copy of the current cell must not run in its place.
    if (event->matches(QKeySequence::Copy)) {
        if (isMenuItemEnabled(MenuItemNames::EditCopy))
            handleMenuItem(MenuItemNames::EditCopy);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
