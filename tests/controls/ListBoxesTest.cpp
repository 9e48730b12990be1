/*
 * Checks how two list widgets copy their rows and answer keys and menu commands. ExportableListBox
 * writes the selected rows to the clipboard as tab-separated text, while CustomCopyListbox only
 * raises a signal and leaves the copying to its listener. Each list sits in a host widget that
 * records the keys passed up to it, which is how the tests tell a handled key from an ignored one.
 * The clipboard is shared by all the tests, so they fill it with a marker text wherever an
 * unchanged clipboard matters.
 */
#include "controls/CustomCopyListbox.h"
#include "controls/ExportableListBox.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Records the keys that the list left unhandled.
class Host : public QWidget
{
public:
    QList<int> unhandled;

protected:
    // Qt passes a key press that the focused widget ignores on to its parent, so a key arriving
    // here was not handled by the list.
    void keyPressEvent(QKeyEvent* e) override
    {
        // QTest presses the modifier keys on their own first; only the key itself counts.
        if (e->key() != Qt::Key_Control && e->key() != Qt::Key_Shift)
            unhandled.append(e->key());
    }
};

// The item constructors insert the row themselves: under the parent if there is one, otherwise at
// the top level. The tree owns the item, so the returned pointer must not be deleted.
QTreeWidgetItem* addRow(QTreeWidget& list, const QStringList& cells, QTreeWidgetItem* parent = nullptr)
{
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent, cells) : new QTreeWidgetItem(&list, cells);
    return item;
}

// The host must be declared before the list, because the list is created with the host as its
// parent. The host also deletes the list.
struct ListFixture
{
    Host host;
    ExportableListBox* list = new ExportableListBox(&host);
    ListFixture(QAbstractItemView::SelectionMode mode = QAbstractItemView::ExtendedSelection)
    {
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(list);
        list->setColumnCount(3);
        list->setSelectionMode(mode);
        host.resize(300, 200);
        host.show();
        // Key presses and their passing on to the host are tested with the list as the focused
        // widget.
        list->setFocus();
    }
};

QClipboard* clipboard()
{
    return QGuiApplication::clipboard();
}

} // namespace

TEST(ExportableListBox, CopiesSelectedRowsAsTabSeparatedText)
{
    ListFixture f;
    auto* r0 = addRow(*f.list, {"a", "b", "c"});
    addRow(*f.list, {"x", "y", "z"});
    auto* r2 = addRow(*f.list, {"d", "", "f"});
    r0->setSelected(true);
    r2->setSelected(true);
    clipboard()->setText("before");
    EXPECT_TRUE(f.list->doCopy());
    // The unselected middle row is left out, and the empty cell keeps its place as two tabs in a
    // row, so later columns do not shift.
    EXPECT_EQ(clipboard()->text(), "a\tb\tc\nd\t\tf");
}

// A pasted table must keep one row a line and one cell a column, whatever the cells hold.
TEST(ExportableListBox, TabsAndLineBreaksInsideACellBecomeSpaces)
{
    ListFixture f;
    auto* r0 = addRow(*f.list, {"one\ttwo", "line\nbreak", "cr\rlf\r\nend"});
    auto* r1 =
        addRow(*f.list, {QString("para") + QChar(0x2029) + "graph", "x", QString("ls") + QChar(0x2028)});
    r0->setSelected(true);
    r1->setSelected(true);
    EXPECT_TRUE(f.list->doCopy());
    const QString text = clipboard()->text();
    // A carriage return followed by a line feed becomes one space, not two. The Unicode line and
    // paragraph separators are replaced too, even at the end of a cell.
    EXPECT_EQ(text, "one two\tline break\tcr lf end\npara graph\tx\tls ");
    // Two rows of three cells need exactly one line break and 2 * 2 = 4 tabs.
    EXPECT_EQ(text.count('\n'), 1);
    EXPECT_EQ(text.count('\t'), 4);
}

TEST(ExportableListBox, NothingSelectedLeavesTheClipboardAndCtrlCIsStillHandled)
{
    ListFixture f;
    addRow(*f.list, {"a", "b", "c"});
    clipboard()->setText("before");
    // The return value means that the command was handled, not that something was copied, so it is
    // true without a selection as well.
    EXPECT_TRUE(f.list->doCopy());
    QTest::keyClick(f.list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard()->text(), "before");
    EXPECT_TRUE(f.host.unhandled.isEmpty());
}

