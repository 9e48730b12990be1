/*
 * Flattens a tree widget into its shown rows by a depth-first walk, each parent before its
 * children. A null list gives an empty result.
 */
#include "controls/ListRows.h"

#include <QTreeWidget>

namespace {

void appendRows(QTreeWidgetItem* item, QList<QTreeWidgetItem*>& rows)
{
    // A hidden item takes its whole subtree with it, even when it is expanded.
    if (item->isHidden())
        return;
    rows.append(item);
    if (!item->isExpanded())
        return;
    for (int i = 0; i < item->childCount(); ++i)
        appendRows(item->child(i), rows);
}

} // namespace

namespace ListRows {

QList<QTreeWidgetItem*> visibleRows(const QTreeWidget* list)
{
    QList<QTreeWidgetItem*> rows;
    if (list == nullptr)
        return rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        appendRows(list->topLevelItem(i), rows);
    return rows;
}

} // namespace ListRows
