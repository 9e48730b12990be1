/*
 * Takes the foot pedal assistant from its intro through device choice and pedal capture to the
 * summary, then opens the device list, saving a picture of each state. Recorded pedal presses and
 * a hand-moved clock stand in for a user, so the capture reaches the same point on each run. After
 * each assistant picture the labels are measured, and a text that is cut off fails the test by
 * name. The device window is checked for its column widths instead.
 */
#include "PedalUiSupport.h"
#include "Screenshots.h"

#include "controls/CountdownSpinner.h"
#include "controls/CustomCopyListbox.h"
#include "pedalui/FootPedalDialog.h"
#include "pedalui/ManageDevicesDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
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

// The shown labels whose text needs more room than the label has in its font (the bounding box of
// the text as the label lays it out, wrapped where the label wraps).
QStringList textsThatDoNotFit(QWidget& window)
{
    QStringList clipped;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        // Asks whether the label would show if the window did, so labels on hidden pages are
        // skipped.
        if (!label->isVisibleTo(&window) || label->text().isEmpty())
            continue;
        const QRect room = label->contentsRect();
        // The alignment does not carry the wrap setting; without the flag a wrapped label would be
        // measured as one long line.
        const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
        const QRect needed = QFontMetrics(label->font()).boundingRect(room, flags, label->text());
        if (needed.height() > room.height() || needed.width() > room.width())
            clipped << label->text();
    }
    return clipped;
}

TEST_F(PedalScreenshots, TheAssistantAndTheDeviceWindow)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(VERBEXA_SCREENSHOT_DIR)));
    start();
    FootPedalDialog assistant;
    save(assistant, QStringLiteral("pedal-intro.png"));
    EXPECT_EQ(textsThatDoNotFit(assistant).join(" | ").toStdString(), "");
    assistant.PedalScanner->stop();
    assistant.nextStep();
    assistant.PedalLIst->setCurrentRow(0);
    save(assistant, QStringLiteral("pedal-device.png"));
    EXPECT_EQ(textsThatDoNotFit(assistant).join(" | ").toStdString(), "");
    assistant.PedalScanner->stop();
    assistant.scanSelectedDevice();
    assistant.nextStep();
    setPedals({{"BTN_1", 1}});
    assistant.scanSelectedDevice();
    // 24 sixtieths are 0.4 seconds, passed between two scans that both find the middle pedal down.
    advanceTicks(24);
    assistant.scanSelectedDevice();
    EXPECT_EQ(assistant.Countdown->value(), 10);
    save(assistant, QStringLiteral("pedal-center-capturing.png"));
    EXPECT_EQ(textsThatDoNotFit(assistant).join(" | ").toStdString(), "");
    assistant.PedalScanner->stop();
    advanceTicks(24);
    assistant.scanSelectedDevice();
    setPedals({{"BTN_1", 0}});
    assistant.goStep(FootPedalDialog::SummaryStep);
    save(assistant, QStringLiteral("pedal-summary.png"));
    EXPECT_EQ(textsThatDoNotFit(assistant).join(" | ").toStdString(), "");
    assistant.hide();

    ManageDevicesDialog devices;
    devices.ShowAllDevices->setChecked(true);
    save(devices, QStringLiteral("manage-devices.png"));
    // Device and status share the list's width three to one.
    const int device = devices.DeviceListBox->columnWidth(0);
    const int status = devices.DeviceListBox->columnWidth(1);
    EXPECT_EQ(device + status, devices.DeviceListBox->viewport()->width());
    // Whole pixels rarely split three to one: 401 gives 300 and 101, and 300 against 303 is just
    // within the tolerance.
    EXPECT_NEAR(device, 3 * status, 3);
}

} // namespace
