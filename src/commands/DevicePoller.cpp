/*
 * While the application is active, a repeating timer polls the game combos and, every
 * kPollsPerRefresh ticks, first refreshes the devices; deactivation stops both the timer and
 * device reading.
 */
#include "commands/DevicePoller.h"

#include "commands/ShortcutManager.h"
#include "devices/InputDeviceManager.h"

#include <QGuiApplication>
#include <QTimer>

DevicePoller::DevicePoller(InputDeviceManager& devices, ShortcutManager& shortcuts, QObject* parent)
    : QObject(parent), mDevices(devices), mShortcuts(shortcuts), mTimer(new QTimer(this))
{
    mTimer->setInterval(kPollMilliseconds);
    connect(mTimer, &QTimer::timeout, this, &DevicePoller::poll);
    // Stays false under an application without a GUI, which has no activation state to follow.
    bool active = false;
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        active = QGuiApplication::applicationState() == Qt::ApplicationActive;
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { setApplicationActive(state == Qt::ApplicationActive); });
    }
    // The signal reports only later changes, so the present state is applied once here.
    setApplicationActive(active);
}

DevicePoller::~DevicePoller() = default;

void DevicePoller::setApplicationActive(bool active)
{
    mDevices.setReading(active);
    if (active) {
        // Coming back: what was plugged in or out meanwhile counts at once.
        mPollsSinceRefresh = kPollsPerRefresh;
        mTimer->start();
    } else {
        mTimer->stop();
    }
}

bool DevicePoller::running() const
{
    return mTimer->isActive();
}

void DevicePoller::poll()
{
    // After activation the counter already stands at the threshold, so the first tick refreshes;
    // from 0, the next refresh takes kPollsPerRefresh ticks.
    if (++mPollsSinceRefresh >= kPollsPerRefresh) {
        mPollsSinceRefresh = 0;
        mDevices.refreshDevices();
    }
    mShortcuts.pollGameCombos(mShortcuts.target());
}
