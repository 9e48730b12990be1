// The program's windows as a user sees them on a real X server with a window manager: where they
// open, read from the X server itself (xdotool, xwininfo, xprop), and where the palettes come
// back after a restart.
#include "AppTestSupport.h"
#include "PrivateHome.h"
#include "ProgramDisplaySupport.h"
#include "TestSupport.h"
#include "WindowManagerProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using verbexa::test::describe;
using verbexa::test::marginsConfig;
using verbexa::test::onX;
using verbexa::test::PrivateHome;
using verbexa::test::Program;
using verbexa::test::readBytes;
using verbexa::test::ScreenOfItsOwn;
using verbexa::test::ShownWindow;
using verbexa::test::shownWindows;
using verbexa::test::untitledWindows;
using verbexa::test::waitUntil;
using verbexa::test::WindowManagerProcess;
using verbexa::test::writeBytes;

namespace {

constexpr int kDeadlineMs = verbexa::test::kDisplayDeadlineMs;

QString run(const QString& script)
{
    return verbexa::test::runShell(script);
}

const QStringList kPalettes = {"Snippets", "Shortcuts", "Verbexa Tips"};
const QMap<QString, QString> kLayoutTypes = {
    {"Snippets", "snippets"}, {"Shortcuts", "shortcuts"}, {"Verbexa Tips", "tips"}};

bool palettesFramed(const QMap<QString, ShownWindow>& windows)
{
    for (const QString& title : kPalettes) {
        if (!windows.contains(title) || !windows[title].framed)
            return false;
    }
    return windows.contains("untitled") && windows["untitled"].framed;
}

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Down the right edge of the available area, the first at its top, each next just below.
bool stacked(const QMap<QString, ShownWindow>& windows)
{
    int top = available().top();
    for (const QString& title : kPalettes) {
        const QRect frame = windows.value(title).frame;
        if (frame.top() != top || frame.right() != available().right() || !available().contains(frame))
            return false;
        top = frame.bottom() + 1;
    }
    return true;
}

// The palettes' places in a saved layout, by title.
QMap<QString, QRect> savedPalettes(const QString& file)
{
    QMap<QString, QRect> places;
    const QJsonArray windows = QJsonDocument::fromJson(readBytes(file)).object().value("windows").toArray();
    for (const QJsonValue& value : windows) {
        const QJsonObject window = value.toObject();
        const QString title = kLayoutTypes.key(window.value("type").toString());
        if (!title.isEmpty())
            places.insert(title, QRect(window.value("left").toInt(), window.value("top").toInt(),
                                       window.value("width").toInt(), window.value("height").toInt()));
    }
    return places;
}

QMap<QString, QRect> clients(const QMap<QString, ShownWindow>& windows)
{
    QMap<QString, QRect> places;
    for (const QString& title : kPalettes)
        places.insert(title, windows.value(title).client);
    return places;
}

QByteArray layoutOf(const QMap<QString, QRect>& places)
{
    QJsonArray windows;
    for (auto it = places.cbegin(); it != places.cend(); ++it)
        windows.append(QJsonObject{{"type", kLayoutTypes.value(it.key())},
                                   {"visible", true},
                                   {"left", it->x()},
                                   {"top", it->y()},
                                   {"width", it->width()},
                                   {"height", it->height()}});
    return QJsonDocument(QJsonObject{{"windows", windows}}).toJson();
}

// Starts the program, waits until its palettes are framed and as `expected` says, quits it; the
// palettes' frames as they stood. The layout it saved at the quit gives each palette where it was
// seen: nothing moved it later.
QMap<QString, ShownWindow> runUntil(const PrivateHome& home,
                                    const std::function<bool(const QMap<QString, ShownWindow>&)>& expected)
{
    Program program(home);
    QMap<QString, ShownWindow> windows;
    const bool reached = waitUntil(
        [&] {
            windows = shownWindows();
            return palettesFramed(windows) && expected(windows);
        },
        kDeadlineMs);
    EXPECT_TRUE(reached) << "the windows stand at" << describe(windows);
    EXPECT_TRUE(program.quit()) << program.output();
    EXPECT_EQ(savedPalettes(program.layoutFile()), clients(windows))
        << "the windows stood at" << describe(windows);
    return windows;
}

class ProgramWindows : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!onX())
            GTEST_SKIP() << "no X server for this run (platform "
                         << QGuiApplication::platformName().toStdString() << ")";
        if (!mManager.running())
            GTEST_SKIP() << "no window manager (openbox) to run";
        ASSERT_TRUE(mManager.framesWindows()) << "the window manager frames nothing";
        ASSERT_TRUE(Program::seed(mHome));
    }

    WindowManagerProcess mManager;
    PrivateHome mHome;
};

} // namespace

