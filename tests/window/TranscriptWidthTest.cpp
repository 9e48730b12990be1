/*
 * Checks how a width typed by the user becomes the width of the transcript field. An entry passes
 * first through requestedWidth, which turns it into whole pixels or refuses it; apply then resizes
 * the window around the field and beeps when it cannot give what was asked. The dialog stands in
 * front of that path: it leaves its command and its width in a shared DialogResult, and the last
 * test runs dialog and command together. WidthWindow replaces the real document window, so the
 * expected widths follow from two numbers, its left margin and its minimum width.
 */
#include "DialogTestSupport.h"

#include "TestSupport.h"

#include "controls/CP_PushButton.h"
#include "controls/DialogResult.h"
#include "controls/DialogUtilities.h"
#include "editing/ZanTextField.h"
#include "window/TranscriptWidthCommand.h"
#include "window/TranscriptWidthDialog.h"

#include <QApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace verbexa::test;

namespace {

// A document window in small: the transcript field keeps its left edge at 258 and follows the
// right edge, and the window is never narrower than 480.
class WidthWindow : public QWidget
{
public:
    WidthWindow()
    {
        // The minimum leaves the transcript 480 - 258 = 222 pixels, which is the least that a
        // request can get from this window.
        setMinimumSize(480, 360);
        // The child must exist before the window is resized and shown, because resizeEvent uses
        // the pointer without checking it.
        transcript = new QWidget(this);
        resize(1000, 600);
        show();
    }

    qint64 transcriptWidth() const { return transcript->width(); }

    QWidget* transcript = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        transcript->setGeometry(258, 0, event->size().width() - 258, event->size().height());
    }
};

// The fraction is dropped, not rounded: 400.7 gives 400 and 4999.9 still gives 4999. On the low
// side 32.9 does not reach 33 and is refused. Infinities, NaN and 1e30 must be refused too, since
// they have no value as a pixel count.
TEST(TranscriptWidthRequestTest, OnlyFiniteWidthsFromThirtyThreeToFourThousandNineHundredNinetyNine)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double entry;
        std::optional<qint64> expected;
    };
    const Case cases[] = {
        {400, 400},           {400.7, 400},         {33, 33},
        {32.9, std::nullopt}, {32, std::nullopt},   {4999, 4999},
        {4999.9, 4999},       {5000, std::nullopt}, {0, std::nullopt},
        {-400, std::nullopt}, {1e30, std::nullopt}, {-1e30, std::nullopt},
        {inf, std::nullopt},  {-inf, std::nullopt}, {std::nan(""), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(TranscriptWidthCommand::requestedWidth(c.entry), c.expected);
    }
}

class TranscriptWidthTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        window = std::make_unique<WidthWindow>();
        // 1000 - 258 = 742. The tests below count from this width, so a window that came up in
        // another size stops them here.
        ASSERT_EQ(window->transcriptWidth(), 742);
    }

    std::unique_ptr<WidthWindow> window;
};

TEST_F(TranscriptWidthTest, TheWindowChangesSoThatTheFieldGetsTheWidth)
{
    struct Case
    {
        double entry;
        qint64 expectedWidth;
        int expectedBeeps;
    };
    // The cases share one window and run in order, so a refused entry is expected to leave the 900
    // that the case before it set. The last entry, 33, is a valid request, but the window stops at
    // its minimum and the field ends at 480 - 258 = 222.
    const Case cases[] = {
        {742, 742, 0}, // the width it has: nothing happens
        {500, 500, 0},  {900.6, 900, 0}, {32, 900, 1}, {5000, 900, 1}, {std::nan(""), 900, 1},
        {1e30, 900, 1}, {0, 900, 1},     {33, 222, 1}, // the window cannot be that narrow: it grants less,
                                                       // and says so
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        beeps = 0;
        TranscriptWidthCommand::apply(*window, *window->transcript, c.entry);
        EXPECT_EQ(window->transcriptWidth(), c.expectedWidth);
        EXPECT_EQ(beeps, c.expectedBeeps);
    }
}

TEST_F(TranscriptWidthTest, TheDialogOpensWithTheWidthSelectedAndAnswersInItsResult)
{
    struct Case
    {
        const char* typed;
        bool ok;
        qint64 command;
        std::optional<double> width;
    };
    // Text that is no finite number still closes the dialog with OK, but with a width of 0. The
    // range check refuses 0, so such an entry ends in a beep and not in a resize. Cancel leaves
    // the width out of the result altogether.
    const Case cases[] = {
        {"600", true, DialogResult::CommandOK, 600.0},
        {"400.7", true, DialogResult::CommandOK, 400.7},
        {"wide", true, DialogResult::CommandOK, 0.0},
        {"inf", true, DialogResult::CommandOK, 0.0},
        {"nan", true, DialogResult::CommandOK, 0.0},
        {"600", false, DialogResult::CommandCancel, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TranscriptWidthDialog dialog;
        auto result = std::make_shared<DialogResult>();
        dialog.setResult(result);
        dialog.setTranscriptWidth(742);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Set Transcript Width"));
        EXPECT_EQ(dialog.size(), QSize(450, 174));
        EXPECT_EQ(dialog.transcriptWidthField()->text(), QStringLiteral("742"));
        EXPECT_EQ(dialog.transcriptWidthField()->selectedText(), QStringLiteral("742"));
        EXPECT_TRUE(dialog.okButton()->isDefault());
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("StaticText2"))->text(), QStringLiteral("pixels"));
        dialog.transcriptWidthField()->setText(QString::fromLatin1(c.typed));
        if (c.ok)
            dialog.okButton()->click();
        else
            dialog.reject();
        EXPECT_EQ(result->getCommandID(), c.command);
        if (c.width) {
            ASSERT_TRUE(result->mParams.contains(QStringLiteral("width")));
            EXPECT_DOUBLE_EQ(result->mParams.value(QStringLiteral("width")).toDouble(), *c.width);
        } else {
            EXPECT_FALSE(result->mParams.contains(QStringLiteral("width")));
        }
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(TranscriptWidthTest, TheCommandRunsTheSheetOnTheWindow)
{
    TranscriptWidthDialog::registerWindow();
    struct Case
    {
        const char* typed;
        bool ok;
        qint64 expectedWidth;
        int expectedBeeps;
    };
    // The width carries over from case to case: 640 is set, the cancelled 700 leaves it, and 10 is
    // below the range, so it beeps and leaves 640 as well.
    const Case cases[] = {{"640", true, 640, 0}, {"700", false, 640, 0}, {"10", true, 640, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        beeps = 0;
        bool seen = false;
        // The timer is set before the command is called, because the command returns after the
        // sheet has been answered. The callback then runs inside that call. A failed ASSERT leaves
        // the callback alone and not the test, so seen tells whether the sheet was really found.
        QTimer::singleShot(100, [&] {
            auto* sheet = qobject_cast<TranscriptWidthDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            seen = true;
            EXPECT_EQ(sheet->parentWidget(), window.get());
            EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
            sheet->transcriptWidthField()->setText(QString::fromLatin1(c.typed));
            (c.ok ? sheet->okButton() : sheet->cancelButton())->click();
        });
        TranscriptWidthCommand::setTranscriptWidth(*window, *window->transcript);
        EXPECT_TRUE(seen);
        EXPECT_EQ(window->transcriptWidth(), c.expectedWidth);
        EXPECT_EQ(beeps, c.expectedBeeps);
    }
}

} // namespace
