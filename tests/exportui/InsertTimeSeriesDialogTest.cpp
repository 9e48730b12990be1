/*
 * Drives the timecode series dialog from code: a test passes a formatter, a start and an end to
 * setTimes, sets the interval, unit and suffix controls, then clicks Insert and reads getResult,
 * or calls generateTimes directly. setTimes comes first, since it supplies the rate and the range.
 * A question the dialog asks goes to a scripted responder, installed before the test body runs and
 * told its answer in advance.
 */
#include "TestSupport.h"

#include "ScriptedDialogResponder.h"
#include "controls/CP_PushButton.h"
#include "editing/ZanTextArea.h"
#include "editing/ZanTextField.h"
#include "exportui/InsertTimeSeriesDialog.h"
#include "exportui/TimeSeries.h"
#include "timecode/ui/TimeCodeField.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

// Hours stay zero. A negative rate counts in drop-frame, so label(-29, 1, 0, 2) is the time
// written 00:01:00;02.
TimeCode label(qint64 rate, qint64 minutes, qint64 seconds, qint64 frames)
{
    TimeCode time;
    time.setFields(rate, 0, minutes, seconds, frames, false);
    return time;
}

TimeCodeFormatter bracketed(qint64 rate, bool omitFrames = false)
{
    // The x in the wrapper marks the place of the time: five seconds come out as [00:00:05.00].
    TimeCodeFormatter formatter(rate, omitFrames);
    formatter.defaultTemplate(false);
    formatter.setWrapper(QStringLiteral("[x]"));
    return formatter;
}

QStringList lines(const QString& text)
{
    // A series that ends in a line break splits with an empty last piece. Removing that one piece
    // makes the size equal the number of timecodes.
    QStringList result = text.split(QLatin1Char('\n'));
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

class InsertTimeSeriesDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { DialogResponder::install(responder); }
    std::shared_ptr<ScriptedDialogResponder> responder = std::make_shared<ScriptedDialogResponder>();
};

TEST_F(InsertTimeSeriesDialogTest, OpensWithItsDefaults)
{
    InsertTimeSeriesDialog dialog;
    dialog.setTimes(bracketed(30), label(30, 0, 0, 0), label(30, 0, 10, 0));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Insert Timecode Series"));
    EXPECT_EQ(dialog.intervalField()->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog.intervalPopup()->currentText(), QStringLiteral("seconds"));
    EXPECT_EQ(dialog.suffixPopup()->currentText(), QStringLiteral("one line break"));
    EXPECT_FALSE(dialog.suffixEditField()->isEnabled());
    EXPECT_EQ(dialog.startField()->text(), QStringLiteral("00:00:00.00"));
    EXPECT_TRUE(dialog.insertButton()->isEnabled());
    dialog.startField()->setText(QStringLiteral("nonsense:"));
    EXPECT_FALSE(dialog.insertButton()->isEnabled());
    dialog.suffixPopup()->setCurrentIndex(2);
    EXPECT_TRUE(dialog.suffixEditField()->isEnabled());
}

