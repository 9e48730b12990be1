#include "MessageRecorder.h"
#include "PrefsUiTestSupport.h"
#include "ScriptedDesktop.h"
#include "TestSupport.h"

#include "ScriptedDialogResponder.h"
#include "controls/DialogWindows.h"
#include "controls/MenuItemNames.h"
#include "core/DialogResponder.h"
#include "core/Globals.h"
#include "core/MessageTypes.h"
#include "prefsui/FontSizeComboBox.h"
#include "prefsui/GeneralPrefsContainer.h"
#include "prefsui/PreferencesWindow.h"
#include "prefsui/TextColorSwatch.h"
#include "prefsui/TranscriptSettingsContainer.h"
#include "prefsui/cFontPopup.h"
#include "settings/PrintMargins.h"
#include "system/DesktopServices.h"
#include "timecode/ui/TimeCodeRatePopup.h"
#include "timecode/ui/TimeFormatPopup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using prefsui_test::SettingsHome;
using verbexa::test::MessageRecorder;
using verbexa::test::ScriptedDesktop;

namespace {

class PreferencesPanesTest : public ::testing::Test
{
protected:
    // The window is shared by all calls of open. Left alone it would go into the next test tied to
    // this one's preferences. This runs while the members below still exist.
    void TearDown() override { PreferencesWindow::destroy(); }

    // Sets a field's text as typing would, one change signal for the whole text.
    static void type(QLineEdit* field, const QString& text) { field->setText(text); }

