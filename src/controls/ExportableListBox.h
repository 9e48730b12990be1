#pragma once

#include <QTreeWidget>

class QAction;
class QMenu;

// A list whose selected rows copy to the clipboard as tab-separated text, from its contextual
// menu ("Copy", and "Select All" when several rows may be selected) and from Ctrl+C and Ctrl+A.
// Rows are the items the list shows: top-level items and the children of expanded parents, in
// list order.
class ExportableListBox : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ExportableListBox(QWidget* parent = nullptr);

    // Puts the selected rows on the clipboard (cells joined by tabs, rows by "\n", no line end
    // after the last); leaves the clipboard alone when none is selected. Always true.
    bool doCopy();
    // Selects every row of a multiple-selection list and returns true; otherwise false.
    bool doSelectAll();

    // The selected rows as doCopy puts them on the clipboard (empty when none).
    QString selectedRowsText() const;
    bool allowsMultipleSelection() const;

    // Fills the contextual menu; true: show it.
    bool constructContextualMenu(QMenu* menu);
    // Runs a chosen item of that menu; false for an item it does not know.
    bool contextualMenuAction(QAction* item);
    // Ctrl+C and Ctrl+A; true when the key was handled.
    bool keyDown(QKeyEvent* event);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
