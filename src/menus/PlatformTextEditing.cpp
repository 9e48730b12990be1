/*
 * Carries out the seven standard editing commands on a platform text widget and sets the matching
 * menu items to what that widget can do at the moment. A widget is first resolved to a line edit,
 * then tried as a plain and as a rich text area; the two area classes share templates, as they
 * offer the same calls without a common base for them. The conditions for acting and for enabling
 * are written separately, so a change to one usually needs the same change in the other.
 */
#include "menus/PlatformTextEditing.h"

#include "controls/MenuItemNames.h"
#include "menus/MenuModel.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// A null widget gives null, since qobject_cast passes null through. A combo box that is not
// editable has no line edit and does not count as a text field.
QLineEdit* lineEditOf(QWidget* widget)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line;
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    return nullptr;
}

bool clipboardHasText()
{
    // The clipboard may hand back no data object, so the pointer is tested first.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

void setEnabled(MenuModel& menus, QLatin1String name, bool on)
{
    // An item missing from the bar is passed over in silence.
    if (MenuItem* item = menus.item(name))
        item->setEnabled(on);
}

// The same rules for both kinds of text area.
template <typename Area> bool handleArea(Area* area, const QString& name)
{
    // Editability is tested together with the name, so Cut on a read-only area falls through to
    // the final false, just like an unknown name. True means the command was passed on, not that
    // text changed: Copy without a selection still gives true.
    const bool editable = !area->isReadOnly();
    if (name == MenuItemNames::EditUndo && editable) {
        area->undo();
    } else if (name == MenuItemNames::EditRedo && editable) {
        area->redo();
    } else if (name == MenuItemNames::EditCut && editable) {
        area->cut();
    } else if (name == MenuItemNames::EditCopy) {
        area->copy();
    } else if (name == MenuItemNames::EditPaste && editable) {
        area->paste();
    } else if (name == MenuItemNames::EditClear && editable) {
        // textCursor returns a copy, yet removing through it changes the document itself; with no
        // selection nothing is removed.
        area->textCursor().removeSelectedText();
    } else if (name == MenuItemNames::EditSelectAll) {
        area->selectAll();
    } else {
        return false;
    }
    return true;
}

template <typename Area> void enableArea(Area* area, MenuModel& menus)
{
    const bool editable = !area->isReadOnly();
    const bool selection = area->textCursor().hasSelection();
    // Undo and redo state come from the document, because the area classes announce it by signal
    // and have no getter.
    const QTextDocument* document = area->document();
    setEnabled(menus, MenuItemNames::EditUndo, editable && document->isUndoAvailable());
    setEnabled(menus, MenuItemNames::EditRedo, editable && document->isRedoAvailable());
    setEnabled(menus, MenuItemNames::EditCut, editable && selection);
    setEnabled(menus, MenuItemNames::EditCopy, selection);
    setEnabled(menus, MenuItemNames::EditPaste, editable && clipboardHasText());
    setEnabled(menus, MenuItemNames::EditClear, editable && selection);
    setEnabled(menus, MenuItemNames::EditSelectAll, !document->isEmpty());
}

} // namespace

namespace PlatformTextEditing {

bool isPlatformText(QWidget* widget)
{
    return lineEditOf(widget) || qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QTextEdit*>(widget);
}

bool handle(QWidget* widget, const QString& name)
{
    if (!widget)
        return false;
    if (QLineEdit* line = lineEditOf(widget)) {
        const bool editable = !line->isReadOnly();
        // A password field never gives its text away.
        const bool revealing = line->echoMode() == QLineEdit::Normal;
        // Echo modes other than Normal block Cut and Copy, while Paste, Delete and Select All
        // still work there. Without a selection, del removes the character after the cursor.
        if (name == MenuItemNames::EditUndo && editable)
            line->undo();
        else if (name == MenuItemNames::EditRedo && editable)
            line->redo();
        else if (name == MenuItemNames::EditCut && editable && revealing)
            line->cut();
        else if (name == MenuItemNames::EditCopy && revealing)
            line->copy();
        else if (name == MenuItemNames::EditPaste && editable)
            line->paste();
        else if (name == MenuItemNames::EditClear && editable)
            line->del();
        else if (name == MenuItemNames::EditSelectAll)
            line->selectAll();
        else
            return false;
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return handleArea(plain, name);
    if (auto* rich = qobject_cast<QTextEdit*>(widget))
        return handleArea(rich, name);
    return false;
}

void enable(QWidget* widget, MenuModel& menus)
{
    // With no text widget the items keep the state they had; nothing is switched off here.
    if (!widget)
        return;
    if (QLineEdit* line = lineEditOf(widget)) {
        const bool editable = !line->isReadOnly();
        const bool revealing = line->echoMode() == QLineEdit::Normal;
        const bool selection = line->hasSelectedText();
        setEnabled(menus, MenuItemNames::EditUndo, editable && line->isUndoAvailable());
        setEnabled(menus, MenuItemNames::EditRedo, editable && line->isRedoAvailable());
        setEnabled(menus, MenuItemNames::EditCut, editable && revealing && selection);
        setEnabled(menus, MenuItemNames::EditCopy, revealing && selection);
        setEnabled(menus, MenuItemNames::EditPaste, editable && clipboardHasText());
        setEnabled(menus, MenuItemNames::EditClear, editable && selection);
        setEnabled(menus, MenuItemNames::EditSelectAll, !line->text().isEmpty());
        return;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        enableArea(plain, menus);
    else if (auto* rich = qobject_cast<QTextEdit*>(widget))
        enableArea(rich, menus);
}

} // namespace PlatformTextEditing
