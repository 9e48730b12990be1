/*
 * Pins down how a command's parameter list behaves at its edges, where reading past the end is
 * allowed and writing past it grows the list, and which command ids count as temporary.
 */
#include "media/RemoteCommand.h"
#include "media/RemoteCommandIds.h"

#include "core/OutOfBoundsException.h"

#include <gtest/gtest.h>

TEST(RemoteCommandTest, ParametersReadAsNumbersWithEmptyTextBeyondTheList)
{
    RemoteCommand command(RemoteCommandIds::TogglePauseAndPlay);
    EXPECT_EQ(command.getCommand(), RemoteCommandIds::TogglePauseAndPlay);
    EXPECT_EQ(command.getParam(0), QVariant(QString()));
    EXPECT_EQ(command.getParamAsNumber(0), 0.0);
    command.addParam(5);
    EXPECT_EQ(command.getParamAsNumber(0), 5.0);
    EXPECT_EQ(command.getParam(1), QVariant(QString()));
    command.addParam(QStringLiteral("1.25"));
    command.addParam(QStringLiteral("fast"));
    command.addParam(2.5);
    EXPECT_EQ(command.getParamAsNumber(1), 1.25);
    EXPECT_EQ(command.getParamAsNumber(2), 0.0);
    EXPECT_EQ(command.getParamAsNumber(3), 2.5);
    // A negative index throws, while an index past the end reads as empty text and as the number
    // 0.0.
    EXPECT_THROW(command.getParam(-1), OutOfBoundsException);
}

TEST(RemoteCommandTest, SetParamPadsWithEmptyTexts)
{
    RemoteCommand one(RemoteCommandIds::SkipBackToggleCombination);
    one.addParam(5);
    one.setParam(1, 2);
    ASSERT_EQ(one.countParams(), 2);
    EXPECT_EQ(one.getParamAsNumber(0), 5.0);
    EXPECT_EQ(one.getParamAsNumber(1), 2.0);

    RemoteCommand empty(RemoteCommandIds::SkipBackToggleCombination);
    // Writing index 1 of an empty list first fills index 0 with empty text, so the count becomes
    // 2.
    empty.setParam(1, 3);
    ASSERT_EQ(empty.countParams(), 2);
    EXPECT_EQ(empty.getParam(0), QVariant(QString()));

    RemoteCommand three(RemoteCommandIds::SkipBackToggleCombination);
    three.addParam(1);
    three.addParam(2);
    three.addParam(3);
    // An index already in the list is overwritten in place and the count stays 3.
    three.setParam(1, 9);
    EXPECT_EQ(three.countParams(), 3);
    EXPECT_EQ(three.getParamAsNumber(1), 9.0);
}

TEST(RemoteCommandTest, HeldCommands)
{
    // Checking every id from 0 to 69 also catches an id that is wrongly reported as temporary.
    for (qint64 id = 0; id < 70; ++id) {
        EXPECT_EQ(RemoteCommand(id).isTemporary(), id == RemoteCommandIds::PlayUntilReleased ||
                                                       id == RemoteCommandIds::Cue ||
                                                       id == RemoteCommandIds::Review)
            << id;
    }
}
