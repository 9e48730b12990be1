/*
 * Keeps undoable actions in a vector with the index of the last one performed. Undo runs the
 * action at that index and steps back, redo runs the next one and steps forward, and recording
 * cuts off everything beyond the index before appending.
 */
#include "editing/UndoHistory.h"

#include "core/OutOfBoundsException.h"

UndoHistory::UndoHistory(qint64 depth)
{
    setUndoDepth(depth);
}

std::shared_ptr<UndoableAction> UndoHistory::getNthAction(qint64 n) const
{
    if (n < 1 || n > countActions())
        throw OutOfBoundsException(QStringLiteral("No undo action %1 of %2").arg(n).arg(countActions()));
    return mActions[static_cast<size_t>(n - 1)];
}

QString UndoHistory::getUndoString() const
{
    if (!undoable())
        return QStringLiteral("Can't &Undo");
    return QStringLiteral("&Undo ") + mActions[static_cast<size_t>(mLastAction)]->getActionString();
}

QString UndoHistory::getRedoString() const
{
    if (!redoable())
        return QStringLiteral("Can't R&edo");
    return QStringLiteral("R&edo ") + mActions[static_cast<size_t>(mLastAction + 1)]->getActionString();
}

void UndoHistory::perform(std::shared_ptr<UndoableAction> action, bool doIt)
{
    if (doIt)
        action->perform();
    // With five actions and two undone, mLastAction is 2: three actions stay and the new one gets
    // index 3.
    mActions.resize(static_cast<size_t>(mLastAction + 1));
    mActions.push_back(std::move(action));
    ++mLastAction;
    if (mDepth > 0) {
        while (countActions() > mDepth) {
            mActions.erase(mActions.begin());
            // Erasing the oldest shifts the rest down one place, so the index must follow.
            --mLastAction;
        }
    }
}

void UndoHistory::undo()
{
    if (!undoable())
        return;
    mActions[static_cast<size_t>(mLastAction)]->undo();
    --mLastAction;
}

void UndoHistory::redo()
{
    if (!redoable())
        return;
    mActions[static_cast<size_t>(mLastAction + 1)]->perform();
    ++mLastAction;
}

void UndoHistory::setUndoDepth(qint64 depth)
{
    mActions.clear();
    mDepth = depth;
    mLastAction = -1;
}
