/*
 * Checks a dialog that lets the user pick or type a time and hands that time back, first on its
 * own and then through its entry point goToTime. The fixture parses a small transcript into an
 * index and sets up a dialog with a formatter, a current time and that index. From there a click
 * on a row fills the time field, the Go button turns the field into the result, and a double-click
 * does both at once. The last test replaces the fixture's dialog with the one goToTime opens for a
 * recording host, and works it from a timer while that call blocks.
 */
#include "DialogTestSupport.h"

#include "TestSupport.h"

#include "controls/CP_PushButton.h"
#include "timecode/ui/TimeCodeField.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptParser.h"
#include "window/GoDialog.h"
#include "window/GoToTimeHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace verbexa::test;

namespace {

// Builds a time at 30 frames a second, non-drop. Seconds may run past 59: the long-list test
// passes up to 666.
TimeCode at(qint64 seconds, qint64 frames = 0)
{
    TimeCode time;
    time.setFields(30, 0, 0, seconds, frames, false);
    return time;
}

std::shared_ptr<const TranscriptDOM> indexOf(const QString& text)
{
    std::unique_ptr<TranscriptParser> parser = TranscriptWindowInterface::makeTranscriptParser(false);
    // The rate must be set before parsing, so that timecode text is read at the same 30 frames a
    // second as the times made by at().
    parser->frameRate = 30;
    return parser->parseDOM(text);
}

TimeCodeFormatter plain()
{
    // The formatter wraps times in brackets, yet the tests expect the field and the rows to show
    // them bare, as 00:00:05.00.
    TimeCodeFormatter formatter(30, false);
    formatter.defaultTemplate(false);
    formatter.setWrapper(QStringLiteral("[x]"));
    return formatter;
}

class GoDialogTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The timecodes stand out of time order, two of them are equal, and the first one's text
        // holds a line break and outer spaces, so sorting, duplicates and trimming are all covered
        // by three rows.
        dom =
            indexOf(kGrin + QStringLiteral(" [00:00:09.00] ninth\r\n  second line  \n[00:00:02.15] second ") +
                    kGrin + QStringLiteral("\n[00:00:09.00] again"));
        dialog = std::make_unique<GoDialog>();
        dialog->setup(plain(), at(5), dom);
    }

    // Asked of the dialog on each call, because several tests replace the dialog and a kept
    // pointer would dangle.
    QTreeView* list() const { return dialog->knownTimesList(); }
    static int rowCount(QTreeView* rows) { return rows->model()->rowCount(); }
    static QString cell(QTreeView* rows, int row, int column)
    {
        return rows->model()->index(row, column).data().toString();
    }
    QString cell(int row, int column) const { return cell(list(), row, column); }
    // Shown and active, as the modal run leaves it, so that clicks reach it as they would.
    void showDialog()
    {
        dialog->show();
        dialog->activateWindow();
        // A failed ASSERT here leaves only this helper; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    void clickRow(int row, bool twice) { GoDialogTest::click(list(), row, twice); }
    // A click selects the row; the list reports a second click as its double-click.
    static void click(QTreeView* rows, int row, bool twice)
    {
        const QModelIndex item = rows->model()->index(row, 0);
        // The click goes to the centre of the row's first cell in viewport coordinates, so the row
        // has to be scrolled into view first.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(item).center());
        if (twice)
            Q_EMIT rows->doubleClicked(item);
    }

    std::shared_ptr<const TranscriptDOM> dom;
    std::unique_ptr<GoDialog> dialog;
};

