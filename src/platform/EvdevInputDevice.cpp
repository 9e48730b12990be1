#include "platform/EvdevInputDevice.h"

#include "core/Logger.h"

#include <libevdev/libevdev.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

namespace {

const QString kCategory = QStringLiteral("input");
const QString kPedalName = QStringLiteral("VEC USB Footpedal");

int slotKey(int type, int code)
{
    return (type << 16) | code;
}

struct EvdevFree
{
    void operator()(libevdev* dev) const { libevdev_free(dev); }
};
using Description = std::unique_ptr<libevdev, EvdevFree>;

// The codes the node announced, as an in-memory description: what a pipe or a node the kernel will
// not describe is read with.
Description describe(const EvdevInputNode& node)
{
    Description dev(libevdev_new());
    libevdev_set_name(dev.get(), node.name.toUtf8().constData());
    for (int code : node.keyCodes)
        libevdev_enable_event_code(dev.get(), EV_KEY, static_cast<unsigned>(code), nullptr);
    for (int code : node.relativeCodes)
        libevdev_enable_event_code(dev.get(), EV_REL, static_cast<unsigned>(code), nullptr);
    input_absinfo info{};
    for (int code : node.absoluteCodes)
        libevdev_enable_event_code(dev.get(), EV_ABS, static_cast<unsigned>(code), &info);
    return dev;
}

} // namespace

EvdevInputDevice::EvdevInputDevice(QString name) : mName(std::move(name)) {}

QString EvdevInputDevice::unreadableAdvice()
{
    return QStringLiteral(
        "To let Verbexa read it, join the \"input\" group (sudo usermod -aG input \"$USER\", "
        "then log out and in again) or give its node to your user with a udev rule "
        "(TAG+=\"uaccess\"), as the README says under \"Foot pedals and other input "
        "devices\".");
}

EvdevInputDevice::~EvdevInputDevice()
{
    if (mFd >= 0)
        ::close(mFd);
}

std::shared_ptr<EvdevInputDevice> EvdevInputDevice::open(const EvdevInputNode& node)
{
    auto device = std::make_shared<EvdevInputDevice>(node.name);
    errno = 0;
    const int fd = node.open ? node.open() : -1;
    if (fd < 0) {
        const int error = errno != 0 ? errno : ENODEV;
        device->mAccess = Access::Unreadable;
        device->mAccessError = QString::fromLocal8Bit(std::strerror(error));
        Logger::warning(kCategory, QStringLiteral("Could not open the input device %1: %2. %3")
                                       .arg(node.name, device->mAccessError, unreadableAdvice()));
        return device;
    }
    device->mAccess = Access::Read;
    libevdev* kernel = nullptr;
    Description description;
    if (libevdev_new_from_fd(fd, &kernel) == 0)
        description.reset(kernel);
    else
        description = describe(node);
    device->mFd = fd;
    const bool fromKernel = kernel != nullptr;
    struct Kind
    {
        int type;
        int maxCode;
        bool levels;
    };
    // A relative ring has no level to ask the kernel for: it reads 0 until it moves.
    for (const Kind kind :
         {Kind{EV_KEY, KEY_MAX, true}, Kind{EV_ABS, ABS_MAX, true}, Kind{EV_REL, REL_MAX, false}})
        for (int code = 0; code <= kind.maxCode; ++code) {
            const auto type = static_cast<unsigned>(kind.type);
            if (!libevdev_has_event_code(description.get(), type, static_cast<unsigned>(code)))
                continue;
            const bool read = fromKernel && kind.levels;
            device->addSlot(
                kind.type, code,
                read ? libevdev_get_event_value(description.get(), type, static_cast<unsigned>(code)) : 0);
        }

    device->mPedalBits = node.name.compare(kPedalName, Qt::CaseInsensitive) == 0 && !device->mSlots.empty() &&
                         device->mSlots.front().type == EV_KEY;
    EvdevInputDevice* raw = device.get();
    if (device->mPedalBits) {
        device->mElements.push_back(
            std::make_unique<EvdevInputElement>(raw, 0, QStringLiteral("Button #75")));
    } else {
        for (qsizetype i = 0; i < static_cast<qsizetype>(device->mSlots.size()); ++i) {
            const Slot& slot = device->mSlots[static_cast<size_t>(i)];
            device->mElements.push_back(
                std::make_unique<EvdevInputElement>(raw, i, elementName(slot.type, slot.code)));
        }
    }
    return device;
}

void EvdevInputDevice::addSlot(int type, int code, qint64 value)
{
    mSlotOfCode.insert(slotKey(type, code), static_cast<qsizetype>(mSlots.size()));
    mSlots.push_back(Slot{type, code, type == EV_KEY ? (value != 0 ? 1 : 0) : value, std::nullopt});
}

GameInputElement* EvdevInputDevice::element(qsizetype index) const
{
    if (index < 0 || index >= elementCount())
        return nullptr;
    return mElements[static_cast<size_t>(index)].get();
}

