#pragma once

#include "commands/ShortcutWindow.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace verbexa::test {

// A shortcut target that writes down what reaches it: "+name" for each fire, "-name" for each
// release, in order.
class RecordingShortcutWindow : public ShortcutWindow
{
public:
    void doShortcut(const std::shared_ptr<VX_Shortcut>& shortcut) override;
    void doShortcutRelease(const std::shared_ptr<VX_Shortcut>& shortcut) override;
    // What was written down since the last call, separated by spaces.
    QString take();

    QStringList log;
};

} // namespace verbexa::test
