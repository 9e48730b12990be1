#pragma once

#include <QList>

class QTreeWidget;
class QTreeWidgetItem;

// The rows a list shows, in list order: top-level items and, below each expanded parent, its
// children (recursively). Children of collapsed parents and hidden items are not rows.
namespace ListRows {

QList<QTreeWidgetItem*> visibleRows(const QTreeWidget* list);

} // namespace ListRows