TEST_F(GoDialogTest, OpensWithTheCurrentTimeAndTheKnownTimesInTimeOrder)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Set Current Media Time"));
    EXPECT_EQ(dialog->size(), QSize(640, 395));
    EXPECT_EQ(dialog->minimumSize(), QSize(500, 200));
    EXPECT_EQ(dialog->maximumWidth(), 1024);
    EXPECT_EQ(dialog->timeField()->text(), QStringLiteral("00:00:05.00"));
    EXPECT_EQ(dialog->timeField()->selectedText(), QStringLiteral("00:00:05.00"));
    EXPECT_TRUE(dialog->scrollAsNeededCheck()->isChecked());
    EXPECT_EQ(dialog->scrollAsNeededCheck()->text(), QStringLiteral("Scroll Transcript If Necessary"));
    EXPECT_TRUE(dialog->goButton()->isEnabled());
    EXPECT_TRUE(dialog->goButton()->isDefault());
    EXPECT_EQ(list()->geometry(), QRect(128, 75, 492, 264));
    EXPECT_EQ(dialog->goButton()->geometry(), QRect(552, 355, 68, 20));

    ASSERT_EQ(rowCount(list()), 3);
    EXPECT_EQ(cell(0, 0), QStringLiteral("00:00:02.15"));
    // A row's text ends where the next timecode begins, and the line break before that is trimmed
    // away.
    EXPECT_EQ(cell(0, 1), QStringLiteral("second ") + kGrin);
    // Two timecodes of one time give two rows.
    EXPECT_EQ(cell(1, 0), QStringLiteral("00:00:09.00"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("00:00:09.00"));
    // Sorted because the order of the two rows with equal times is left open. The three spaces in
    // the expected text are one for the line break and two that indented the next line.
    QStringList texts{cell(1, 1), cell(2, 1)};
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"again", "ninth   second line"}));
    ASSERT_TRUE(dialog->getTimeCode(0).has_value());
    EXPECT_EQ(dialog->getTimeCode(0)->compare(at(2, 15)), 0);
    // Three rows have indexes 0 to 2, so 3 is the first index past the end and gives no time.
    EXPECT_FALSE(dialog->getTimeCode(3).has_value());

    // The list and the buttons follow the window's size.
    dialog->show();
    dialog->resize(800, 500);
    ASSERT_TRUE(waitUntil([&] { return dialog->size() == QSize(800, 500); }));
    // The window grew by 160 by 105. The list takes up all of it, 492 to 652 wide and 264 to 369
    // high, while the button keeps its size and moves by the same amounts.
    EXPECT_EQ(list()->geometry(), QRect(128, 75, 652, 369));
    EXPECT_EQ(dialog->goButton()->geometry(), QRect(712, 460, 68, 20));
}