// A first start stacks the palettes; the layout saved at the quit gives each back where it stood.
TEST_F(ProgramWindows, PalettesComeBackWhereTheyStoodAtTheLastQuit)
{
    const QMap<QString, ShownWindow> first = runUntil(mHome, stacked);
    const QMap<QString, ShownWindow> second =
        runUntil(mHome, [&first](const QMap<QString, ShownWindow>& windows) {
            return clients(windows) == clients(first);
        });
    for (const QString& title : kPalettes) {
        SCOPED_TRACE(title.toStdString());
        EXPECT_EQ(second.value(title).frame, first.value(title).frame);
    }
    EXPECT_TRUE(stacked(second)) << describe(second);
}

namespace {

struct SavedLayoutCase
{
    const char* what;
    QMap<QString, QRect> saved; // each palette's own area, as the layout holds it
    bool stackedAfresh;         // else each comes back as saved
};

const SavedLayoutCase kSavedLayouts[] = {
    {"palettes the user moved apart",
     {{"Snippets", {200, 300, 240, 200}},
      {"Shortcuts", {500, 300, 240, 200}},
      {"Verbexa Tips", {800, 300, 240, 160}}},
     false},
    {"palettes stacked by their bare heights, as an earlier build saved them",
     {{"Snippets", {1040, 0, 240, 200}},
      {"Shortcuts", {1040, 200, 240, 200}},
      {"Verbexa Tips", {1040, 400, 240, 160}}},
     true},
    {"one palette laid over another",
     {{"Snippets", {200, 300, 240, 200}},
      {"Shortcuts", {260, 340, 240, 200}},
      {"Verbexa Tips", {800, 300, 240, 160}}},
     true},
};

} // namespace

// A saved layout gives the palettes back where they stood, unless there they would cover one
// another or leave the screen: then they are stacked as at a first start.
TEST_F(ProgramWindows, ASavedLayoutGivesThePalettesBackWithoutOverlap)
{
    for (const SavedLayoutCase& layout : kSavedLayouts) {
        SCOPED_TRACE(layout.what);
        ASSERT_TRUE(writeBytes(Program::settingsFolder(mHome) + "/uistate.json", layoutOf(layout.saved)));
        const QMap<QString, ShownWindow> windows =
            runUntil(mHome, [&layout](const QMap<QString, ShownWindow>& shown) {
                return layout.stackedAfresh ? stacked(shown) : clients(shown) == layout.saved;
            });
        for (const QString& title : kPalettes) {
            for (const QString& other : kPalettes) {
                if (other != title) {
                    EXPECT_FALSE(windows.value(title).frame.intersects(windows.value(other).frame))
                        << title.toStdString() << " covers " << other.toStdString() << describe(windows);
                }
            }
            EXPECT_TRUE(available().contains(windows.value(title).frame))
                << title.toStdString() << describe(windows);
        }
    }
}

