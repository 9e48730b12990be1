/*
 * Lists input devices with their status and switches the selected one between active and inactive,
 * handing each change to the device manager at once. updateDeviceList rebuilds the rows and
 * mRecords together, and each row carries its index into mRecords, which is how a selection leads
 * back to a record. Adding rows turns sorting off, so sortList has to follow. While the window
 * exists, a timer refreshes the manager and rebuilds the list only when the connected devices
 * differ from those last listed.
 */
#include "pedalui/ManageDevicesDialog.h"

#include "pedalui/PedalMessages.h"
#include "pedalui/PedalUiServices.h"

#include "commands/DeviceRegistryAdapter.h"
#include "commands/ShortcutManager.h"
#include "controls/CP_PushButton.h"
#include "controls/CustomCopyListbox.h"
#include "controls/DialogControls.h"
#include "controls/ScrollingContent.h"
#include "core/DialogResponder.h"
#include "devices/InputDeviceManager.h"
#include "devices/InputDeviceRecord.h"
#include "shortcutui/ShortcutUiServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSet>

namespace {

// Column 0 keeps the row's index in mRecords under this role. It travels with the item, so sorting
// the rows does not break the link to the record.
constexpr int kIndexRole = Qt::UserRole + 1;

const QColor kActiveColour(16, 127, 1);
const QColor kDisconnectedColour(136, 136, 136);

// A row sorts by a key of both cells, the sort column's first, in dictionary order.
class DeviceRow : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& other) const override
    {
        // An item that belongs to no tree has no sort column to ask for, so it compares by status.
        const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 1;
        return QString::localeAwareCompare(key(*this, column), key(other, column)) < 0;
    }

private:
    static QString key(const QTreeWidgetItem& row, int column)
    {
        const QString device = row.text(0);
        const QString status = ManageDevicesDialog::statusKey(row.text(1));
        // The second cell breaks ties: sorted by status, two rows with equal status keys fall into
        // device name order, and sorted by device, equal names fall into status order.
        return column == 0 ? device + QLatin1Char(',') + status : status + QLatin1Char(',') + device;
    }
};

// The window's notes: several lines from the top left, read but never selected.
const DialogControls::TextLook kNote{
    .alignment = DialogControls::ParagraphLook.alignment, .wrap = true, .inert = true};

} // namespace

// These texts are shown in the status column and also read back from it: the sort key is made from
// the cell's text, and updateDeviceRow picks the colour by comparing with them.
const QString ManageDevicesDialog::StatusActive = QStringLiteral("Active");
const QString ManageDevicesDialog::StatusConnected = QStringLiteral("Connected");
const QString ManageDevicesDialog::StatusDisconnected = QStringLiteral("Disconnected");
const QString ManageDevicesDialog::StatusNotReadable = QStringLiteral("Not Readable");

