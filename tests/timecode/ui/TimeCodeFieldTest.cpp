/*
 * Drives a TimeCodeField with key, focus, menu and clipboard events and checks its text,
 * background colour, ValidationStatus signal and alert sound. The fixture shows the field in a
 * window beside a second line edit. A typical test sets a formatter, gives the field a time and
 * types an entry, then makes the field convert it by a backquote, by moving the focus away or by
 * reading the time. An entry with a sign is relative to the time held before, so the order of
 * these steps decides the result. The alert sound is a static hook, which the fixture points at a
 * counter.
 */
#include "timecode/ui/TimeCodeField.h"
#include "timecode/TimeCode.h"
#include "timecode/TimeCodeFormatter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A formatter that writes hours:minutes:seconds.frames at the rate (or without frames).
TimeCodeFormatter plainFormatter(qint64 rate = 30, bool omitFrames = false,
                                 const QString& wrapper = QString())
{
    TimeCodeFormatter formatter(rate, omitFrames);
    formatter.defaultTemplate(false);
    formatter.setWrapper(wrapper);
    return formatter;
}

// Reads the text at the given frame rate, so the rate decides what the frames are worth:
// "00:00:01.15" is 1.5 s at 30. A test that expects the same text back from the field has to use
// the formatter's rate here.
TimeCode timeAt(const QString& text, qint64 rate = 30)
{
    TimeCode time;
    time.setTime(text, rate);
    return time;
}

