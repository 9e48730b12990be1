#include "commands/KeyFilter.h"

#include "commands/KeyCombo.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

#include <algorithm>

KeyFilter::KeyFilter(QObject* parent) : QObject(parent)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
    mWaitingTimer.setSingleShot(true);
    mWaitingTimer.setTimerType(Qt::PreciseTimer);
    connect(&mWaitingTimer, &QTimer::timeout, this, [this] {
        // On a busy machine the timer may come due behind the press it waits for: the events
        // already queued go first. The timer is armed once more at no delay rather than running
        // those events here, so that no handler ever runs inside this filter; a press that comes
        // meanwhile stops it (or a new release re-arms it for itself).
        if (!mWaitingOnQueue) {
            mWaitingOnQueue = true;
            mWaitingTimer.start(0);
            return;
        }
        releaseWaitingKey();
    });
}

KeyFilter::~KeyFilter()
{
    mWaitingTimer.stop();
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void KeyFilter::addListener(KeyComboListener* listener)
{
    if (listener != nullptr && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void KeyFilter::removeListener(KeyComboListener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

bool KeyFilter::filterCombo(const KeyCombo& combo, bool isKeyDown)
{
    // A listener may add or remove listeners while it handles the key.
    const auto listeners = mListeners;
    for (KeyComboListener* listener : listeners)
        if (listener->filterCombo(combo, isKeyDown))
            return true;
    return false;
}

bool KeyFilter::wouldTakeKeyPress(const KeyCombo& combo) const
{
    return std::any_of(mListeners.begin(), mListeners.end(),
                       [&](const KeyComboListener* listener) { return listener->wouldTakeKeyPress(combo); });
}

bool KeyFilter::holdsKey(const KeyCombo& combo) const
{
    return std::any_of(mListeners.begin(), mListeners.end(),
                       [&](const KeyComboListener* listener) { return listener->holdsKey(combo); });
}

bool KeyFilter::isRedelivery(QObject* receiver, const QKeyEvent* event) const
{
    if (event != mLastEvent || event->type() != mLastType || event->timestamp() != mLastTimestamp)
        return false;
    QObject* last = mLastReceiver.data();
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (last == nullptr || widget == nullptr)
        return false;
    // From the window to the widget with the focus in it.
    if (auto* window = qobject_cast<QWindow*>(last))
        return widget->window()->windowHandle() == window;
    // From an ignoring widget to one of its parents.
    auto* lastWidget = qobject_cast<QWidget*>(last);
    return lastWidget != nullptr && lastWidget != widget && widget->isAncestorOf(lastWidget);
}

void KeyFilter::remember(QObject* receiver, const QKeyEvent* event)
{
    mLastEvent = event;
    mLastType = event->type();
    mLastTimestamp = event->timestamp();
    mLastReceiver = receiver;
}

int KeyFilter::repeatInterval()
{
    // The X server's own default, 25 repeats a second, where the platform says nothing.
    int rate = 25;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
    return rate > 0 ? std::max(1, 1000 / rate) : 40;
}

bool KeyFilter::repeatsWaitingRelease(const KeyCombo& combo, quint64 timestamp) const
{
    return mWaitingRelease != nullptr && combo.keyCode == mWaitingRelease->keyCode &&
           timestamp >= mWaitingTimestamp && timestamp - mWaitingTimestamp <= quint64(repeatInterval());
}

void KeyFilter::releaseWaitingKey()
{
    mWaitingTimer.stop();
    // Taken out first: a listener's release may run an event loop that brings further keys.
    const std::shared_ptr<KeyCombo> combo = std::move(mWaitingRelease);
    mWaitingRelease.reset();
    if (combo != nullptr)
        filterCombo(*combo, false);
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (isRedelivery(watched, keyEvent)) {
        remember(watched, keyEvent);
        return false;
    }
    const auto combo = KeyCombo::fromKeyEvent(*keyEvent);
    if (mWaitingRelease != nullptr) {
        if (type != QEvent::KeyRelease && combo && repeatsWaitingRelease(*combo, keyEvent->timestamp())) {
            // The press of a repeat: the waiting release ended nothing, and the press takes the
            // road of every repeated press.
            mWaitingTimer.stop();
            mWaitingRelease.reset();
        } else {
            releaseWaitingKey();
        }
    }
    // Remembered only now: the release handed on above may have run further events.
    remember(watched, keyEvent);
    if (!combo)
        return false;
    switch (type) {
    case QEvent::ShortcutOverride:
        // Claimed here, no menu item or widget binding acts on the key; the press follows.
        if (!wouldTakeKeyPress(*combo))
            return false;
        event->accept();
        return true;
    case QEvent::KeyPress:
        return filterCombo(*combo, true);
    default:
        if (keyEvent->isAutoRepeat())
            return holdsKey(*combo);
        // An event without a time (one made inside the program) has no press to pair with.
        if (keyEvent->timestamp() != 0 && holdsKey(*combo)) {
            mWaitingRelease = combo;
            mWaitingTimestamp = keyEvent->timestamp();
            mWaitingOnQueue = false;
            mWaitingTimer.start(repeatInterval());
            return true;
        }
        return filterCombo(*combo, false);
    }
}
