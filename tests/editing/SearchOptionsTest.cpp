/*
 * Checks the searching and replacing behind the find commands without their window: the fixture
 * joins options, field and a scripted responder, and the tests call the commands directly. A
 * typical test sets the text, the selection a search starts from and the options, then reads the
 * text, the new selection and the recorded dialogs. The field's cursor counts UTF-16 points, while
 * searchString() answers in characters, so the expected numbers differ after a surrogate pair.
 */
#include "editing/SearchOptions.h"

#include "ScriptedDialogResponder.h"
#include "core/DialogResponder.h"
#include "editing/TranscriptField.h"
#include "menus/MenuModel.h"

#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

const QString kGrin = QString::fromUcs4(U"\U0001F600");

class SearchOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DialogResponder::install(responder);
        options.setField(&field);
    }

    // Positions are points; the anchor stays at start and the caret ends up at end, so equal
    // values give a bare caret.
    void select(int start, int end)
    {
        QTextCursor cursor = field.textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        field.setTextCursor(cursor);
    }

    std::shared_ptr<ScriptedDialogResponder> responder = std::make_shared<ScriptedDialogResponder>();
    TranscriptField field;
    SearchOptions options;
};

TEST_F(SearchOptionsTest, AMatchAfterACharacterAboveTheBasicPlaneSelectsExactlyItsCharacters)
{
    field.setText(kGrin + QStringLiteral(" one two one"));
    options.setFindString(QStringLiteral("one"));
    ASSERT_TRUE(options.doFindNext());
    // The pair takes points 0 and 1 and the space 2, so "one" spans 3 to 6; in characters it
    // starts at 2, as the pair counts once.
    EXPECT_EQ(field.textCursor().selectionStart(), 3);
    EXPECT_EQ(field.textCursor().selectionEnd(), 6);
    EXPECT_EQ(field.getSelectionStart(ModeAwareTextArea::ModeCharacters), 2);
    ASSERT_TRUE(options.doFindNext());
    EXPECT_EQ(field.selectedText(), QStringLiteral("one"));
    EXPECT_EQ(field.getSelectionStart(ModeAwareTextArea::ModeCharacters), 10);
    // "two" starts at point 7, so 6 shows that the answer is in characters.
    EXPECT_EQ(options.searchString(field.text(), QStringLiteral("two"), 0), 6);
}

TEST_F(SearchOptionsTest, StartAtTopAndWrapAround)
{
    field.setText(QStringLiteral("one"));
    // With the caret at the end nothing follows it, so the match has to come from starting at the
    // top.
    select(3, 3);
    options.setFindString(QStringLiteral("one"));
    options.setStartAtTop(true);
    ASSERT_TRUE(options.doFindNext());
    // One search uses the option up; the next goes on from the selection.
    EXPECT_FALSE(options.getStartAtTop());
    EXPECT_EQ(field.textCursor().selectionStart(), 0);

    // The only occurrence already selected: found again with wrap, not found without.
    options.setWrap(true);
    ASSERT_TRUE(options.doFindNext());
    EXPECT_EQ(responder->count(), 0);
    options.setWrap(false);
    EXPECT_FALSE(options.doFindNext());
    EXPECT_EQ(responder->last().title, QStringLiteral("Text Not Found"));
    EXPECT_EQ(responder->last().message, QStringLiteral("The text \"one\" was not found."));
    // The failed search reports itself but leaves the old selection in place.
    EXPECT_EQ(field.textCursor().selectionStart(), 0);
    EXPECT_EQ(field.textCursor().selectionEnd(), 3);
}

TEST_F(SearchOptionsTest, CaseSensitiveSearchTakesTheFirstExactCandidate)
{
    options.setCaseSensitive(true);
    // Position 0 offers "aa", which differs in case, so the exact search goes on to 1; with case
    // ignored the candidate at 0 is enough.
    EXPECT_EQ(options.searchString(QStringLiteral("aaA"), QStringLiteral("aA"), 0), 1);
    options.setCaseSensitive(false);
    EXPECT_EQ(options.searchString(QStringLiteral("aaA"), QStringLiteral("aA"), 0), 0);
    EXPECT_EQ(options.searchString(QString(), QStringLiteral("a"), 0), -1);
    EXPECT_EQ(options.searchString(QStringLiteral("abc"), QStringLiteral("a"), 3), -1);
}

TEST_F(SearchOptionsTest, ReplaceHonoursCaseSensitivity)
{
    field.setText(QStringLiteral("Word word"));
    options.setFindString(QStringLiteral("word"));
    options.setReplaceString(QStringLiteral("x"));
    options.setCaseSensitive(true);
    select(0, 4);
    options.doReplace();
    EXPECT_EQ(field.text(), QStringLiteral("Word word"));
    EXPECT_EQ(responder->last().title, QStringLiteral("Replace Text Warning"));
    options.setCaseSensitive(false);
    // The refusal left "Word" selected, so the same call replaces it once case is ignored.
    options.doReplace();
    EXPECT_EQ(field.text(), QStringLiteral("x word"));
}