ManageDevicesDialog::ManageDevicesDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Manage USB Devices"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setMinimumSize(kLeastSize);
    resize(kLeastSize);

    Label1 = DialogControls::textLabel(
        this,
        QStringLiteral("Use this window to control which USB devices can trigger shortcuts.\n\n"
                       "A USB input device must be connected and active to be used with "
                       "Verbexa. Once activated, you may assign triggers to buttons on the "
                       "device when editing shortcuts and snippets."),
        kNote);

    DeviceListBox = new CustomCopyListbox(this);
    DeviceListBox->setColumnCount(2);
    DeviceListBox->setHeaderLabels({QStringLiteral("Device"), QStringLiteral("Status")});
    DeviceListBox->setRootIsDecorated(false);
    DeviceListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    DeviceListBox->setDragEnabled(false);
    DeviceListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DeviceListBox->header()->setSectionsMovable(false);
    DeviceListBox->header()->setSectionResizeMode(QHeaderView::Fixed);
    DeviceListBox->header()->setStretchLastSection(false);
    // Both columns ascending, by status first: active devices, then connected, then the rest.
    DeviceListBox->setSortingEnabled(true);
    DeviceListBox->sortByColumn(1, Qt::AscendingOrder);
    // The columns share the visible width three to one, whatever the scroll bar takes.
    DeviceListBox->viewport()->installEventFilter(this);
    connect(DeviceListBox, &QTreeWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    connect(DeviceListBox, &CustomCopyListbox::customCopy, this, [this] { copySelectedDevice(); });

    ActivateButton = DialogControls::button(this, QStringLiteral("Activate"));
    ActivateButton->setToolTip(QStringLiteral("Activate a USB device and you can assign shortcuts to it"));
    DeactivateButton = DialogControls::button(this, QStringLiteral("Deactivate"));
    DeactivateButton->setToolTip(QStringLiteral("Verbexa will ignore deactivated devices"));
    ShowAllDevices = new QCheckBox(QStringLiteral("Show All Devices"), this);
    ShowAllDevices->setToolTip(
        QStringLiteral("Verbexa normally hides some USB devices that it thinks aren't input devices. Check "
                       "this to show all devices."));
    DoneButton = DialogControls::button(this, QStringLiteral("Done"));
    DoneButton->setDefault(true);
    DoneButton->setAutoDefault(true);

    Label2 = DialogControls::textLabel(
        this,
        QStringLiteral("Devices plugged in or unplugged while Verbexa runs are recognized as they "
                       "come and go, and this list follows them while it is open."),
        kNote);
    QPalette grey = Label2->palette();
    grey.setColor(QPalette::WindowText, QColor(127, 127, 127));
    Label2->setPalette(grey);

    BlockedDeviceNote = DialogControls::textLabel(
        this,
        QStringLiteral("Verbexa never reads keyboards, mice or the other devices it "
                       "hides, even when they are active."),
        kNote);
    QFont small = BlockedDeviceNote->font();
    small.setPointSizeF(small.pointSizeF() - 1);
    BlockedDeviceNote->setFont(small);
    // Hidden until updateButtons finds a selected device that the manager counts as invalid.
    BlockedDeviceNote->hide();

    setTabOrder(DeviceListBox, ActivateButton);
    setTabOrder(ActivateButton, DeactivateButton);
    setTabOrder(DeactivateButton, ShowAllDevices);
    setTabOrder(ShowAllDevices, DoneButton);

    connect(ActivateButton, &QPushButton::clicked, this, [this] { activateSelectedDeviceRecord(true); });
    connect(DeactivateButton, &QPushButton::clicked, this, [this] { activateSelectedDeviceRecord(false); });
    // The filter is applied as rows are added, so a toggle rebuilds the whole list, which also
    // drops the selection.
    connect(ShowAllDevices, &QCheckBox::toggled, this, [this] { updateDeviceList(); });
    connect(DoneButton, &QPushButton::clicked, this, [this] { dismiss(); });

    // Filling the list reads the check box and ends in updateButtons, so it has to wait until the
    // controls exist and the manager is set.
    mDevices = PedalUiServices::deviceManager();
    updateDeviceList();

    // The devices are looked for again while the window is open, so that one plugged in or out
    // meanwhile shows as it is.
    mRefreshTimer.setInterval(RefreshMs);
    connect(&mRefreshTimer, &QTimer::timeout, this, [this] { followConnectedDevices(); });
    mRefreshTimer.start();

    placeControls(size());
    // Lower than a 640 by 480 screen leaves room for: there the window is made lower and scrolls.
    mScrolling = ScrollingContent::resizable(this, kLeastSize);
    connect(mScrolling, &ScrollingContent::contentResized, this,
            [this](const QSize& size) { placeControls(size); });
}

ManageDevicesDialog::~ManageDevicesDialog() = default;

void ManageDevicesDialog::manageDevices()
{
    // No parent: an application-modal window that nothing else can destroy while it runs.
    ManageDevicesDialog window;
    window.setWindowModality(Qt::ApplicationModal);
    window.exec();
    window.close();
}

// Sets every position from the given size. At 640 by 480 the list spans 20 to 500 across and 96 to
// 380 down, the buttons stand from 516 to 620, and the lower note runs from 418 to 470.
void ManageDevicesDialog::placeControls(const QSize& size)
{
    const int w = size.width();
    const int h = size.height();
    Label1->setGeometry(20, 14, w - 40, 76);
    const int listBottom = h - 100;
    DeviceListBox->setGeometry(20, 96, w - 160, listBottom - 96);
    ActivateButton->setGeometry(w - 124, 96, 104, 24);
    DeactivateButton->setGeometry(w - 124, 126, 104, 24);
    BlockedDeviceNote->setGeometry(w - 124, 158, 104, 120);
    DoneButton->setGeometry(w - 124, listBottom - 24, 104, 24);
    ShowAllDevices->setGeometry(20, listBottom + 8, 240, 20);
    Label2->setGeometry(20, h - 62, w - 40, 52);
}

