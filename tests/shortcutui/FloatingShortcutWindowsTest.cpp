/*
 * Drives the snippet window, the quick reference and the list box both contain through Qt's
 * simulated keys and clicks, against a set of four snippets and one command. What a window does
 * with its selection is read from the transcript's log, where each call leaves one entry, so the
 * calls and their order are checked together. The entries' order in SetUp matters, because the
 * command is fetched as number 5. Two tests replace the transcript source halfway to see the same
 * window work without a transcript.
 */
#include "ShortcutUiSupport.h"

#include "commands/KeyCombo.h"
#include "shortcutui/EnterSnippetWindow.h"
#include "shortcutui/QuickRefWindow.h"
#include "shortcutui/ShortcutListBox.h"
#include "shortcutui/ShortcutUiServices.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>

#include <gtest/gtest.h>

using verbexa::test::ShortcutUiTest;
using verbexa::test::waitUntil;

namespace {

using namespace std::chrono_literals;

class FloatingWindows : public ShortcutUiTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it installs the services and loads the factory entries, which would
        // upset the counts and row numbers below if they stayed.
        ShortcutUiTest::SetUp();
        mManager.clear();
        // Not added in sorted order, so a list that merely kept the set's order would fail.
        // Chapter and chorus share their first letters in different case for the typing test.
        for (const auto& [name, text] :
             {std::pair{"Chapter", "CHAPTER {$time}"}, std::pair{"chorus", "(chorus)"},
              std::pair{"Hello", "hello there"}, std::pair{"<i>Inaudible</i>", "[?]"}}) {
            auto snippet = std::make_shared<VX_Shortcut>();
            snippet->setAction(50);
            snippet->setName(QString::fromUtf8(name));
            snippet->setParam(QString::fromUtf8(text));
            mManager.add(snippet);
        }
        // The command gets no name here; a later test sees its own title give way to a name.
        auto play = std::make_shared<VX_Shortcut>();
        play->setAction(3);
        play->setParam(QVariant(0.0));
        mManager.add(play);
    }

    // No selection gives an empty name, so a test fails on the comparison instead of following a
    // null pointer.
    static QString selectedName(const ShortcutListBox& list)
    {
        const auto entry = list.getSelectedShortcut();
        return entry ? entry->getTitle() : QString();
    }
};

TEST_F(FloatingWindows, SnippetsGoIntoTheFrontTranscript)
{
    EnterSnippetWindow window;
    EXPECT_EQ(window.windowTitle(), "Snippets");
    ASSERT_EQ(window.ListBox1->count(), 4) << "the snippets only";
    // Nothing is selected until invoke picks row 0, and the button follows the selection.
    EXPECT_FALSE(window.ActionButton->isEnabled());
    window.invoke(QString());
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.ListBox1->currentRow(), 0);
    EXPECT_TRUE(window.ActionButton->isEnabled());
    EXPECT_EQ(window.ListBox1->item(0)->text(), "<i>Inaudible</i>") << "names are plain text, sorted";
    window.ListBox1->setCurrentRow(1);
    QApplication::processEvents(); // the window system's own reports of the showing
    QTest::keyClick(window.ListBox1, Qt::Key_Enter, Qt::KeypadModifier);
    // The order counts: the transcript comes forward before the insertion and gets the focus after
    // it. The {$time} mark arrives as written, so the window does not expand it.
    EXPECT_EQ(mTranscript.log, (QStringList{"front", "insert:CHAPTER {$time}|Chapter", "focus"}));
    EXPECT_FALSE(window.isVisible()) << "brought up from hidden, it hides again";

    // Brought up and then moved by the user, it stays.
    window.invoke(QString());
    ASSERT_TRUE(window.isVisible());
    // Handling the events of the showing first keeps them apart from those of the move below.
    QApplication::processEvents();
    window.move(window.pos() + QPoint(30, 20));
    QApplication::processEvents();
    window.enterSnippet();
    EXPECT_TRUE(window.isVisible());
    window.hide();

    // Shown on its own account, it stays after an insertion; Escape only hands the focus back.
    window.show();
    // The window is already visible when invoke comes, unlike in the two rounds above, so it has
    // no hidden state to return to.
    window.invoke(QString());
    mTranscript.log.clear();
    QTest::keyClick(window.ListBox1, Qt::Key_Escape);
    EXPECT_EQ(mTranscript.log, QStringList{"focus"});
    EXPECT_TRUE(window.isVisible());

    // No transcript window: nothing inserted, no message, the window dismissed all the same.
    ShortcutUiServices::transcriptSource.install([]() -> FrontTranscriptWindow* { return nullptr; });
    window.enterSnippet();
    EXPECT_TRUE(mResponder->requests().isEmpty());
}

