#include "PedalUiSupport.h"
#include "Screenshots.h"

#include "controls/CountdownSpinner.h"
#include "controls/CustomCopyListbox.h"
#include "pedalui/FootPedalDialog.h"
#include "pedalui/ManageDevicesDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using PedalScreenshots = verbexa::test::PedalUiTest;

void save(QWidget& window, const QString& name)
{
    verbexa::test::saveScreenshot(window, QStringLiteral(VERBEXA_SCREENSHOT_DIR), name);
}

TEST_F(PedalScreenshots, TheAssistantAndTheDeviceWindow)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(VERBEXA_SCREENSHOT_DIR)));
    start();
    FootPedalDialog assistant;
    save(assistant, QStringLiteral("pedal-intro.png"));
    assistant.PedalScanner->stop();
    assistant.nextStep();
    assistant.PedalLIst->setCurrentRow(0);
    save(assistant, QStringLiteral("pedal-device.png"));
    assistant.PedalScanner->stop();
    assistant.scanSelectedDevice();
    assistant.nextStep();
    setPedals({{"BTN_1", 1}});
    assistant.scanSelectedDevice();
    advanceTicks(24);
    assistant.scanSelectedDevice();
    EXPECT_EQ(assistant.Countdown->value(), 10);
    save(assistant, QStringLiteral("pedal-center-capturing.png"));
    assistant.PedalScanner->stop();
    advanceTicks(24);
    assistant.scanSelectedDevice();
    setPedals({{"BTN_1", 0}});
    assistant.goStep(FootPedalDialog::SummaryStep);
    save(assistant, QStringLiteral("pedal-summary.png"));
    assistant.hide();

    ManageDevicesDialog devices;
    devices.ShowAllDevices->setChecked(true);
    save(devices, QStringLiteral("manage-devices.png"));
    // Device and status share the list's width three to one.
    const int device = devices.DeviceListBox->columnWidth(0);
    const int status = devices.DeviceListBox->columnWidth(1);
    EXPECT_EQ(device + status, devices.DeviceListBox->viewport()->width());
    EXPECT_NEAR(device, 3 * status, 3);
}

} // namespace
