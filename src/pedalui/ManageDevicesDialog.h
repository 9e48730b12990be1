#pragma once

#include "controls/MenuHandler.h"

#include <QDialog>
#include <QSize>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class CustomCopyListbox;
class InputDeviceManager;
class InputDeviceRecord;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidgetItem;
class ScrollingContent;

// "Manage USB Devices": the connected devices, the remembered ones and those that shortcuts name,
// each with its status, and the activation of the selected connected device. While the window is
// open the devices are looked for again every RefreshMs, and the list follows devices plugged in
// or out. Every change is stored at once in "devices.known"; closing writes nothing more.
//
// Keyboards, mice and the other blocked devices are listed only with "Show All Devices". Listing
// reads nothing from any device: a device is read only once the user activates it, and a blocked
// one only after the user confirmed it.
class ManageDevicesDialog : public QDialog, public MenuHandler
{
    Q_OBJECT

public:
    static const QString StatusActive;
    static const QString StatusConnected;
    static const QString StatusDisconnected;
    // Connected, but its node could not be opened: it fires nothing, whatever its flag.
    static const QString StatusNotReadable;
    // Why such a device fires nothing, with the system's reason, and how the user gets access.
    static QString notReadableExplanation(const InputDeviceRecord& record);

    explicit ManageDevicesDialog(QWidget* parent = nullptr);
    ~ManageDevicesDialog() override;

    // A fresh window, modal until "Done".
    static void manageDevices();

    static constexpr int RefreshMs = 1000;

    void updateDeviceList();
    void addToList(const std::shared_ptr<InputDeviceRecord>& record);
    void updateDeviceRow(int row);
    static QString statusKey(const QString& status) { return status; }
    std::shared_ptr<InputDeviceRecord> getSelectedDeviceRecord() const;
    void updateButtons();
    void activateSelectedDeviceRecord(bool activate);
    bool confirmInvalidDeviceActivation();
    void dismiss();
    // Puts the selected row's device name on the clipboard; nothing without a selection.
    void copySelectedDevice();

    // The record behind a row (0-based, in the order shown), or null.
    std::shared_ptr<InputDeviceRecord> recordOfRow(int row) const;

    // The list's items (Edit > Copy) are the dialog's, wherever the focus is in it.
    bool hasMenuHandler(const QString& name) const override;
    bool handleMenuItem(const QString& name) override;
    ItemState menuItemState(const QString& name) const override;

    CustomCopyListbox* DeviceListBox = nullptr;
    QPushButton* ActivateButton = nullptr;
    QPushButton* DeactivateButton = nullptr;
    QCheckBox* ShowAllDevices = nullptr;
    QPushButton* DoneButton = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    // Beside the buttons while a blocked device is selected: it is never read, active or not.
    QLabel* BlockedDeviceNote = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<InputDeviceRecord> recordOf(const QTreeWidgetItem* item) const;
    // The window's designed and least size; on a smaller screen its content scrolls.
    static constexpr QSize kLeastSize{600, 470};

    // The list stretches with the window on all four sides, the buttons keep to its right edge.
    void placeControls(const QSize& size);
    void sortList();
    void layoutColumns();
    // The connected devices as the registry has them now, and whether each can be read.
    QString connectedDevicesState() const;
    // Looks for devices again and rebuilds the list when the connected ones have changed.
    void followConnectedDevices();

    InputDeviceManager* mDevices = nullptr;
    // The records behind the rows; a row holds its index here.
    std::vector<std::shared_ptr<InputDeviceRecord>> mRecords;
    QTimer mRefreshTimer;
    ScrollingContent* mScrolling = nullptr;
    // connectedDevicesState() as the list was last built.
    QString mListedState;
};