    SettingsHome mHome;
    // Refers into mHome and therefore has to be declared after it.
    AppPreferences& mPrefs = mHome.preferences();
};

TEST_F(PreferencesPanesTest, OpeningShowsTheDefaultsAndWritesNothing)
{
    PreferencesWindow* window = PreferencesWindow::open(mPrefs);
    GeneralPrefsContainer& general = *window->GeneralPrefsPane;
    EXPECT_TRUE(general.AutoSaveCheck->isChecked());
    EXPECT_EQ(general.AutoSaveInterval->currentText(), QStringLiteral("10"));
    EXPECT_EQ(general.DefaultWidthField->text(), QStringLiteral("1024"));
    EXPECT_EQ(general.DefaultHeightField->text(), QStringLiteral("800"));
    EXPECT_EQ(general.AspectRatioPopup->currentText(), QStringLiteral("Use Media Ratio"));
    EXPECT_FALSE(general.HiddenWarningLabel->isVisibleTo(&general));
    // Counting the framed swatches shows that no second one is selected beside the blue one.
    int framed = 0;
    for (TextColorSwatch* swatch : general.ColorChoice)
        framed += swatch->selected() ? 1 : 0;
    EXPECT_EQ(framed, 1);
    EXPECT_TRUE(general.ColorChoice.at(4)->selected()); // blue
    // Filling the controls sends change signals of its own, which must not be taken for edits and
    // written as settings.
    EXPECT_FALSE(QFileInfo::exists(mHome.settingsFile()));
    // Asking again gives the window that is already there.
    EXPECT_EQ(PreferencesWindow::open(mPrefs), window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Verbexa Preferences"));
}

TEST_F(PreferencesPanesTest, GeneralPaneSavesEveryChange)
{
    PreferencesWindow* window = PreferencesWindow::open(mPrefs);
    GeneralPrefsContainer& general = *window->GeneralPrefsPane;

    struct Case
    {
        QString typed;
        qint64 stored;
    };
    // An interval of 0 or one that is no number is stored as 10. It does not fall back on the
    // entry before: 0 is typed after 30 and still gives 10.
    for (const Case& c : {Case{QStringLiteral("30"), 30}, Case{QStringLiteral("0"), 10},
                          Case{QStringLiteral("abc"), 10}, Case{QStringLiteral("240"), 240}}) {
        general.AutoSaveInterval->setEditText(c.typed);
        EXPECT_EQ(mHome.saved().value("autosave.interval").toInteger(), c.stored) << c.typed.toStdString();
        // The stored value may differ from the text, but the field keeps what was typed, so that
        // correcting the entry does not disturb the typing.
        EXPECT_EQ(general.AutoSaveInterval->currentText(), c.typed);
    }

    // A width of 300 is stored as 400, and the height still comes from its own field. Further down
    // an empty height is stored as 200, and the width field goes on showing 300.
    type(general.DefaultWidthField, QStringLiteral("300"));
    QJsonObject size = mHome.saved().value("new.window.dimensions").toObject();
    EXPECT_EQ(size.value("width").toDouble(), 400);
    EXPECT_EQ(size.value("height").toDouble(), 800);
    type(general.DefaultHeightField, QString());
    size = mHome.saved().value("new.window.dimensions").toObject();
    EXPECT_EQ(size.value("height").toDouble(), 200);
    EXPECT_EQ(general.DefaultWidthField->text(), QStringLiteral("300"));

    general.ColorTimeCheck->setChecked(false);
    // The fallback is the opposite of the expected value, so a key that was not written fails the
    // check too.
    EXPECT_FALSE(mHome.saved().value("timecode.coloring").toBool(true));
    QTest::mouseClick(general.ColorChoice.at(3), Qt::LeftButton); // teal
    EXPECT_EQ(mHome.saved().value("timecode.colorname").toString(), QStringLiteral("teal"));
    EXPECT_TRUE(general.ColorChoice.at(3)->selected());
    EXPECT_FALSE(general.ColorChoice.at(4)->selected());

    general.AspectRatioPopup->setCurrentIndex(2);
    // 16:9 is about 1.778; the tolerance lets a ratio kept as 1.77 or 1.78 pass.
    EXPECT_NEAR(mHome.saved().value("media.aspect.ratio").toDouble(), 16.0 / 9.0, 0.01);
    general.AutoSpellCheck->setChecked(false);
    EXPECT_FALSE(mHome.saved().value("spell.enabled").toBool(true));
    general.RestoreDocumentsCheck->setChecked(false);
    EXPECT_FALSE(mHome.saved().value("restore.documents").toBool(true));

    // The file read back by a fresh preferences object gives the same values.
    AppPreferences reread;
    reread.setFile(mHome.settingsFile());
    ASSERT_TRUE(reread.load());
    EXPECT_EQ(reread.timecodeColorName(), QStringLiteral("teal"));
    EXPECT_EQ(reread.autosaveInterval(), 240);
}

// Ties each check box to its text, its place and its key, so that boxes cannot be swapped
// unnoticed. The boxes are first switched one by one, then put out of step with the preferences to
// see that filling the pane sets them right.
TEST_F(PreferencesPanesTest, GeneralPaneCheckBoxesKeepTheirPlacesAndKeys)
{
    PreferencesWindow* window = PreferencesWindow::open(mPrefs);
    GeneralPrefsContainer& general = *window->GeneralPrefsPane;
    struct Case
    {
        QCheckBox* box;
        QString text;
        QRect geometry;
        QString key;
    };
    const Case cases[] = {
        {general.AutoSaveCheck, QStringLiteral("Save backups every:"), QRect(120, 10, 160, 22),
         AppPreferences::KeyAutosaveEnabled},
        {general.ColorTimeCheck, QStringLiteral("Color Timecodes"), QRect(120, 106, 200, 22),
         AppPreferences::KeyTimecodeColoring},
        {general.AutomaticUpdatesCheck, QStringLiteral("Automatically Check For Updates"),
         QRect(120, 216, 340, 22), AppPreferences::KeyAutoUpdateEnabled},
        {general.RestoreDocumentsCheck, QStringLiteral("Restore Document Windows From Last Quit"),
         QRect(120, 242, 340, 22), AppPreferences::KeyRestoreDocuments},
        {general.AutoSpellCheck, QStringLiteral("Check Spelling While Typing"), QRect(120, 268, 340, 22),
         AppPreferences::KeySpellEnabled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        ASSERT_NE(c.box, nullptr);
        EXPECT_EQ(c.box->parentWidget(), &general);
        EXPECT_EQ(c.box->text(), c.text);
        EXPECT_EQ(c.box->geometry(), c.geometry);
        // Switches from whatever state is shown, so the table needs no defaults. The old state is
        // the fallback for reading the file, and a key that was not written therefore fails.
        const bool shown = c.box->isChecked();
        c.box->setChecked(!shown);
        EXPECT_EQ(mHome.saved().value(c.key).toBool(shown), !shown);
    }

    // Filling the pane again shows what the preferences hold and writes nothing.
    for (const Case& c : cases) {
        // With its signals blocked the box changes without storing anything, which leaves the box
        // and the preference in disagreement.
        const QSignalBlocker quiet(c.box);
        c.box->setChecked(!c.box->isChecked());
    }
    const QByteArray before = verbexa::test::readBytes(mHome.settingsFile());
    general.initialize(mPrefs);
    // The fallback is the opposite of what the box shows, so a key missing from the preferences
    // cannot pass by chance.
    for (const Case& c : cases)
        EXPECT_EQ(c.box->isChecked(), mPrefs.getBoolean(c.key, !c.box->isChecked())) << c.key.toStdString();
    EXPECT_EQ(verbexa::test::readBytes(mHome.settingsFile()), before);
}

TEST_F(PreferencesPanesTest, TheHiddenPreferencesWarningFollowsTheAppearance)
{
    // Stored before the window opens: with this key set the warning shows, while with the defaults
    // it stays hidden.
    mPrefs.setString(AppPreferences::KeyDebugServer, QStringLiteral("staging"));
    PreferencesWindow* window = PreferencesWindow::open(mPrefs);
    QLabel* warning = window->GeneralPrefsPane->HiddenWarningLabel;
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->palette().color(QPalette::WindowText), QColor(0xB0, 0x00, 0x00));

    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    // The new palette is in place before the message goes out, so that whoever answers it by
    // choosing colours reads the dark ones.
    Globals::broadcaster().broadcastMessage(qApp, QStringLiteral("darkmode.changed"));
    EXPECT_EQ(warning->palette().color(QPalette::WindowText), QColor(0xF5, 0x48, 0x28));
    // The palette belongs to the whole application and would change the tests that follow. The
    // checks since it was replaced are not fatal ones, so this line is reached even when they
    // fail.
    QApplication::setPalette(light);
}

TEST_F(PreferencesPanesTest, SwatchPaintsItsColourAndFrame)
{
    TextColorSwatch swatch;
    swatch.colorName = QStringLiteral("blue");
    swatch.resize(30, 30);
    swatch.setSelected(true);
    QImage image(30, 30, QImage::Format_ARGB32);
    // White differs from every colour expected below, so a pixel that was not painted fails its
    // check.
    image.fill(Qt::white);
    swatch.render(&image);
    EXPECT_EQ(image.pixelColor(15, 15), QColor(0x00, 0x00, 0xB0));
    EXPECT_EQ(image.pixelColor(3, 3), QColor(0x00, 0x00, 0xB0));
    // The colour does not fill the widget: near the lower right corner the window's background
    // shows, while the left edge carries the selection frame.
    EXPECT_EQ(image.pixelColor(27, 27), swatch.palette().window().color());
    EXPECT_EQ(image.pixelColor(0, 15), QColor(0x66, 0x66, 0x66));
    // A name that is not known gives black instead of an invalid colour.
    swatch.colorName = QStringLiteral("nonsense");
    EXPECT_EQ(swatch.getColor(), QColor(0, 0, 0));

    int clicks = 0;
    QObject::connect(&swatch, &TextColorSwatch::clicked, [&] { ++clicks; });
    // Space and Return act as a click and a letter does not, so three keys give two clicks.
    QTest::keyClick(&swatch, Qt::Key_Space);
    QTest::keyClick(&swatch, Qt::Key_Return);
    QTest::keyClick(&swatch, Qt::Key_A);
    EXPECT_EQ(clicks, 2);
}

TEST_F(PreferencesPanesTest, NewDocumentPaneSavesEveryChange)
{
    PreferencesWindow* window = PreferencesWindow::open(mPrefs);
    TranscriptSettingsContainer& pane = *window->NewDocPrefsPane;

    // Typing 14 writes 1, then 14.
    MessageRecorder recorder;
    // The broadcaster outlives this test while the recorder is a local object, so it has to be
    // taken off the list again before the test ends.
    Globals::broadcaster().addTypeListener(&recorder, &mPrefs, MessageTypes::PreferenceChanged);
    pane.MySizeBox->setEditText(QStringLiteral("1"));
    EXPECT_EQ(mHome.saved().value("transcript.font.size").toInteger(), 1);
    pane.MySizeBox->setEditText(QStringLiteral("14"));
    EXPECT_EQ(mHome.saved().value("transcript.font.size").toInteger(), 14);

    pane.MarginTop->setText(QStringLiteral("2"));
    // Changing the top margin must leave the three others at 1.
    EXPECT_EQ(mPrefs.printMargins(), PrintMargins::newPrintMargins(2, 1, 1, 1));
    EXPECT_TRUE(mHome.saved().contains("print.margins"));
    pane.PrintUnitPopup->setCurrentIndex(1);
    EXPECT_EQ(mHome.saved().value("print.units").toString(), QStringLiteral("cm"));
    // Choosing another unit keeps the number: 1.0 stays 1.0 and is not converted to 2.54.
    EXPECT_EQ(pane.MarginLeft->text(), QStringLiteral("1.0"));

    pane.FPSPopup->setRate(25);
    EXPECT_EQ(mHome.saved().value("timecode.fps").toInteger(), 25);
    // isVisibleTo asks whether the box would show if the pane did, which is needed here because
    // the pane may lie on a tab that is not in front.
    EXPECT_FALSE(pane.ConvertExistingCheck->isVisibleTo(&pane));
    pane.OmitFramesCheck->setChecked(true);
    EXPECT_TRUE(mHome.saved().value("timecode.omit.frames").toBool());
    pane.RecognizeUnbracketedCheck->setChecked(true);
    EXPECT_TRUE(mHome.saved().value("timecode.allow.unbracketed").toBool());
    pane.InsertedTCFormat->setCurrentIndex(2);
    EXPECT_EQ(mHome.saved().value("timecode.format").toString(), QStringLiteral("{x}"));
    EXPECT_TRUE(recorder.firstParams().contains(QStringLiteral("transcript.font.size")));
    Globals::broadcaster().removeListener(&recorder);
}

TEST_F(PreferencesPanesTest, BadEntriesLeaveTheStoredValues)
{
    PreferencesWindow* window = PreferencesWindow::open(mPrefs);
    TranscriptSettingsContainer& pane = *window->NewDocPrefsPane;
    pane.MySizeBox->setEditText(QStringLiteral("18"));
    // 18 is the value that the bad entries below have to leave alone; without it those checks
    // would mean nothing.
    ASSERT_EQ(mPrefs.transcriptFontSize(), 18);

    // A size of 0 or less is no size.
    for (const QString& text :
         {QStringLiteral("0"), QStringLiteral("-4"), QString(), QStringLiteral("big")}) {
        // The box passes through such texts while someone types, so they are ignored rather than
        // stored or replaced by a default.
        pane.MySizeBox->setEditText(text);
        EXPECT_EQ(mPrefs.transcriptFontSize(), 18) << text.toStdString();
    }
    // A margin that is not a number changes nothing and raises nothing.
    const QRectF margins = mPrefs.printMargins();
    for (const QString& text : {QString(), QStringLiteral("abc"), QStringLiteral("1..2")}) {
        pane.MarginBottom->setText(text);
        EXPECT_EQ(mPrefs.printMargins(), margins) << text.toStdString();
    }
    // The stored font is not installed: the popup selects nothing and nothing is written over it.
    mPrefs.setTranscriptFont(QStringLiteral("No Such Font Family"));
    // Fills the pane again from the preferences, as the font was set behind its back.
    pane.initializeForPreferences(mPrefs);
    pane.MySizeBox->setEditText(QStringLiteral("20"));
    EXPECT_EQ(pane.getFont(), QString());
    // Sent by hand, as if the popup had reported that nothing is selected. The empty name must not
    // replace the stored one, nor may the change of size above have done so.
    Q_EMIT pane.MyFontPopup->fontSelected(QString());
    EXPECT_EQ(mHome.saved().value("transcript.font").toString(), QStringLiteral("No Such Font Family"));
}

TEST_F(PreferencesPanesTest, FontPopupAndSizeBox)
{
    cFontPopup popup;
    // The checks below need this font on the machine that runs them, so the test stops here if it
    // is not installed.
    ASSERT_TRUE(popup.fontAvailable(QStringLiteral("DejaVu Sans")));
    QString selected;
    QObject::connect(&popup, &cFontPopup::fontSelected, [&](const QString& name) { selected = name; });
    // Found without regard to case; both the popup and the signal then use the name as it is
    // installed.
    popup.setToFont(QStringLiteral("dejavu sans"));
    EXPECT_EQ(popup.currentText(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(selected, QStringLiteral("DejaVu Sans"));
    // Cleared so that a signal sent for the unknown font would show up. The popup has to keep its
    // earlier choice.
    selected.clear();
    popup.setToFont(QStringLiteral("No Such Font"));
    EXPECT_EQ(popup.currentText(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_FALSE(popup.fontAvailable(QString()));
    // Ordered as the user's locale sorts names, not by character codes, so the check needs the
    // same comparison.
    EXPECT_TRUE(
        std::is_sorted(popup.fonts().begin(), popup.fonts().end(), [](const QString& a, const QString& b) {
            return QString::localeAwareCompare(a, b) < 0;
        }));

    FontSizeComboBox box;
    EXPECT_EQ(box.count(), 17);
    EXPECT_EQ(box.currentText(), QStringLiteral("12"));
    struct Case
    {
        QString text;
        qint64 size;
    };
    for (const Case& c :
         {Case{QStringLiteral("10.9"), 10}, Case{QStringLiteral("-4"), -4}, Case{QStringLiteral("200"), 200},
          Case{QString(), 0}, Case{QStringLiteral("xy"), 0}}) {
        // The box reads a whole number from the text: 10.9 gives 10, and text without a number
        // gives 0. It hands on -4 unchanged; turning away sizes of 0 or less is left to the pane.
        box.setEditText(c.text);
        EXPECT_EQ(box.getSize(), c.size) << c.text.toStdString();
    }
    box.setSize(7);
    EXPECT_EQ(box.currentText(), QStringLiteral("7"));
    // Too large for 32 bits, so a narrower integer anywhere on the way would change it.
    box.setSize(123456789012345);
    EXPECT_EQ(box.getSize(), 123456789012345);
    // At most three decimals and at least one: 0.1234 becomes 0.123 and 2 becomes 2.0.
    EXPECT_EQ(TranscriptSettingsContainer::formatMargin(0.1234), QStringLiteral("0.123"));
    EXPECT_EQ(TranscriptSettingsContainer::formatMargin(2), QStringLiteral("2.0"));
}

TEST_F(PreferencesPanesTest, ResetAnnouncesEveryChangedKeyAndRefillsThePanes)
{
    // Three settings differ from their defaults and are saved before the window opens. These are
    // the keys that the reset has to announce, no more and no fewer.
    mPrefs.setTranscriptFontSize(20);
    mPrefs.setAutoSpellCheck(false);
    mPrefs.setKnownDevices({TypedDictionary()});
    ASSERT_TRUE(mPrefs.save());
    PreferencesWindow* window = PreferencesWindow::open(mPrefs);
    ASSERT_EQ(window->NewDocPrefsPane->MySizeBox->currentText(), QStringLiteral("20"));

    auto responder = std::make_shared<ScriptedDialogResponder>();
    // Puts the scripted answers in place of real dialogs for the rest of this test.
    DialogResponder::Scope scope(responder);
    MessageRecorder recorder;
    Globals::broadcaster().addTypeListener(&recorder, &mPrefs, MessageTypes::PreferenceChanged);

    // The answer has to be ready before the click, because the question is asked and answered
    // within it. Cancelling must change no value and announce nothing.
    responder->press(DialogAnswer::Button::Cancel);
    window->ResetButton->click();
    EXPECT_EQ(mPrefs.transcriptFontSize(), 20);
    EXPECT_TRUE(recorder.firstParams().isEmpty());
    EXPECT_EQ(responder->last().action.caption, QStringLiteral("Reset"));

    responder->press(DialogAnswer::Button::Action);
    window->ResetButton->click();
    // Saving writes the file's envelope anew; those keys are no preferences.
    QStringList keys = recorder.firstParams().filter(QRegularExpression(QStringLiteral("^[^_]")));
    // Sorted because the check is about which keys are announced and not about their order.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("devices.known"), QStringLiteral("spell.enabled"),
                                 QStringLiteral("transcript.font.size")}));
    EXPECT_EQ(window->NewDocPrefsPane->MySizeBox->currentText(), QStringLiteral("12"));
    EXPECT_TRUE(window->GeneralPrefsPane->AutoSpellCheck->isChecked());
    // A reset takes the key out of the file instead of writing the default 12 into it.
    EXPECT_FALSE(mHome.saved().contains("transcript.font.size"));
    Globals::broadcaster().removeListener(&recorder);
}

TEST_F(PreferencesPanesTest, RevealSettingsFileAsksTheDesktop)
{
    mPrefs.setString(AppPreferences::KeyDebugServer, QStringLiteral("staging"));
    auto desktop = std::make_shared<ScriptedDesktop>();
    QStringList shown;
    // Notes the path and reports success in place of a real file manager.
    desktop->fileManager = [&](const QString& path) {
        shown.append(path);
        return true;
    };
    DesktopServices::install(desktop);
    PreferencesWindow* window = PreferencesWindow::open(mPrefs);
    ASSERT_TRUE(window->RevealSettingsButton->isVisible());
    window->RevealSettingsButton->click();
    EXPECT_EQ(shown, QStringList{mHome.settingsFile()});

    // Closing hides; the window and its tab survive.
    window->PrefTabPanel->setCurrentIndex(1);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(PreferencesWindow::open(mPrefs), window);
    // The tab chosen before closing is still in front, as open showed the same window again and
    // did not build a new one.
    EXPECT_EQ(window->PrefTabPanel->currentIndex(), 1);
    EXPECT_TRUE(window->isMenuItemEnabled(MenuItemNames::FileClose));
    EXPECT_TRUE(window->handleMenuItem(MenuItemNames::FileClose));
    EXPECT_FALSE(window->isVisible());
    // A menu item that the window does not know is reported as not handled, and the window stays
    // as it is.
    EXPECT_FALSE(window->handleMenuItem(QStringLiteral("EditCopy")));

    // Quitting closes it for good.
    window->setQuitting(true);
    PreferencesWindow::open(mPrefs);
    EXPECT_TRUE(window->close());
}

// Escape closes the window as its close button does, from whichever control has the keyboard; a
// list that is open takes its Escape for itself.
TEST_F(PreferencesPanesTest, EscapeClosesTheWindowAndKeepsIt)
{
    PreferencesWindow* window = PreferencesWindow::open(mPrefs);
    // A field can get the keyboard only in an active window, and activation comes from the window
    // system after a while, so the test has to wait for it.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->PrefTabPanel->setCurrentIndex(1);
    // Searched in the tab in front alone, as a field on the hidden tab could not take the focus.
    const auto fields = window->PrefTabPanel->currentWidget()->findChildren<QLineEdit*>();
    ASSERT_FALSE(fields.isEmpty());
    QLineEdit* field = fields.first();
    field->setFocus();
    ASSERT_TRUE(verbexa::test::waitUntil([&] { return field->hasFocus(); }));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(PreferencesWindow::open(mPrefs), window);
    EXPECT_EQ(window->PrefTabPanel->currentIndex(), 1);

    window->PrefTabPanel->setCurrentIndex(0);
    auto* list = window->PrefTabPanel->currentWidget()->findChild<QComboBox*>();
    ASSERT_NE(list, nullptr);
    // The Escape above hid the window, so after reopening it has to be made active once more.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    list->setFocus();
    list->showPopup();
    ASSERT_TRUE(verbexa::test::waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    // The key goes to the open list itself, as that is what holds the keyboard while it shows.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    // The list must be gone before the window is checked and the second Escape is sent, or that
    // one could be taken by the list as well.
    ASSERT_TRUE(verbexa::test::waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_TRUE(window->isVisible()) << "the open list took the Escape";
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

// Records what the preferences window asks of the shortcut editor, and closes at once.
class EditorStandIn final : public EditShortcutsDialogInterface
{
public:
    // Writes into the lists of the test, which are still there to be read after the dialog has
    // been destroyed. They have to outlive it.
    EditorStandIn(QList<qint64>& sets, QList<VX_Shortcut*>& selected) : mSets(sets), mSelected(selected) {}
    void displaySet(qint64 set) override { mSets.append(set); }
    void selectShortcut(VX_Shortcut* shortcut) override { mSelected.append(shortcut); }
    void showEvent(QShowEvent* event) override
    {
        EditShortcutsDialogInterface::showEvent(event);
        // Queued, so that the dialog is accepted from the event loop once it has been shown.
        // Accepting right here would close it in the middle of its own show event.
        QMetaObject::invokeMethod(
            this, [this] { accept(); }, Qt::QueuedConnection);
    }

private:
    QList<qint64>& mSets;
    QList<VX_Shortcut*>& mSelected;
};

TEST_F(PreferencesPanesTest, EditShortcutsOpensTheShortcutSetWithNothingSelected)
{
    QList<qint64> sets;
    QList<VX_Shortcut*> selected;
    DialogFactory<EditShortcutsDialogInterface>::make.install(
        [&](QWidget*) { return std::make_unique<EditorStandIn>(sets, selected); });
    PreferencesWindow* window = PreferencesWindow::open(mPrefs);
    window->EditShortcutsButton->click();
    EXPECT_EQ(sets, QList<qint64>{EditShortcutsDialogInterface::ShortcutSet});
    // One call with a null shortcut is expected, which is not the same as no call: an empty list
    // would fail.
    EXPECT_EQ(selected, QList<VX_Shortcut*>{nullptr});
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PreferencesPanesTest, Screenshots)
{
    PreferencesWindow* window = PreferencesWindow::open(mPrefs);
    // The folder is fixed when the tests are built and is made here if it does not exist yet.
    const QString folder = QStringLiteral(VERBEXA_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    // Tab 0 is the general pane and tab 1 the one for new documents; the file names below rely on
    // that order.
    for (int tab = 0; tab < 2; ++tab) {
        window->PrefTabPanel->setCurrentIndex(tab);
        // Lets the tab just chosen be laid out and painted before its picture is taken.
        QApplication::processEvents();
        const QString name = folder + (tab == 0 ? QStringLiteral("/preferences-general.png")
                                                : QStringLiteral("/preferences-new-document.png"));
        EXPECT_TRUE(window->grab().save(name));
        EXPECT_TRUE(QFileInfo::exists(name));
    }
}

} // namespace
