#pragma once

#include "shortcutui/FloatingShortcutWindow.h"

#include "system/TickClock.h"

#include <QRect>

// The floating "Snippets" window: the snippets of the set, inserted into the frontmost transcript
// by double-click, Return, Enter or Insert, picked by typing the first letters of a name. Brought
// up by the Select Snippet command, it hides again after an insertion or Escape unless it was
// showing already or the user has moved or resized it since.
class EnterSnippetWindow : public FloatingShortcutWindow
{
    Q_OBJECT

public:
    explicit EnterSnippetWindow(QWidget* parent = nullptr);

    void invoke(const QString& typed);
    bool isActive() const;
    void enterSnippet();
    void dismiss();
    void typeahead(const QString& key);
    QString typeAheadPrefix() const { return mTypeAhead; }

    static bool isEnterKey(const QString& key);
    static bool isCloseKey(const QString& key);
    static bool isArrowKey(const QString& key);

protected:
    bool listKeyDown(const QString& key) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString mTypeAhead;
    TickClock::Ticks mLastKey{};
    bool mWasVisible = false;
    // Where invoke put the window: move and resize events that leave it there (the window system
    // reports the showing late) are no moves of the user's.
    QRect mPlacedGeometry;
    void noteUserGeometry();
};
