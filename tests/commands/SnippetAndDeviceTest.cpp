/*
 * Checks snippet expansion and the polling of game devices with fakes, so neither needs real
 * hardware. An expansion case runs a text through SnippetExpander, lets a recording provider
 * answer, and compares the result and the number of calls. The polling test passes a fake pedal's
 * values through a registry to one ShortcutManager and reads the fires and releases from a
 * recording window. Its steps must run in order, since what a step logs depends on what the one
 * before left held.
 */
#include "ShortcutWindowSupport.h"
#include "commands/GameCombo.h"
#include "commands/InputDeviceRegistry.h"
#include "commands/ModifierState.h"
#include "commands/ShortcutManager.h"
#include "commands/ShortcutWindow.h"
#include "commands/SnippetExpander.h"
#include "commands/SnippetVariableProvider.h"
#include "commands/VX_Shortcut.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

class RecordingProvider : public SnippetVariableProvider
{
public:
    QString expandSnippetVariable(const QStringList& parts) override
    {
        calls << parts;
        // The answer shows how the reference was cut up: "{$concat(a, b ,c)}" must arrive as four
        // trimmed parts and come back as "<concat|a|b|c>".
        return QStringLiteral("<") + parts.join(QLatin1Char('|')) + QStringLiteral(">");
    }
    QList<QStringList> calls;
};

TEST(SnippetExpansion, ReplacesReferencesAndKeepsEscapedOnes)
{
    // A backslash before the brace, single or double, keeps the reference and stays in the text.
    // In the nested case the inner reference alone is replaced, with one call: the outer one is
    // not expanded afterwards.
    const struct
    {
        const char* text;
        const char* expanded;
        int calls;
    } cases[] = {
        {"{$TIME} Interviewer: ", "<TIME> Interviewer: ", 1},
        {"{$time_offset(-0:05)}", "<time_offset|-0:05>", 1},
        {"{$concat(a, b ,c)}", "<concat|a|b|c>", 1},
        {"\\{$TIME}", "\\{$TIME}", 0},
        {"\\\\{$TIME}", "\\\\{$TIME}", 0},
        {"{$concat({$time})}", "{$concat(<time>)}", 1},
        {"{$} {$ TIME} {$TIME", "{$} {$ TIME} {$TIME", 0},
        {"{$a}{$b}", "<a><b>", 2},
        {"plain text", "plain text", 0},
    };
    for (const auto& c : cases) {
        RecordingProvider provider;
        EXPECT_EQ(SnippetExpander().expand(QString::fromUtf8(c.text), provider),
                  QString::fromUtf8(c.expanded))
            << c.text;
        EXPECT_EQ(provider.calls.size(), c.calls) << c.text;
    }
    // Two matches and the text before, between and after them, empty here, make five pieces.
    EXPECT_EQ(SnippetExpander::splitIncludingMatches(QStringLiteral("{$a}{$b}")).size(), 5);
}

class Pedal : public GameDeviceRecord
{
public:
    bool connected() const override { return true; }
    bool active() const override { return true; }
    QString displayName() const override { return QStringLiteral("Pedal"); }
    // An element that was not set reads as 0, so the optional returned here holds a value in every
    // case.
    std::optional<qint64> elementValue(const QString& name) const override { return values.value(name, 0); }
    QMap<QString, qint64> values;
};

class Registry : public InputDeviceRegistry
{
public:
    std::shared_ptr<GameDeviceRecord> getDeviceRecord(const QString& name) const override
    {
        return name == QStringLiteral("pedal") ? pedal : nullptr;
    }
    std::shared_ptr<Pedal> pedal = std::make_shared<Pedal>();
};

using Window = verbexa::test::RecordingShortcutWindow;

std::shared_ptr<VX_Shortcut> pedalShortcut(const char* name, QStringList elements)
{
    auto combo = std::make_shared<GameCombo>();
    combo->deviceName = QStringLiteral("pedal");
    combo->ignoreModifiers = true;
    // Each element must read 1, the value the steps below use for a pressed pedal.
    for (const QString& element : elements)
        combo->elements.push_back({element, 1});
    auto shortcut = std::make_shared<VX_Shortcut>();
    shortcut->setName(QString::fromUtf8(name));
    shortcut->setAction(15);
    shortcut->setTrigger(combo);
    return shortcut;
}

// A held pedal behaves like a held key; two pedals together win over one of them.
TEST(DevicePolling, LargerCombinationsOverrideTheSmallerOnes)
{
    auto registry = std::make_shared<Registry>();
    InputDeviceRegistry::install(registry);
    ShortcutManager::installForegroundSource([] { return true; });
    ModifierState::installSource([] { return qint64(0); });
    ShortcutManager manager;
    manager.setEnabled(true);
    manager.setDeviceManager(registry);
    manager.add(pedalShortcut("A", {QStringLiteral("L")}));
    manager.add(pedalShortcut("B", {QStringLiteral("L"), QStringLiteral("R")}));
    Window window;
    Window other;
    manager.setTarget(&window);
    // B needs both L and R, A just L. Pressing R while A is held releases A before B fires;
    // letting R go does the reverse. From rest, pressing both fires B with no trace of A.
    const struct
    {
        qint64 left;
        qint64 right;
        const char* log;
    } steps[] = {
        {1, 0, "+A"}, {1, 0, ""}, {1, 1, "-A +B"}, {1, 0, "-B +A"}, {0, 0, "-A"}, {1, 1, "+B"}, {0, 0, "-B"},
    };
    for (const auto& step : steps) {
        window.log.clear();
        registry->pedal->values = {{QStringLiteral("L"), step.left}, {QStringLiteral("R"), step.right}};
        // The manager's target is the other window, so this poll must neither log there nor use up
        // the change that the next poll has to report.
        manager.pollGameCombos(&other);
        manager.pollGameCombos(&window);
        EXPECT_EQ(window.log.join(QLatin1Char(' ')), QString::fromUtf8(step.log)) << step.left << step.right;
    }
    EXPECT_EQ(manager.referencedDeviceRecords().size(), 2u);
    // The shortcuts were stored under "pedal", so the lookup by device name has to ignore case.
    EXPECT_EQ(manager.getDeviceShortcuts(QStringLiteral("PEDAL")).size(), 2u);
    EXPECT_TRUE(manager.getDeviceShortcuts(QStringLiteral("none")).empty());
}

} // namespace
