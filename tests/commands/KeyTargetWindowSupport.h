#pragma once

#include "commands/ShortcutWindow.h"

#include <QVariantList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPlainTextEdit;
class ShortcutManager;

namespace verbexa::test {

// A command that reached a key target: its id, and whether it was the release.
struct SentCommand
{
    qint64 id;
    bool release;
    bool operator==(const SentCommand&) const = default;
};

// A transcript window as the key dispatch sees it: a focused text field, the shortcut target while
// it is active, and a record of the commands that reach its media.
class KeyTargetWindow : public QWidget, public ShortcutWindow
{
public:
    explicit KeyTargetWindow(ShortcutManager& manager);
    ~KeyTargetWindow() override;

    void doShortcut(const std::shared_ptr<VX_Shortcut>& shortcut) override;
    void doShortcutRelease(const std::shared_ptr<VX_Shortcut>& shortcut) override;

    QPlainTextEdit* edit = nullptr;
    std::vector<SentCommand> sent;
    QVariantList lastParams;
    std::function<void()> onShortcut;

protected:
    bool event(QEvent* event) override;

private:
    ShortcutManager& mManager;
};

} // namespace verbexa::test
