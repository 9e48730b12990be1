#pragma once

#include "PrivateHome.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <string>
#include <utility>

// The real program on a real X server, as the display tests see it: started as a user starts it,
// its windows read from the X server itself (xdotool, xwininfo, xprop).
namespace verbexa::test {

// Generous: the whole suite runs side by side on a loaded machine, under the sanitizers.
constexpr int kDisplayDeadlineMs = 90000;

// A window the X server shows, as the window manager framed it.
struct ShownWindow
{
    QRect client; // the window's own area, in screen coordinates
    QRect frame;  // with the window manager's frame, title bar included
    bool framed = false;
};

// Runs a shell script; its standard output.
QString runShell(const QString& script);

// Every shown window by its title.
QMap<QString, ShownWindow> shownWindows();
// The shown windows whose titles start with "untitled".
QMap<QString, ShownWindow> untitledWindows();

std::string describe(const QRect& rect);
std::string describe(const QMap<QString, ShownWindow>& windows);

// Whether this test program runs on an X server.
bool onX();

// An openbox configuration, written in the folder, whose margins leave windows an area of that
// size where marginsArea() says (the X server's screen is 1280 by 1024), and in which Alt+F4
// closes the active window; empty when it cannot be written.
QString marginsConfig(const TempFolder& folder, const QSize& area);
// Where that area lies: at the screen's left edge, and at its top unless that would take a bottom
// margin of more than half the screen, which openbox cuts to half: then as low as needed.
QRect marginsArea(const QSize& area);

// The program on a home of its own that has seen it before; it quits as a user quits.
class Program
{
public:
    // It chooses `items` from its menus once started, is given `arguments` on its command line
    // and `variables` in its environment.
    explicit Program(const PrivateHome& home, const QStringList& items = {},
                     const QStringList& arguments = {},
                     const QList<std::pair<QString, QString>>& variables = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    static QString settingsFolder(const PrivateHome& home) { return home.dataHome() + "/Verbexa"; }
    // Settings of a user who has been here before and wants no update check.
    static bool seed(const PrivateHome& home);
    QString layoutFile() const { return settingsFolder(mHome) + "/uistate.json"; }

    // Ctrl+Q in its window of that title (a regular expression), as often as needed, until it
    // has ended.
    bool quit(const QString& window = QStringLiteral("^untitled"));
    bool running() const { return mProgram.state() != QProcess::NotRunning; }
    std::string output() { return QString::fromUtf8(mProgram.readAll()).toStdString(); }

private:
    const PrivateHome& mHome;
    QProcess mProgram;
};

// An X server of its own, of the given size, for the life of the object, and no window manager on
// it: the program and the X tools started meanwhile go to it (DISPLAY names it), while this test
// program's own windows stay on the X server it started on. Where no server can be started,
// display() is empty.
class ScreenOfItsOwn
{
public:
    explicit ScreenOfItsOwn(const QSize& size);
    ~ScreenOfItsOwn();
    ScreenOfItsOwn(const ScreenOfItsOwn&) = delete;
    ScreenOfItsOwn& operator=(const ScreenOfItsOwn&) = delete;

    QString display() const { return mDisplay; }

private:
    QByteArray mFormerDisplay;
    QProcess mServer;
    QString mDisplay;
};

} // namespace verbexa::test
