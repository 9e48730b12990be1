#pragma once

#include "shortcutui/FloatingShortcutWindow.h"

// The floating "Shortcuts" window: the command shortcuts with their triggers; Do It, a
// double-click, Return or Enter runs the selected one on the frontmost transcript window as if
// its trigger had been pressed.
class QuickRefWindow : public FloatingShortcutWindow
{
    Q_OBJECT

public:
    explicit QuickRefWindow(QWidget* parent = nullptr);

    void doCommand();

protected:
    bool listKeyDown(const QString& key) override;
};