TEST_F(GoDialogTest, ThePreviewIsOneTrimmedLineOfAtMostOneHundredTwentyEightCharacters)
{
    // Each of these must count once towards the limit: 128 of them stay whole, and one more
    // character brings the dots.
    const QString grins = QString(kGrin).repeated(128);
    struct Case
    {
        QString content;
        QString expected;
    };
    // Leading blanks are dropped before counting, so the f after 100 spaces and 200 line breaks is
    // still found. Each line break, whether CR LF, CR or LF, becomes one space. Blanks inside the
    // text do count: g and 127 spaces fill the 128, and the h beyond them shows only as dots.
    // After i nothing but blanks follows, so nothing was cut and no dots appear.
    const Case cases[] = {
        {QString(128, QLatin1Char('a')), QString(128, QLatin1Char('a'))},
        {QString(129, QLatin1Char('a')), QString(128, QLatin1Char('a')) + QStringLiteral("...")},
        {grins, grins},
        {grins + QStringLiteral("b"), grins + QStringLiteral("...")},
        {QStringLiteral("  one\r\ntwo\rthree\nfour \n"), QStringLiteral("one two three four")},
        {QString(), QString()},
        // Pages of text after a timecode: its beginning, whatever follows.
        {QStringLiteral("\r\n  ") + QString(100000, QLatin1Char('c')),
         QString(128, QLatin1Char('c')) + "..."},
        {QStringLiteral("\r\n").repeated(3000) + QStringLiteral("d\r\ne"), QStringLiteral("d e")},
        {QString(100, QLatin1Char(' ')) + QStringLiteral("\r\n").repeated(200) + QStringLiteral("f"),
         QStringLiteral("f")},
        {QStringLiteral("g") + QString(5000, QLatin1Char(' ')) + QStringLiteral("h"),
         QStringLiteral("g") + QString(127, QLatin1Char(' ')) + QStringLiteral("...")},
        {QStringLiteral("i") + QString(5000, QLatin1Char(' ')), QStringLiteral("i")},
        {QStringLiteral("j") + QStringLiteral("\r\n").repeated(5000) + QStringLiteral("k"),
         QStringLiteral("j") + QString(127, QLatin1Char(' ')) + QStringLiteral("...")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        EXPECT_EQ(GoDialog::previewText(c.content), c.expected);
    }
}

TEST_F(GoDialogTest, ALongTranscriptListsEveryTimecodeAsTheListIsScrolled)
{
    // One timecode a line, in text order the reverse of time order.
    constexpr int kCount = 20000;
    QString text;
    // The number i is also the frame count: 31 becomes second 1, frame 1, and the last, 19999,
    // becomes second 666, frame 19. Since the text runs backwards, row i can hold line i only if
    // the rows are sorted by time.
    for (int i = kCount - 1; i >= 0; --i)
        text += QStringLiteral("[%1] line %2\n").arg(at(i / 30, i % 30).toString(30)).arg(i);
    // The second setup replaces the fixture's three rows, hence exactly kCount rows below.
    dialog->setup(plain(), at(5), indexOf(text));
    showDialog();
    ASSERT_EQ(rowCount(list()), kCount);
    EXPECT_EQ(cell(0, 0), QStringLiteral("00:00:00.00"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("line 0"));
    list()->scrollToBottom();
    const QModelIndex last = list()->model()->index(kCount - 1, 0);
    // The later click aims at this row's position, so the test waits until its centre lies inside
    // the viewport.
    ASSERT_TRUE(
        waitUntil([&] { return list()->viewport()->rect().contains(list()->visualRect(last).center()); }));
    EXPECT_EQ(cell(kCount - 1, 0), at((kCount - 1) / 30, (kCount - 1) % 30).toString(30));
    EXPECT_EQ(cell(kCount - 1, 1), QStringLiteral("line ") + QString::number(kCount - 1));
    clickRow(kCount - 1, false);
    EXPECT_EQ(dialog->timeField()->text(), at((kCount - 1) / 30, (kCount - 1) % 30).toString(30));
    ASSERT_TRUE(dialog->getTimeCode(kCount - 1).has_value());
    EXPECT_EQ(dialog->getTimeCode(kCount - 1)->compare(at((kCount - 1) / 30, (kCount - 1) % 30)), 0);
}

TEST_F(GoDialogTest, ARowFillsTheFieldAndGoAnswersTheFieldsTime)
{
    showDialog();
    clickRow(0, false);
    EXPECT_EQ(dialog->timeField()->text(), QStringLiteral("00:00:02.15"));
    // Choosing a row only fills the field; there is no result until Go is pressed.
    EXPECT_FALSE(dialog->getResultTime().has_value());
    dialog->goButton()->click();
    ASSERT_TRUE(dialog->getResultTime().has_value());
    EXPECT_EQ(dialog->getResultTime()->compare(at(2, 15)), 0);
    EXPECT_FALSE(dialog->isVisible());

    // Typing after choosing a row wins.
    dialog = std::make_unique<GoDialog>();
    dialog->setup(plain(), at(5), dom);
    showDialog();
    clickRow(1, false);
    // No row has 7 seconds and the selected one has 9, so the answer can only come from the field.
    dialog->timeField()->setText(QStringLiteral("00:00:07.00"));
    dialog->goButton()->click();
    ASSERT_TRUE(dialog->getResultTime().has_value());
    EXPECT_EQ(dialog->getResultTime()->compare(at(7)), 0);
}

TEST_F(GoDialogTest, ADoubleClickOnARowAnswersItsTimeAtOnce)
{
    showDialog();
    clickRow(0, true);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(dialog->getResultTime().has_value());
    EXPECT_EQ(dialog->getResultTime()->compare(at(2, 15)), 0);

    // Below the rows, with none selected, a double-click does nothing.
    dialog = std::make_unique<GoDialog>();
    dialog->setup(plain(), at(5), dom);
    showDialog();
    // Five pixels above the viewport's bottom edge, well below the three rows.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, QPoint(50, list()->viewport()->height() - 5));
    ASSERT_TRUE(list()->selectionModel()->selectedRows().isEmpty());
    // The signal is sent by hand with an invalid index, to reach the dialog's handling of a
    // double-click that hits no row.
    Q_EMIT list()->doubleClicked(QModelIndex());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->getResultTime().has_value());
}

TEST_F(GoDialogTest, AnEntryThatIsNoTimeDisablesGoAndCancelAnswersNone)
{
    dialog->timeField()->setText(QStringLiteral("no:time:"));
    EXPECT_FALSE(dialog->goButton()->isEnabled());
    dialog->timeField()->setText(QStringLiteral("00:00:03.00"));
    EXPECT_TRUE(dialog->goButton()->isEnabled());
    // The field holds a valid time at this point, and cancelling must still give no result.
    dialog->reject();
    EXPECT_FALSE(dialog->getResultTime().has_value());

    // Without an index the list is empty and a typed time still works.
    dialog = std::make_unique<GoDialog>();
    dialog->setup(plain(), at(5), nullptr);
    EXPECT_EQ(rowCount(list()), 0);
    dialog->timeField()->setText(QStringLiteral("00:00:03.00"));
    dialog->dismiss(true);
    ASSERT_TRUE(dialog->getResultTime().has_value());
    EXPECT_EQ(dialog->getResultTime()->compare(at(3)), 0);
}

// A window that records what the dialog's answer made it do.
class RecordingWindow : public GoToTimeHost
{
public:
    QWidget* dialogParent() override { return nullptr; }
    TimeCode getLabelTime() const override { return current; }
    void updateDOM() override { ++updates; }
    std::shared_ptr<const TranscriptDOM> currentDOM() const override { return dom; }
    TimeCodeFormatter getTimeCodeFormatter() const override { return plain(); }
    void setCurrentTime(const TimeCode& time) override { seeks.push_back(time); }
    void scrollFieldTo(const TimeCode& time) override { scrolls.push_back(time); }

    // Differs from the 5 seconds the fixture uses, so a field showing 4 seconds proves that the
    // time came from this host.
    TimeCode current = at(4);
    std::shared_ptr<const TranscriptDOM> dom;
    // Expected to be exactly one for every ending, Cancel included, as the index is refreshed
    // before the user decides.
    int updates = 0;
    std::vector<TimeCode> seeks;
    std::vector<TimeCode> scrolls;
};

TEST_F(GoDialogTest, GoingToATimeSeeksAndScrollsOnlyWhenAsked)
{
    enum class End { Go, GoWithoutScrolling, DoubleClick, Cancel };
    struct Case
    {
        const char* what;
        End end;
        // Empty when no seek may happen at all.
        std::optional<TimeCode> seek;
        bool scrolled;
    };
    const Case cases[] = {
        {"Go as it opens", End::Go, at(4), true},
        {"Go without scrolling", End::GoWithoutScrolling, at(4), false},
        {"a listed time", End::DoubleClick, at(2, 15), true},
        {"Cancel", End::Cancel, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingWindow window;
        window.dom = dom;
        bool seen = false;
        // Has to be queued before goToTime, which does not return until the dialog closes. The
        // lambda runs inside that call, so the locals it captures by reference are still alive.
        QTimer::singleShot(100, [&] {
            auto* shown = qobject_cast<GoDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            // Set only once the dialog was found, so the check after goToTime fails if the steps
            // below never ran.
            seen = true;
            EXPECT_EQ(shown->timeField()->text(), QStringLiteral("00:00:04.00"));
            EXPECT_EQ(rowCount(shown->knownTimesList()), 3);
            switch (c.end) {
            case End::Go:
                shown->goButton()->click();
                break;
            case End::GoWithoutScrolling:
                shown->scrollAsNeededCheck()->setChecked(false);
                shown->goButton()->click();
                break;
            case End::DoubleClick:
                GoDialogTest::click(shown->knownTimesList(), 0, true);
                break;
            case End::Cancel:
                shown->cancelButton()->click();
                break;
            }
        });
        GoDialog::goToTime(window);
        EXPECT_TRUE(seen);
        EXPECT_EQ(window.updates, 1);
        if (c.seek) {
            ASSERT_EQ(window.seeks.size(), 1u);
            EXPECT_EQ(window.seeks[0].compare(*c.seek), 0);
        } else {
            EXPECT_TRUE(window.seeks.empty());
        }
        // Only the number of scrolls is compared, not the time scrolled to.
        EXPECT_EQ(window.scrolls.size(), c.scrolled ? 1u : 0u);
    }
}

} // namespace
