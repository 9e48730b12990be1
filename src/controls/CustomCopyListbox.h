#pragma once

#include "controls/MenuHandlerTable.h"

#include <QTreeWidget>

// A list that leaves copying to its owner: while it has rows selected it enables the menu bar's
// Edit > Copy (MenuItemNames::EditCopy) and turns that command, or Ctrl+C typed in it, into customCopy().
class CustomCopyListbox : public QTreeWidget, public MenuHandlerTable
{
    Q_OBJECT
public:
    explicit CustomCopyListbox(QWidget* parent = nullptr);

Q_SIGNALS:
    void customCopy();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