TEST_F(SearchOptionsTest, ReplaceAndFindNextFindsAfterARefusedReplacement)
{
    field.setText(QStringLiteral("abc word"));
    select(0, 1);
    options.setFindString(QStringLiteral("word"));
    options.doReplaceAndFind();
    // The single dialog is the refusal, since the selected "a" is not the find text; a failed
    // search would have added a second.
    EXPECT_EQ(responder->count(), 1);
    EXPECT_EQ(field.selectedText(), QStringLiteral("word"));
}

TEST_F(SearchOptionsTest, AnEmptyFindTextChangesNothingAndReturnsAtOnce)
{
    field.setText(QStringLiteral("abc"));
    // The replacement is set so that a command that ignored the empty find text would have
    // something to insert.
    options.setReplaceString(QStringLiteral("x"));
    EXPECT_FALSE(options.doFindNext());
    options.doReplace();
    options.doReplaceAll();
    options.doReplaceAndFind();
    EXPECT_EQ(field.text(), QStringLiteral("abc"));
    EXPECT_EQ(responder->count(), 0);
    MenuModel menus;
    options.enableFindMenus(menus, true);
    for (const char* name : {"FindNext", "FindReplace", "FindReplaceFind", "FindReplaceAll"})
        EXPECT_FALSE(menus.item(QString::fromLatin1(name))->isEnabled()) << name;
}

struct ReplaceAllRow
{
    const char* text;
    const char* find;
    const char* replace;
    bool caseSensitive;
    const char* result;
    int count;
};

TEST_F(SearchOptionsTest, ReplaceAllIsOneUndoStep)
{
    // Matches do not overlap and are taken from the left: in "aaa" the first two letters become
    // "b" and the last stays, giving "ba" and a count of 1. An empty replacement deletes, so "a A
    // a" keeps just its two spaces.
    const ReplaceAllRow rows[] = {
        {"aaaa", "aa", "b", false, "bb", 2},
        {"aaa", "aa", "b", false, "ba", 1},
        {"a A a", "a", "", false, "  ", 3},
        {"a A a", "a", "x", true, "x A x", 2},
        {"none here", "zz", "x", false, "none here", 0},
    };
    for (const ReplaceAllRow& row : rows) {
        SCOPED_TRACE(row.text);
        TranscriptField each;
        options.setField(&each);
        each.setText(QString::fromUtf8(row.text));
        options.setFindString(QString::fromUtf8(row.find));
        options.setReplaceString(QString::fromUtf8(row.replace));
        options.setCaseSensitive(row.caseSensitive);
        options.doReplaceAll();
        EXPECT_EQ(each.text(), QString::fromUtf8(row.result));
        EXPECT_EQ(responder->last().title, QStringLiteral("Replace All Results"));
        EXPECT_EQ(responder->last().message, QStringLiteral("Replaced %1 instances.").arg(row.count));
        // The replacement is the one step there is; with no occurrence there is none.
        EXPECT_EQ(each.document()->isUndoAvailable(), row.count > 0);
        each.undo();
        EXPECT_EQ(each.text(), QString::fromUtf8(row.text));
        EXPECT_FALSE(each.document()->isUndoAvailable());
    }
}

TEST_F(SearchOptionsTest, ReplaceAllOnALargeTranscriptIsOneStep)
{
    QString text;
    // The line has 51 points and one match, so the text grows to 205,604 lines with as many
    // replacements, which one Undo must take back.
    const QString line = kGrin + QStringLiteral(" [00:00:01.00] speaker one says a few words here\n");
    while (text.size() < 10 * 1024 * 1024)
        text += line;
    field.setText(text);
    options.setFindString(QStringLiteral("one"));
    options.setReplaceString(QStringLiteral("two"));
    options.doReplaceAll();
    EXPECT_FALSE(field.text().contains(QStringLiteral("one")));
    field.undo();
    EXPECT_EQ(field.text(), text);
    EXPECT_FALSE(field.document()->isUndoAvailable());
}

TEST_F(SearchOptionsTest, FindMenusFollowTheFindTextAndWritability)
{
    MenuModel menus;
    options.setFindString(QStringLiteral("x"));
    options.enableFindMenus(menus, false);
    // Finding needs a find text alone; replacing also needs the second argument to be true.
    EXPECT_TRUE(menus.item(QStringLiteral("FindNext"))->isEnabled());
    EXPECT_FALSE(menus.item(QStringLiteral("FindReplaceAll"))->isEnabled());
    options.enableFindMenus(menus, true);
    EXPECT_TRUE(menus.item(QStringLiteral("FindReplaceAll"))->isEnabled());
}

} // namespace