namespace {

// The screen's area left to windows, made smaller by the window manager's margins as a panel or a
// dock would: the X server's screen is 1280 by 1024.
struct ScreenCase
{
    const char* what;
    QSize area;
};

const ScreenCase kScreens[] = {
    {"the whole screen", {1280, 1024}},
    {"a screen of 1024 by 768", {1024, 768}},
    {"a screen of 800 by 600", {800, 600}},
};

// The menu items that open them, one after another (the modal one last), and their titles.
const QStringList kMenuItems = {"AppleAbout", "WindowShowStatus", "WindowShowBackups", "EditPreferences",
                                "HelpReportBug"};
const QStringList kWindows = {"untitled",        "About Verbexa",       "Verbexa Status",
                              "Verbexa Backups", "Verbexa Preferences", "Submit a Bug Report"};

// Wholly inside the area, title bar and border included.
bool onScreen(const QRect& frame, const QRect& area)
{
    return area.contains(frame);
}

} // namespace

// Each window opens wholly inside the screen's available area, whatever the screen's size, also
// one whose saved place lies beyond it or one designed taller than a small screen (the
// preferences); the about box, which has no title bar, in its middle.
TEST(ProgramWindowPlaces, EachWindowOpensWhollyOnTheScreen)
{
    if (!onX())
        GTEST_SKIP() << "no X server for this run";
    verbexa::test::TempFolder folder;
    for (const ScreenCase& screen : kScreens) {
        SCOPED_TRACE(screen.what);
        const QRect area(QPoint(0, 0), screen.area);
        const QString config = marginsConfig(folder, screen.area);
        ASSERT_FALSE(config.isEmpty()) << "no openbox configuration written";
        WindowManagerProcess manager({"--config-file", config});
        if (!manager.running())
            GTEST_SKIP() << "no window manager (openbox) to run";
        ASSERT_TRUE(manager.framesWindows()) << "the window manager frames nothing";
        PrivateHome home;
        ASSERT_TRUE(Program::seed(home));
        // The status window was last seen on a larger screen, near its far corner.
        ASSERT_TRUE(writeBytes(Program::settingsFolder(home) + "/uistate.json",
                               R"({"windows": [{"type": "status", "visible": true, "left": 1100, "top": 900,)"
                               R"( "width": 680, "height": 480}]})"));
        Program program(home, kMenuItems);
        QMap<QString, ShownWindow> windows;
        const auto placed = [&] {
            for (const QString& title : kWindows) {
                if (!windows.contains(title))
                    return false;
            }
            for (const ShownWindow& window : std::as_const(windows)) {
                if (!window.framed || !onScreen(window.frame, area))
                    return false;
            }
            return windows.value("About Verbexa").frame.center() == area.center();
        };
        const bool reached = waitUntil(
            [&] {
                windows = shownWindows();
                return placed();
            },
            kDeadlineMs);
        EXPECT_TRUE(reached) << "the windows stand at" << describe(windows) << "\nin " << describe(area);
    }
}

namespace {

// A desktop panel along the top or the bottom of the area, as tall as given, that tells the
// window manager its struts: the screen's available area (the work area) is the area less it.
class Panel
{
public:
    Panel(const QRect& place, bool top) : mWindow(nullptr, Qt::Tool)
    {
        mWindow.setAttribute(Qt::WA_X11NetWmWindowTypeDock);
        mWindow.setWindowTitle(QStringLiteral("Panel"));
        mWindow.setGeometry(place);
        mWindow.show();
        // _NET_WM_STRUT: left, right, top, bottom, from the edges of the whole X screen.
        const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
        const int strut = top ? place.bottom() + 1 : screenHeight - place.top();
        waitUntil([this] { return mWindow.windowHandle() && mWindow.windowHandle()->isExposed(); },
                  kDeadlineMs);
        run(QStringLiteral("xprop -id %1 -f _NET_WM_STRUT 32c -set _NET_WM_STRUT '0, 0, %2, %3'")
                .arg(mWindow.winId())
                .arg(top ? strut : 0)
                .arg(top ? 0 : strut));
    }

private:
    QWidget mWindow;
};

struct PanelCase
{
    const char* what;
    QSize screen; // the area the window manager's margins leave, at the screen's top left
    int topPanel;
    int bottomPanel;
};

const PanelCase kPanelCases[] = {
    {"a screen of 800 by 600", {800, 600}, 0, 0},
    {"a screen of 800 by 600 with a panel of 48 at its top", {800, 600}, 48, 0},
    {"a screen of 800 by 600 with a panel of 60 at its bottom", {800, 600}, 0, 60},
    {"a screen of 800 by 600 with both panels", {800, 600}, 48, 60},
    {"a screen of 1024 by 768 with both panels", {1024, 768}, 48, 60},
};

} // namespace