TEST(ExportableListBox, KeyTable)
{
    // Every case starts with three rows, the first one selected. Select All needs a mode with
    // multiple selection; in single mode Ctrl+A goes on to the host and the selection stays at one
    // row. Plain C does not reach the host, but it must not copy either.
    const struct
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QAbstractItemView::SelectionMode mode;
        QString clipboardAfter; // "before" when nothing was copied
        bool handled;
        int selectedAfter;
    } cases[] = {
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, QAbstractItemView::ExtendedSelection, "1\t2\t3", true, 1},
        {"Ctrl+Shift+C", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier,
         QAbstractItemView::ExtendedSelection, "1\t2\t3", true, 1},
        {"C alone", Qt::Key_C, Qt::NoModifier, QAbstractItemView::ExtendedSelection, "before", true, 1},
        {"Ctrl+A multi", Qt::Key_A, Qt::ControlModifier, QAbstractItemView::ExtendedSelection, "before", true,
         3},
        {"Ctrl+A single", Qt::Key_A, Qt::ControlModifier, QAbstractItemView::SingleSelection, "before", false,
         1},
        {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, QAbstractItemView::ExtendedSelection, "before", false, 1},
    };
    for (const auto& c : cases) {
        // A fresh list for each case keeps the selection and the recorded keys of one case out of
        // the next.
        ListFixture f(c.mode);
        addRow(*f.list, {"1", "2", "3"})->setSelected(true);
        addRow(*f.list, {"4", "5", "6"});
        addRow(*f.list, {"7", "8", "9"});
        clipboard()->setText("before");
        QTest::keyClick(f.list, c.key, c.mods);
        EXPECT_EQ(clipboard()->text(), c.clipboardAfter) << c.name;
        EXPECT_EQ(f.host.unhandled.isEmpty(), c.handled) << c.name;
        EXPECT_EQ(f.list->selectedItems().size(), c.selectedAfter) << c.name;
    }
}

TEST(ExportableListBox, ContextMenuItemsAndActions)
{
    for (auto mode : {QAbstractItemView::ExtendedSelection, QAbstractItemView::SingleSelection}) {
        ListFixture f(mode);
        addRow(*f.list, {"1", "2", "3"});
        addRow(*f.list, {"4", "5", "6"})->setSelected(true);
        QMenu menu;
        EXPECT_TRUE(f.list->constructContextualMenu(&menu));
        QStringList texts;
        for (QAction* a : menu.actions()) {
            texts << a->text();
            EXPECT_TRUE(a->isEnabled());
        }
        const bool multi = mode == QAbstractItemView::ExtendedSelection;
        // Select All is offered only where more than one row can be selected.
        EXPECT_EQ(texts, multi ? QStringList({"Copy", "Select All"}) : QStringList({"Copy"}));

        clipboard()->setText("before");
        EXPECT_TRUE(f.list->contextualMenuAction(menu.actions().first()));
        EXPECT_EQ(clipboard()->text(), "4\t5\t6");
        // This action never belonged to the menu and is written in lower case, so the list has to
        // match by text, ignoring case. In single mode the command is refused and the selection
        // stays at one row.
        QAction lower("select all");
        EXPECT_EQ(f.list->contextualMenuAction(&lower), multi);
        EXPECT_EQ(f.list->selectedItems().size(), multi ? 2 : 1);
        QAction other("Paste");
        EXPECT_FALSE(f.list->contextualMenuAction(&other));
    }
}

TEST(ExportableListBox, ExpandableListCopiesShownRowsOnly)
{
    ListFixture f;
    f.list->setColumnCount(2);
    auto* open = addRow(*f.list, {"Video", ""});
    auto* child = addRow(*f.list, {"Codec", "h264"}, open);
    auto* closed = addRow(*f.list, {"Audio", ""});
    auto* hiddenChild = addRow(*f.list, {"Rate", "48000"}, closed);
    // Both branches are open while everything is selected, so that the children are selected along
    // with their parents.
    open->setExpanded(true);
    closed->setExpanded(true);
    f.list->selectAll();
    closed->setExpanded(false); // its child is selected but no longer a row
    ASSERT_TRUE(hiddenChild->isSelected());
    ASSERT_TRUE(child->isSelected());
    clipboard()->setText("before");
    f.list->doCopy();
    // The rows come out in display order, with a child right after its parent and no indentation.
    // The child of the closed branch is left out although it is still selected.
    EXPECT_EQ(clipboard()->text(), "Video\t\nCodec\th264\nAudio\t");
}

TEST(CustomCopyListbox, EnablesCopyWithASelectionAndRaisesCustomCopy)
{
    Host host;
    auto* list = new CustomCopyListbox(&host);
    auto* layout = new QVBoxLayout(&host);
    layout->addWidget(list);
    list->setColumnCount(2);
    list->setHeaderLabels({"Device", "Status"});
    auto* row = new QTreeWidgetItem(list, QStringList{"Pedal", "Active"});
    host.show();
    list->setFocus();
    QSignalSpy copies(list, &CustomCopyListbox::customCopy);

    // Without a selection the command is disabled, and Ctrl+C raises no signal.
    EXPECT_FALSE(list->isMenuItemEnabled("EditCopy"));
    clipboard()->setText("before");
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies.count(), 0);
    EXPECT_EQ(clipboard()->text(), "before") << "the list's own copy stays out";

    row->setSelected(true);
    EXPECT_TRUE(list->isMenuItemEnabled("EditCopy"));
    EXPECT_FALSE(list->isMenuItemEnabled("EditPaste"));
    // The menu command and the key both end in the same signal, so the count goes from 1 to 2.
    EXPECT_TRUE(list->handleMenuItem("EditCopy"));
    EXPECT_EQ(copies.count(), 1);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies.count(), 2);
    // A command the list does not know is reported as not handled, and the signal count stays at
    // 2.
    EXPECT_FALSE(list->handleMenuItem("EditPaste"));
    EXPECT_EQ(copies.count(), 2);
}
