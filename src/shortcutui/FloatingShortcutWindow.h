#pragma once

#include "controls/FloatingWindow.h"

class QPushButton;
class ShortcutListBox;

// What the floating Snippets and Shortcuts windows share: a small tool window above the document
// windows holding a shortcut list with the triggers at the right and two buttons below it, which
// the close button hides rather than closes while the application runs.
class FloatingShortcutWindow : public FloatingWindow
{
    Q_OBJECT

public:
    FloatingShortcutWindow(const QString& title, const QString& actionCaption, qint64 filter,
                           QWidget* parent);

    // Set while the application quits: the close button then really closes.
    static inline bool sQuitting = false;

    ShortcutListBox* ListBox1 = nullptr;
    QPushButton* ActionButton = nullptr;
    QPushButton* EditButton = nullptr;

protected:
    bool quitting() const override { return sQuitting || FloatingWindow::quitting(); }
    void resizeEvent(QResizeEvent* event) override;
    // The list's key presses as one-character texts; true when the key is spent.
    virtual bool listKeyDown(const QString& key) = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void xableListButtons();
};
