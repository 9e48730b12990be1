/*
 * Drives the DialogUtilities launchers against fake dialogs and checks which calls a window gets,
 * in what order, and what the launcher returns. The fixture installs a maker for each fake in
 * DialogFactory; the launcher creates the fake through it, and the fake logs what happens to it in
 * gCalls. A fake's exec answers at once instead of running an event loop, while the two tests at
 * the end put in windows that run for real and are ended by a timer. Guarded pointers in gWindows
 * let TearDown see that the windows are gone.
 */
#include "controls/DialogResult.h"
#include "controls/DialogUtilities.h"
#include "timecode/TimeCode.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

// Stand-ins for the objects the launchers pass through; the launchers never look inside them.
class MediaPlayer
{
};
class VX_Shortcut
{
};
class TranscriptDocument
{
};
class BaseTextFormat
{
};
class TranscriptImporter
{
};
class TranscriptField
{
};
class SearchOptions
{
public:
    // Filled by the fixture's options source and checked by FakeFind, which shows that the field
    // travelled through the launcher.
    TranscriptField* field = nullptr;
};
class InputCombo
{
public:
    // Tells triggers apart in the log, as in "trigger:F5".
    QString name;
};

namespace {

// Every call a fake window gets, in order.
QStringList gCalls;
// The launchers create and destroy the windows themselves, so a test holds no window of its own.
// Each pointer here turns null when its window is destroyed.
QList<QPointer<QDialog>> gWindows;

// Records how it was shown and answers from its exec, as the real window's buttons would.
template <class Base> class Fake : public Base
{
public:
    explicit Fake(QWidget* parent) : Base(parent) { gWindows.append(this); }
    // Replaces the modal run. The modality is read on entry, so it has to be set before exec is
    // called to be logged as "sheet". The return value is 0 whatever the answer was, so the
    // outcomes the tests expect have to come from the window or its result object.
    int exec() override
    {
        gCalls << QStringLiteral("show:") + (this->windowModality() == Qt::WindowModal
                                                 ? QStringLiteral("sheet")
                                                 : QStringLiteral("modal"));
        if (mAnswer)
            mAnswer();
        // Like the real windows: a button hides the window, which ends the modal run.
        this->hide();
        return 0;
    }
    // Qt sends a close event to a hidden window too, so the launcher's close after the run is
    // logged although exec has already hidden the window.
    void closeEvent(QCloseEvent* event) override
    {
        gCalls << QStringLiteral("close");
        Base::closeEvent(event);
    }
    // What the user would do in the dialog. Left empty, the window goes away without an answer.
    std::function<void()> mAnswer;
};

// The answer of the next FakeTracks. It is a global because the launcher makes the window and the
// test cannot reach it beforehand.
bool gTracksOK = false;
class FakeTracks : public Fake<DisplayTracksDialogInterface>
{
public:
    using Fake::Fake;
    void setMoviePlayer(MediaPlayer*) override { gCalls << "setMoviePlayer"; }
    // Logged as well, so that the order shows the result being read after the run and before the
    // close.
    bool getResult() const override
    {
        gCalls << "getResult";
        return gTracksOK;
    }
};

class FakeShortcuts : public Fake<EditShortcutsDialogInterface>
{
public:
    using Fake::Fake;
    void displaySet(qint64 set) override { gCalls << QStringLiteral("displaySet:%1").arg(set); }
    void selectShortcut(VX_Shortcut* s) override
    {
        gCalls << (s != nullptr ? QStringLiteral("selectShortcut:some")
                                : QStringLiteral("selectShortcut:none"));
    }
};

class FakeExport : public Fake<ExportWizardInterface>
{
public:
    using Fake::Fake;
    // Reads the time back with the same 600 that the test passes to setTime, so 1234 is expected
    // in the log unchanged.
    void setDocument(TranscriptDocument*, const TimeCode& end) override
    {
        gCalls << QStringLiteral("setDocument:%1").arg(end.getTime(600));
    }
    void displayFormat(const QString& id) override { gCalls << "displayFormat:" + id; }
    void preflight() override { gCalls << "preflight"; }
};

class FakeEncoding : public Fake<AdvancedEncodingOptionsDialogInterface>
{
public:
    using Fake::Fake;
    void setBaseTextFormat(BaseTextFormat*) override { gCalls << "setBaseTextFormat"; }
};

// The trigger FakeCapture hands back; null stands for a dialog in which none was captured.
std::shared_ptr<InputCombo> gCaptured;
class FakeCapture : public Fake<CaptureShortcutDialogInterface>
{
public:
    using Fake::Fake;
    void setShortcut(VX_Shortcut*) override { gCalls << "shortcut"; }
    void setTrigger(std::shared_ptr<InputCombo> t) override { gCalls << "trigger:" + (t ? t->name : "nil"); }
    std::shared_ptr<InputCombo> getNewTrigger() const override
    {
        gCalls << "getNewTrigger";
        return gCaptured;
    }
};

class FakeImport : public Fake<ImportWizardInterface>
{
public:
    using Fake::Fake;
    void setImporter(TranscriptImporter*) override { gCalls << "setImporter"; }
    void setFormatID(const QString& id) override { gCalls << "setFormatID:" + id; }
};

class FakeFind : public Fake<FindWindowInterface>
{
public:
    using Fake::Fake;
    // Looks at the field at the moment of the call, so options that arrive without their field are
    // logged as "setOptions:?" and fail the comparison.
    void setOptions(SearchOptions* o) override
    {
        gCalls << (o != nullptr && o->field != nullptr ? QStringLiteral("setOptions:with field")
                                                       : QStringLiteral("setOptions:?"));
    }
};

// Set for each case of the width test and looked up when the dialog runs. It receives the result
// object that the launcher gave the window.
std::function<void(std::shared_ptr<DialogResult>)> gWidthAnswer;
class FakeWidth : public Fake<TranscriptWidthDialogInterface>
{
public:
    // Logs its creation and whether it got a parent, because this dialog has to belong to the
    // window it is opened for.
    explicit FakeWidth(QWidget* parent) : Fake(parent)
    {
        gCalls << QStringLiteral("create:parent=") + (parent != nullptr ? "yes" : "no");
        // The lambda reads mResult when exec runs, not now: setResult comes only after
        // construction.
        mAnswer = [this] {
            if (gWidthAnswer)
                gWidthAnswer(mResult);
        };
    }
    void setTranscriptWidth(qint64 w) override { gCalls << QStringLiteral("setTranscriptWidth:%1").arg(w); }
    void setResult(std::shared_ptr<DialogResult> r) override
    {
        gCalls << "setResult";
        mResult = r;
    }
    // Shared with the launcher, so what the answer writes into it reaches the caller.
    std::shared_ptr<DialogResult> mResult;
};

class FakePedal : public Fake<FootPedalDialogInterface>
{
public:
    using Fake::Fake;
};

class FakeWordCount : public Fake<WordCountDialogInterface>
{
public:
    using Fake::Fake;
    void setText(const QString& sel, const QString& whole) override
    {
        gCalls << "setText:" + sel + "|" + whole;
    }
};

template <class Interface, class F> void registerFake()
{
    // Installing again replaces the earlier maker. The tests with a real run rely on this to swap
    // out the fake that SetUp put in.
    DialogFactory<Interface>::make.install([](QWidget* parent) { return std::make_unique<F>(parent); });
}

class DialogLaunchers : public ::testing::Test
{
protected:
    // Installs all the makers again for each test, so a test may reset or replace some of them
    // without affecting the next one.
    void SetUp() override
    {
        gCalls.clear();
        gWindows.clear();
        registerFake<DisplayTracksDialogInterface, FakeTracks>();
        registerFake<EditShortcutsDialogInterface, FakeShortcuts>();
        registerFake<ExportWizardInterface, FakeExport>();
        registerFake<AdvancedEncodingOptionsDialogInterface, FakeEncoding>();
        registerFake<CaptureShortcutDialogInterface, FakeCapture>();
        registerFake<ImportWizardInterface, FakeImport>();
        registerFake<FindWindowInterface, FakeFind>();
        registerFake<TranscriptWidthDialogInterface, FakeWidth>();
        registerFake<FootPedalDialogInterface, FakePedal>();
        registerFake<WordCountDialogInterface, FakeWordCount>();
        // Stores the field in the fixture's own options and returns their address. Each SetUp
        // installs a new source, bound to the current fixture.
        DialogUtilities::setSearchOptionsSource([this](TranscriptField* f) {
            gCalls << "setField";
            mOptions.field = f;
            return &mOptions;
        });
        DialogUtilities::setBeep([this] { ++mBeeps; });
    }
    void TearDown() override
    {
        // Every launcher leaves no window behind.
        for (const auto& w : gWindows)
            EXPECT_TRUE(w.isNull());
        // These globals decide the fakes' answers, so they go back to their defaults here and no
        // answer carries over into the next test.
        gCaptured.reset();
        gWidthAnswer = nullptr;
        gTracksOK = false;
    }
    SearchOptions mOptions;
    int mBeeps = 0;
};

} // namespace

