#pragma once

#include <QString>

// Something the program can undo and do again: one step of a dialog text field's own history.
class UndoableAction
{
public:
    virtual ~UndoableAction() = default;

    // One line for diagnostics.
    virtual QString describe() const { return QStringLiteral("Undoable Action"); }
    // The name the Undo and Redo captions show ("Typing", "Paste").
    virtual QString getActionString() const { return QString(); }
    // Carries the action out, the first time or again after an undo.
    virtual void perform() {}
    virtual void undo() {}
};
