/*
 * Turns key events and Edit menu names into calls on a ZanTextManager. A control first asks
 * bindingFor for a binding and gives it to run; when run answers false, the string from managerKey
 * goes to the manager's handleKeyDown and Qt then applies the key itself. Menu names reach the
 * same run through runMenuItem, so a shortcut and its menu item take one path. Nothing is kept
 * between calls but constant tables.
 */
#include "editing/ZanKeyRouting.h"

#include "controls/MenuItemNames.h"
#include "editing/ZanTextManager.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace ZanKeyRouting {

Binding bindingFor(const QKeyEvent* event)
{
    static const std::pair<QKeySequence::StandardKey, Binding> table[] = {
        {QKeySequence::Undo, Binding::Undo},
        {QKeySequence::Redo, Binding::Redo},
        {QKeySequence::Cut, Binding::Cut},
        {QKeySequence::Copy, Binding::Copy},
        {QKeySequence::Paste, Binding::Paste},
        {QKeySequence::SelectAll, Binding::SelectAll},
        {QKeySequence::DeleteStartOfWord, Binding::DeleteStartOfWord},
        {QKeySequence::DeleteEndOfWord, Binding::DeleteEndOfWord},
        {QKeySequence::DeleteEndOfLine, Binding::DeleteEndOfLine},
        {QKeySequence::DeleteCompleteLine, Binding::DeleteCompleteLine},
    };
    // The first match wins, so the order of the table decides when a key sequence fits two
    // entries. QKeyEvent::matches uses the platform's own bindings, which is why no key
    // combination is spelled out here.
    for (const auto& [key, binding] : table) {
        if (event->matches(key))
            return binding;
    }
    return Binding::None;
}

QString managerKey(const QKeyEvent* event, bool multiLine)
{
    // The key code is tested before the text because Qt gives Backspace a text of its own, 0x08,
    // which the control character test below would turn into an empty string.
    switch (event->key()) {
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    case Qt::Key_Delete:
        return QStringLiteral("\x7f");
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_Home:
        return QString(QChar(30));
    case Qt::Key_Down:
    case Qt::Key_PageDown:
    case Qt::Key_End:
        return QString(QChar(31));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The empty string makes handleKeyDown record nothing for Return in a single-line field.
        if (!multiLine)
            return QString();
        return (event->modifiers() & Qt::ShiftModifier) ? QString(QChar::LineSeparator)
                                                        : QStringLiteral("\n");
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return QString();
    default:
        break;
    }
    const QString text = event->text();
    // Control characters put nothing into the text.
    if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7f)
        return QString();
    return text;
}

bool run(Binding binding, ZanTextManager& manager, const FieldHooks& hooks)
{
    switch (binding) {
    case Binding::None:
        return false;
    case Binding::Undo:
        return manager.handleEditUndo();
    case Binding::Redo:
        return manager.handleEditRedo();
    case Binding::Cut:
        return manager.handleEditCut();
    case Binding::Copy:
        return manager.handleEditCopy();
    case Binding::Paste:
        return manager.handleEditPaste();
    case Binding::SelectAll:
        // Closing the run first makes keys typed over the selection a new undo step.
        manager.finishTyping();
        hooks.selectAll();
        return true;
    case Binding::DeleteStartOfWord:
    case Binding::DeleteEndOfWord:
    case Binding::DeleteEndOfLine:
    case Binding::DeleteCompleteLine:
        // A deletion key becomes a selection followed by Clear, so the manager records it as one
        // step like the menu command.
        manager.finishTyping();
        hooks.selectForDeletion(binding);
        return manager.handleEditClear();
    }
    // Every enumerator returns inside the switch; this covers a value outside the enumeration.
    return false;
}

// The list must name the same items as runMenuItem: ZanEditingControl claims an item by this test,
// and one missing there would be claimed but answered false.
bool isEditItem(const QString& name)
{
    static const QString items[] = {MenuItemNames::EditUndo,     MenuItemNames::EditRedo,
                                    MenuItemNames::EditCut,      MenuItemNames::EditCopy,
                                    MenuItemNames::EditPaste,    MenuItemNames::EditClear,
                                    MenuItemNames::EditSelectAll};
    return std::find(std::begin(items), std::end(items), name) != std::end(items);
}

bool runMenuItem(const QString& name, ZanTextManager& manager, const FieldHooks& hooks)
{
    if (name == MenuItemNames::EditUndo)
        return run(Binding::Undo, manager, hooks);
    if (name == MenuItemNames::EditRedo)
        return run(Binding::Redo, manager, hooks);
    if (name == MenuItemNames::EditCut)
        return run(Binding::Cut, manager, hooks);
    if (name == MenuItemNames::EditCopy)
        return run(Binding::Copy, manager, hooks);
    if (name == MenuItemNames::EditPaste)
        return run(Binding::Paste, manager, hooks);
    // Clear has no Binding of its own, so it goes straight to the manager.
    if (name == MenuItemNames::EditClear)
        return manager.handleEditClear();
    if (name == MenuItemNames::EditSelectAll)
        return run(Binding::SelectAll, manager, hooks);
    return false;
}

} // namespace ZanKeyRouting