// Compares the whole log for each launcher, so an extra, missing or reordered call fails. The
// shortcuts and snippets launchers use the same window and differ in the set they display, 1 or 2.
// The capture row passes no current trigger, which is logged as "trigger:nil", and still expects
// the window to be asked for a new one.
TEST_F(DialogLaunchers, EachLauncherConfiguresInOrderShowsAndCloses)
{
    MediaPlayer player;
    VX_Shortcut shortcut;
    TranscriptDocument document;
    BaseTextFormat format;
    TranscriptImporter importer;
    TranscriptField field;
    TimeCode end;
    end.setTime(1234, 600);

    const struct
    {
        const char* name;
        std::function<void()> run;
        QStringList calls;
    } cases[] = {
        {"tracks",
         [&] { DialogUtilities::dlgDisplayTracks(&player); },
         {"setMoviePlayer", "show:modal", "getResult", "close"}},
        {"shortcuts",
         [&] { DialogUtilities::dlgEditShortcuts(nullptr); },
         {"displaySet:1", "selectShortcut:none", "show:modal", "close"}},
        {"snippets",
         [&] { DialogUtilities::dlgEditSnippets(&shortcut); },
         {"displaySet:2", "selectShortcut:some", "show:modal", "close"}},
        {"export",
         [&] { DialogUtilities::dlgExport(&document, end, "subrip"); },
         {"setDocument:1234", "displayFormat:subrip", "preflight", "show:modal", "close"}},
        {"encoding",
         [&] { DialogUtilities::dlgExportAdvancedEncoding(&format); },
         {"setBaseTextFormat", "show:modal", "close"}},
        {"capture",
         [&] { DialogUtilities::dlgGetShortcutDefinition(nullptr, &shortcut); },
         {"shortcut", "trigger:nil", "show:modal", "getNewTrigger", "close"}},
        {"import",
         [&] { DialogUtilities::dlgImportWizard(&importer, "tabbed"); },
         {"setImporter", "setFormatID:tabbed", "show:modal", "close"}},
        {"find",
         [&] { DialogUtilities::dlgSearchOptions(&field); },
         {"setField", "setOptions:with field", "show:modal", "close"}},
        {"pedal", [&] { DialogUtilities::dlgSetupFootPedal(); }, {"show:modal", "close"}},
        {"word count",
         [&] { DialogUtilities::dlgWordCount("two words", "all the words"); },
         {"setText:two words|all the words", "show:modal", "close"}},
    };
    for (const auto& c : cases) {
        // SetUp clears the log only once for the whole test, so each row has to start it afresh.
        gCalls.clear();
        c.run();
        EXPECT_EQ(gCalls, c.calls) << c.name;
    }
}