// A window holding the field and a second control to move the focus to, shown and active so that
// focus changes reach the field as they do on a desktop.
class TimeCodeFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hook is static and so outlives the field, while the lambda holds a pointer to this
        // fixture. TearDown therefore has to replace it before the fixture is destroyed.
        TimeCodeField::setAlertSound([this] { ++beeps; });
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        field = new TimeCodeField(window.get());
        other = new QLineEdit(window.get());
        layout->addWidget(field);
        layout->addWidget(other);
        window->show();
        window->activateWindow();
        // Keyboard focus depends on the window being active. If activation fails, the assertion
        // ends SetUp and googletest skips the test body, rather than letting the focus checks fail
        // for an unrelated reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        field->setFocus(Qt::OtherFocusReason);
        // The clipboard belongs to the whole process or desktop, so text left by an earlier test
        // could otherwise be pasted in this one.
        QApplication::clipboard()->clear();
    }

    void TearDown() override
    {
        // Deletes the field and the line edit as children of the window, after which both raw
        // pointers dangle. The hook still works at this point, because it is reset afterwards.
        window.reset();
        TimeCodeField::setAlertSound({});
    }

    // Replaces the whole text by typing it, key by key, as a user would.
    void retype(const QString& text)
    {
        // Taking the focus back allows a call after leaveField. Backspace on the full selection
        // first empties the text, and that is a change of its own: a spy on ValidationStatus sees
        // an invalid report before the first typed character.
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        for (const QChar c : text)
            QTest::keyClick(field, c.toLatin1());
    }

    // Moves the focus with the Tab reason, which counts as really leaving the field, unlike the
    // popup and window reasons tested further down. Pending text is converted, or replaced by the
    // previous time, during this call.
    void leaveField()
    {
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    // Reads the colour from the palette, which is quicker than sampling pixels but proves nothing
    // about painting; InvalidBackgroundIsWhatThePainterDraws covers that part.
    QColor background() const { return field->palette().color(QPalette::Base); }

    // Alerts heard since SetUp. Googletest builds a new fixture for each test, so the count starts
    // at zero.
    int beeps = 0;
    std::unique_ptr<QWidget> window;
    // Owned by the window through Qt's parent relation, as is the line edit, so neither may be
    // deleted by hand.
    TimeCodeField* field = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(TimeCodeFieldTest, BackquoteConvertsARelativeEntryAndNeverEntersTheText)
{
    field->setFormatter(plainFormatter());
    field->setTime(timeAt(QStringLiteral("01:30:15.00")));
    ASSERT_EQ(field->text(), QStringLiteral("01:30:15.00"));

    // The sign makes the entry relative to the time held: 01:30:15.00 plus five minutes is
    // 01:35:15.00, or 3600 + 35 * 60 + 15 = 5715 s. Typing alone leaves the text as entered until
    // the backquote converts it.
    retype(QStringLiteral("+5m"));
    EXPECT_EQ(field->text(), QStringLiteral("+5m"));
    QTest::keyClick(field, '`');

    EXPECT_EQ(field->text(), QStringLiteral("01:35:15.00"));
    EXPECT_TRUE(field->hasFocus());
    // The entry is used up by the conversion. If it stayed pending, the second backquote below
    // would add another five minutes.
    EXPECT_FALSE(field->needsUpdate());
    EXPECT_EQ(beeps, 0);
    EXPECT_DOUBLE_EQ(field->getSeconds(), 5715.0);

    // A backquote with nothing pending changes nothing and still stays out of the text.
    QTest::keyClick(field, '`');
    EXPECT_EQ(field->text(), QStringLiteral("01:35:15.00"));
}

TEST_F(TimeCodeFieldTest, LeavingTheFieldConvertsAFrameCountBackwards)
{
    field->setFormatter(plainFormatter());
    field->setTime(timeAt(QStringLiteral("01:01:00.00")));
    // A signed number without a unit counts frames. At 30 frames a second, 15 frames are half a
    // second, so 01:01:00.00 goes back to 01:00:59.15.
    retype(QStringLiteral("-15"));
    leaveField();
    EXPECT_EQ(field->text(), QStringLiteral("01:00:59.15"));
    EXPECT_EQ(field->getTimeString(), QStringLiteral("01:00:59.15"));
    EXPECT_EQ(beeps, 0);
}

TEST_F(TimeCodeFieldTest, InvalidTextTurnsRedAndFallsBackWithTheAlertOnLeaving)
{
    field->setFormatter(plainFormatter());
    field->setTime(timeAt(QStringLiteral("00:10:00.00")));
    EXPECT_EQ(background(), TimeCodeField::ValidColor);
    QSignalSpy status(field, &TimeCodeField::ValidationStatus);

    // A hyphen between two digits does not convert, so this text serves throughout as the invalid
    // entry.
    retype(QStringLiteral("1-2"));
    EXPECT_EQ(background(), TimeCodeField::InvalidColor);
    EXPECT_EQ(TimeCodeField::InvalidColor, QColor(0xFB, 0xD1, 0xD1));
    ASSERT_FALSE(status.isEmpty());
    EXPECT_FALSE(status.last().at(0).toBool());
    EXPECT_EQ(beeps, 0); // nothing sounds while typing

    // Drops the reports from typing, so that the count below covers the restored time alone:
    // putting the old text back is one change and gives one valid report.
    status.clear();
    leaveField();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(field->text(), QStringLiteral("00:10:00.00"));
    EXPECT_EQ(background(), TimeCodeField::ValidColor);
    ASSERT_EQ(status.count(), 1);
    EXPECT_TRUE(status.at(0).at(0).toBool());
}

TEST_F(TimeCodeFieldTest, EveryKeystrokeIsValidatedOnItsOwn)
{
    field->setFormatter(plainFormatter());
    field->setTime(timeAt(QStringLiteral("00:00:00.00")));
    QSignalSpy status(field, &TimeCodeField::ValidationStatus);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace); // empty: does not convert
    for (const char c : {'1', '-', '2'})
        QTest::keyClick(field, c);
    // One report per change of the text, each with whether that text converts ("1-" does: an
    // illegal character at an end of the entry is dropped).
    const QList<bool> expected = {false, true, true, false};
    // Stops the test before the loop could index past the recorded reports. The texts behind them
    // are the empty one, "1", "1-" and "1-2".
    ASSERT_EQ(status.count(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(status.at(i).at(0).toBool(), expected[i]) << "change " << i;
}

TEST_F(TimeCodeFieldTest, AnEmptiedFieldIsInvalidAndBringsThePreviousTimeBack)
{
    field->setFormatter(plainFormatter());
    field->setTime(timeAt(QStringLiteral("00:00:42.10")));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(background(), TimeCodeField::InvalidColor);
    // An empty text is not read as zero. It is treated like any other text that does not convert,
    // with one alert and a return to 00:00:42.10.
    leaveField();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(field->text(), QStringLiteral("00:00:42.10"));
}

TEST_F(TimeCodeFieldTest, InvalidBackgroundIsWhatThePainterDraws)
{
    field->setFormatter(plainFormatter());
    field->setTime(timeAt(QStringLiteral("00:00:01.00")));
    // The sampled point must hit plain background, so it lies inside the right border at half
    // height, away from the frame and from short text.
    const QPoint inside(field->width() - 6, field->height() / 2);
    // rgb() brings both colours to eight bits a channel, so the comparison does not depend on how
    // each QColor stores its value.
    EXPECT_EQ(field->grab().toImage().pixelColor(inside).rgb(), TimeCodeField::ValidColor.rgb());
    retype(QStringLiteral("x"));
    EXPECT_EQ(field->grab().toImage().pixelColor(inside).rgb(), TimeCodeField::InvalidColor.rgb());
}

TEST_F(TimeCodeFieldTest, TextStaysReadableOnTheLightBackgroundUnderADarkTheme)
{
    QPalette dark = field->palette();
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    // The dark palette is set before the time and the entry, so the field's own colours have to
    // win over it later. Base and Text must change together: a light background alone would leave
    // white text on it.
    field->setPalette(dark);
    field->setFormatter(plainFormatter());
    field->setTime(1.0);
    EXPECT_EQ(background(), TimeCodeField::ValidColor);
    EXPECT_EQ(field->palette().color(QPalette::Text), TimeCodeField::TextColor);
    retype(QStringLiteral("1-2"));
    EXPECT_EQ(background(), TimeCodeField::InvalidColor);
    EXPECT_EQ(field->palette().color(QPalette::Text), TimeCodeField::TextColor);
}

TEST_F(TimeCodeFieldTest, ShowsTimesWithoutTheFormattersBracketsAndAcceptsPastedBrackets)
{
    const TimeCodeFormatter bracketed = plainFormatter(30, false, QStringLiteral("[x]"));
    // The field keeps its own formatter with the wrapper removed, which is why the caller's still
    // says "[x]" while the one read back from the field has an empty wrapper.
    field->setFormatter(bracketed);
    EXPECT_EQ(bracketed.wrapper(), QStringLiteral("[x]")); // the caller's formatter is untouched
    EXPECT_TRUE(field->formatter().wrapper().isEmpty());

    field->setTime(timeAt(QStringLiteral("01:02:03.04")));
    EXPECT_EQ(field->text(), QStringLiteral("01:02:03.04"));
    EXPECT_EQ(field->getTimeString(), QStringLiteral("01:02:03.04"));

    QApplication::clipboard()->setText(QStringLiteral("[00:20:30.05]"));
    field->selectAll();
    field->contextualMenuAction(QStringLiteral("Paste"));
    EXPECT_EQ(field->text(), QStringLiteral("[00:20:30.05]"));
    EXPECT_EQ(background(), TimeCodeField::ValidColor);
    // Reading the time converts the pasted entry, so the check that the brackets are still in the
    // text has to come before this call.
    EXPECT_EQ(field->getTimeString(), QStringLiteral("00:20:30.05"));
    EXPECT_EQ(beeps, 0);
}

// One entry typed under a formatter with or without frames, with the time it must give in seconds
// and the text shown after conversion.
struct OmitFramesCase
{
    bool omitFrames;
    const char* typed;
    double seconds;
    const char* shown;
};

TEST_F(TimeCodeFieldTest, TrailingDelimitersCountFromTheFormattersFields)
{
    // A trailing delimiter leaves the formatter's last field empty and puts the number before it
    // one place up: 30 is minutes when seconds come last and seconds when frames do. "123405" is
    // split into pairs ending at the frames, so 12 min 34 s make 754 s and 5 of 30 frames are
    // added. "1h 30m15s" is 3600 + 1800 + 15 = 5415 s.
    const OmitFramesCase cases[] = {
        {true, "1:30.", 5400.0, "01:30:00"},   // hours and minutes
        {false, "1:30.", 90.0, "00:01:30.00"}, // minutes and seconds
        {false, "123405", 754.0 + 5.0 / 30.0, "00:12:34.05"},
        {true, "1h 30m15s", 5415.0, "01:30:15"},
    };
    for (const OmitFramesCase& c : cases) {
        SCOPED_TRACE(c.typed);
        field->setFormatter(plainFormatter(30, c.omitFrames));
        // Starts from zero, so that a result cannot be left over from the case before.
        field->setTime(0.0);
        retype(QString::fromLatin1(c.typed));
        QTest::keyClick(field, '`');
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
        // A fraction such as 5/30 has no exact binary form, hence the tolerance.
        EXPECT_NEAR(field->getSeconds(), c.seconds, 1e-9);
    }
    EXPECT_EQ(beeps, 0);
}

TEST_F(TimeCodeFieldTest, LeavingWithoutChangesConvertsNothing)
{
    field->setFormatter(plainFormatter());
    field->setTime(timeAt(QStringLiteral("00:00:05.00")));
    QSignalSpy status(field, &TimeCodeField::ValidationStatus);
    // Leaves the field twice with a return by Tab between, so that neither gaining nor losing the
    // focus counts as an edit when the text is the one the field itself wrote.
    leaveField();
    field->setFocus(Qt::TabFocusReason);
    leaveField();
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(status.count(), 0);
    EXPECT_EQ(field->text(), QStringLiteral("00:00:05.00"));
}

TEST_F(TimeCodeFieldTest, SetTimeShowsTheTimeAndReportsItValid)
{
    field->setFormatter(plainFormatter());
    retype(QStringLiteral("oops"));
    EXPECT_EQ(background(), TimeCodeField::InvalidColor);
    QSignalSpy status(field, &TimeCodeField::ValidationStatus);

    // 83.5 s is 1 min 23 s and half a second, which makes 15 of 30 frames. The time replaces the
    // pending "oops" without looking at it.
    field->setTime(83.5);
    EXPECT_EQ(field->text(), QStringLiteral("00:01:23.15"));
    EXPECT_EQ(background(), TimeCodeField::ValidColor);
    ASSERT_EQ(status.count(), 1);
    EXPECT_TRUE(status.at(0).at(0).toBool());
    EXPECT_FALSE(field->needsUpdate());
    leaveField();
    EXPECT_EQ(beeps, 0); // the typed text was dropped by setTime, not converted

    // The same shown text again changes nothing and raises nothing.
    field->setTime(83.5);
    EXPECT_EQ(status.count(), 1);
}

TEST_F(TimeCodeFieldTest, ReadingTheTimeConvertsPendingTextOnce)
{
    field->setFormatter(plainFormatter());
    field->setTime(timeAt(QStringLiteral("00:01:00.00")));
    retype(QStringLiteral("+10s"));
    // Reading is itself a conversion: it adds 10 s to the 60 s held, rewrites the text and clears
    // the pending state, so the second read finds nothing left to add.
    EXPECT_DOUBLE_EQ(field->getTime().getSeconds(), 70.0);
    EXPECT_EQ(field->text(), QStringLiteral("00:01:10.00"));
    EXPECT_DOUBLE_EQ(field->getTime().getSeconds(), 70.0); // not +10 s a second time
    EXPECT_EQ(beeps, 0);

    // An invalid text read by the program sounds once and answers the previous time.
    retype(QStringLiteral("1-2"));
    // The first read sounds the alert and brings the previous time back. That also ends the
    // pending state, so the second read is silent.
    EXPECT_DOUBLE_EQ(field->getSeconds(), 70.0);
    EXPECT_DOUBLE_EQ(field->getSeconds(), 70.0);
    EXPECT_EQ(beeps, 1);
}

TEST_F(TimeCodeFieldTest, GetTimeAnswersACopy)
{
    field->setFormatter(plainFormatter());
    TimeCode set = timeAt(QStringLiteral("00:00:10.00"));
    set.setSource(QStringLiteral("reel_7"));
    field->setTime(set);
    set.add(600 * 100); // the caller's own value is not the field's
    TimeCode answer = field->getTime();
    EXPECT_EQ(answer.getSource(), QStringLiteral("reel_7"));
    // The copy holds in the other direction too: changing the answer, which carries the source
    // name along, must leave the field at 10 s.
    answer.add(answer.base() * 60);
    EXPECT_DOUBLE_EQ(field->getSeconds(), 10.0);
    EXPECT_EQ(field->text(), QStringLiteral("00:00:10.00"));
}

TEST_F(TimeCodeFieldTest, WithoutAFormatterTheTextIsEmptyButTheTimeIsKept)
{
    field->setTime(12.25);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_DOUBLE_EQ(field->getSeconds(), 12.25);
    EXPECT_TRUE(field->getTimeString().isEmpty());
    // A formatter given later shows the same time.
    field->setFormatter(plainFormatter(1000));
    // At rate 1000 the frames are milliseconds and take three digits, so the quarter second
    // appears as 250.
    EXPECT_EQ(field->text(), QStringLiteral("00:00:12.250"));
}

TEST_F(TimeCodeFieldTest, SetTimeFromTextReadsTheStrictFormAtTheFormattersRate)
{
    field->setFormatter(plainFormatter(25));
    field->setTime(QStringLiteral("00:00:01.10"));
    EXPECT_DOUBLE_EQ(field->getSeconds(), 1.4); // ten frames of 25
    // Text given by the program that holds no time code becomes zero, silently. A typed entry that
    // fails goes back to the previous time with an alert instead.
    field->setTime(QStringLiteral("no timecode here"));
    EXPECT_DOUBLE_EQ(field->getSeconds(), 0.0);
    EXPECT_EQ(field->text(), QStringLiteral("00:00:00.00"));
    EXPECT_EQ(beeps, 0);

    field->setFormatter(plainFormatter(30));
    // Here the minus is the sign of the time itself. The same characters typed by the user mean a
    // move backwards, as the next test shows.
    field->setTime(QStringLiteral("-00:00:05.00"));
    EXPECT_DOUBLE_EQ(field->getSeconds(), -5.0);
    EXPECT_EQ(field->text(), QStringLiteral("-00:00:05.00"));
}

TEST_F(TimeCodeFieldTest, AnEditedNegativeTimeReadsAsAMoveBackwards)
{
    field->setFormatter(plainFormatter());
    field->setTime(QStringLiteral("-00:00:05.00"));
    // The user changes the last digit of «-00:00:05.00»: the entry starts with "-", so it moves
    // the time back by that much instead of replacing it.
    field->setCursorPosition(field->text().size());
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, '1');
    EXPECT_EQ(field->text(), QStringLiteral("-00:00:05.01"));
    QTest::keyClick(field, '`');
    // The entry is worth 5 s and one frame and is taken off the -5 s already held: -5 - 5 - 1/30.
    EXPECT_NEAR(field->getSeconds(), -10.0 - 1.0 / 30.0, 1e-9);
}

TEST_F(TimeCodeFieldTest, FormatterChangeRendersTheSameTimeAtTheNewRate)
{
    field->setFormatter(plainFormatter(30));
    field->setTime(timeAt(QStringLiteral("00:00:01.15")));
    // Code -29 selects 29.97 drop-frame, written with a semicolon before the frames. The 1.5 s
    // held come to 44.955 frames at that rate and appear as frame 45, which is one second and 15.
    field->setFormatter(plainFormatter(-29));
    EXPECT_EQ(field->text(), QStringLiteral("00:00:01;15"));
    EXPECT_EQ(field->formatter().rate(), -29);
    // The entry rules follow: a frame count is now counted in frames of 29.97 drop-frame.
    retype(QStringLiteral("+15"));
    // Fifteen more frames make 60, shown as 2;00. Drop-frame skips numbers only at the start of
    // certain minutes, so none are missing here.
    QTest::keyClick(field, '`');
    EXPECT_EQ(field->text(), QStringLiteral("00:00:02;00"));
}

TEST_F(TimeCodeFieldTest, FocusLeavingForAPopupOrAnotherWindowKeepsTheTypedText)
{
    field->setFormatter(plainFormatter());
    field->setTime(timeAt(QStringLiteral("00:00:03.00")));
    retype(QStringLiteral("1-2"));
    // A context menu takes the focus with the first reason and a switch to another window with the
    // second. In both cases the user may come back to the entry, so it must be neither converted
    // nor thrown away.
    for (const Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        // The event is sent by hand to choose its reason. The real focus stays in the field, so
        // leaveField below is still a true loss of focus.
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(field, &out);
        EXPECT_EQ(field->text(), QStringLiteral("1-2"));
        EXPECT_TRUE(field->needsUpdate());
    }
    EXPECT_EQ(beeps, 0);
    leaveField();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(field->text(), QStringLiteral("00:00:03.00"));
}

TEST_F(TimeCodeFieldTest, ContextMenuItemsFollowSelectionAndClipboard)
{
    field->setFormatter(plainFormatter());
    field->setTime(timeAt(QStringLiteral("00:00:03.00")));
    field->deselect();

    // The rows cover the four combinations of selection and clipboard text: Cut and Copy follow
    // the selection, Paste follows the clipboard, and neither affects the other.
    struct Case
    {
        bool select;
        const char* clipboard;
        bool cut, copy, paste;
    };
    const Case cases[] = {
        {false, "", false, false, false},
        {false, "00:01", false, false, true},
        {true, "", true, true, false},
        {true, "5", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.select << " '" << c.clipboard << "'");
        if (c.select)
            field->selectAll();
        else
            field->deselect();
        QApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
        QMenu menu;
        // The false answer does not mean failure, as the menu is filled with its three items all
        // the same.
        EXPECT_FALSE(field->constructContextualMenu(menu));
        const QList<QAction*> items = menu.actions();
        ASSERT_EQ(items.size(), 3);
        EXPECT_EQ(items[0]->text(), QStringLiteral("Cut"));
        EXPECT_EQ(items[1]->text(), QStringLiteral("Copy"));
        EXPECT_EQ(items[2]->text(), QStringLiteral("Paste"));
        EXPECT_EQ(items[0]->isEnabled(), c.cut);
        EXPECT_EQ(items[1]->isEnabled(), c.copy);
        EXPECT_EQ(items[2]->isEnabled(), c.paste);
    }
}

TEST_F(TimeCodeFieldTest, ContextMenuActionsEditTheTextAndValidateIt)
{
    field->setFormatter(plainFormatter());
    field->setTime(timeAt(QStringLiteral("00:00:03.00")));
    QClipboard* clipboard = QApplication::clipboard();

    field->setSelection(0, 3); // "00:"
    EXPECT_TRUE(field->contextualMenuAction(QStringLiteral("Copy")));
    EXPECT_EQ(clipboard->text(), QStringLiteral("00:"));
    EXPECT_EQ(field->text(), QStringLiteral("00:00:03.00"));

    // The last three of eleven characters. Cutting them counts as an edit like a keystroke, so the
    // shortened text becomes pending.
    field->setSelection(8, 3); // ".00"
    EXPECT_TRUE(field->contextualMenuAction(QStringLiteral("Cut")));
    EXPECT_EQ(clipboard->text(), QStringLiteral(".00"));
    EXPECT_EQ(field->text(), QStringLiteral("00:00:03"));
    EXPECT_TRUE(field->needsUpdate());

    // Without a selection "Cut", "Copy" and "Delete" change neither the text nor the clipboard.
    field->deselect();
    for (const char* item : {"Cut", "Copy", "Delete"})
        EXPECT_TRUE(field->contextualMenuAction(QString::fromLatin1(item)));
    EXPECT_EQ(clipboard->text(), QStringLiteral(".00"));
    EXPECT_EQ(field->text(), QStringLiteral("00:00:03"));

    QSignalSpy status(field, &TimeCodeField::ValidationStatus);
    // The action handler knows more names than the menu offers: "Select All" here and "Delete"
    // below are not among its three items.
    EXPECT_TRUE(field->contextualMenuAction(QStringLiteral("Select All")));
    EXPECT_EQ(field->selectedText(), QStringLiteral("00:00:03"));
    clipboard->setText(QStringLiteral("1-2"));
    EXPECT_TRUE(field->contextualMenuAction(QStringLiteral("Paste")));
    EXPECT_EQ(field->text(), QStringLiteral("1-2"));
    ASSERT_FALSE(status.isEmpty());
    EXPECT_FALSE(status.last().at(0).toBool());

    field->selectAll();
    EXPECT_TRUE(field->contextualMenuAction(QStringLiteral("Delete")));
    EXPECT_TRUE(field->text().isEmpty());

    // Paste with an empty clipboard does nothing; unknown items are still answered as handled.
    clipboard->clear();
    EXPECT_TRUE(field->contextualMenuAction(QStringLiteral("Paste")));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(field->contextualMenuAction(QStringLiteral("Something Else")));
}

TEST_F(TimeCodeFieldTest, ChoosingPasteFromTheShownMenuKeepsThePendingEntry)
{
    field->setFormatter(plainFormatter());
    field->setTime(timeAt(QStringLiteral("00:00:03.00")));
    // The sign alone is left pending while the menu opens. If the popup's focus change converted
    // it, the paste would no longer complete it to "+2s".
    retype(QStringLiteral("+"));
    QApplication::clipboard()->setText(QStringLiteral("2s"));
    field->setCursorPosition(1);

    bool chosen = false;
    // The menu runs its own event loop inside sendEvent, which does not return until the menu
    // closes. The timer is therefore started first and fires from within that loop.
    QTimer::singleShot(0, [&chosen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without a popup the flag stays false, and the assertion after sendEvent reports it.
        if (menu == nullptr)
            return;
        for (QAction* action : menu->actions()) {
            if (action->text() == QLatin1String("Paste")) {
                chosen = true;
                action->trigger();
            }
        }
        // Closes the menu even when no Paste item was found; otherwise its loop would go on and
        // the test would hang.
        menu->close();
    });
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(4, 4), field->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(field, &request);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(field->text(), QStringLiteral("+2s"));
    EXPECT_EQ(beeps, 0);
    QTest::keyClick(field, '`');
    EXPECT_EQ(field->text(), QStringLiteral("00:00:05.00"));
}

} // namespace
