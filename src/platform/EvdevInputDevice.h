#pragma once

#include "platform/EvdevInputElement.h"
#include "platform/EvdevInputNode.h"
#include "system/GameInputDevice.h"
#include "system/TickClock.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

// An event device read through its node: the elements are its event codes in a fixed order (keys
// and buttons ascending, then absolute axes, then relative rings), named by one table so that a
// stored trigger names the same control on every start. Events are read from the node as raw
// event records whenever a value is asked for; the node is opened read-only and never grabbed, so
// other programs keep receiving the same events.
//
// A key or an axis has a level and reads it until it changes. A relative ring (a jog wheel, a
// shuttle) reports movement, and the kernel never passes on a movement of 0, so nothing ever says
// that it came to rest: its element reads the movement last reported for one poll (every reading
// within kPollSpan of the first reading of that movement) and 0 after, until it moves again. A
// ring held off its centre by a device that repeats its report therefore reads as held; a jog
// tick reads once, and the next tick in the same direction reads again.
//
// The three-pedal foot pedal "VEC USB Footpedal" is presented as it reports itself to the device
// records: one element "Button #75" whose value has bit 1, 2 and 4 set for its first, second and
// third pedal.
class EvdevInputDevice : public GameInputDevice
{
public:
    // The readers of one poll (the shortcut set's device triggers, a capture dialog's scan) read
    // all the elements they need at once, well within this; their polls are 50 ms or more apart.
    static constexpr std::chrono::milliseconds kPollSpan{20};

    // A device that is listed by name and never opened (refused): it has no elements.
    explicit EvdevInputDevice(QString name);
    ~EvdevInputDevice() override;
    EvdevInputDevice(const EvdevInputDevice&) = delete;
    EvdevInputDevice& operator=(const EvdevInputDevice&) = delete;

    // Opens the node and describes it from the node itself where the kernel can, else from the
    // codes the node announced. A node that cannot be opened gives a listed-only device that is
    // unreadable, and the log says why and how the user gets access.
    static std::shared_ptr<EvdevInputDevice> open(const EvdevInputNode& node);

    QString name() const override { return mName; }
    qsizetype elementCount() const override { return static_cast<qsizetype>(mElements.size()); }
    GameInputElement* element(qsizetype index) const override;
    bool present() const override { return mPresent; }
    Access access() const override { return mAccess; }
    QString accessError() const override { return mAccessError; }

    bool isOpen() const { return mFd >= 0; }
    qint64 elementValue(qsizetype index) const;
    // While not reading, arriving events are dropped and every element reads 0.
    void setReading(bool reading);

    // Applies raw event records (struct input_event, native layout) as they were read from the
    // node; a record cut short waits for the rest. Codes the device did not announce are ignored.
    void consume(const char* data, qsizetype size);

    // The element name of an event code: "Button #N" for the numbered button ranges, the axis
    // names of the device records ("X Axis", "Z Rotation", "Slider", ...), else the kernel's name
    // of the code ("KEY_F13", "REL_DIAL").
    static QString elementName(int type, int code);
    // How the user gets access to a device node the program may not open, in a sentence or two.
    static QString unreadableAdvice();
    // The kernel's code for a name such as "BTN_0" or "REL_DIAL", or -1.
    static int codeFromName(int type, const QString& name);

private:
    struct Slot
    {
        int type;
        int code;
        qint64 value;
        // A relative slot's movement: when it was first read (none while unread).
        std::optional<TickClock::Ticks> firstRead;
    };

    void addSlot(int type, int code, qint64 value);
    void readPending() const;
    void apply(int type, int code, qint64 value);
    void gone();

    QString mName;
    Access mAccess = Access::Refused;
    QString mAccessError;
    int mFd = -1;
    bool mPresent = true;
    bool mReading = true;
    bool mDropping = false;
    bool mPedalBits = false;
    std::vector<Slot> mSlots;
    QHash<int, qsizetype> mSlotOfCode;
    std::vector<std::unique_ptr<EvdevInputElement>> mElements;
    QByteArray mPartial;
};
