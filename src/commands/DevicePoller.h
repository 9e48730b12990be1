#pragma once

#include <QObject>
#include <QtGlobal>

class InputDeviceManager;
class QTimer;
class ShortcutManager;

// Makes the input devices drive the shortcut set: every 50 milliseconds while the application is
// active it polls the shortcut set's device triggers for the shortcut target, so a held pedal fires
// its shortcut once and releases it once, as a held key does. The devices are read only while the
// application is active; in the background their events are dropped, so nothing typed or pressed
// meanwhile fires when the user comes back. Once a second it looks for devices that went away or
// came back.
class DevicePoller : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPollMilliseconds = 50;
    // Polls between two looks for devices that went away or came back.
    static constexpr int kPollsPerRefresh = 20;

    // Both are borrowed and outlive the poller.
    DevicePoller(InputDeviceManager& devices, ShortcutManager& shortcuts, QObject* parent = nullptr);
    ~DevicePoller() override;

    // One round: the look for devices when it is due, then the shortcut set's poll.
    void poll();
    // The application became active (true) or went to the background.
    void setApplicationActive(bool active);
    bool running() const;

private:
    InputDeviceManager& mDevices;
    ShortcutManager& mShortcuts;
    QTimer* mTimer = nullptr;
    int mPollsSinceRefresh = 0;
};
