#include "ProgramDisplaySupport.h"

#include "AppTestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <algorithm>

namespace verbexa::test {

namespace {

int field(const QString& text, const QString& pattern)
{
    return QRegularExpression(pattern).match(text).captured(1).toInt();
}

} // namespace

QString runShell(const QString& script)
{
    QProcess shell;
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    if (!shell.waitForFinished(kDisplayDeadlineMs))
        shell.kill();
    shell.waitForFinished();
    return QString::fromUtf8(shell.readAllStandardOutput());
}

QMap<QString, ShownWindow> shownWindows()
{
    const QString listing = runShell(QStringLiteral(R"sh(
for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
  printf '%s\t%s\t%s\n' "$(xdotool getwindowname $id)" "$(xwininfo -id $id | tr '\n' ' ')" \
    "$(xprop -id $id _NET_FRAME_EXTENTS)"
done
)sh"));
    QMap<QString, ShownWindow> windows;
    for (const QString& line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != 3)
            continue;
        ShownWindow window;
        window.client = QRect(field(parts[1], QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)")),
                              field(parts[1], QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)")),
                              field(parts[1], QStringLiteral("Width:\\s+(\\d+)")),
                              field(parts[1], QStringLiteral("Height:\\s+(\\d+)")));
        const QRegularExpressionMatch extents =
            QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(parts[2]);
        window.framed = extents.hasMatch();
        window.frame = window.client.adjusted(-extents.captured(1).toInt(), -extents.captured(3).toInt(),
                                              extents.captured(2).toInt(), extents.captured(4).toInt());
        windows.insert(parts[0], window);
    }
    return windows;
}

QMap<QString, ShownWindow> untitledWindows()
{
    QMap<QString, ShownWindow> windows = shownWindows();
    for (auto it = windows.begin(); it != windows.end();) {
        if (it.key().startsWith(QLatin1String("untitled")))
            ++it;
        else
            it = windows.erase(it);
    }
    return windows;
}

std::string describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .toStdString();
}

std::string describe(const QMap<QString, ShownWindow>& windows)
{
    std::string text;
    for (auto it = windows.cbegin(); it != windows.cend(); ++it)
        text += "\n  " + it.key().toStdString() + ": frame " + describe(it->frame) +
                (it->framed ? "" : " (not framed)");
    return text;
}

bool onX()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

} // namespace

QRect marginsArea(const QSize& area)
{
    const int top = std::max(0, kScreenHeight - area.height() - kScreenHeight / 2);
    return QRect(QPoint(0, top), area);
}

QString marginsConfig(const TempFolder& folder, const QSize& area)
{
    const QRect place = marginsArea(area);
    const QString config = folder.file(QStringLiteral("rc-%1x%2.xml").arg(area.width()).arg(area.height()));
    const bool written = writeBytes(config, QStringLiteral(R"(<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>%1</top><left>0</left><right>%2</right><bottom>%3</bottom></margins>
  <keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>
</openbox_config>
)")
                                                .arg(place.top())
                                                .arg(kScreenWidth - area.width())
                                                .arg(kScreenHeight - place.bottom() - 1)
                                                .toUtf8());
    return written ? config : QString();
}

Program::Program(const PrivateHome& home, const QStringList& items, const QStringList& arguments,
                 const QList<std::pair<QString, QString>>& variables)
    : mHome(home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!items.isEmpty())
        environment.insert("VERBEXA_TEST_CHOOSE_WHEN_STARTED", items.join(','));
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    mProgram.setProcessEnvironment(environment);
    mProgram.setProcessChannelMode(QProcess::MergedChannels);
    mProgram.start(QStringLiteral(VERBEXA_PROGRAM), arguments);
}

Program::~Program()
{
    if (mProgram.state() != QProcess::NotRunning) {
        mProgram.kill();
        mProgram.waitForFinished();
    }
}

bool Program::seed(const PrivateHome& home)
{
    QJsonObject settings = QJsonDocument::fromJson(seenBeforeSettings()).object();
    settings.insert("autoupdate.enabled", false);
    return QDir().mkpath(settingsFolder(home)) &&
           writeBytes(settingsFolder(home) + "/settings.json", QJsonDocument(settings).toJson());
}

bool Program::quit(const QString& window)
{
    return waitUntil(
        [this, window] {
            if (mProgram.state() == QProcess::NotRunning)
                return true;
            // Without a window manager to activate it, the window is given the focus.
            runShell(
                QStringLiteral("id=$(xdotool search --onlyvisible --name '%1' | head -n 1); "
                               "[ -n \"$id\" ] && { xdotool windowactivate --sync $id 2>/dev/null || "
                               "xdotool windowfocus --sync $id; } && xdotool key --clearmodifiers ctrl+q")
                    .arg(window));
            return mProgram.waitForFinished(5000);
        },
        kDisplayDeadlineMs);
}

ScreenOfItsOwn::ScreenOfItsOwn(const QSize& size) : mFormerDisplay(qgetenv("DISPLAY"))
{
    // The server writes the number it took once it is ready to be connected to.
    mServer.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!mServer.waitForStarted(kDisplayDeadlineMs))
        return;
    QByteArray number;
    waitUntil(
        [&] {
            number += mServer.readAllStandardOutput();
            return number.contains('\n') || mServer.state() == QProcess::NotRunning;
        },
        kDisplayDeadlineMs);
    if (!number.contains('\n'))
        return;
    mDisplay = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    qputenv("DISPLAY", mDisplay.toLocal8Bit());
}

ScreenOfItsOwn::~ScreenOfItsOwn()
{
    qputenv("DISPLAY", mFormerDisplay);
    if (mServer.state() != QProcess::NotRunning) {
        mServer.terminate();
        if (!mServer.waitForFinished(5000))
            mServer.kill();
        mServer.waitForFinished();
    }
}

} // namespace verbexa::test
