/*
 * Turns the selected rows of a tree list into tab-separated text on the clipboard. A key first
 * passes event(), which claims it from shortcuts, then keyPressEvent, which hands it to keyDown; a
 * context-menu request builds a menu and passes the chosen item to contextualMenuAction. Both
 * paths end in doCopy or doSelectAll, whose result tells whether the request was handled.
 */
#include "controls/ExportableListBox.h"

#include "controls/ListRows.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>

namespace {

// A tab or line break inside a cell would split the pasted table into extra columns or
// rows; each one (CR LF counting as one break) becomes a single space instead.
QString flattenCell(QString text)
{
    // The CR LF pair stands first in the alternation, so "a\r\nb" becomes "a b"; with the single
    // characters first it would match twice and leave two spaces.
    static const QRegularExpression breaks(
        QStringLiteral("\\r\\n|[\\t\\n\\r\\v\\f\\x{85}\\x{2028}\\x{2029}]"));
    return text.replace(breaks, QStringLiteral(" "));
}

bool isCommand(const QKeyEvent* event)
{
    return event->modifiers().testFlag(Qt::ControlModifier);
}

bool isCopyKey(const QKeyEvent* event)
{
    // The text of a Ctrl+C press can be control character 3, so the press also counts when key()
    // holds another code.
    return event->key() == Qt::Key_C || event->text() == QString(QChar(3));
}

bool isSelectAllKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_A || event->text() == QString(QChar(1));
}

} // namespace

ExportableListBox::ExportableListBox(QWidget* parent) : QTreeWidget(parent) {}

bool ExportableListBox::allowsMultipleSelection() const
{
    const auto mode = selectionMode();
    return mode == QAbstractItemView::ExtendedSelection || mode == QAbstractItemView::MultiSelection ||
           mode == QAbstractItemView::ContiguousSelection;
}

QString ExportableListBox::selectedRowsText() const
{
    QStringList lines;
    const int columns = columnCount();
    for (QTreeWidgetItem* row : ListRows::visibleRows(this)) {
        if (!row->isSelected())
            continue;
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells.append(flattenCell(row->text(c)));
        lines.append(cells.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n'));
}

bool ExportableListBox::doCopy()
{
    bool any = false;
    for (QTreeWidgetItem* row : ListRows::visibleRows(this)) {
        if (row->isSelected()) {
            any = true;
            break;
        }
    }
    if (any)
        QGuiApplication::clipboard()->setText(selectedRowsText());
    // Handled even with nothing selected, so keyDown reports the key as used and it goes no
    // further.
    return true;
}

bool ExportableListBox::doSelectAll()
{
    if (!allowsMultipleSelection())
        return false;
    for (QTreeWidgetItem* row : ListRows::visibleRows(this))
        row->setSelected(true);
    return true;
}

bool ExportableListBox::constructContextualMenu(QMenu* menu)
{
    menu->addAction(tr("Copy"));
    if (allowsMultipleSelection())
        menu->addAction(tr("Select All"));
    return true;
}

bool ExportableListBox::contextualMenuAction(QAction* item)
{
    if (item == nullptr)
        return false;
    const QString text = item->text();
    if (text.compare(QStringLiteral("Copy"), Qt::CaseInsensitive) == 0)
        return doCopy();
    if (text.compare(QStringLiteral("Select All"), Qt::CaseInsensitive) == 0)
        return doSelectAll();
    return false;
}

bool ExportableListBox::keyDown(QKeyEvent* event)
{
    if (!isCommand(event))
        return false;
    if (isCopyKey(event))
        return doCopy();
    if (isSelectAllKey(event))
        return doSelectAll();
    return false;
}

bool ExportableListBox::event(QEvent* event)
{
    // Claim our keys before a window or application shortcut with the same keys takes them.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // An accepted ShortcutOverride makes Qt deliver the key as an ordinary press, so
        // keyPressEvent does the work. Ctrl+A is claimed only when doSelectAll would act on it.
        if (isCommand(key) && (isCopyKey(key) || (isSelectAllKey(key) && allowsMultipleSelection()))) {
            event->accept();
            return true;
        }
    }
    return QTreeWidget::event(event);
}

void ExportableListBox::keyPressEvent(QKeyEvent* event)
{
    if (keyDown(event)) {
        event->accept();
        return;
    }
    // Reached when doSelectAll refused. Returning here keeps the key from the base class, whose
    // own key handling includes select-all.
    if (isCommand(event) && isSelectAllKey(event)) {
        // A single-selection list leaves Ctrl+A unhandled, for whoever holds it further up.
        event->ignore();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void ExportableListBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    if (!constructContextualMenu(&menu))
        return;
    QAction* chosen = menu.exec(event->globalPos());
    // A dismissed menu gives null, which contextualMenuAction answers with false. The chosen
    // action belongs to the menu, so it has to be used before the menu goes out of scope.
    contextualMenuAction(chosen);
    event->accept();
}
