// A key press through the key monitor and the shortcut manager with a set of 1,000 shortcuts (and
// of one, for the cost of the event road itself): the
// override check and the press as the window system delivers them, to the command handed to the
// window (a shortcut on the key) or to the key going on to the focused control (no shortcut).
// Goal: under 50 us, so that shortcuts add nothing a typist can feel.
#include "commands/KeyCodeNames.h"
#include "commands/KeyCombo.h"
#include "commands/KeyFilter.h"
#include "commands/MenuKeys.h"
#include "commands/ShortcutManager.h"
#include "commands/ShortcutWindow.h"
#include "commands/VX_Shortcut.h"
#include "menus/MenuModel.h"
#include "platform/XkbKeyboardLayout.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// X11 and Wayland key codes: evdev codes moved up by 8.
constexpr quint32 kA = 30 + 8;

// The focused control: it takes every key that reaches it and counts them.
class CountingWindow : public QWidget, public ShortcutWindow
{
public:
    void doShortcut(const std::shared_ptr<VX_Shortcut>&) override { ++fired; }
    void doShortcutRelease(const std::shared_ptr<VX_Shortcut>&) override { ++released; }

    qint64 fired = 0;
    qint64 released = 0;
    qint64 typed = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        ++typed;
        event->accept();
    }
};

// count - 1 shortcuts on keys with modifier keys, none of them Ctrl+Shift+A, which is the last one.
void fillSet(ShortcutManager& manager, const std::shared_ptr<KeyCombo>& last, qint64 count)
{
    for (qint64 code = 0; code < 128 && manager.countShortcuts() < count - 1; ++code) {
        if (KeyCodeNames::keyCodeToName(code).startsWith(QLatin1String("Key")))
            continue;
        for (qint64 modifiers = 1; modifiers < 16 && manager.countShortcuts() < count - 1; ++modifiers) {
            auto key = std::make_shared<KeyCombo>();
            key->setKeyCode(code);
            key->setModifiers(modifiers);
            if (key->Operator_Compare(last.get()) == 0)
                continue;
            auto shortcut = std::make_shared<VX_Shortcut>();
            shortcut->setAction(10);
            shortcut->setTrigger(key);
            manager.add(shortcut);
        }
    }
    auto shortcut = std::make_shared<VX_Shortcut>();
    shortcut->setAction(12);
    shortcut->setTrigger(last);
    manager.add(shortcut);
}

void reportPercentiles(benchmark::State& state, std::vector<double> us)
{
    if (us.empty())
        return;
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, static_cast<size_t>(double(us.size()) * 0.99))];
    state.counters["max_us"] = us.back();
}

// withMenuKeys: the program's menus are installed, as at its start, so that a press a shortcut
// matches is checked against the menu items' keys; the check is also timed by itself in each round,
// beside the whole press.
void keyPress(benchmark::State& state, Qt::KeyboardModifiers modifiers, const QString& text,
              bool withMenuKeys = false)
{
    KeyboardLayout::install(XkbKeyboardLayout::named(QStringLiteral("us")));
    std::unique_ptr<MenuModel> menus;
    if (withMenuKeys) {
        menus = std::make_unique<MenuModel>();
        MenuKeys::installFrom(*menus);
    } else {
        MenuKeys::install({});
    }
    ShortcutManager manager;
    const qint64 count = state.range(0);
    fillSet(manager, KeyCombo::fromKey(Qt::Key_A, kA, Qt::ControlModifier | Qt::ShiftModifier, QString()),
            count);
    if (manager.countShortcuts() != count) {
        state.SkipWithError("the set does not hold as many shortcuts as asked");
        return;
    }
    manager.setEnabled(true);
    KeyFilter filter;
    filter.addListener(&manager);
    CountingWindow window;
    manager.setTarget(&window);

    std::vector<double> us;
    std::vector<double> checkUs;
    const auto pressed = KeyCombo::fromKey(Qt::Key_A, kA, modifiers, text);
    quint64 stamp = 1;
    QElapsedTimer clock;
    for (auto _ : state) {
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_A, modifiers, kA, 0, 0, text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, modifiers, kA, 0, 0, text);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, modifiers, kA, 0, 0, text);
        override.setTimestamp(stamp);
        press.setTimestamp(stamp);
        release.setTimestamp(stamp);
        ++stamp;
        clock.start();
        QApplication::sendEvent(&window, &override);
        QApplication::sendEvent(&window, &press);
        us.push_back(double(clock.nsecsElapsed()) / 1000.0);
        state.PauseTiming();
        QApplication::sendEvent(&window, &release);
        if (withMenuKeys && pressed) {
            clock.start();
            benchmark::DoNotOptimize(MenuKeys::holderOf(pressed.get()));
            checkUs.push_back(double(clock.nsecsElapsed()) / 1000.0);
        }
        state.ResumeTiming();
    }
    manager.removeTarget(&window);
    if (!checkUs.empty()) {
        std::vector<double> sorted = checkUs;
        std::sort(sorted.begin(), sorted.end());
        std::vector<double> all = us;
        std::sort(all.begin(), all.end());
        state.counters["menu_check_median_us"] = sorted[sorted.size() / 2];
        state.counters["menu_check_share"] = sorted[sorted.size() / 2] / all[all.size() / 2];
    }
    MenuKeys::install({});
    reportPercentiles(state, us);
    state.counters["fired"] = double(window.fired);
    state.counters["typed"] = double(window.typed);
}

// Ctrl+Shift+A, the last of the set: every shortcut is compared, then the command runs.
void BM_CommandsKeyPressFiresShortcut(benchmark::State& state)
{
    keyPress(state, Qt::ControlModifier | Qt::ShiftModifier, QString());
}
BENCHMARK(BM_CommandsKeyPressFiresShortcut)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same beside the program's menu keys: the press a shortcut matches is checked against them.
void BM_CommandsKeyPressFiresShortcutBesideTheMenuKeys(benchmark::State& state)
{
    keyPress(state, Qt::ControlModifier | Qt::ShiftModifier, QString(), true);
}
BENCHMARK(BM_CommandsKeyPressFiresShortcutBesideTheMenuKeys)
    ->Arg(1)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

// A plain "a": no shortcut takes it, and it goes on to the control as typing.
void BM_CommandsKeyPressTyped(benchmark::State& state)
{
    keyPress(state, Qt::NoModifier, QStringLiteral("a"));
}
BENCHMARK(BM_CommandsKeyPressTyped)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
