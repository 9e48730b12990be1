// The event-node reader against the kernel itself: devices made through /dev/uinput appear as
// real /dev/input/event* nodes with their sysfs records, exactly as a plugged-in pedal does. Where
// the kernel offers no uinput (or the user may not use it), the test says so and skips: the
// recorded streams of the other tests then stand in for the kernel.
#include "TestSupport.h"
#include "platform/EvdevGameInputManager.h"
#include "system/GameInputElement.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using verbexa::test::waitUntil;

namespace {

// A device the kernel really has, made through uinput and taken away when the test ends.
class UinputDevice
{
public:
    // Leaves the device unmade, with the reason in error(), where uinput cannot be used.
    UinputDevice(const QString& name, std::initializer_list<unsigned int> keys)
    {
        mFd = ::open("/dev/uinput", O_RDWR | O_CLOEXEC);
        if (mFd < 0) {
            // errno must be read before another call can overwrite it.
            mError = QStringLiteral("/dev/uinput cannot be opened: ") +
                     QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        // The description is a template: the kernel device is created from it, so it can be freed
        // right after, whether or not creation worked.
        libevdev* description = libevdev_new();
        const QByteArray utf8 = name.toUtf8();
        libevdev_set_name(description, utf8.constData());
        libevdev_set_id_bustype(description, BUS_USB);
        libevdev_enable_event_type(description, EV_KEY);
        for (unsigned int key : keys)
            libevdev_enable_event_code(description, EV_KEY, key, nullptr);
        const int made = libevdev_uinput_create_from_device(description, mFd, &mDevice);
        libevdev_free(description);
        if (made != 0) {
            // libevdev returns a negative error number here and does not rely on errno, so the
            // sign is turned for strerror().
            mError =
                QStringLiteral("uinput refused the device: ") + QString::fromLocal8Bit(std::strerror(-made));
            // made() and the destructor both go by this pointer, so it must be null after a
            // failure.
            mDevice = nullptr;
        }
    }
    // The device goes first, because destroying it still uses the descriptor. libevdev does not
    // close a descriptor that the caller passed in, so it is closed here, also when creation
    // failed.
    ~UinputDevice()
    {
        if (mDevice)
            libevdev_uinput_destroy(mDevice);
        if (mFd >= 0)
            ::close(mFd);
    }
    // A copy would destroy the same kernel device and close the same descriptor a second time.
    UinputDevice(const UinputDevice&) = delete;
    UinputDevice& operator=(const UinputDevice&) = delete;

    bool made() const { return mDevice != nullptr; }
    QString error() const { return mError; }
    // The device's event node, once the kernel (or udev) has made it.
    QString node() const
    {
        // The path can be null for a moment after creation, which callers see as an empty string
        // and wait out.
        const char* path = mDevice ? libevdev_uinput_get_devnode(mDevice) : nullptr;
        return path ? QString::fromLocal8Bit(path) : QString();
    }
    // Needs a device that was made. The report after the key ends the event group; readers act on
    // complete groups.
    void press(unsigned int key, int value)
    {
        libevdev_uinput_write_event(mDevice, EV_KEY, key, value);
        libevdev_uinput_write_event(mDevice, EV_SYN, SYN_REPORT, 0);
    }

private:
    int mFd = -1;
    libevdev_uinput* mDevice = nullptr;
    QString mError;
};

// Rescans on each call, so it can be called repeatedly to wait for a device to appear or to go
// away. Returns null when no listed device has the name.
std::shared_ptr<GameInputDevice> findDevice(EvdevGameInputManager& manager, const QString& name)
{
    manager.rescan();
    for (qsizetype i = 0; i < manager.deviceCount(); ++i) {
        const auto device = manager.device(i);
        if (device && device->name() == name)
            return device;
    }
    return nullptr;
}

// A name no other device of the machine carries.
QString uniqueName(const char* what)
{
    // The process number keeps test runs on the same machine apart, for example "Verbexa Test
    // Pedal 4711".
    return QStringLiteral("Verbexa Test %1 %2")
        .arg(QLatin1String(what))
        .arg(QCoreApplication::applicationPid());
}

// A macro rather than a function, because GTEST_SKIP() returns from the function it stands in and
// has to leave the test itself. The checks build on each other: the node's path exists only for a
// device that was made, and its access rights only once the node is there. The loop that runs once
// makes it a single statement.
#define SKIP_WITHOUT_UINPUT(device)                                                                          \
    do {                                                                                                     \
        if (!QFile::exists(QStringLiteral("/dev/uinput")))                                                   \
            GTEST_SKIP() << "this kernel offers no /dev/uinput: the kernel round trip is not tested here";   \
        if (!(device).made())                                                                                \
            GTEST_SKIP() << qPrintable((device).error());                                                    \
        if (!waitUntil([&] { return !(device).node().isEmpty() && QFile::exists((device).node()); }, 5000))  \
            GTEST_SKIP() << "the kernel made no event node for the uinput device";                           \
        if (::access(QFile::encodeName((device).node()).constData(), R_OK) != 0)                             \
            GTEST_SKIP() << "this user may not read the event nodes";                                        \
    } while (false)

TEST(EvdevUinputTest, PedalPressesAndReleasesReachTheElementsThroughTheKernel)
{
    const QString name = uniqueName("Pedal");
    UinputDevice pedal(name, {BTN_0, BTN_1, BTN_2});
    SKIP_WITHOUT_UINPUT(pedal);

    EvdevGameInputManager manager([](const QString&) { return true; });
    std::shared_ptr<GameInputDevice> device;
    // The assignment inside the condition keeps the device that ended the wait for the checks
    // below.
    ASSERT_TRUE(waitUntil([&] { return (device = findDevice(manager, name)) != nullptr; }, 5000))
        << "the uinput device was not found among the event nodes";
    ASSERT_EQ(device->elementCount(), 3);
    EXPECT_EQ(device->element(0)->name(), QStringLiteral("Button #1"));
    EXPECT_EQ(device->element(2)->name(), QStringLiteral("Button #3"));

    struct Step
    {
        unsigned int key;
        int value;
        qint64 first, second, third;
    };
    // Presses and releases overlap so that each step changes one element and must leave the other
    // two alone: middle down gives 0 1 0, left down 1 1 0, middle up 1 0 0. The last step ends
    // with everything released.
    const Step steps[] = {
        {BTN_1, 1, 0, 1, 0}, {BTN_0, 1, 1, 1, 0}, {BTN_1, 0, 1, 0, 0},
        {BTN_2, 1, 1, 0, 1}, {BTN_0, 0, 0, 0, 1}, {BTN_2, 0, 0, 0, 0},
    };
    int n = 0;
    for (const Step& step : steps) {
        pedal.press(step.key, step.value);
        // Events arrive through the kernel in their own time, so the values are read again until
        // they match or 5 seconds pass.
        EXPECT_TRUE(waitUntil(
            [&] {
                return device->element(0)->value() == step.first &&
                       device->element(1)->value() == step.second &&
                       device->element(2)->value() == step.third;
            },
            5000))
            << "step " << n << " reads " << device->element(0)->value() << device->element(1)->value()
            << device->element(2)->value();
        ++n;
    }
}

TEST(EvdevUinputTest, AKeyboardNamedLikeAPedalIsListedButNeverOpened)
{
    const QString name = uniqueName("Foot Switch");
    // Letter keys and Enter under a pedal's name: the device must be judged by its keys.
    UinputDevice keyboard(name, {KEY_Q, KEY_W, KEY_E, KEY_A, KEY_S, KEY_D, KEY_ENTER});
    SKIP_WITHOUT_UINPUT(keyboard);

    EvdevGameInputManager manager([](const QString&) { return true; });
    std::shared_ptr<GameInputDevice> device;
    ASSERT_TRUE(waitUntil([&] { return (device = findDevice(manager, name)) != nullptr; }, 5000));
    // No key is pressed on it: on a desktop the session would receive it as typing.
    EXPECT_EQ(device->elementCount(), 0);
}

TEST(EvdevUinputTest, ADeviceThatGoesAwayIsDroppedAndComesBackWhenMadeAgain)
{
    const QString name = uniqueName("Replug");
    // One manager lives through both devices, so the test covers its rescans and not a fresh
    // start.
    EvdevGameInputManager manager([](const QString&) { return true; });
    {
        // The inner block ends the device's life: its destructor removes it from the kernel while
        // the button is still down.
        UinputDevice pedal(name, {BTN_0});
        SKIP_WITHOUT_UINPUT(pedal);
        std::shared_ptr<GameInputDevice> device;
        ASSERT_TRUE(waitUntil([&] { return (device = findDevice(manager, name)) != nullptr; }, 5000));
        pedal.press(BTN_0, 1);
        EXPECT_TRUE(waitUntil([&] { return device->element(0)->value() == 1; }, 5000));
    }
    EXPECT_TRUE(waitUntil([&] { return findDevice(manager, name) == nullptr; }, 5000))
        << "the unplugged device is still listed";

    UinputDevice again(name, {BTN_0});
    // No skip here: the first device has already shown that uinput works, so a failure now is a
    // real one.
    ASSERT_TRUE(again.made()) << qPrintable(again.error());
    std::shared_ptr<GameInputDevice> device;
    ASSERT_TRUE(waitUntil([&] { return (device = findDevice(manager, name)) != nullptr; }, 5000));
    // The first device went away with its button held; the new one must start at 0 and not take
    // over that state.
    EXPECT_EQ(device->element(0)->value(), 0);
    again.press(BTN_0, 1);
    EXPECT_TRUE(waitUntil([&] { return device->element(0)->value() == 1; }, 5000));
}

} // namespace
