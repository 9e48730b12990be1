#pragma once

#include "editing/UndoableAction.h"

#include <QString>

#include <memory>
#include <vector>

// A linear history of undoable actions with the place of the last one performed. The actions
// after that place are the redo tail, dropped by the next recording. An optional depth keeps only
// the newest actions. The history shares its actions with whoever recorded them: a text field's
// manager goes on extending its open typing action after recording it.
class UndoHistory
{
public:
    // A depth of 0 or less keeps every action.
    explicit UndoHistory(qint64 depth = 0);

    qint64 countActions() const { return static_cast<qint64>(mActions.size()); }
    // The 1-based place of the last performed action; 0 when there is none.
    qint64 getActionIndex() const { return mLastAction + 1; }
    // n counts from 1 (the oldest); outside the actions held raises OutOfBoundsException.
    std::shared_ptr<UndoableAction> getNthAction(qint64 n) const;

    // "&Undo " with the name of the action to undo, else "Can't &Undo"; likewise "R&edo ".
    QString getUndoString() const;
    QString getRedoString() const;

    // Records the action, performing it first when doIt is true. An error of the action's perform
    // leaves the history as it was.
    void perform(std::shared_ptr<UndoableAction> action, bool doIt);
    void undo();
    void redo();
    bool undoable() const { return mLastAction >= 0; }
    bool redoable() const { return mLastAction + 1 < countActions(); }

    // Empties the history; the depth applies from the next recording.
    void setUndoDepth(qint64 depth);

private:
    std::vector<std::shared_ptr<UndoableAction>> mActions;
    qint64 mDepth = 0;
    qint64 mLastAction = -1;
};
