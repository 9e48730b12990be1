/*
 * Changes settings under a transcript window that is already open and checks that the text field
 * shows the new look while its text stays the same. The first test writes the timecode colour and
 * its switch straight into the shared preferences, then runs styling ticks by hand until the
 * layout formats of the field carry the expected colour. The second goes through the window's
 * modal settings dialog, which a timer fills in and closes. Since the preferences are shared by
 * the whole process, the colour test puts them back when it ends.
 */
#include "WindowTestSupport.h"

#include "colouring/TranscriptColouring.h"
#include "editing/TranscriptField.h"
#include "prefsui/FontSizeComboBox.h"
#include "prefsui/TranscriptSettingsContainer.h"
#include "prefsui/TranscriptSettingsDialog.h"
#include "settings/AppPreferences.h"
#include "settings/InstalledPreferences.h"
#include "settings/MyColors.h"
#include "transcript/TranscriptContent.h"

#include <QApplication>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

using verbexa::test::waitUntil;

namespace {

// Placed before the timecode so that positions counted in characters and in UTF-16 units differ by
// one; a mix-up of the two would colour the wrong place.
const QString Smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units

// The colour painted over the UTF-16 position of the field, or none.
QColor colourAt(const TranscriptField& field, int position)
{
    // Format ranges count from the start of their block, so the document position is made local
    // first. A range covers start up to, but not including, start + length: a timecode at 9 with
    // length 13 colours 9 to 21.
    const QTextBlock block = field.document()->findBlock(position);
    const int local = position - block.position();
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (range.start <= local && local < range.start + range.length &&
            range.format.hasProperty(QTextFormat::ForegroundBrush))
            return range.format.foreground().color();
    }
    // A default QColor is invalid, so callers test isValid() to tell an uncoloured position from a
    // coloured one.
    return {};
}

// Restores the timecode colour preferences the test changed.
struct KeepColours
{
    // Must stay the first member: the two below are initialised from it, and members are
    // initialised in the order they are declared.
    AppPreferences& preferences = InstalledPreferences::get();
    QString name = preferences.timecodeColorName();
    bool coloring = preferences.timecodeColoring();
    ~KeepColours()
    {
        // Runs on every way out of the test, including the early return of a failed ASSERT, so
        // later tests in the process don't inherit the changed colours.
        preferences.setTimecodeColorName(name);
        preferences.setTimecodeColoring(coloring);
    }
};

} // namespace

// The timecode colour and its switch are preferences: a change reaches a window already open,
// without touching its text or its document.
TEST(PreferenceChange, TheTimecodeColourOfAnOpenWindowFollowsThePreferences)
{
    // Declared before the first setter, so it records the values from before the test. It is also
    // destroyed last, after the window.
    KeepColours keep;
    AppPreferences& preferences = keep.preferences;
    preferences.setTimecodeColoring(true);
    preferences.setTimecodeColorName(QStringLiteral("blue"));
    const QString text = Smile + QStringLiteral(" Hello [00:00:01.00] world\n");
    auto document = std::make_unique<TranscriptDocument>();
    document->setTranscript(TranscriptContent::fromString(text));
    std::unique_ptr<TranscriptWindow> window = newWindow(std::move(document));
    TranscriptField* field = window->transcriptField();
    const QString shown = field->toPlainText();
    const bool dirty = window->getDocument()->isDirty();
    // The timecode's first digit, after the emoji's two UTF-16 units and " Hello [".
    const int digit = int(text.indexOf(QStringLiteral("00:")));
    // Each poll runs a styling tick itself and then reads the colour, so the wait does not depend
    // on when the window's own timer fires.
    const auto colouredIn = [&](const QColor& expected) {
        return waitUntil(
            [&] {
                window->colouring().styleTick();
                return colourAt(*field, digit) == expected;
            },
            15000);
    };
    const QColor blue = MyColors::textColors().value(QStringLiteral("blue")).color();
    const QColor red = MyColors::textColors().value(QStringLiteral("red")).color();
    ASSERT_TRUE(colouredIn(blue));
    // The word before the timecode is never coloured.
    EXPECT_FALSE(colourAt(*field, int(text.indexOf(QStringLiteral("Hello")))).isValid());

    preferences.setTimecodeColorName(QStringLiteral("red"));
    EXPECT_TRUE(colouredIn(red));

    // With the switch off, the digit may either have no foreground format at all or be painted in
    // the ordinary text colour; both count as uncoloured.
    preferences.setTimecodeColoring(false);
    EXPECT_TRUE(waitUntil([&] {
        window->colouring().styleTick();
        const QColor now = colourAt(*field, digit);
        return !now.isValid() || now == MyColors::transcriptText().color();
    }));

    // The switch leaves the chosen colour name alone: red comes back without being set again.
    preferences.setTimecodeColoring(true);
    EXPECT_TRUE(colouredIn(red));
    EXPECT_EQ(field->toPlainText(), shown);
    EXPECT_EQ(window->getDocument()->isDirty(), dirty);
}

// The window's own settings dialog: a new font size written by OK reaches the open field at once,
// and Cancel leaves it as it was.
TEST(PreferenceChange, TheSettingsDialogsFontSizeReachesTheOpenWindow)
{
    auto document = std::make_unique<TranscriptDocument>();
    document->setTranscript(TranscriptContent::fromString(Smile + QStringLiteral(" Some words\n")));
    std::unique_ptr<TranscriptWindow> window = newWindow(std::move(document));
    TranscriptField* field = window->transcriptField();
    const int before = field->font().pointSize();
    const QString shown = field->toPlainText();
    // Picks a size that differs from the present one, or the OK case would pass without any
    // change: 12 gives 18, and 18 gives 20.
    const int wanted = before == 18 ? 20 : 18;
    // Opens the settings dialog and answers it. The timer starts before the dialog does, so its
    // ticks can find the modal dialog and click while doTranscriptSettings() is still running.
    // Ticks that come before the dialog is visible do nothing.
    const auto answer = [&](const QString& size, bool ok) {
        auto* timer = new QTimer(window.get());
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, size, ok] {
            auto* dialog = qobject_cast<TranscriptSettingsDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return;
            // Stopped before the click, so no further tick can answer the dialog a second time.
            timer->stop();
            timer->deleteLater();
            dialog->SettingsPane->MySizeBox->setEditText(size);
            (ok ? dialog->OKButton : dialog->CancelButton)->click();
        });
        timer->start();
        window->doTranscriptSettings();
    };
    // Cancel goes first and with another size than the OK case, so a cancelled value that leaked
    // through could not be mistaken for the accepted one.
    answer(QString::number(wanted + 4), false);
    EXPECT_EQ(field->font().pointSize(), before);
    answer(QString::number(wanted), true);
    EXPECT_EQ(window->getDocument()->transcriptFontSize(), wanted);
    EXPECT_EQ(field->font().pointSize(), wanted);
    EXPECT_EQ(field->toPlainText(), shown);
}