// A new result holds 0 and CommandCancel is 2, so a dialog that gave no answer can be told from a
// cancelled one.
TEST(DialogResult, StartsUnsetWithNoValues)
{
    DialogResult result;
    EXPECT_EQ(result.getCommandID(), 0);
    EXPECT_TRUE(result.mParams.isEmpty());
    result.setCommandID(DialogResult::CommandCancel);
    EXPECT_EQ(result.getCommandID(), 2);
}

// The launcher passes on what getResult says. A null player gives false and one beep, with no
// window made; the earlier count of 0 shows that the ordinary runs do not beep.
TEST_F(DialogLaunchers, DisplayTracksAnswers)
{
    MediaPlayer player;
    gTracksOK = true;
    EXPECT_TRUE(DialogUtilities::dlgDisplayTracks(&player));
    gTracksOK = false;
    EXPECT_FALSE(DialogUtilities::dlgDisplayTracks(&player));
    EXPECT_EQ(mBeeps, 0);

    gCalls.clear();
    EXPECT_FALSE(DialogUtilities::dlgDisplayTracks(nullptr));
    EXPECT_EQ(mBeeps, 1);
    EXPECT_TRUE(gCalls.isEmpty()) << "no window without a player";
}

// With nothing captured the answer is null, not the current trigger F5, so the caller can tell
// that there is no new one. F5 only goes to the window.
TEST_F(DialogLaunchers, ShortcutDefinitionReturnsTheCapturedTriggerOnly)
{
    VX_Shortcut shortcut;
    auto current = std::make_shared<InputCombo>(InputCombo{"F5"});
    gCaptured.reset();
    EXPECT_EQ(DialogUtilities::dlgGetShortcutDefinition(current, &shortcut), nullptr);
    EXPECT_EQ(gCalls.mid(0, 2), (QStringList{"shortcut", "trigger:F5"}));

    gCaptured = std::make_shared<InputCombo>(InputCombo{"Ctrl+K"});
    const auto got = DialogUtilities::dlgGetShortcutDefinition(current, &shortcut);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->name, "Ctrl+K");
}

