#pragma once

#include "commands/KeyComboListener.h"

#include <QObject>
#include <QPointer>

#include <vector>

class QKeyEvent;

// The application's key monitor: one event filter on the application object that sees every key
// press and release before any menu, window or text field, turns it into a key combination and
// asks its listeners (the shortcut manager) whether they take it. A taken key is discarded; any
// other key goes on its ordinary way. It sees only the keys delivered to this program: nothing is
// grabbed, no keyboard device is read and no key is logged.
//
// Three Qt events carry a key: ShortcutOverride comes first and decides whether menu and widget
// key bindings may act, so a key that a listener would take is claimed there; KeyPress fires;
// KeyRelease releases. A key event that a control ignores is handed on to its parents, and each
// time through this filter again: only its first delivery is acted on. Systems that repeat a held
// key as release-press pairs mark both as repeats; such a release ends nothing, and is taken while
// a shortcut on that key is held so that the control does not see it either.
class KeyFilter : public QObject, public KeyComboListener
{
    Q_OBJECT

public:
    // Installs the filter on the running application.
    explicit KeyFilter(QObject* parent = nullptr);
    ~KeyFilter() override;

    void addListener(KeyComboListener* listener);
    void removeListener(KeyComboListener* listener);

    bool filterCombo(const KeyCombo& combo, bool isKeyDown) override;
    bool wouldTakeKeyPress(const KeyCombo& combo) const override;
    bool holdsKey(const KeyCombo& combo) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isRedelivery(QObject* receiver, const QKeyEvent* event) const;
    void remember(QObject* receiver, const QKeyEvent* event);

    std::vector<KeyComboListener*> mListeners;
    const QEvent* mLastEvent = nullptr;
    int mLastType = 0;
    quint64 mLastTimestamp = 0;
    QPointer<QObject> mLastReceiver;
};
