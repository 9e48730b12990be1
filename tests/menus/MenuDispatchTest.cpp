/*
 * Exercises the path from a chosen menu item to the code that handles it, and the refresh that
 * decides which items are available. The fixture wires one menu model to a focused control, a
 * window and an application object, and each of the three carries a handler table. Tests register
 * handlers that record their calls, then choose an item by direct dispatch, by trigger or by a key
 * press, and compare the record. Availability is checked after enableMenus, or after the focus,
 * window or popup change that should bring the refresh about. Handlers mostly capture local
 * variables by reference, so they are valid only while their test runs.
 */
#include "TestSupport.h"
#include "controls/CustomCopyListbox.h"
#include "controls/MenuHandlerTable.h"
#include "menus/AboutVerbexaMenu.h"
#include "menus/MenuDispatcher.h"
#include "menus/MenuModel.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The end of the handler chain: it is asked when neither the control nor the window has a handler
// that answers true.
class FakeApp : public QObject, public MenuHandlerTable
{
};

// Its field is a plain QLineEdit without a handler table, so focusing it tests the standard
// editing items, while focusing the fixture's control tests registered handlers.
class FakeWindow : public QMainWindow, public MenuHandlerTable
{
public:
    FakeWindow()
    {
        // The window owns the central widget, which in turn owns the layout and the field, so
        // nothing here is deleted by hand.
        auto* central = new QWidget(this);
        auto* layout = new QVBoxLayout(central);
        field = new QLineEdit(central);
        layout->addWidget(field);
        setCentralWidget(central);
        resize(300, 200);
    }
    QLineEdit* field;
};

// Combines the line edit's own key bindings with menu handlers in one widget, which lets a test
// see which of the two gets a key.
class FakeField : public QLineEdit, public MenuHandlerTable
{
public:
    using QLineEdit::QLineEdit;
};

// A window shown, active and with the keyboard in the given widget.
void showActive(QWidget* window, QWidget* focus)
{
    window->show();
    window->activateWindow();
    // A failed ASSERT in this helper returns from the helper alone; the calling test carries on
    // with its next line.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // A null focus leaves the keyboard wherever the window system and Qt put it.
    if (focus) {
        focus->setFocus();
        ASSERT_TRUE(verbexa::test::waitUntil([focus] { return focus->hasFocus(); }));
    }
    // Delivers what the activation and the focus change left in the queue, so it does not run in
    // the middle of the caller's own steps.
    QCoreApplication::processEvents();
}

// Registers a recording handler that answers `answer`, or none when answer is empty.
void declare(MenuHandlerTable& table, const QString& name, std::optional<bool> answer, QStringList& log,
             const QString& who)
{
    // No handler is a different case from a handler that answers false: the first leaves no trace
    // in the log, the second is logged and then lets the next table be asked.
    if (!answer)
        return;
    // The log is held by reference and must outlive every call of the handler, while the name and
    // the answer are copied.
    table.addMenuHandler(name, [&log, who, result = *answer] {
        log.append(who);
        return result;
    });
}

// Each test starts with the window active and the keyboard in control. Members are destroyed in
// reverse order, so the window, with the control inside it, and the application object go before
// the menu model.
class MenuDispatchTest : public ::testing::Test
{
protected:
    MenuModel bar;
    FakeApp app;
    FakeWindow window;
    // Owned by the window's central widget; valid from SetUp until the window is destroyed.
    FakeField* control = nullptr;

    void SetUp() override
    {
        control = new FakeField(window.centralWidget());
        window.centralWidget()->layout()->addWidget(control);
        bar.installMenuBar(&window);
        // The application object has to be named to the dispatcher, whereas the control and the
        // window are found through the keyboard focus and the window in front.
        bar.dispatcher().setApplicationHandler(&app);
        showActive(&window, control);
    }
};

