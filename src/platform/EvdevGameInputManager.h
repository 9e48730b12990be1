#pragma once

#include "platform/EvdevInputDevice.h"
#include "platform/EvdevInputNode.h"
#include "system/GameInputManager.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

// The input devices of the system's event nodes (/dev/input/event*), in node order. Each node is
// first known from sysfs alone: its name (the USB product string where there is one, since that
// is what the device calls itself everywhere, else the kernel's name) and the codes it announces.
// Only a node whose name the policy allows and that does not look like a keyboard or a pointer is
// opened; the others are listed by name and never read.
//
// Reading an event node needs no privilege beyond access to the node: the README says how a user
// is given it (the "input" group or a udev rule).
class EvdevGameInputManager : public GameInputManager
{
public:
    explicit EvdevGameInputManager(NamePolicy mayOpen, QString inputFolder = QStringLiteral("/dev/input"),
                                   QString sysfsFolder = QStringLiteral("/sys/class/input"));

    qsizetype deviceCount() const override;
    std::shared_ptr<GameInputDevice> device(qsizetype index) const override;
    void rescan() override;
    void setReading(bool reading) override;

    // Start-up: every later device enumeration reads the event nodes.
    static void installAsFactory();

protected:
    struct FoundNode
    {
        // What tells one node from another across scans (its path).
        QString identity;
        EvdevInputNode node;
    };
    // The nodes there are now, in order.
    virtual std::vector<FoundNode> discover() const;

private:
    void scanIfFirst() const;

    NamePolicy mMayOpen;
    QString mInputFolder;
    QString mSysfsFolder;
    bool mReading = true;
    mutable bool mScanned = false;
    mutable std::vector<std::pair<QString, std::shared_ptr<EvdevInputDevice>>> mDevices;
};