bool ManageDevicesDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport is watched rather than the window because a scroll bar appearing or going
    // changes the viewport's width without any resize of the window. The event is still passed on
    // afterwards.
    if (watched == DeviceListBox->viewport() && event->type() == QEvent::Resize)
        layoutColumns();
    return QDialog::eventFilter(watched, event);
}

void ManageDevicesDialog::layoutColumns()
{
    const int available = DeviceListBox->viewport()->width();
    DeviceListBox->setColumnWidth(0, available * 3 / 4);
    // The second column takes the remainder instead of its own quarter, so rounding loses no
    // pixel: a width of 401 gives 300 and 101.
    DeviceListBox->setColumnWidth(1, available - available * 3 / 4);
}

void ManageDevicesDialog::keyPressEvent(QKeyEvent* event)
{
    // No cancel button: Escape does nothing, Return presses "Done".
    if (event->key() == Qt::Key_Escape) {
        // The event must not reach QDialog, whose own handling of Escape calls reject() and would
        // close the window.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ManageDevicesDialog::reject()
{
    // Only the close box comes here (Escape is spent above); everything is stored already.
    dismiss();
}

void ManageDevicesDialog::dismiss()
{
    // Hiding a dialog also ends the event loop of its exec(), which lets manageDevices continue.
    hide();
}

void ManageDevicesDialog::updateDeviceList()
{
    // The rows hold indexes into mRecords, so both are emptied together; clearing one alone would
    // leave rows pointing at the wrong records.
    DeviceListBox->clear();
    mRecords.clear();
    QSet<QString> met;
    // The first record offered under a raw name wins. Connected devices are offered first, then
    // the preferred ones, then those the shortcuts refer to, so a connected record is taken before
    // any other of the same raw name. Null records are passed over.
    const auto offer = [&](const std::shared_ptr<InputDeviceRecord>& record) {
        if (!record || met.contains(record->rawName))
            return;
        met.insert(record->rawName);
        addToList(record);
    };
    if (mDevices != nullptr) {
        for (const auto& record : mDevices->connectedDeviceRecords())
            offer(record);
        for (const auto& record : mDevices->preferredDeviceRecords())
            offer(record);
    }
    if (ShortcutManager* shortcuts = ShortcutUiServices::manager())
        for (const auto& referenced : shortcuts->referencedDeviceRecords())
            offer(DeviceRegistryAdapter::recordOf(referenced.get()));
    // Needed even when the rows look ordered, since addToList leaves sorting switched off.
    sortList();
    DeviceListBox->clearSelection();
    DeviceListBox->setCurrentItem(nullptr);
    updateButtons();
    // Remembered on every rebuild, including one from the check box, so the next timer tick
    // compares with the state this list was made from.
    mListedState = connectedDevicesState();
}

// Describes the connected devices as one string, a line for each, with "!" after the raw name of
// an unreadable one: a readable "a" and an unreadable "b" give "a", a line break and "b!". The
// active flag is left out, so activating a device does not by itself cause a rebuild.
QString ManageDevicesDialog::connectedDevicesState() const
{
    QStringList state;
    if (mDevices != nullptr) {
        for (const auto& record : mDevices->connectedDeviceRecords())
            state.append(record->rawName + (record->unreadable() ? QStringLiteral("!") : QString()));
    }
    return state.join(QLatin1Char('\n'));
}

void ManageDevicesDialog::followConnectedDevices()
{
    if (mDevices == nullptr)
        return;
    // The manager has to look again before its state is read, or the comparison would use the
    // devices of the previous tick.
    mDevices->refreshDevices();
    const QString state = connectedDevicesState();
    // Stopping here when nothing changed keeps the user's selection and scroll position from being
    // disturbed at each tick.
    if (state == mListedState)
        return;
    // Rebuilt for the devices as they are now; the selected device stays selected.
    const auto selected = getSelectedDeviceRecord();
    // The shared pointer taken above keeps the selected record alive while mRecords is cleared and
    // filled again.
    updateDeviceList();
    if (!selected)
        return;
    for (int row = 0; row < DeviceListBox->topLevelItemCount(); ++row) {
        // Records are matched by identity, not by name. If the device is no longer listed, or is
        // now listed through another record object, nothing is selected and both buttons stay
        // disabled.
        if (recordOfRow(row) == selected) {
            DeviceListBox->setCurrentItem(DeviceListBox->topLevelItem(row));
            break;
        }
    }
}

void ManageDevicesDialog::addToList(const std::shared_ptr<InputDeviceRecord>& record)
{
    if (!record)
        return;
    // Names are compared without regard to case, so "Foot Pedal" and "foot pedal" share one row,
    // which belongs to the record that was added first.
    for (int row = 0; row < DeviceListBox->topLevelItemCount(); ++row)
        if (DeviceListBox->topLevelItem(row)->text(0).compare(record->displayName, Qt::CaseInsensitive) == 0)
            return;
    // With the box unchecked a row needs a manager that does not call the device invalid; with no
    // manager nothing is added. Checking the box skips this test altogether.
    if (!ShowAllDevices->isChecked() && (mDevices == nullptr || mDevices->isInvalidDevice(record.get())))
        return;
    auto* item = new DeviceRow;
    item->setText(0, record->displayName);
    // Taken before the record is appended, so the size is the index it is about to get: the third
    // record is stored under 2.
    item->setData(0, kIndexRole, static_cast<qulonglong>(mRecords.size()));
    mRecords.push_back(record);
    // Appended without sorting; the list is sorted once it is complete.
    DeviceListBox->setSortingEnabled(false);
    DeviceListBox->addTopLevelItem(item);
    // Fills in the status while sorting is still off, so the new row stays where it was added.
    updateDeviceRow(DeviceListBox->indexOfTopLevelItem(item));
}

QString ManageDevicesDialog::notReadableExplanation(const InputDeviceRecord& record)
{
    return QStringLiteral("Verbexa cannot read this device: %1. The README says how to get access to it: "
                          "join the \u201Cinput\u201D group and log in again, or add a udev rule for the "
                          "device and plug it in again.")
        .arg(record.unreadableReason());
}

void ManageDevicesDialog::updateDeviceRow(int row)
{
    // The item is held from here on instead of the row number: when sorting is on, changing a
    // cell's text can move the row.
    QTreeWidgetItem* item = DeviceListBox->topLevelItem(row);
    const auto record = recordOf(item);
    if (!record)
        return;
    QString status = StatusDisconnected;
    QString why;
    // Tested before the connection, so a device that cannot be read shows as such even when it is
    // connected and active.
    if (record->unreadable()) {
        status = StatusNotReadable;
        why = notReadableExplanation(*record);
    } else if (record->connected()) {
        status = record->active ? StatusActive : StatusConnected;
    }
    item->setText(0, record->displayName);
    item->setText(1, status);
    item->setToolTip(0, why);
    item->setToolTip(1, why);
    // A status without a colour of its own clears the old one. Otherwise a device going from
    // Active to Connected would keep the green text.
    if (status.compare(StatusActive, Qt::CaseInsensitive) == 0)
        item->setForeground(1, kActiveColour);
    else if (status.compare(StatusDisconnected, Qt::CaseInsensitive) == 0)
        item->setForeground(1, kDisconnectedColour);
    else
        item->setData(1, Qt::ForegroundRole, QVariant());
}

void ManageDevicesDialog::sortList()
{
    // Reads the column and direction now marked in the header, so a rebuild or a status change
    // keeps the order the user clicked.
    const int column = DeviceListBox->header()->sortIndicatorSection();
    const Qt::SortOrder order = DeviceListBox->header()->sortIndicatorOrder();
    DeviceListBox->setSortingEnabled(true);
    DeviceListBox->sortByColumn(column, order);
}

std::shared_ptr<InputDeviceRecord> ManageDevicesDialog::recordOf(const QTreeWidgetItem* item) const
{
    if (item == nullptr)
        return nullptr;
    const qulonglong index = item->data(0, kIndexRole).toULongLong();
    // Gives null for an index beyond mRecords. An item lacking the stored index would read as 0,
    // the first record, so rows have to be made through addToList, which sets it.
    return index < mRecords.size() ? mRecords[index] : nullptr;
}

std::shared_ptr<InputDeviceRecord> ManageDevicesDialog::recordOfRow(int row) const
{
    // A row out of range yields a null item and therefore a null record.
    return recordOf(DeviceListBox->topLevelItem(row));
}

std::shared_ptr<InputDeviceRecord> ManageDevicesDialog::getSelectedDeviceRecord() const
{
    const QList<QTreeWidgetItem*> selected = DeviceListBox->selectedItems();
    return selected.isEmpty() ? nullptr : recordOf(selected.first());
}

// Brings the buttons and the note in line with the selected record. It runs on selection changes,
// after each rebuild and after an activation, because the record's flags can change while the
// selection stays the same.
void ManageDevicesDialog::updateButtons()
{
    const auto record = getSelectedDeviceRecord();
    // False without a record, so the conditions below stop before they touch a null pointer.
    const bool connected = record && record->connected();
    // A device whose node cannot be opened fires nothing, active or not: it is offered no
    // activation, though one that is active may still be switched off.
    ActivateButton->setEnabled(connected && !record->unreadable() && !record->active);
    DeactivateButton->setEnabled(connected && record->active);
    BlockedDeviceNote->setVisible(record && mDevices != nullptr && mDevices->isInvalidDevice(record.get()));
}

void ManageDevicesDialog::activateSelectedDeviceRecord(bool activate)
{
    const QList<QTreeWidgetItem*> selected = DeviceListBox->selectedItems();
    const auto record = getSelectedDeviceRecord();
    // An unreadable device is refused only for activation; switching it off goes through.
    if (!record || mDevices == nullptr || (activate && record->unreadable()))
        return;
    // The question comes before anything is changed, so declining leaves the record and the list
    // as they were. Deactivating never asks.
    if (activate && mDevices->isInvalidDevice(record.get()) && !confirmInvalidDeviceActivation())
        return;
    record->active = activate;
    // The flag is already set on the record at this point. When the update fails the user is told,
    // and the record keeps the new flag, which the row then shows.
    if (!mDevices->updateDeviceRecord(*record))
        PedalMessages::deviceSettingsNotSaved();
    updateDeviceRow(DeviceListBox->indexOfTopLevelItem(selected.first()));
    // The new status can belong elsewhere in the order, so the list is sorted again.
    sortList();
    updateButtons();
}

bool ManageDevicesDialog::confirmInvalidDeviceActivation()
{
    DialogRequest request = DialogRequest::messageBox();
    request.icon = DialogRequest::Icon::Caution;
    request.title = QStringLiteral("Confirm Device Activation");
    request.message = QStringLiteral("We don't recommend activating this device. But if you insist, click "
                                     "\u201CActivate\u201D.");
    request.explanation =
        QStringLiteral("Devices that appear to be keyboards or mice, or devices we've found "
                       "troublesome in the past, should not be activated. (You don't need to "
                       "activate keyboards to use keyboard-based shortcuts.)");
    request.action = {QStringLiteral("Activate"), true};
    request.cancel = {QStringLiteral("Cancel"), true};
    // Any answer other than the action button counts as declining.
    return DialogResponder::ask(request).button == DialogAnswer::Button::Action;
}

void ManageDevicesDialog::copySelectedDevice()
{
    const QList<QTreeWidgetItem*> selected = DeviceListBox->selectedItems();
    if (selected.isEmpty())
        return;
    // Copies the device name alone, without the status. With nothing selected the clipboard keeps
    // what it had.
    QApplication::clipboard()->setText(selected.first()->text(0));
}

// The menu methods from here to the end pass straight to the list, whichever control has the
// focus, so the list alone decides which items are handled and how they look.
bool ManageDevicesDialog::hasMenuHandler(const QString& name) const
{
    return DeviceListBox->hasMenuHandler(name);
}

bool ManageDevicesDialog::handleMenuItem(const QString& name)
{
    return DeviceListBox->handleMenuItem(name);
}

MenuHandler::ItemState ManageDevicesDialog::menuItemState(const QString& name) const
{
    return DeviceListBox->menuItemState(name);
}