// Runs a table of answers through the chain. The search stops at the first true: with false, true,
// true the control and the window are called and the application is not. With three times false
// all are called, and dispatch itself reports false.
TEST_F(MenuDispatchTest, ChoiceGoesToControlThenWindowThenApplication)
{
    using O = std::optional<bool>;
    struct Case
    {
        O control, window, app;
        QStringList calls;
        bool handled;
    };
    const Case cases[] = {
        {true, true, true, {"control"}, true},
        {false, true, true, {"control", "window"}, true},
        {false, false, true, {"control", "window", "app"}, true},
        {std::nullopt, true, true, {"window"}, true},
        {std::nullopt, std::nullopt, true, {"app"}, true},
        {false, false, false, {"control", "window", "app"}, false},
        {std::nullopt, std::nullopt, std::nullopt, {}, false},
    };
    const QString name = QStringLiteral("TranscriptWordCount");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        QStringList log;
        // An empty answer registers nothing, so handlers of the previous row have to go first.
        // Otherwise the fourth row, which has none for the control, would still find the one from
        // the third, with a reference to a log that no longer exists.
        for (MenuHandlerTable* table :
             {static_cast<MenuHandlerTable*>(control), static_cast<MenuHandlerTable*>(&window),
              static_cast<MenuHandlerTable*>(&app)})
            table->removeMenuHandler(name);
        declare(*control, name, c.control, log, "control");
        declare(window, name, c.window, log, "window");
        declare(app, name, c.app, log, "app");
        // Dispatching directly skips the enabling, so the result depends on the handlers alone;
        // the row number is printed on failure.
        EXPECT_EQ(bar.dispatcher().dispatch(bar.item(name)), c.handled) << i;
        EXPECT_EQ(log, c.calls) << i;
    }
}

TEST_F(MenuDispatchTest, TriggeringAnItemRunsItsHandlerOnceAndOnlyWhenAvailable)
{
    int runs = 0;
    window.addMenuHandler("TranscriptSyncOnce", [&runs] {
        ++runs;
        return true;
    });
    MenuItem* item = bar.item("TranscriptSyncOnce");
    bar.dispatcher().enableMenus();
    item->trigger();
    EXPECT_EQ(runs, 1);

    // Once the handler is gone the item is no longer available, even though nobody refreshed it.
    window.removeMenuHandler("TranscriptSyncOnce");
    // Forces a stale state in which the item claims to be available with no handler left. The
    // trigger has to notice this itself, and it leaves the item disabled again.
    item->setEnabled(true);
    item->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(item->isEnabled());
}

// A false result from dispatch does not mean that nothing happened: for FileQuit it is what starts
// the quit sequence, after the handlers have done their part.
TEST_F(MenuDispatchTest, QuitFollowsWhenNoHandlerReportsItHandled)
{
    int quits = 0;
    bar.dispatcher().setQuitSequence([&quits] { ++quits; });
    QStringList log;
    // Does its work and still answers false, which lets the quit go ahead: one log entry and one
    // quit.
    app.addMenuHandler("FileQuit", [&log] {
        log.append("layout saved");
        return false;
    });
    EXPECT_FALSE(bar.dispatcher().dispatch(bar.item("FileQuit")));
    EXPECT_EQ(log, QStringList{"layout saved"});
    EXPECT_EQ(quits, 1);

    // From here the answer for this name is true, which holds the quit back, so the count stays at
    // 1.
    app.addMenuHandler("FileQuit", [] { return true; });
    EXPECT_TRUE(bar.dispatcher().dispatch(bar.item("FileQuit")));
    EXPECT_EQ(quits, 1);
    // Other items never start the quit.
    EXPECT_FALSE(bar.dispatcher().dispatch(bar.item("FileNew")));
    // FileNew had no handler and dispatch also returned false, so a false result alone is not
    // enough to quit.
    EXPECT_EQ(quits, 1);
}