qint64 EvdevInputDevice::elementValue(qsizetype index) const
{
    readPending();
    if (!mPresent || !mReading || index < 0 || index >= elementCount())
        return 0;
    if (mPedalBits) {
        // The first three buttons in code order are the left, middle and right pedal.
        qint64 bits = 0;
        for (size_t i = 0; i < mSlots.size() && i < 3; ++i)
            if (mSlots[i].type == EV_KEY && mSlots[i].value != 0)
                bits |= qint64{1} << i;
        return bits;
    }
    auto& slot = const_cast<Slot&>(mSlots[static_cast<size_t>(index)]);
    if (slot.type != EV_REL || slot.value == 0)
        return slot.value;
    // A movement is read by the poll that first reads it; after that the ring is at rest.
    const TickClock::Ticks now = TickClock::now();
    if (!slot.firstRead)
        slot.firstRead = now;
    if (now - *slot.firstRead < kPollSpan)
        return slot.value;
    slot.value = 0;
    slot.firstRead.reset();
    return 0;
}

void EvdevInputDevice::setReading(bool reading)
{
    if (reading == mReading)
        return;
    readPending();
    mReading = reading;
    // What is let go while nothing is read would otherwise stay held when reading resumes.
    if (!reading)
        for (Slot& slot : mSlots)
            slot.value = 0;
}

void EvdevInputDevice::readPending() const
{
    auto* self = const_cast<EvdevInputDevice*>(this);
    if (mFd < 0 || !mPresent)
        return;
    char buffer[64 * sizeof(input_event)];
    for (;;) {
        const ssize_t got = ::read(mFd, buffer, sizeof buffer);
        if (got > 0) {
            self->consume(buffer, got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // End of the stream or ENODEV: the device was unplugged. Its record is dropped from the
        // connected list by the next look, without troubling the user.
        self->gone();
        return;
    }
}

void EvdevInputDevice::gone()
{
    mPresent = false;
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
    for (Slot& slot : mSlots)
        slot.value = 0;
}

void EvdevInputDevice::consume(const char* data, qsizetype size)
{
    if (size <= 0)
        return;
    mPartial.append(data, size);
    constexpr qsizetype record = sizeof(input_event);
    qsizetype offset = 0;
    for (; offset + record <= mPartial.size(); offset += record) {
        input_event event;
        std::memcpy(&event, mPartial.constData() + offset, sizeof event);
        apply(event.type, event.code, event.value);
    }
    mPartial.remove(0, offset);
}

void EvdevInputDevice::apply(int type, int code, qint64 value)
{
    if (type == EV_SYN) {
        if (code == SYN_DROPPED) {
            // The kernel's buffer overflowed: what was pressed is unknown until the next report,
            // so every button reads as let go rather than stuck down.
            mDropping = true;
            for (Slot& slot : mSlots)
                if (slot.type == EV_KEY)
                    slot.value = 0;
        } else if (code == SYN_REPORT) {
            mDropping = false;
        }
        return;
    }
    if (mDropping || !mReading)
        return;
    const auto found = mSlotOfCode.constFind(slotKey(type, code));
    if (found == mSlotOfCode.constEnd())
        return;
    Slot& slot = mSlots[static_cast<size_t>(*found)];
    // Auto-repeat (2) still means held.
    slot.value = type == EV_KEY ? (value != 0 ? 1 : 0) : value;
    // A new movement waits for the next poll to read it.
    slot.firstRead.reset();
}

QString EvdevInputDevice::elementName(int type, int code)
{
    if (type == EV_KEY) {
        struct Range
        {
            int first;
            int last;
            int number;
        };
        for (const Range& range :
             {Range{BTN_MISC, BTN_MISC + 15, 1}, Range{BTN_JOYSTICK, BTN_JOYSTICK + 15, 1},
              Range{BTN_GAMEPAD, BTN_GAMEPAD + 15, 1}, Range{BTN_TRIGGER_HAPPY, BTN_TRIGGER_HAPPY40, 17}})
            if (code >= range.first && code <= range.last)
                return QStringLiteral("Button #%1").arg(code - range.first + range.number);
    } else if (type == EV_ABS) {
        switch (code) {
        case ABS_X:
            return QStringLiteral("X Axis");
        case ABS_Y:
            return QStringLiteral("Y Axis");
        case ABS_Z:
            return QStringLiteral("Z Axis");
        case ABS_RX:
            return QStringLiteral("X Rotation");
        case ABS_RY:
            return QStringLiteral("Y Rotation");
        case ABS_RZ:
            return QStringLiteral("Z Rotation");
        case ABS_THROTTLE:
            return QStringLiteral("Slider");
        case ABS_RUDDER:
            return QStringLiteral("Dial");
        case ABS_WHEEL:
            return QStringLiteral("Wheel");
        case ABS_HAT0X:
            return QStringLiteral("Hatswitch X");
        case ABS_HAT0Y:
            return QStringLiteral("Hatswitch Y");
        default:
            break;
        }
    } else if (type == EV_REL) {
        switch (code) {
        case REL_X:
            return QStringLiteral("X Axis");
        case REL_Y:
            return QStringLiteral("Y Axis");
        case REL_DIAL:
            return QStringLiteral("Dial");
        case REL_WHEEL:
            return QStringLiteral("Wheel");
        default:
            break;
        }
    }
    const char* name = libevdev_event_code_get_name(static_cast<unsigned>(type), static_cast<unsigned>(code));
    return name != nullptr ? QString::fromLatin1(name) : QStringLiteral("Code %1.%2").arg(type).arg(code);
}

int EvdevInputDevice::codeFromName(int type, const QString& name)
{
    return libevdev_event_code_from_name(static_cast<unsigned>(type), name.toLatin1().constData());
}
