#include "ShortcutUiSupport.h"

#include "commands/ModifierState.h"
#include "core/DialogResponder.h"
#include "platform/XkbKeyboardLayout.h"
#include "shortcutui/ShortcutUiServices.h"
#include "shortcutui/ShortcutWindows.h"
#include "system/TickClock.h"

#include <QApplication>
#include <QTimer>

namespace verbexa::test {

void ShortcutUiTest::SetUp()
{
    KeyboardLayout::install(XkbKeyboardLayout::named(QStringLiteral("us")));
    mResponder = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::install(mResponder);
    ModifierState::installSource([] { return qint64{0}; });
    mManager.setFile(mFolder.file(QStringLiteral("shortcuts.json")));
    mManager.createDefaultShortcuts();
    ASSERT_EQ(mManager.save(), ShortcutManager::SaveResult::Saved);
    // Emptied before loading, so the entries counted below can only come from the file.
    mManager.clear();
    mManager.load();
    ASSERT_GT(mManager.countShortcuts(), 0);
    mFilter.addListener(&mManager);
    ShortcutUiServices::managerSource.install([this] { return &mManager; });
    ShortcutUiServices::transcriptSource.install([this] { return &mTranscript; });
    ShortcutUiServices::deviceSensor.install([held = mHeld]() -> std::shared_ptr<GameCombo> {
        // Nothing held gives null, not a combination without elements.
        if (held->isEmpty())
            return nullptr;
        auto combo = std::make_shared<GameCombo>();
        combo->deviceName = QStringLiteral("Recorded Pedal");
        for (const QString& element : *held)
            combo->elements.push_back({element, 1});
        return combo;
    });
    TickClock::install([now = mNow] { return *now; });
    ShortcutWindows::registerWindows();
}

std::shared_ptr<VX_Shortcut> ShortcutUiTest::entryTitled(const QString& title) const
{
    for (const auto& entry : mManager.shortcuts())
        if (entry->getTitle() == title)
            return entry;
    return nullptr;
}

std::unique_ptr<ShortcutManager> ShortcutUiTest::readBack() const
{
    auto manager = std::make_unique<ShortcutManager>();
    manager->setFile(mManager.file());
    manager->load();
    return manager;
}

void ShortcutUiTest::advanceClock(std::chrono::milliseconds step)
{
    *mNow += step;
}

void ShortcutUiTest::advanceTicks(qint64 sixtieths)
{
    *mNow += std::chrono::duration_cast<std::chrono::nanoseconds>(TickClock::Sixtieths(sixtieths));
}

void ShortcutUiTest::holdDeviceElements(const QStringList& elements)
{
    *mHeld = elements;
}

// Call this before the modal run starts: the timer fires inside the modal's own event loop, while
// the caller is blocked in it.
void ShortcutUiTest::whenModalShows(const std::function<void(QWidget*)>& work)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, work] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        // Stopped before the work, which may run an event loop of its own; a second timeout there
        // would run the work twice.
        timer->stop();
        timer->deleteLater();
        work(modal);
    });
    timer->start();
}

} // namespace verbexa::test
