#include "core/ui/LoggingTextarea.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// The weight of the character at a position of the area's text.
int weightAt(LoggingTextarea& area, int position)
{
    QTextCursor cursor(area.document());
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    return cursor.charFormat().fontWeight();
}

} // namespace

TEST(LoggingTextarea, LabelledLineHasBoldLabelAndPlainMessage)
{
    LoggingTextarea area;
    area.log(QStringLiteral("file found"), QStringLiteral("Path"));
    EXPECT_EQ(area.toPlainText(), QStringLiteral("Path: file found\n"));
    EXPECT_EQ(weightAt(area, 0), QFont::Bold);
    EXPECT_EQ(weightAt(area, 5), QFont::Bold); // the blank after the colon
    EXPECT_EQ(weightAt(area, 6), QFont::Normal);
}

TEST(LoggingTextarea, EveryCallAppendsExactlyOneLine)
{
    LoggingTextarea area;
    area.log(QStringLiteral("first"));
    area.log(QStringLiteral("second"), QStringLiteral("B"));
    area.log(QStringLiteral("third"));
    EXPECT_EQ(area.toPlainText(), QStringLiteral("first\nB: second\nthird\n"));
    // A line without a label is plain throughout, even after a bold label.
    const int third = area.toPlainText().indexOf(QStringLiteral("third"));
    EXPECT_EQ(weightAt(area, third), QFont::Normal);
}

TEST(LoggingTextarea, MarkupInMessagesIsShownAsText)
{
    LoggingTextarea area;
    area.log(QStringLiteral("<b>not bold</b> & more"), QStringLiteral("<i>x</i>"));
    EXPECT_EQ(area.toPlainText(), QStringLiteral("<i>x</i>: <b>not bold</b> & more\n"));
}

TEST(LoggingTextarea, UserCannotEditTheLog)
{
    LoggingTextarea area;
    EXPECT_TRUE(area.isReadOnly());
}
