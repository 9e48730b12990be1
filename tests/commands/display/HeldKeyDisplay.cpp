// Held shortcut keys under a real X server, which repeats a held key as release-press pairs, on a
// machine kept busy by the test: Qt then often leaves the pairs unmarked as repeats.
#include "KeyTargetWindowSupport.h"
#include "TestSupport.h"

#include "ScriptedDialogResponder.h"
#include "commands/KeyFilter.h"
#include "commands/ShortcutManager.h"
#include "core/DialogResponder.h"
#include "platform/XkbKeyboardLayout.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using verbexa::test::TempFolder;
using verbexa::test::waitUntil;

namespace {

using Sent = verbexa::test::SentCommand;

// The X key code of "]" (evdev 27, moved up by 8).
constexpr quint32 kRightBracket = 27 + 8;

// Twice as many busy threads as the machine has processors, for the life of the object, so that
// the test's own threads (Qt's reader of the X connection among them) wait for their turn.
class BusyMachine
{
public:
    BusyMachine()
    {
        const unsigned count = 2 * std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < count; ++i)
            mThreads.emplace_back([this] {
                while (!mStop.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyMachine()
    {
        mStop = true;
        for (auto& thread : mThreads)
            thread.join();
    }

private:
    std::atomic<bool> mStop{false};
    std::vector<std::thread> mThreads;
};

// Counts the releases of "]" that the X server sends, before the key monitor sees them.
class ReleaseCounter : public QObject
{
public:
    ReleaseCounter() { qApp->installEventFilter(this); }
    ~ReleaseCounter() override { qApp->removeEventFilter(this); }
    int releases = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Each event is seen first on its way to the window, then to the focused widget.
        if (event->type() == QEvent::KeyRelease && qobject_cast<QWindow*>(watched) != nullptr &&
            static_cast<QKeyEvent*>(event)->nativeScanCode() == kRightBracket)
            ++releases;
        return false;
    }
};

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

TEST(HeldKey, AHeldShortcutKeyFiresOnceAndIsReleasedOnceOnABusyMachine)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "no X server for this run (platform " << QGuiApplication::platformName().toStdString()
                     << ")";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "no xdotool to press keys with";
    KeyboardLayout::install(XkbKeyboardLayout::named(QStringLiteral("us")));
    DialogResponder::install(std::make_shared<ScriptedDialogResponder>());
    TempFolder folder;
    ShortcutManager manager;
    manager.setFile(folder.file(QStringLiteral("shortcuts.json")));
    manager.createDefaultShortcuts();
    manager.setEnabled(true);
    KeyFilter filter;
    filter.addListener(&manager);
    verbexa::test::KeyTargetWindow window(manager);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.edit->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == window.edit; }));
    ReleaseCounter counter;

    struct Case
    {
        const char* modifiers;
        qint64 command;
    } cases[] = {{"ctrl+shift", 15}, {"ctrl", 12}};
    BusyMachine busy;
    for (int attempt = 0; attempt < 3; ++attempt) {
        for (const auto& c : cases) {
            window.sent.clear();
            counter.releases = 0;
            const QString modifiers = QString::fromLatin1(c.modifiers);
            ASSERT_TRUE(xdotool({QStringLiteral("keydown"), modifiers + QStringLiteral("+bracketright")}));
            // Held for some 25 repeats, a second at the X server's rate.
            const bool repeated = waitUntil([&] { return counter.releases >= 25; }, 60000);
            // The key first: a repeat after a modifier's release would be another combination.
            ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("bracketright")}));
            ASSERT_TRUE(xdotool({QStringLiteral("keyup"), modifiers}));
            ASSERT_TRUE(repeated) << c.modifiers << ": the X server repeated the key " << counter.releases
                                  << " times";
            const int before = counter.releases;
            ASSERT_TRUE(
                waitUntil([&] { return counter.releases > before && window.sent.size() >= 2; }, 60000))
                << c.modifiers;
            EXPECT_EQ(window.sent, (std::vector<Sent>{{c.command, false}, {c.command, true}}))
                << c.modifiers << "+], attempt " << attempt + 1 << ", after " << counter.releases
                << " releases";
        }
    }
    EXPECT_TRUE(window.edit->toPlainText().isEmpty()) << window.edit->toPlainText().toStdString();
}

} // namespace