// At a first start the three palettes stand down the right edge of the work area one below the
// other, as wide as one another, none covering another and each wholly inside the area, however
// little room the screen and its panels leave; the preferences window too fits the work area.
TEST(ProgramWindowPlaces, ThePalettesFitTheWorkAreaWithoutCoveringOneAnother)
{
    if (!onX())
        GTEST_SKIP() << "no X server for this run";
    verbexa::test::TempFolder folder;
    for (const PanelCase& screen : kPanelCases) {
        SCOPED_TRACE(screen.what);
        // With a panel at the bottom, its struts end the area there and no margin does.
        const int fullHeight = QGuiApplication::primaryScreen()->geometry().height();
        const QString config = marginsConfig(
            folder, QSize(screen.screen.width(), screen.bottomPanel ? fullHeight : screen.screen.height()));
        ASSERT_FALSE(config.isEmpty()) << "no openbox configuration written";
        WindowManagerProcess manager({"--config-file", config});
        if (!manager.running())
            GTEST_SKIP() << "no window manager (openbox) to run";
        ASSERT_TRUE(manager.framesWindows()) << "the window manager frames nothing";
        std::optional<Panel> top;
        std::optional<Panel> bottom;
        if (screen.topPanel)
            top.emplace(QRect(0, 0, screen.screen.width(), screen.topPanel), true);
        if (screen.bottomPanel)
            bottom.emplace(QRect(0, screen.screen.height() - screen.bottomPanel, screen.screen.width(),
                                 screen.bottomPanel),
                           false);
        const QRect workArea(0, screen.topPanel, screen.screen.width(),
                             screen.screen.height() - screen.topPanel - screen.bottomPanel);
        ASSERT_TRUE(waitUntil([&] { return available() == workArea; }, kDeadlineMs))
            << "the work area is " << describe(available()) << ", not " << describe(workArea);

        PrivateHome home;
        ASSERT_TRUE(Program::seed(home));
        Program program(home, {"EditPreferences"});
        QMap<QString, ShownWindow> windows;
        const auto fitting = [&] {
            if (!palettesFramed(windows) || !windows.value("Verbexa Preferences").framed || !stacked(windows))
                return false;
            for (const QString& title : kPalettes) {
                if (windows.value(title).frame.width() != windows.value(kPalettes.first()).frame.width())
                    return false;
            }
            return workArea.contains(windows.value("Verbexa Preferences").frame);
        };
        const bool reached = waitUntil(
            [&] {
                windows = shownWindows();
                return fitting();
            },
            kDeadlineMs);
        EXPECT_TRUE(reached) << "the windows stand at" << describe(windows) << "\nin " << describe(workArea);
        for (const QString& title : kPalettes) {
            for (const QString& other : kPalettes) {
                if (other != title) {
                    EXPECT_FALSE(windows.value(title).frame.intersects(windows.value(other).frame))
                        << title.toStdString() << " covers " << other.toStdString() << describe(windows);
                }
            }
        }
        EXPECT_TRUE(program.quit()) << program.output();
    }
}

