/*
 * Tests two combo boxes for time code settings: one translates its rows to frame rate codes, the
 * other shows wrapper styles by means of an example time. The format popup takes the rate, the
 * omission of frames and the source name from public fields, and its labels follow when
 * updateExamples is called. The last test joins the two as a settings pane would: a change of rate
 * is copied to mFPS and the examples are rebuilt.
 */
#include "timecode/TimeCode.h"
#include "timecode/ui/TimeCodeRatePopup.h"
#include "timecode/ui/TimeFormatPopup.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QStringList labels(const QComboBox& popup)
{
    QStringList texts;
    for (int row = 0; row < popup.count(); ++row)
        texts.append(popup.itemText(row));
    return texts;
}

TEST(TimeCodeRatePopup, OffersTheDocumentRatesInOrderWith30Selected)
{
    // The rates are codes rather than frames per second: 2398 means 23.98, 29 means 29.97, and a
    // negative code marks drop-frame. The row order counts too, because other tests here select
    // and expect rows by number.
    const struct
    {
        const char* label;
        qint64 rate;
    } rows[] = {
        {"23.98 fps (same as 23.976 fps)", 2398},
        {"24 fps (Film)", 24},
        {"25 fps (PAL/SECAM)", 25},
        {"29.97 fps (NTSC)", 29},
        {"29.97 fps (NTSC Drop-Frame)", -29},
        {"30 fps", 30},
        {"47.95 fps (same as 47.952 fps)", 4795},
        {"48 fps", 48},
        {"50 fps", 50},
        {"59.94 fps", 5994},
        {"59.94 fps (Drop-Frame)", -5994},
        {"60 fps", 60},
        {"100 fps", 100},
        {"119.88 fps", 11988},
        {"120 fps", 120},
        {"1000 fps (Milliseconds)", 1000},
    };
    TimeCodeRatePopup popup;
    // Ends the test on a wrong count, before the loop could read past the end of the table.
    ASSERT_EQ(popup.count(), int(std::size(rows)));
    for (int row = 0; row < popup.count(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(popup.itemText(row), QString::fromUtf8(rows[row].label));
        EXPECT_EQ(popup.rates().at(row), rows[row].rate);
        popup.setCurrentIndex(row);
        EXPECT_EQ(popup.getRate(), rows[row].rate);
    }

    // The loop left the first popup on its last row, so the default selection needs a new one.
    TimeCodeRatePopup fresh;
    EXPECT_EQ(fresh.currentIndex(), 5);
    EXPECT_EQ(fresh.currentText(), QStringLiteral("30 fps"));
    EXPECT_EQ(fresh.getRate(), 30);
}

TEST(TimeCodeRatePopup, SetRateSelectsKnownCodesOnly)
{
    TimeCodeRatePopup popup;
    popup.setRate(-29);
    EXPECT_EQ(popup.currentIndex(), 4);
    EXPECT_EQ(popup.currentText(), QStringLiteral("29.97 fps (NTSC Drop-Frame)"));
    // A code missing from the table leaves the selection where it was. The negative of a known
    // rate is not enough: 60 and 30 have rows, -60 and -30 do not.
    for (const qint64 unknown : {qint64(7), qint64(0), qint64(-60), qint64(-30)}) {
        popup.setRate(unknown);
        EXPECT_EQ(popup.currentIndex(), 4) << unknown;
        EXPECT_EQ(popup.getRate(), -29) << unknown;
    }
    popup.setRate(-5994);
    EXPECT_EQ(popup.currentText(), QStringLiteral("59.94 fps (Drop-Frame)"));
    popup.setRate(1000);
    EXPECT_EQ(popup.currentIndex(), 15);

    // With no row selected there is no rate to look up, and 30 is the answer.
    popup.setCurrentIndex(-1);
    EXPECT_EQ(popup.getRate(), 30);
}

TEST(TimeCodeRatePopup, UserSelectionByKeyboardGivesTheRowsRate)
{
    QWidget window;
    auto* popup = new TimeCodeRatePopup(&window);
    (new QVBoxLayout(&window))->addWidget(popup);
    window.show();
    popup->setFocus();
    QSignalSpy changed(popup, &QComboBox::currentIndexChanged);
    // Moves from the default row 5 to row 6. One key press must give one change signal, since
    // owners act on it.
    QTest::keyClick(popup, Qt::Key_Down);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(popup->getRate(), 4795);
    QTest::keyClick(popup, Qt::Key_End);
    EXPECT_EQ(popup->getRate(), 1000);
    QTest::keyClick(popup, Qt::Key_Home);
    EXPECT_EQ(popup->getRate(), 2398);
}

TEST(TimeFormatPopup, DefaultLabelsShowEachStyleWithAnExample)
{
    TimeFormatPopup popup;
    EXPECT_EQ(popup.currentIndex(), -1); // the owner chooses the row
    EXPECT_EQ(labels(popup), (QStringList{QStringLiteral("[00:01:23.29]"), QStringLiteral(" 00:01:23.29"),
                                          QStringLiteral("{00:01:23.29}"), QStringLiteral("(00:01:23.29)"),
                                          QStringLiteral("<00:01:23.29>")}));
    // getFormat gives the wrapper with x in place of the time, not the label. The leading space of
    // the second label is for show and is not part of its wrapper "x".
    const QStringList wrappers = {QStringLiteral("[x]"), QStringLiteral("x"), QStringLiteral("{x}"),
                                  QStringLiteral("(x)"), QStringLiteral("<x>")};
    for (int row = 0; row < wrappers.size(); ++row)
        EXPECT_EQ(popup.getFormat(row), wrappers[row]);
    // Rows outside 0 to 4 give an empty wrapper, so an owner may pass currentIndex() while nothing
    // is selected.
    EXPECT_TRUE(popup.getFormat(-1).isEmpty());
    EXPECT_TRUE(popup.getFormat(5).isEmpty());
}

TEST(TimeFormatPopup, ExampleShowsTheLastFrameOfEachRate)
{
    // The example ends in the highest frame number of its rate, the nominal rate less one: 2398
    // counts 24 frames and shows 23, 11988 counts 120 and shows 119. Drop-frame codes put a
    // semicolon before the frames.
    const struct
    {
        qint64 rate;
        const char* example;
    } cases[] = {
        {2398, "00:01:23.23"},  {24, "00:01:23.23"},
        {25, "00:01:23.24"},    {29, "00:01:23.29"},
        {30, "00:01:23.29"},    {-29, "00:01:23;29"},
        {48, "00:01:23.47"},    {50, "00:01:23.49"},
        {5994, "00:01:23.59"},  {60, "00:01:23.59"},
        {1000, "00:01:23.999"}, {7, "00:01:23.29"}, // a code outside the table counts as 30
        {-5994, "00:01:23;59"}, {4795, "00:01:23.47"},
        {100, "00:01:23.99"},   {11988, "00:01:23.119"},
        {120, "00:01:23.119"},
    };
    TimeFormatPopup popup;
    popup.setFormat(QStringLiteral("[x]"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        popup.mFPS = c.rate;
        popup.updateExamples();
        const QString example = QString::fromLatin1(c.example);
        // The example text is the bare time; the wrapper or leading space is added in the row's
        // label.
        EXPECT_EQ(popup.getExampleText(), example);
        EXPECT_EQ(popup.itemText(0), '[' + example + ']');
        EXPECT_EQ(popup.itemText(1), ' ' + example);
    }
}

TEST(TimeFormatPopup, ExamplesFollowOmitFramesAndSourceName)
{
    // The source name goes inside the wrapper, before the time, and does not depend on whether
    // frames are shown.
    const struct
    {
        bool omitFrames;
        bool source;
        const char* first;
        const char* second;
    } cases[] = {
        {true, true, "[reel_001 00:01:23]", " reel_001 00:01:23"},
        {true, false, "[00:01:23]", " 00:01:23"},
        {false, true, "[reel_001 00:01:23.29]", " reel_001 00:01:23.29"},
        {false, false, "[00:01:23.29]", " 00:01:23.29"},
    };
    TimeFormatPopup popup;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        popup.fOmitFrames = c.omitFrames;
        popup.fIncludeSourceName = c.source;
        popup.updateExamples();
        EXPECT_EQ(popup.itemText(0), QString::fromLatin1(c.first));
        EXPECT_EQ(popup.itemText(1), QString::fromLatin1(c.second));
        // One popup serves the four cases, so this shows that an update relabels the rows instead
        // of adding more.
        EXPECT_EQ(popup.count(), 5);
    }
}

TEST(TimeFormatPopup, SetFormatMatchesWrappersIgnoringCaseElseFirstRow)
{
    // The wrapper has to match as a whole apart from case. "[[x]]" and "{}" resemble known styles
    // but match none, and so select row 0.
    const struct
    {
        const char* wrapper;
        int row;
    } cases[] = {
        {"{x}", 2}, {"{X}", 2}, {"x", 1}, {"X", 1},     {"<x>", 4},
        {"(x)", 3}, {"[X]", 0}, {"", 0},  {"[[x]]", 0}, {"{}", 0},
    };
    TimeFormatPopup popup;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wrapper);
        // Starting from row 3 makes the fallback visible: row 0 can then come only from setFormat,
        // not from a selection it left alone.
        popup.setCurrentIndex(3);
        popup.setFormat(QString::fromLatin1(c.wrapper));
        EXPECT_EQ(popup.currentIndex(), c.row);
    }
    popup.setFormat(QStringLiteral("{x}"));
    EXPECT_EQ(popup.getFormat(popup.currentIndex()), QStringLiteral("{x}"));
}

