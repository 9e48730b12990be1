#pragma once

#include "commands/KeyComboListener.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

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
// time through this filter again: only its first delivery is acted on.
//
// The X server repeats a held key as a release and a press with the same server time. Qt marks
// the pair as a repeat only when it finds the press already queued behind the release, which on a
// busy machine it often does not: an unmarked pair would end a held shortcut and fire it again
// (a held Cue would stop and restart, a held Skip Back would jump again at every repeat). So the
// release of a key that a listener holds waits, for one auto-repeat interval, for the press that
// would make it a repeat: a press of the same key within that interval of the release's time
// makes both a repeat, and the release ends nothing. Any other key event, or the interval passing
// (once the events queued by then have had their turn, without a nested event loop), hands the
// release on. A release marked as
// a repeat ends nothing at once, and is taken while a shortcut on that key is held so that the
// control does not see it either.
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
    // The auto-repeat interval of the platform, in milliseconds.
    static int repeatInterval();
    // Whether the key press of combo, at the press's time, repeats the waiting release.
    bool repeatsWaitingRelease(const KeyCombo& combo, quint64 timestamp) const;
    // Hands the waiting release, if any, to the listeners.
    void releaseWaitingKey();

    std::vector<KeyComboListener*> mListeners;
    const QEvent* mLastEvent = nullptr;
    int mLastType = 0;
    quint64 mLastTimestamp = 0;
    QPointer<QObject> mLastReceiver;

    // The release that waits for the press of a repeat, with its server time.
    std::shared_ptr<KeyCombo> mWaitingRelease;
    quint64 mWaitingTimestamp = 0;
    // Whether the repeat interval has passed and the release waits only for the events queued
    // by then.
    bool mWaitingOnQueue = false;
    QTimer mWaitingTimer;
};
