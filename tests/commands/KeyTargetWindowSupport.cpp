/*
 * Gives the key tests a real Qt window with one text field that becomes the manager's target when
 * activated, gives that up when deactivated or destroyed, and appends each press and release it is
 * handed to `sent` in order of arrival.
 */
#include "KeyTargetWindowSupport.h"

#include "commands/ShortcutManager.h"
#include "commands/VX_Shortcut.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace verbexa::test {

KeyTargetWindow::KeyTargetWindow(ShortcutManager& manager) : mManager(manager)
{
    auto* layout = new QVBoxLayout(this);
    edit = new QPlainTextEdit(this);
    layout->addWidget(edit);
    resize(300, 200);
}

KeyTargetWindow::~KeyTargetWindow()
{
    mManager.removeTarget(this);
}

void KeyTargetWindow::doShortcut(const std::shared_ptr<VX_Shortcut>& shortcut)
{
    sent.push_back({shortcut->getCommand().getCommand(), false});
    lastParams = shortcut->getCommand().params();
    // Runs after the press is recorded, so a hook that switches the target still finds it in
    // `sent`.
    if (onShortcut)
        onShortcut();
}

void KeyTargetWindow::doShortcutRelease(const std::shared_ptr<VX_Shortcut>& shortcut)
{
    sent.push_back({shortcut->getCommand().getCommand(), true});
}

bool KeyTargetWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        mManager.setTarget(this);
    else if (event->type() == QEvent::WindowDeactivate)
        mManager.removeTarget(this);
    return QWidget::event(event);
}

} // namespace verbexa::test
