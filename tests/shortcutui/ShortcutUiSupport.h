#pragma once

#include "TestSupport.h"

#include "ScriptedDialogResponder.h"
#include "commands/GameCombo.h"
#include "commands/KeyFilter.h"
#include "commands/ShortcutManager.h"
#include "commands/VX_Shortcut.h"
#include "shortcutui/FrontTranscriptWindow.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace verbexa::test {

// A transcript window as the floating windows see it: it records what reaches it.
class RecordingTranscript : public FrontTranscriptWindow
{
public:
    void insertSnippet(const QString& text, const QString& name) override
    {
        log << QStringLiteral("insert:") + text + QStringLiteral("|") + name;
    }
    void doShortcut(const std::shared_ptr<VX_Shortcut>& shortcut) override
    {
        log << QStringLiteral("do:") + QString::number(shortcut->action());
    }
    void bringToFront() override { log << QStringLiteral("front"); }
    void focusText() override { log << QStringLiteral("focus"); }

    QStringList log;
};

// The application as the shortcut windows see it: a shortcut set held in "shortcuts.json" of the
// test's settings folder (the factory set, written and read back), the key monitor feeding it,
// scripted dialogs, a clock that moves only when told, a device whose held elements the test sets
// and the dialog windows registered with their launchers.
class ShortcutUiTest : public ::testing::Test
{
protected:
    void SetUp() override;

    // The first entry of the set with that title.
    std::shared_ptr<VX_Shortcut> entryTitled(const QString& title) const;
    // A fresh set read from the file.
    std::unique_ptr<ShortcutManager> readBack() const;
    void advanceClock(std::chrono::milliseconds step);
    void advanceTicks(qint64 sixtieths);
    // The held combination of the recorded device: its elements, none for nothing held.
    void holdDeviceElements(const QStringList& elements);
    // Runs work once the next modal window is up, then lets the caller's modal run go on.
    static void whenModalShows(const std::function<void(QWidget*)>& work);

    TempFolder mFolder;
    ShortcutManager mManager;
    KeyFilter mFilter;
    std::shared_ptr<ScriptedDialogResponder> mResponder;
    RecordingTranscript mTranscript;
    std::shared_ptr<std::chrono::nanoseconds> mNow =
        std::make_shared<std::chrono::nanoseconds>(1'000'000'000);
    std::shared_ptr<QStringList> mHeld = std::make_shared<QStringList>();
};

} // namespace verbexa::test