TEST(TimeFormatPopup, UpdatingExamplesKeepsTheSelectionWithoutReportingAChange)
{
    TimeFormatPopup popup;
    popup.setFormat(QStringLiteral("(x)"));
    QSignalSpy changed(&popup, &QComboBox::currentIndexChanged);
    popup.mFPS = 25;
    popup.updateExamples();
    EXPECT_EQ(popup.currentIndex(), 3);
    EXPECT_EQ(popup.currentText(), QStringLiteral("(00:01:23.24)"));
    // An owner that stores settings on this signal must not be told of a change when only the
    // label texts were renewed.
    EXPECT_EQ(changed.count(), 0);

    // Having no selection is kept as well; an update must not quietly choose the first row.
    TimeFormatPopup unselected;
    unselected.updateExamples();
    EXPECT_EQ(unselected.currentIndex(), -1);
}

// The transcript settings pane drives the two popups: the rate choice feeds the examples, and the
// stored settings are read back from the selections.
TEST(TimeCodePopups, RateChoiceUpdatesTheFormatExamples)
{
    QWidget pane;
    auto* layout = new QVBoxLayout(&pane);
    auto* rate = new TimeCodeRatePopup(&pane);
    auto* format = new TimeFormatPopup(&pane);
    layout->addWidget(rate);
    layout->addWidget(format);
    // Naming the format popup as context makes Qt drop the connection when either popup is
    // deleted, so the captured pointers are not used afterwards.
    QObject::connect(rate, &QComboBox::currentIndexChanged, format, [rate, format] {
        format->mFPS = rate->getRate();
        format->updateExamples();
    });
    pane.show();

    // A rate set by the program raises the same signal as a choice by the user, so the examples
    // follow without a separate call.
    rate->setRate(-29);
    format->setFormat(QStringLiteral("<X>"));
    EXPECT_EQ(format->currentText(), QStringLiteral("<00:01:23;29>"));

    rate->setFocus();
    QTest::keyClick(rate, Qt::Key_Up); // 29.97 fps (NTSC)
    EXPECT_EQ(format->currentText(), QStringLiteral("<00:01:23.29>"));
    QTest::keyClick(rate, Qt::Key_Home); // 23.98
    EXPECT_EQ(rate->getRate(), 2398);
    EXPECT_EQ(format->currentText(), QStringLiteral("<00:01:23.23>"));
    // The wrapper read back has a lower-case x although "<X>" was set, because the row's own
    // spelling is returned.
    EXPECT_EQ(format->getFormat(format->currentIndex()), QStringLiteral("<x>"));
}

} // namespace