TEST_F(MenuDispatchTest, ArrayHandlersReceiveTheMemberIndex)
{
    // The array has member 0 from the start; the two calls add members 1 and 2.
    bar.newArrayMember("FileExportFormat");
    bar.newArrayMember("FileExportFormat");
    QList<int> seen;
    window.addMenuArrayHandler("FileExportFormat", [&seen](int index) {
        seen.append(index);
        return true;
    });
    bar.dispatcher().enableMenus();
    // The one handler registered under the array's name makes its members available; no member
    // needs a handler of its own.
    EXPECT_TRUE(bar.arrayMember("FileExportFormat", 1)->isEnabled());
    bar.arrayMember("FileExportFormat", 0)->trigger();
    bar.arrayMember("FileExportFormat", 2)->trigger();
    EXPECT_EQ(seen, (QList<int>{0, 2}));
}

// An item can become available in two ways: by a handler in reach, if it is auto-enabled, or by an
// enabling step that turns it on. The second half removes the steps and refreshes again to show
// that nothing carries over from the earlier run.
TEST_F(MenuDispatchTest, EnablingFollowsReachableHandlersAndEnablingSteps)
{
    app.addMenuHandler("WindowShowTips", [] { return true; });
    app.addMenuHandler("FileNew", [] { return true; }); // not auto-enabled: needs a step
    window.addMenuHandler("TranscriptSettings", [] { return true; });
    // FileSave has no handler here, so its enabled state can come from this step alone.
    window.setMenuEnabler([](MenuModel& menus) {
        menus.item("FileSave")->setEnabled(true);
        menus.item("TranscriptDisplayCurrentFrameRate")->setCheckMark(true);
    });
    // In reach because SetUp left the keyboard in this control.
    control->addMenuHandler("EditInsertTimeSeries", [] { return true; });
    control->setMenuEnabler([](MenuModel& menus) { menus.item("EditUndo")->setText("Undo Typing"); });

    bar.dispatcher().enableMenus();
    EXPECT_TRUE(bar.item("WindowShowTips")->isEnabled());
    EXPECT_TRUE(bar.item("TranscriptSettings")->isEnabled());
    EXPECT_TRUE(bar.item("EditInsertTimeSeries")->isEnabled());
    EXPECT_FALSE(bar.item("FileNew")->isEnabled())
        << "a handler alone does not enable an item that is not auto-enabled";
    EXPECT_TRUE(bar.item("FileSave")->isEnabled());
    EXPECT_TRUE(bar.item("TranscriptDisplayCurrentFrameRate")->isChecked());
    EXPECT_FALSE(bar.item("WindowZoom")->isEnabled()) << "nobody handles it";
    EXPECT_FALSE(bar.item("HelpDebug")->isEnabled()) << "a submenu none of whose items is available";
    EXPECT_FALSE(bar.item("FileImport")->isEnabled()) << "left to the enabling steps";
    EXPECT_EQ(bar.item("EditUndo")->text(), QStringLiteral("Undo Typing"));
    for (MenuItem* top : bar.topLevelItems())
        EXPECT_TRUE(top->isEnabled());
    EXPECT_TRUE(bar.item("AppleAbout")->isEnabled()) << "the About item enables itself";

    // One available item inside the debug submenu is enough to enable the submenu, which was
    // disabled above.
    app.addMenuHandler("DebugCrashVerbexa", [] { return true; });
    // Without the steps, the next refresh has nothing to turn FileSave on or to replace the Undo
    // caption, so both must fall back to their starting state.
    control->setMenuEnabler(nullptr);
    window.setMenuEnabler(nullptr);
    bar.dispatcher().enableMenus();
    EXPECT_TRUE(bar.item("HelpDebug")->isEnabled());
    EXPECT_FALSE(bar.item("FileSave")->isEnabled()) << "every item starts disabled on each run";
    EXPECT_EQ(bar.item("EditUndo")->text(), QStringLiteral("&Undo")) << "a replaced caption returns";
}

