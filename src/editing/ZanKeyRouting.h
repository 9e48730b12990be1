#pragma once

#include <QString>

#include <functional>

class QKeyEvent;
class ZanTextManager;

// How the dialog text fields hand their keys to their edit manager. Qt's text controls bind many
// keys to edits of their own (undo, cut, paste, word deletion); each binding is carried out here
// through the manager instead, so no change of the text happens behind the manager's back.
namespace ZanKeyRouting {

enum class Binding {
    None,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    SelectAll,
    DeleteStartOfWord,
    DeleteEndOfWord,
    DeleteEndOfLine,
    DeleteCompleteLine,
};

// The editing binding the key stands for on this desktop, or None.
Binding bindingFor(const QKeyEvent* event);

// The key as the manager takes it: Backspace "\b", forward Delete "\x7f", the arrows and every
// other key that moves the caret one of the codes 28 to 31 (they end a run), Return a line feed
// where the field takes line ends (a line separator with Shift), the typed text otherwise; empty
// for a key that puts nothing into the text.
QString managerKey(const QKeyEvent* event, bool multiLine);

// The field's part in carrying out a binding: select everything, or select what a deletion key
// removes (a selection already there is what goes).
struct FieldHooks
{
    std::function<void()> selectAll;
    std::function<void(Binding)> selectForDeletion;
};

// Carries out a binding through the manager; false for None.
bool run(Binding binding, ZanTextManager& manager, const FieldHooks& hooks);

// The manager's share of a menu item of the Edit menu; false for an item it does not answer.
bool runMenuItem(const QString& name, ZanTextManager& manager, const FieldHooks& hooks);
bool isEditItem(const QString& name);

} // namespace ZanKeyRouting
