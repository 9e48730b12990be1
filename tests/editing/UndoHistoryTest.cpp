/*
 * Exercises UndoHistory with actions that do nothing but count their calls. The history behaves as
 * a list with an index that says how many of its actions are done: undo moves the index back, redo
 * moves it forward, and recording cuts off what lies beyond it. A positive depth limits the list
 * to its newest actions. Actions are numbered from 1.
 */
#include "editing/UndoHistory.h"

#include "core/OutOfBoundsException.h"

#include <gtest/gtest.h>

namespace {

// An action that counts what is done to it.
class Counted : public UndoableAction
{
public:
    explicit Counted(QString name) : mName(std::move(name)) {}
    QString getActionString() const override { return mName; }
    // Redo calls perform() too, so this counts first runs and redos together.
    void perform() override { ++performed; }
    void undo() override { ++undone; }
    int performed = 0;
    int undone = 0;

private:
    QString mName;
};

// Shared, so that a test can keep hold of an action and read its counters or compare its identity
// after the history has taken it.
std::shared_ptr<Counted> action(const char* name)
{
    return std::make_shared<Counted>(QString::fromLatin1(name));
}

TEST(UndoHistory, ANewHistoryHasNothingToUndoOrRedo)
{
    const UndoHistory history;
    EXPECT_FALSE(history.undoable());
    EXPECT_FALSE(history.redoable());
    EXPECT_EQ(history.countActions(), 0);
    EXPECT_EQ(history.getActionIndex(), 0);
    EXPECT_EQ(history.getUndoString(), QStringLiteral("Can't &Undo"));
    EXPECT_EQ(history.getRedoString(), QStringLiteral("Can't R&edo"));
    EXPECT_THROW(history.getNthAction(1), OutOfBoundsException);
}

TEST(UndoHistory, RecordingDropsTheRedoTail)
{
    UndoHistory history;
    auto a = action("A");
    history.perform(a, true);
    history.perform(action("B"), true);
    history.perform(action("C"), true);
    history.undo();
    history.undo();
    auto d = action("D");
    // Two undos have left only A done, with the index at 1. B and C wait for a redo until D is
    // recorded in their place.
    history.perform(d, true);
    EXPECT_EQ(history.countActions(), 2);
    EXPECT_EQ(history.getNthAction(1), a);
    EXPECT_EQ(history.getNthAction(2), d);
    EXPECT_EQ(history.getActionIndex(), 2);
    EXPECT_FALSE(history.redoable());
}

TEST(UndoHistory, ADepthKeepsTheNewestActions)
{
    UndoHistory history(2);
    history.perform(action("A"), true);
    auto b = action("B");
    history.perform(b, true);
    history.perform(action("C"), true);
    EXPECT_EQ(history.countActions(), 2);
    EXPECT_EQ(history.getNthAction(1), b);
    // C came in as the third action and pushed out A, so two undos reach the start and the next
    // redo is B.
    history.undo();
    history.undo();
    EXPECT_EQ(history.getUndoString(), QStringLiteral("Can't &Undo"));
    EXPECT_EQ(history.getRedoString(), QStringLiteral("R&edo B"));

    // The redo tail goes before the depth applies: A, B, undo, C leaves A and C.
    UndoHistory two(2);
    auto a = action("A");
    two.perform(a, true);
    two.perform(action("B"), true);
    two.undo();
    // B is cut off first, so the list holds one action when C arrives and A need not go.
    two.perform(action("C"), true);
    EXPECT_EQ(two.getNthAction(1), a);
    EXPECT_EQ(two.getNthAction(2)->getActionString(), QStringLiteral("C"));
}

TEST(UndoHistory, NoDepthOrANegativeOneKeepsEverything)
{
    for (const qint64 depth : {0, -3}) {
        UndoHistory history(depth);
        for (int i = 0; i < 50; ++i)
            history.perform(action("x"), false);
        EXPECT_EQ(history.countActions(), 50);
        // Setting a depth empties the history, even though a depth of 5 could have kept the newest
        // five. The text control tests use this to start with nothing recorded.
        history.setUndoDepth(5);
        EXPECT_EQ(history.countActions(), 0);
        EXPECT_EQ(history.getActionIndex(), 0);
    }
}

TEST(UndoHistory, RecordingWithoutDoingCallsOnlyUndoAndRedo)
{
    UndoHistory history;
    auto a = action("");
    // With false the action is recorded as already done, so its perform() is not called before a
    // redo.
    history.perform(a, false);
    EXPECT_EQ(a->performed, 0);
    EXPECT_EQ(history.getUndoString(), QStringLiteral("&Undo "));
    history.undo();
    EXPECT_EQ(a->undone, 1);
    history.redo();
    EXPECT_EQ(a->performed, 1);
    EXPECT_EQ(history.getActionIndex(), 1);
    // Nothing to redo: nothing happens.
    history.redo();
    EXPECT_EQ(a->performed, 1);
}

} // namespace