TEST_F(MenuDispatchTest, MenusAreEnabledBeforeTheyShow)
{
    window.addMenuHandler("ViewTimeline", [] { return true; });
    MenuItem* item = bar.item("ViewTimeline");
    // Lets refreshes that are already queued run first, so that the one counted below is due to
    // the popup.
    QCoreApplication::processEvents();
    item->setEnabled(false);
    const int before = bar.dispatcher().enableCount();
    QMenu* view = bar.menu("ViewMenu");
    // popup returns at once, unlike exec, so the checks run while the menu is open.
    view->popup(QPoint(10, 10));
    EXPECT_GT(bar.dispatcher().enableCount(), before);
    EXPECT_TRUE(item->isEnabled());
    view->hide();
}

// The item is disabled when Ctrl+K arrives, so the handler can run only if the key press itself
// brings the enabling up to date before the shortcut is matched.
TEST_F(MenuDispatchTest, ShortcutReachesAnItemThatWasDisabledUntilTheKeyPress)
{
    int runs = 0;
    window.addMenuHandler("TranscriptSyncOnce", [&runs] {
        ++runs;
        return true;
    });
    QCoreApplication::processEvents();
    MenuItem* item = bar.item("TranscriptSyncOnce");
    item->setEnabled(false);
    QTest::keyClick(control, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);

    window.removeMenuHandler("TranscriptSyncOnce");
    QTest::keyClick(control, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(runs, 1) << "no handler in reach: the key does nothing";
    EXPECT_FALSE(item->isEnabled());
}

TEST_F(MenuDispatchTest, MenuShortcutWinsOverTheTextFieldsOwnBinding)
{
    // Ctrl+C is the line edit's own copy key; the menu's Copy reaches the field's handler first.
    int copies = 0;
    control->addMenuHandler("EditCopy", [&copies] {
        ++copies;
        return true;
    });
    control->setMenuEnabler([](MenuModel& menus) { menus.item("EditCopy")->setEnabled(true); });
    // A marker: if the line edit's own copy ran, the clipboard would hold "typed" instead.
    QApplication::clipboard()->setText("before");
    control->setText("typed");
    control->selectAll();
    QTest::keyClick(control, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
}

// The steps build on each other. Copy puts "hello" on the clipboard, Cut leaves " world", Select
// All and Paste replace that with "hello", and Undo brings " world" back.
TEST_F(MenuDispatchTest, PlatformTextFieldsCarryOutTheStandardEditingItems)
{
    window.field->setFocus();
    ASSERT_TRUE(verbexa::test::waitUntil([this] { return window.field->hasFocus(); }));
    window.field->setText("hello world");
    window.field->setSelection(0, 5);
    bar.dispatcher().enableMenus();
    EXPECT_TRUE(bar.item("EditCopy")->isEnabled());
    EXPECT_TRUE(bar.item("EditCut")->isEnabled());
    EXPECT_TRUE(bar.item("EditSelectAll")->isEnabled());

    QTest::keyClick(window.field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello"));
    bar.item("EditCut")->trigger();
    EXPECT_EQ(window.field->text(), QStringLiteral(" world"));
    bar.item("EditSelectAll")->trigger();
    EXPECT_EQ(window.field->selectedText(), QStringLiteral(" world"));
    bar.item("EditPaste")->trigger();
    EXPECT_EQ(window.field->text(), QStringLiteral("hello"));
    bar.item("EditUndo")->trigger();
    EXPECT_EQ(window.field->text(), QStringLiteral(" world"));

    window.field->setReadOnly(true);
    // With text selected, Copy stays available in a read-only field, while Cut and Paste, which
    // would change the text, do not.
    window.field->selectAll();
    bar.dispatcher().enableMenus();
    EXPECT_FALSE(bar.item("EditCut")->isEnabled());
    EXPECT_FALSE(bar.item("EditPaste")->isEnabled());
    EXPECT_TRUE(bar.item("EditCopy")->isEnabled());

    // Writable again, so that the echo mode is what remains to turn Copy off.
    window.field->setReadOnly(false);
    window.field->setEchoMode(QLineEdit::Password);
    bar.dispatcher().enableMenus();
    EXPECT_FALSE(bar.item("EditCopy")->isEnabled()) << "a password never goes to the clipboard";
}

// Availability follows the selection: Copy is off until a row is selected. The menu item and
// Ctrl+C then each emit customCopy once, which gives 1 and then 2.
TEST_F(MenuDispatchTest, ListWithCopyTakesPartThroughItsItemTarget)
{
    auto* list = new CustomCopyListbox(window.centralWidget());
    window.centralWidget()->layout()->addWidget(list);
    list->setColumnCount(1);
    auto* row = new QTreeWidgetItem(list, QStringList{"row"});
    // A child added to a window that is already visible stays hidden until shown, and a hidden
    // widget cannot take the focus.
    list->show();
    list->setFocus();
    ASSERT_TRUE(verbexa::test::waitUntil([list] { return list->hasFocus(); }));
    int copies = 0;
    QObject::connect(list, &CustomCopyListbox::customCopy, [&copies] { ++copies; });

    bar.dispatcher().enableMenus();
    EXPECT_FALSE(bar.item("EditCopy")->isEnabled()) << "no row selected";
    row->setSelected(true);
    bar.dispatcher().enableMenus();
    EXPECT_TRUE(bar.item("EditCopy")->isEnabled());
    bar.item("EditCopy")->trigger();
    EXPECT_EQ(copies, 1);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 2);
}

// The window behind offers a Copy handler and enables the item, so the key would be counted there
// if it got past the dialog. Instead the dialog's field performs its own copy.
TEST_F(MenuDispatchTest, ModalDialogKeepsItsTextFieldsKeys)
{
    int windowCopies = 0;
    window.addMenuHandler("EditCopy", [&windowCopies] {
        ++windowCopies;
        return true;
    });
    window.setMenuEnabler([](MenuModel& menus) { menus.item("EditCopy")->setEnabled(true); });
    // Lives on the stack although it has a parent; it is destroyed at the end of the test, before
    // the window could delete it as a child.
    QDialog dialog(&window);
    dialog.setModal(true);
    auto* field = new QLineEdit(&dialog);
    field->setText("in the dialog");
    dialog.resize(200, 80);
    showActive(&dialog, field);
    field->selectAll();
    QApplication::clipboard()->setText("before");
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("in the dialog"));
    EXPECT_EQ(windowCopies, 0);
    EXPECT_EQ(bar.dispatcher().frontWindow(), &dialog) << "a dialog in front is the front window";
}

// Quit is the one key that acts in every window, a modal dialog or a sheet in front too: a user
// who quits from Find and Replace is asked about unsaved work there, as from the transcript.
TEST_F(MenuDispatchTest, TheQuitKeyActsUnderAModalDialogToo)
{
    int quits = 0;
    bar.dispatcher().setQuitSequence([&quits] { ++quits; });
    // Answers false, since a true would count as handled and keep the quit sequence from starting.
    app.addMenuHandler("FileQuit", [] { return false; });
    const struct
    {
        const char* name;
        Qt::WindowModality modality;
        bool withField;
    } cases[] = {{"an application-modal dialog", Qt::ApplicationModal, true},
                 {"a sheet of the window", Qt::WindowModal, true},
                 {"a dialog with nothing to focus", Qt::ApplicationModal, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quits = 0;
        QDialog dialog(&window);
        dialog.setWindowModality(c.modality);
        QLineEdit* field = c.withField ? new QLineEdit(&dialog) : nullptr;
        dialog.resize(200, 80);
        showActive(&dialog, field);
        // Confirms that the dialog really blocks the window; otherwise the key press would prove
        // nothing about modality.
        ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
        // Without a field the key is sent to the dialog itself, which covers the case where no
        // child has the focus.
        QTest::keyClick(field ? static_cast<QWidget*>(field) : &dialog, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(quits, 1);
        // Another key of the menus stays the dialog's.
        QTest::keyClick(field ? static_cast<QWidget*>(field) : &dialog, Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(quits, 1);
    }
}

// The palette is the active window, yet it does not count as the front window, so FileClose is
// still handled by the window behind it.
TEST_F(MenuDispatchTest, FloatingPaletteLeavesTheWindowBehindInCharge)
{
    QWidget palette(nullptr, Qt::Tool);
    palette.resize(100, 100);
    showActive(&palette, nullptr);
    EXPECT_TRUE(MenuDispatcher::isFloatingWindow(&palette));
    EXPECT_EQ(bar.dispatcher().frontWindow(), &window);
    QStringList log;
    declare(window, "FileClose", true, log, "window");
    EXPECT_TRUE(bar.dispatcher().dispatch(bar.item("FileClose")));
    EXPECT_EQ(log, QStringList{"window"});
}

TEST_F(MenuDispatchTest, AboutItemOpensTheAboutWindowItself)
{
    auto* about = qobject_cast<AboutVerbexaMenu*>(bar.item("AppleAbout"));
    ASSERT_NE(about, nullptr);
    int opened = 0;
    about->setAboutWindowOpener([&opened] { ++opened; });
    QStringList log;
    // This handler would be found by a normal dispatch; the empty log at the end shows that it was
    // passed over.
    declare(app, "AppleAbout", true, log, "app");
    // A changed caption has to be put back by the next refresh.
    about->setText("changed");
    bar.dispatcher().enableMenus();
    EXPECT_EQ(about->text(), QStringLiteral("&About Verbexa..."));
    about->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(log.isEmpty()) << "no handler is asked for an item that acts by itself";
}

// Choosing the item flips the state in its handler, and the mark follows only when the enabling
// step reads that state again.
TEST_F(MenuDispatchTest, CheckMarksBelongToTheEnablingSteps)
{
    bool timelineShown = false;
    window.addMenuHandler("ViewTimeline", [&timelineShown] {
        timelineShown = !timelineShown;
        return true;
    });
    window.setMenuEnabler(
        [&timelineShown](MenuModel& menus) { menus.item("ViewTimeline")->setCheckMark(timelineShown); });
    MenuItem* item = bar.item("ViewTimeline");
    bar.dispatcher().enableMenus();
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(timelineShown);
    // No call to enableMenus follows the trigger; the refresh it causes has run once the pending
    // events are processed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(item->isChecked());
}

// The enabled states follow the keyboard and the front window without anyone asking for them:
// a later look at the menu bar (a screen reader, a native menu) sees them as they are.
TEST_F(MenuDispatchTest, FocusChangesAndWindowActivationRefreshTheEnabling)
{
    auto* other = new FakeField(window.centralWidget());
    window.centralWidget()->layout()->addWidget(other);
    other->addMenuHandler("EditInsertTimeSeries", [] { return true; });
    MenuItem* timeSeries = bar.item("EditInsertTimeSeries");
    // Sets the baseline: the handler belongs to a control without the focus, so it is out of
    // reach.
    bar.dispatcher().enableMenus();
    ASSERT_FALSE(timeSeries->isEnabled());

    other->setFocus();
    // Waits instead of checking at once, because the refresh need not have happened by the time
    // setFocus returns.
    EXPECT_TRUE(verbexa::test::waitUntil([timeSeries] { return timeSeries->isEnabled(); }))
        << "the newly focused control's handler is in reach";
    control->setFocus();
    EXPECT_TRUE(verbexa::test::waitUntil([timeSeries] { return !timeSeries->isEnabled(); }));

    FakeWindow second;
    // Both windows share one menu model, so the same items change state according to which window
    // is in front.
    bar.installMenuBar(&second);
    second.addMenuHandler("TranscriptSettings", [] { return true; });
    MenuItem* settings = bar.item("TranscriptSettings");
    bar.dispatcher().enableMenus();
    ASSERT_FALSE(settings->isEnabled());
    showActive(&second, second.field);
    EXPECT_TRUE(verbexa::test::waitUntil([settings] { return settings->isEnabled(); }))
        << "the activated window's handler is in reach";
    showActive(&window, control);
    EXPECT_TRUE(verbexa::test::waitUntil([settings] { return !settings->isEnabled(); }));
}

} // namespace