TEST_F(InsertTimeSeriesDialogTest, WorkedExamples)
{
    // Unit 0 counts frames and 1 seconds. Suffix 0 adds one line break, 1 adds two, and 2 adds the
    // text of the suffix field, which these cases leave as it opens.
    struct Case
    {
        qint64 rate;
        TimeCode start;
        TimeCode end;
        const char* interval;
        int unit;
        int suffix;
        const char* expected;
    };
    // The end belongs to the run when a step lands on it; otherwise the run stops before it, so 3
    // seconds up to 7 gives 0, 3 and 6. In the -29 row a step is 150 frames: frame 1650 leads to
    // 1800, labelled 00:01:00;02 because drop-frame skips 00 and 01 there. After 00:01:05;02 comes
    // frame 2100, past the end at 2098.
    const Case cases[] = {
        {30, label(30, 0, 0, 0), label(30, 0, 10, 0), "5", 1, 0,
         "[00:00:00.00]\n[00:00:05.00]\n[00:00:10.00]\n"},
        {30, label(30, 0, 0, 0), label(30, 0, 10, 0), "5", 1, 1,
         "[00:00:00.00]\n\n[00:00:05.00]\n\n[00:00:10.00]\n\n"},
        {30, label(30, 0, 0, 0), label(30, 0, 10, 0), "5", 1, 2, "[00:00:00.00][00:00:05.00][00:00:10.00]"},
        {25, label(25, 0, 0, 0), label(25, 0, 1, 0), "10", 0, 0,
         "[00:00:00.00]\n[00:00:00.10]\n[00:00:00.20]\n"},
        {-29, label(-29, 0, 50, 0), label(-29, 1, 10, 0), "5", 1, 2,
         "[00:00:50;00][00:00:55;00][00:01:00;02][00:01:05;02]"},
        {30, label(30, 0, 3, 0), label(30, 0, 3, 0), "2.9", 1, 2, "[00:00:03.00]"},
        {30, label(30, 0, 0, 0), label(30, 0, 10, 0), "0", 1, 0, ""},
        {30, label(30, 0, 0, 0), label(30, 0, 10, 0), "-5", 1, 0, ""},
        {30, label(30, 0, 9, 0), label(30, 0, 1, 0), "1", 1, 0, ""},
        {30, label(30, 0, 0, 0), label(30, 0, 7, 0), "3", 1, 2, "[00:00:00.00][00:00:03.00][00:00:06.00]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        InsertTimeSeriesDialog dialog;
        dialog.setTimes(bracketed(c.rate), c.start, c.end);
        dialog.intervalField()->setText(QString::fromLatin1(c.interval));
        dialog.intervalPopup()->setCurrentIndex(c.unit);
        dialog.suffixPopup()->setCurrentIndex(c.suffix);
        dialog.insertButton()->click();
        EXPECT_EQ(dialog.getResult(), QString::fromLatin1(c.expected));
    }
}

TEST_F(InsertTimeSeriesDialogTest, TenSecondsAtEveryRate)
{
    for (const qint64 rate :
         {2398LL, 24LL, 25LL, 29LL, -29LL, 30LL, 48LL, 50LL, 5994LL, -5994LL, 60LL, 1000LL}) {
        SCOPED_TRACE(rate);
        InsertTimeSeriesDialog dialog;
        const TimeCodeFormatter formatter = bracketed(rate);
        dialog.setTimes(formatter, label(rate, 0, 0, 0), label(rate, 0, 10, 0));
        dialog.intervalField()->setText(QStringLiteral("1"));
        dialog.insertButton()->click();
        const QStringList run = lines(dialog.getResult());
        // Both ends count, hence 11 lines for ten one-second steps. The assertion stops the test
        // before the loop can index a shorter list.
        ASSERT_EQ(run.size(), 11);
        for (int second = 0; second <= 10; ++second)
            EXPECT_EQ(run[second], formatter.format(label(rate, 0, second, 0)));
    }
}

TEST_F(InsertTimeSeriesDialogTest, SuffixTextIsIgnoredUnlessChosen)
{
    InsertTimeSeriesDialog dialog;
    dialog.setTimes(bracketed(30), label(30, 0, 0, 0), label(30, 0, 1, 0));
    dialog.suffixEditField()->setPlainText(QStringLiteral(" - "));
    dialog.intervalField()->setText(QStringLiteral("1"));
    EXPECT_EQ(dialog.generateTimes(), QStringLiteral("[00:00:00.00]\n[00:00:01.00]\n"));
    // generateTimes reads the controls at each call, so changing the popup alone brings in the
    // text set earlier.
    dialog.suffixPopup()->setCurrentIndex(2);
    EXPECT_EQ(dialog.generateTimes(), QStringLiteral("[00:00:00.00] - [00:00:01.00] - "));
    dialog.cancelButton()->click();
    EXPECT_EQ(dialog.getResult(), QString());
}

// An interval too short for the start's base would leave the time where it is: the run ends there
// instead of repeating forever.
TEST_F(InsertTimeSeriesDialogTest, AStepThatDoesNotMoveEndsTheRun)
{
    // The step is one frame at rate 1000, too fine for a start with base 1. The start itself is
    // still returned, so the run has one entry.
    const std::vector<TimeCode> run =
        TimeSeries::run(TimeCode(1, 1), TimeCode(10, 1), TimeSeries::interval(1000, 1, 0), 1000000);
    EXPECT_EQ(run.size(), 1u);
    InsertTimeSeriesDialog dialog;
    dialog.setTimes(bracketed(1000), TimeCode(1, 1), TimeCode(10, 1));
    dialog.intervalField()->setText(QStringLiteral("1"));
    dialog.intervalPopup()->setCurrentIndex(0);
    EXPECT_EQ(lines(dialog.generateTimes()).size(), 1);
}

TEST_F(InsertTimeSeriesDialogTest, MoreThanTenThousandTimecodesAskFirst)
{
    InsertTimeSeriesDialog dialog;
    // Ten minutes at 30 frames a second are 18000 steps of one frame, so with the start included
    // the run has 18001 timecodes.
    dialog.setTimes(bracketed(30), label(30, 0, 0, 0), label(30, 10, 0, 0));
    dialog.intervalField()->setText(QStringLiteral("1"));
    dialog.intervalPopup()->setCurrentIndex(0);
    // The answer is set before generateTimes because the question is asked inside that call.
    responder->press(DialogAnswer::Button::Cancel);
    EXPECT_EQ(dialog.generateTimes(), QString());
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().message, QStringLiteral("This inserts more than 10000 timecodes."));
    responder->press(DialogAnswer::Button::Action);
    EXPECT_EQ(lines(dialog.generateTimes()).size(), 18001);
    // A run within the limit is not questioned.
    dialog.intervalField()->setText(QStringLiteral("2"));
    // Forgetting the earlier requests lets the count of 0 speak for this run alone. Steps of 2
    // frames give 18000 / 2 + 1 = 9001 timecodes.
    responder->clear();
    EXPECT_EQ(lines(dialog.generateTimes()).size(), 9001);
    EXPECT_EQ(responder->count(), 0);
}

} // namespace