TEST_F(DialogLaunchers, TranscriptWidthResult)
{
    QWidget window;
    // The result object is never null here; its command tells the cases apart. OK gives 1 with a
    // width, Cancel gives 2, and a window that went away unanswered leaves 0, both without a
    // width. The width 480 goes in, and the 512 put in by the answer comes out.
    const struct
    {
        const char* name;
        std::function<void(std::shared_ptr<DialogResult>)> answer;
        qint64 command;
        bool hasWidth;
    } cases[] = {
        {"OK",
         [](std::shared_ptr<DialogResult> r) {
             r->setCommandID(1);
             r->mParams.insert("width", 512.0);
         },
         1, true},
        {"Cancel", [](std::shared_ptr<DialogResult> r) { r->setCommandID(2); }, 2, false},
        {"closed without either", nullptr, 0, false},
    };
    for (const auto& c : cases) {
        gCalls.clear();
        gWidthAnswer = c.answer;
        const auto result = DialogUtilities::dlgSetTranscriptWidth(&window, 480);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getCommandID(), c.command) << c.name;
        EXPECT_EQ(result->mParams.contains("width"), c.hasWidth) << c.name;
        if (c.hasWidth) {
            EXPECT_EQ(result->mParams.value("width").toInt(), 512);
        }
        // Unlike the launchers in the table above, this one has to run window-modal, with a
        // parent.
        EXPECT_EQ(gCalls, (QStringList{"create:parent=yes", "setTranscriptWidth:480", "setResult",
                                       "show:sheet", "close"}))
            << c.name;
    }
}

// Each return type has its own way to say that nothing happened: a result object with command 0, a
// null trigger, and false. The width result is still an object, so a caller can read its command
// without a null check.
TEST_F(DialogLaunchers, WithoutARegisteredWindowNothingOpensAndTheAnswerIsCancelled)
{
    DialogFactory<TranscriptWidthDialogInterface>::make.reset();
    DialogFactory<CaptureShortcutDialogInterface>::make.reset();
    DialogFactory<DisplayTracksDialogInterface>::make.reset();
    MediaPlayer player;
    EXPECT_EQ(DialogUtilities::dlgSetTranscriptWidth(nullptr, 300)->getCommandID(), 0);
    EXPECT_EQ(DialogUtilities::dlgGetShortcutDefinition(nullptr, nullptr), nullptr);
    EXPECT_FALSE(DialogUtilities::dlgDisplayTracks(&player));
    EXPECT_TRUE(gCalls.isEmpty());
}

// A real modal run: the window ends it by hiding itself, and is closed and gone afterwards.
class HidingPedal : public FootPedalDialogInterface
{
public:
    explicit HidingPedal(QWidget* parent) : FootPedalDialogInterface(parent)
    {
        gWindows.append(this);
        // Started here, but it can fire only once an event loop runs, which is the modal run
        // itself. Hiding the window then ends that run.
        QTimer::singleShot(20, this, [this] {
            mWasModal = isModal() || windowModality() == Qt::ApplicationModal;
            hide();
        });
    }
    // Static because the window no longer exists when the test reads it.
    static inline bool mWasModal = false;
};

TEST_F(DialogLaunchers, RealModalRunEndsWhenTheWindowHidesItself)
{
    registerFake<FootPedalDialogInterface, HidingPedal>();
    HidingPedal::mWasModal = false;
    DialogUtilities::dlgSetupFootPedal();
    EXPECT_TRUE(HidingPedal::mWasModal);
    QApplication::processEvents();
    // HidingPedal has no Q_OBJECT macro, so qobject_cast cannot be used to look for it.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<HidingPedal*>(w), nullptr);
}

// A transcript-width sheet that runs for real while its document window, deleted on close, is
// closed under it (on this desktop a sheet blocks only its own window, so another window's menu
// can do that): the sheet goes with its window and the answer is Cancel.
class OrphanedWidth : public TranscriptWidthDialogInterface
{
public:
    explicit OrphanedWidth(QWidget* parent) : TranscriptWidthDialogInterface(parent)
    {
        gWindows.append(this);
        // The parent is the timer's context and the only object the lambda touches, so the sheet
        // may vanish during the close. The parent must not be null.
        QTimer::singleShot(20, parent, [parent] { parent->close(); });
    }
    void setTranscriptWidth(qint64) override {}
    // Ignores the result object, so the Cancel that the test expects cannot have been written by
    // the sheet.
    void setResult(std::shared_ptr<DialogResult>) override {}
};

TEST_F(DialogLaunchers, TranscriptWidthSheetSurvivesTheDestructionOfItsWindow)
{
    registerFake<TranscriptWidthDialogInterface, OrphanedWidth>();
    // On the heap, because WA_DeleteOnClose makes Qt delete it once it closes.
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    const QPointer<QWidget> alive(window);
    const auto result = DialogUtilities::dlgSetTranscriptWidth(window, 480);
    ASSERT_NE(result, nullptr);
    // CommandCancel, not the 0 of a window that was closed without an answer.
    EXPECT_EQ(result->getCommandID(), DialogResult::CommandCancel);
    EXPECT_FALSE(result->mParams.contains("width"));
    QApplication::processEvents();
    EXPECT_TRUE(alive.isNull());
}
