#include "commands/KeyFilter.h"

#include "commands/KeyCombo.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

KeyFilter::KeyFilter(QObject* parent) : QObject(parent)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

KeyFilter::~KeyFilter()
{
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
    remember(watched, keyEvent);
    const auto combo = KeyCombo::fromKeyEvent(*keyEvent);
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
        return filterCombo(*combo, false);
    }
}