// A launch that names only a file that is no document (a movie, a text, subtitles): a message says
// which file was not opened, and once it is read the untitled window is there to work in.
TEST_F(ProgramWindows, ALaunchWithAFileThatIsNoDocumentSaysSoAndGivesTheUntitledWindow)
{
    verbexa::test::TempFolder files;
    const QString messageTitle = QStringLiteral("Error Opening File");
    for (const QString& name :
         {QStringLiteral("interview.mp4"), QStringLiteral("notes.txt"), QStringLiteral("talk.srt")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(writeBytes(files.file(name), "1\n00:00:01,000 --> 00:00:02,000\nWords.\n"));
        Program program(mHome, {}, {files.file(name)});
        QMap<QString, ShownWindow> windows;
        EXPECT_TRUE(waitUntil(
            [&] {
                windows = shownWindows();
                return windows.contains(messageTitle) && windows[messageTitle].framed;
            },
            kDeadlineMs))
            << describe(windows) << program.output();
        // Read and dismissed as a user does, with Return.
        EXPECT_TRUE(waitUntil(
            [&] {
                windows = shownWindows();
                if (windows.contains(messageTitle))
                    run(QStringLiteral(
                        "id=$(xdotool search --onlyvisible --name '^Error Opening File$' | head -n "
                        "1); [ -n \"$id\" ] && xdotool windowactivate --sync $id key "
                        "--clearmodifiers Return"));
                return !windows.contains(messageTitle) && windows.contains("untitled") &&
                       windows["untitled"].framed;
            },
            kDeadlineMs))
            << describe(windows) << program.output();
        const QString log = QString::fromUtf8(readBytes(Program::settingsFolder(mHome) + "/verbexa_log.txt"));
        EXPECT_TRUE(log.contains("There was a problem opening file '" + name + "'.")) << log.toStdString();
        EXPECT_TRUE(program.quit()) << program.output();
    }
}

namespace {

// Opens a document through File > Open in the window of that title, as a user does: Ctrl+O, the
// file's path typed into the dialog and Return, again while the dialog stays up (its completer can
// take the keys while the folder is still being read).
bool openThroughTheDialog(const QString& window, const QString& path)
{
    return waitUntil(
        [&] {
            if (shownWindows().contains(QFileInfo(path).fileName()))
                return true;
            run(QStringLiteral(
                    "id=$(xdotool search --onlyvisible --name '^%1$' | head -n 1); "
                    "[ -n \"$id\" ] && xdotool windowactivate --sync $id key --clearmodifiers ctrl+o; "
                    "for i in $(seq 100); do "
                    "  dialog=$(xdotool search --onlyvisible --name '^Select a Verbexa Document$' "
                    "| head -n 1); [ -n \"$dialog\" ] && break; sleep 0.1; done; "
                    "[ -n \"$dialog\" ] && xdotool windowactivate --sync $dialog && sleep 0.5 && "
                    "xdotool key --clearmodifiers ctrl+a && "
                    "xdotool type --clearmodifiers --delay 20 '%2' && "
                    "xdotool key --clearmodifiers Return")
                    .arg(window, path));
            return waitUntil([&] { return shownWindows().contains(QFileInfo(path).fileName()); }, 10000);
        },
        kDeadlineMs);
}

struct BlankWindowCase
{
    const char* what;
    bool movedByTheUser; // xdotool moves it, as a user drags its title bar
    bool staysOpen;
};

const BlankWindowCase kBlankWindowCases[] = {
    {"the blank window as the window manager placed it", false, false},
    {"the blank window moved by the user", true, true},
};

} // namespace

// The blank untitled window of a plain start gives way to the first document opened, though the
// window manager placed and framed it after the program had shown it; one the user has moved
// stays.
TEST_F(ProgramWindows, TheBlankStartWindowGivesWayToTheFirstOpenedDocument)
{
    verbexa::test::TempFolder documents;
    const QString talk = documents.file("talk.verdoc");
    writeDocument(talk, QStringLiteral("Opened words."));
    for (const BlankWindowCase& blank : kBlankWindowCases) {
        SCOPED_TRACE(blank.what);
        // A plain start, with no layout that brings a document back.
        QFile::remove(Program::settingsFolder(mHome) + "/uistate.json");
        Program program(mHome);
        QMap<QString, ShownWindow> windows;
        ASSERT_TRUE(waitUntil(
            [&] {
                windows = shownWindows();
                return palettesFramed(windows);
            },
            kDeadlineMs))
            << "the windows stand at" << describe(windows) << program.output();
        if (blank.movedByTheUser) {
            const QRect frame = windows.value("untitled").frame;
            run(QStringLiteral("xdotool windowmove --sync $(xdotool search --onlyvisible --name '^untitled$' "
                               "| head -n 1) %1 %2")
                    .arg(frame.x() + 40)
                    .arg(frame.y() + 30));
            ASSERT_TRUE(
                waitUntil([&] { return shownWindows().value("untitled").frame != frame; }, kDeadlineMs));
        }
        ASSERT_TRUE(openThroughTheDialog("untitled", talk)) << program.output();
        // The blank window goes as the document's window is made, before that one shows. A listing
        // can miss a window while another one comes or goes (a palette shown again): seen in any
        // of three, it is there.
        bool blankShown = false;
        for (int listing = 0; listing < 3 && !blankShown; ++listing) {
            windows = shownWindows();
            blankShown = windows.contains("untitled");
        }
        EXPECT_EQ(blankShown, blank.staysOpen) << describe(windows) << program.output();
        EXPECT_TRUE(program.quit(QStringLiteral("^talk")));
    }
}

namespace {

// The titles of the window manager's client windows in the X server's stacking order, the
// bottom one first.
QStringList stackingOrder()
{
    return run(QStringLiteral(R"sh(
for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed -e 's/^[^#]*#//' -e 's/,/ /g'); do
  xdotool getwindowname $id
done
)sh"))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Every palette lies above every one of the document windows.
bool palettesAbove(const QStringList& order, const QStringList& documents)
{
    for (const QString& palette : kPalettes) {
        for (const QString& document : documents) {
            if (!order.contains(palette) || !order.contains(document) ||
                order.indexOf(palette) < order.indexOf(document))
                return false;
        }
    }
    return true;
}

std::string describe(const QStringList& order)
{
    return "\n  bottom to top: " + order.join(QStringLiteral(", ")).toStdString();
}

struct PaletteStackingCase
{
    const char* what;
    QSize area;          // the screen's area left to windows, as a panel or a dock would leave it
    bool secondDocument; // File > New once the first window is up
};

const PaletteStackingCase kPaletteStackings[] = {
    {"a screen of 800 by 600 at the first start", {800, 600}, false},
    {"a screen of 1024 by 768 at the first start", {1024, 768}, false},
    {"the whole screen with a second document window", {1280, 1024}, true},
};

} // namespace

// The palettes stay above the document windows, which would otherwise cover them: at the first
// start on a small screen, with a second document window, when the user works in a document
// window again; Window > Show Shortcuts brings its palette to the front and gives it the keyboard.
TEST(ProgramWindowPlaces, ThePalettesStayAboveTheDocumentWindows)
{
    if (!onX())
        GTEST_SKIP() << "no X server for this run";
    verbexa::test::TempFolder folder;
    for (const PaletteStackingCase& screen : kPaletteStackings) {
        SCOPED_TRACE(screen.what);
        const QString config = marginsConfig(folder, screen.area);
        ASSERT_FALSE(config.isEmpty()) << "no openbox configuration written";
        WindowManagerProcess manager({"--config-file", config});
        if (!manager.running())
            GTEST_SKIP() << "no window manager (openbox) to run";
        ASSERT_TRUE(manager.framesWindows()) << "the window manager frames nothing";
        PrivateHome home;
        ASSERT_TRUE(Program::seed(home));
        Program program(home);
        QMap<QString, ShownWindow> windows;
        ASSERT_TRUE(waitUntil(
            [&] {
                windows = shownWindows();
                return palettesFramed(windows);
            },
            kDeadlineMs))
            << "the windows stand at" << describe(windows) << program.output();
        QStringList documents = {"untitled"};
        if (screen.secondDocument) {
            ASSERT_TRUE(waitUntil(
                [&] {
                    run(QStringLiteral("xdotool windowactivate --sync $(xdotool search --onlyvisible --name "
                                       "'^untitled$' | head -n 1) key --clearmodifiers ctrl+n"));
                    return waitUntil([&] { return shownWindows().value("untitled 2").framed; }, 5000);
                },
                kDeadlineMs))
                << program.output();
            documents.append("untitled 2");
        }
        QStringList order;
        EXPECT_TRUE(waitUntil(
            [&] {
                order = stackingOrder();
                return palettesAbove(order, documents);
            },
            kDeadlineMs))
            << describe(order);

        // Back to work in the first window, which the window manager raises.
        run(QStringLiteral(
            "xdotool windowactivate --sync $(xdotool search --onlyvisible --name '^untitled$' | "
            "head -n 1)"));
        EXPECT_TRUE(waitUntil(
            [&] {
                order = stackingOrder();
                return palettesAbove(order, documents);
            },
            kDeadlineMs))
            << describe(order);

        // Window > Show Shortcuts, by the menu's keys.
        run(QStringLiteral(
            "xdotool windowactivate --sync $(xdotool search --onlyvisible --name '^untitled$' | "
            "head -n 1) key --clearmodifiers alt+w key s"));
        EXPECT_TRUE(waitUntil(
            [&] {
                order = stackingOrder();
                return order.value(order.size() - 1) == "Shortcuts" &&
                       run(QStringLiteral("xdotool getwindowname $(xdotool getactivewindow)")).trimmed() ==
                           "Shortcuts";
            },
            kDeadlineMs))
            << describe(order);
        EXPECT_TRUE(program.quit()) << program.output();
    }
}

namespace {

// The program's top-level windows on an X server without a window manager, by title, from the
// bottom of the stack to its top.
QStringList unmanagedStackingOrder()
{
    QStringList order;
    const QString listing = run(QStringLiteral("xwininfo -root -children"));
    for (const QString& line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch title =
            QRegularExpression(QStringLiteral("^\\s+0x[0-9a-f]+ \"([^\"]+)\"")).match(line);
        if (title.hasMatch())
            order.prepend(title.captured(1));
    }
    return order;
}

} // namespace

// Without a window manager nothing keeps a palette above the window it belongs to: the program
// does, from the start and as each new document window opens.
TEST(ProgramWindowPlaces, WithoutAWindowManagerThePalettesLieAboveTheDocumentWindows)
{
    if (!onX())
        GTEST_SKIP() << "no X server for this run";
    for (const QSize& size : {QSize(800, 600), QSize(1024, 768)}) {
        SCOPED_TRACE(testing::Message() << "a screen of " << size.width() << " by " << size.height());
        ScreenOfItsOwn screen(size);
        ASSERT_FALSE(screen.display().isEmpty()) << "no X server of its own could be started";
        PrivateHome home;
        ASSERT_TRUE(Program::seed(home));
        Program program(home);
        QStringList documents = {"untitled"};
        QStringList order;
        const auto above = [&] {
            order = unmanagedStackingOrder();
            return palettesAbove(order, documents);
        };
        EXPECT_TRUE(waitUntil(above, kDeadlineMs)) << describe(order) << program.output();
        for (const char* made : {"untitled 2", "untitled 3"}) {
            ASSERT_TRUE(waitUntil(
                [&] {
                    run(QStringLiteral("id=$(xdotool search --onlyvisible --name '^untitled' | tail -n 1); "
                                       "[ -n \"$id\" ] && xdotool windowfocus --sync $id && "
                                       "xdotool key --clearmodifiers ctrl+n"));
                    return waitUntil([&] { return untitledWindows().contains(made); }, 5000);
                },
                kDeadlineMs))
                << made << program.output();
            documents.append(made);
            EXPECT_TRUE(waitUntil(above, kDeadlineMs)) << describe(order) << program.output();
        }
        EXPECT_TRUE(program.quit()) << program.output();
    }
}