// The keys build up c, ch, cho and choz. The last matches nothing, so chorus stays selected, and
// the h after the pause starts afresh instead of making chozh. The clock moves only through
// advanceClock, which makes the limit exact: 499 ms still extends the prefix, 500 ms ends it.
TEST_F(FloatingWindows, TypingPicksASnippetByItsFirstLetters)
{
    EnterSnippetWindow window;
    window.invoke(QString());
    struct Step
    {
        const char* what;
        const char* key;
        std::chrono::milliseconds after; // the time since the key before
        const char* selected;
    };
    const Step steps[] = {
        {"c selects the first name with c", "c", 1000ms, "Chapter"},
        {"h soon after makes ch", "h", 100ms, "Chapter"},
        {"o makes cho, in any letter case", "o", 499ms, "chorus"},
        {"a prefix that matches nothing keeps the selection", "z", 10ms, "chorus"},
        {"after half a second a new prefix starts", "h", 500ms, "Hello"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The time passes before the key is sent, so the window sees the step's full gap since the
        // key before.
        advanceClock(step.after);
        QTest::keyClick(window.ListBox1, step.key[0]);
        EXPECT_EQ(selectedName(*window.ListBox1), step.selected);
    }
    EXPECT_EQ(window.typeAheadPrefix(), "h");
    // Arrow keys move the selection and leave the prefix alone.
    QTest::keyClick(window.ListBox1, Qt::Key_Up);
    // Hello has Chapter directly above it and not chorus: the rows run <i>Inaudible</i>, Chapter,
    // Hello, chorus, with capitals ahead of small letters.
    EXPECT_EQ(selectedName(*window.ListBox1), "Chapter");
    EXPECT_EQ(window.typeAheadPrefix(), "h");
}

TEST_F(FloatingWindows, TheQuickReferenceRunsTheSelectedShortcut)
{
    QuickRefWindow window;
    EXPECT_EQ(window.windowTitle(), "Shortcuts");
    window.show();
    ASSERT_EQ(window.ListBox1->count(), 1) << "commands only, never snippets";
    // Entries are numbered from one: the four snippets come first, so the command is the fifth.
    EXPECT_EQ(window.ListBox1->item(0)->text(), mManager.getNthShortcut(5)->getTitle());
    EXPECT_FALSE(window.ActionButton->isEnabled());
    window.ListBox1->setCurrentRow(0);
    ASSERT_TRUE(window.ActionButton->isEnabled());
    QTest::mouseClick(window.ActionButton, Qt::LeftButton);
    QTest::keyClick(window.ListBox1, Qt::Key_Return);
    // One entry comes from the click and one from Return. Running a command logs neither front nor
    // focus, unlike an insertion.
    EXPECT_EQ(mTranscript.log, (QStringList{"do:3", "do:3"}));
    QTest::keyClick(window.ListBox1, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.ListBox1->currentRow(), 0);

    int beeps = 0;
    ShortcutUiServices::beeper.install([&] { ++beeps; });
    ShortcutUiServices::transcriptSource.install([]() -> FrontTranscriptWindow* { return nullptr; });
    // With no transcript to take the command, the window beeps once.
    window.doCommand();
    EXPECT_EQ(beeps, 1);

    // The close button hides the window.
    window.close();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(FloatingWindows, ListsFollowTheSetAndShowTheTriggers)
{
    QuickRefWindow commands;
    EnterSnippetWindow snippets;
    const auto play = mManager.getNthShortcut(5);
    commands.ListBox1->selectShortcut(play.get());
    // Copied before the renaming, to compare with the row text that is still on show until the
    // announcement.
    const QString autoTitle = play->getTitle();
    play->setName(QStringLiteral("Go"));
    auto trigger = std::make_shared<KeyCombo>();
    trigger->setKeyName(QStringLiteral("F2"));
    play->setTrigger(trigger);
    auto extra = std::make_shared<VX_Shortcut>();
    extra->setAction(50);
    extra->setName(QStringLiteral("Aside"));
    mManager.add(extra);
    EXPECT_EQ(commands.ListBox1->item(0)->text(), autoTitle) << "nothing changes before the set is announced";
    mManager.broadcastChange();
    EXPECT_EQ(commands.ListBox1->item(0)->text(), "Go");
    EXPECT_EQ(commands.ListBox1->item(0)->toolTip(), "F2");
    // Compared as an entry and not by its text, since the title has just changed from the old one
    // to Go.
    EXPECT_EQ(commands.ListBox1->getSelectedShortcut(), play) << "the selection stays";
    EXPECT_EQ(snippets.ListBox1->count(), 5);
    EXPECT_EQ(snippets.ListBox1->item(0)->text(), "<i>Inaudible</i>");
    EXPECT_EQ(snippets.ListBox1->item(1)->text(), "Aside");

    // A message of the same type from another sender does not rebuild.
    mManager.remove(extra);
    ShortcutManager stranger;
    stranger.broadcastChange();
    EXPECT_EQ(snippets.ListBox1->count(), 5);
}

TEST_F(FloatingWindows, NarrowRowsShortenTheTriggerThenTheName)
{
    // Widths are measured with the application's font and not written as fixed numbers, so the
    // cases hold for whatever font the machine has.
    const QFontMetrics metrics(QApplication::font());
    // A name this short comes back whole even when a single pixel is offered.
    EXPECT_EQ(ShortcutListBox::trimStringToFit(QStringLiteral("Abcd"), metrics, 1), "Abcd");
    EXPECT_EQ(ShortcutListBox::trimStringToFit(QStringLiteral("Short"), metrics, 1000), "Short");
    const QString longName = QStringLiteral("Play Backwards at Custom Rate");
    const QString shortened = ShortcutListBox::trimStringToFit(longName, metrics, 60);
    EXPECT_TRUE(shortened.endsWith(QStringLiteral("...")));
    // The limit is not strict: the shortened text may pass 60 pixels, but by less than the width
    // of one short word.
    EXPECT_LT(metrics.horizontalAdvance(shortened), 60 + metrics.horizontalAdvance(QStringLiteral("Play")));

    const QString name = QStringLiteral("Rewind");
    const QString trigger = QStringLiteral("Button 1 on Foot Pedal!");
    const int nameWidth = metrics.horizontalAdvance(name);
    struct Case
    {
        const char* what;
        int available;
        QString name;
        QString trigger;
    };
    const QString cut = QStringLiteral("Button 1...");
    // The first two widths are exact sums, so a row that just fits must not be shortened. In the
    // last case the name is trimmed to what the cut trigger would leave, though the row ends up
    // showing only an ellipsis.
    const Case cases[] = {
        {"room for both", nameWidth + metrics.horizontalAdvance(trigger), name, trigger},
        {"the device part goes first", nameWidth + metrics.horizontalAdvance(cut), name, cut},
        {"then the trigger is only an ellipsis", 10,
         ShortcutListBox::trimStringToFit(name, metrics, 10 - metrics.horizontalAdvance(cut)),
         QStringLiteral("...")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [shownName, shownTrigger] = ShortcutListBox::fitRow(name, trigger, metrics, c.available);
        EXPECT_EQ(shownName, c.name);
        EXPECT_EQ(shownTrigger, c.trigger);
    }
    ShortcutListBox idle;
    EXPECT_EQ(idle.count(), 0) << "no filter, no rows";
    // The set has five entries at this point, so the missing rows are due to the filter.
    idle.setFilter(0);
    EXPECT_EQ(idle.count(), 0);
}

} // namespace
