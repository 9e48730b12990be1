/*
 * Shows the stored backups in a small fixed-size window, from which one can be copied out as a
 * document, deleted, or found in its folder. The list is rebuilt from disk when the window is
 * shown or activated, and again after a recovery or a deletion. Recover and Delete both get their
 * file through one check, which turns away a file that has vanished and one the manager does not
 * count as a true backup. Rows carry their file's path, so later steps work on paths and not on
 * list items, which a rebuild destroys.
 */
#include "document/ui/BackupWindow.h"

#include "controls/CP_PushButton.h"
#include "controls/DialogUtilities.h"
#include "controls/ExportableListBox.h"
#include "controls/MenuItemNames.h"
#include "core/Logger.h"
#include "core/TextUtilities.h"
#include "document/BackupManager.h"
#include "settings/AppLocations.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidgetItem>

namespace {

// Item data slot, used on column 0, that holds the backup's native path; the visible text there is
// a title and can't lead back to the file.
constexpr int kFileRole = Qt::UserRole;
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The smaller of the system's text sizes, as labels and lists of utility windows use it.
QFont smallSystemFont(const QFont& base)
{
    // Scales by 11/13 with a floor of 8 points: 13 becomes 11, while 9 would give about 7.6 and so
    // becomes 8. A font sized in pixels reports a point size of -1 and is returned unchanged.
    QFont font = base;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(qMax(8.0, font.pointSizeF() * 11.0 / 13.0));
    return font;
}

// The copier used unless another is set. QFile::copy does not overwrite: it returns false when the
// destination exists.
bool defaultCopy(const QString& from, const QString& to)
{
    return QFile::copy(from, to);
}

} // namespace

BackupWindow::BackupWindow(std::shared_ptr<BackupManager> manager, QWidget* parent)
    : FloatingWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                 Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      mManager(std::move(manager)), mCopier(defaultCopy)
{
    // The manager passed in comes first, then the installed one, then a new one of the window's
    // own, so that mManager is set before isTrueBackup() uses it without a null check.
    if (!mManager)
        mManager = BackupManager::installed();
    if (!mManager)
        mManager = std::make_shared<BackupManager>();

    setObjectName(QStringLiteral("BackupWindow"));
    setWindowTitle(QStringLiteral("Verbexa Backups"));
    // The geometry below is absolute and relies on this size: 20 + 494 + 20 gives the width of
    // 534, and the button row at 227 with height 20 leaves 20 below it in 267.
    setFixedSize(534, 267);

    const QFont small = smallSystemFont(font());

    mMessageLabel = new QLabel(InitialMessage, this);
    mMessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    mMessageLabel->setGeometry(20, 14, 494, 67);
    mMessageLabel->setWordWrap(true);
    mMessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mMessageLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    mMessageLabel->setTextFormat(Qt::PlainText);
    mMessageLabel->setFont(small);
    QPalette labelPalette = mMessageLabel->palette();
    labelPalette.setColor(QPalette::WindowText, QColor(110, 101, 100));
    mMessageLabel->setPalette(labelPalette);

    mBackupList = new ExportableListBox(this);
    mBackupList->setObjectName(QStringLiteral("BackupList"));
    mBackupList->setGeometry(20, 93, 494, 122);
    mBackupList->setFont(small);
    mBackupList->setColumnCount(2);
    mBackupList->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Backup Time")});
    mBackupList->setHeaderHidden(false);
    mBackupList->setRootIsDecorated(false);
    mBackupList->setItemsExpandable(false);
    mBackupList->setSelectionMode(QAbstractItemView::SingleSelection);
    mBackupList->setSelectionBehavior(QAbstractItemView::SelectRows);
    mBackupList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mBackupList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mBackupList->setDragEnabled(false);
    mBackupList->setDragDropMode(QAbstractItemView::NoDragDrop);
    mBackupList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mBackupList->setFrameShape(QFrame::StyledPanel);
    mBackupList->header()->setSectionsMovable(false);
    mBackupList->header()->setSectionResizeMode(QHeaderView::Fixed);
    mBackupList->header()->setStretchLastSection(true);
    // The first column gets half of the width, 247; the stretched last section takes what remains.
    mBackupList->setColumnWidth(0, 494 / 2);

    mRevealButton = new CP_PushButton(QStringLiteral("Open Backup Folder"), this);
    mRevealButton->setObjectName(QStringLiteral("RevealButton"));
    mRevealButton->setGeometry(20, 227, 180, 20);
    mDeleteButton = new CP_PushButton(QStringLiteral("Delete"), this);
    mDeleteButton->setObjectName(QStringLiteral("DeleteButton"));
    mDeleteButton->setGeometry(302, 227, 100, 20);
    mRecoverButton = new CP_PushButton(QStringLiteral("Recover"), this);
    mRecoverButton->setObjectName(QStringLiteral("RecoverButton"));
    mRecoverButton->setGeometry(414, 227, 100, 20);
    for (CP_PushButton* button : {mRevealButton, mDeleteButton, mRecoverButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    // Tab goes from the list to the buttons from right to left, Recover first, which is the
    // reverse of the order they were created in.
    setTabOrder(mBackupList, mRecoverButton);
    setTabOrder(mRecoverButton, mDeleteButton);
    setTabOrder(mDeleteButton, mRevealButton);

    // Edit > Copy copies the selected backup's row, while one is selected.
    const auto hasSelection = [this] { return !mBackupList->selectedItems().isEmpty(); };
    addRows({{MenuItemNames::EditCopy,
              [this, hasSelection] { return hasSelection() && mBackupList->doCopy(); },
              hasSelection,
              {}}});

    connect(mBackupList, &QTreeWidget::itemSelectionChanged, this, [this] { enableButtons(); });
    connect(mRecoverButton, &QPushButton::clicked, this, [this] { recoverSelectedBackup(); });
    connect(mDeleteButton, &QPushButton::clicked, this, [this] { deleteSelectedBackup(); });
    connect(mRevealButton, &QPushButton::clicked, this, [this] { revealBackupFolder(); });

    // No rows exist yet, so Recover and Delete start disabled; the list is first filled by the
    // Show event.
    enableButtons();
}

BackupWindow::~BackupWindow() = default;

bool BackupWindow::showIfBackupsPresent(const std::function<BackupWindow*()>& backupsWindow)
{
    // Tested before the callback runs, so a window is not requested when there is nothing to list.
    // False means that no window was shown.
    if (BackupManager::getBackupFiles().isEmpty() || !backupsWindow)
        return false;
    BackupWindow* window = backupsWindow();
    if (window == nullptr)
        return false;
    // Showing a hidden window fills its list through event(); the two calls after it bring forward
    // a window that was already open.
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

// Rebuilds all rows from the backup files on disk and drops the selection. Row pointers taken
// before this call are invalid after it.
void BackupWindow::refreshBackupList()
{
    // Tells event() not to start a second rebuild if a show or activation arrives while the rows
    // are being replaced.
    mRefreshingList = true;
    const QList<Item> files = BackupManager::getBackupFiles();
    mBackupList->clear();
    const QColor greyed = palette().color(QPalette::Disabled, QPalette::Text);
    int earlierRun = 0;
    for (const Item& file : files) {
        auto* row = new QTreeWidgetItem(mBackupList);
        row->setText(0, getBackupTitle(file));
        row->setText(1, QFileInfo(FileUtilities::nativePath(file)).lastModified().toString(kDateFormat));
        row->setData(0, kFileRole, FileUtilities::nativePath(file));
        if (isTrueBackup(file)) {
            ++earlierRun;
        } else {
            // Still selectable, so that trying to recover it can say why it is refused.
            row->setForeground(0, greyed);
            row->setForeground(1, greyed);
        }
    }
    mBackupList->clearSelection();
    mBackupList->setCurrentItem(nullptr);
    // One true backup is enough for the first message. An empty list, or one with greyed rows
    // alone, gives the second.
    mMessageLabel->setText(earlierRun > 0 ? EarlierRunMessage : NoEarlierRunMessage);
    // Called directly because the selection signal fires on a change, and a rebuild with nothing
    // selected before or after need not cause one.
    enableButtons();
    mRefreshingList = false;
}

void BackupWindow::enableButtons()
{
    const bool selected = getSelectedFile().has_value();
    mRecoverButton->setEnabled(selected);
    mDeleteButton->setEnabled(selected);
    // Stays enabled without a selection or even a folder; revealBackupFolder() explains a missing
    // folder itself.
    mRevealButton->setEnabled(true);
}

// Builds a new Item from the path stored in the row, so the result stays valid when the list is
// rebuilt. Empty when no row is selected or the row has no path.
BackupWindow::OptionalItem BackupWindow::getSelectedFile() const
{
    const QList<QTreeWidgetItem*> selected = mBackupList->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    const QString path = selected.first()->data(0, kFileRole).toString();
    if (path.isEmpty())
        return std::nullopt;
    return Item(path);
}

bool BackupWindow::isTrueBackup(const Item& file) const
{
    return mManager->isTrueBackup(file);
}

QString BackupWindow::getBackupTitle(const Item& file) const
{
    return BackupManager::getBackupTitle(file);
}

void BackupWindow::warnCurrentBackup()
{
    DialogUtilities::dlgDisplayMessage(
        QStringLiteral(
            "Greyed entries are backups of currently open windows, and should not be deleted or restored."),
        QString(), QStringLiteral("Warning: Current Backup"));
}

// Turns the backup's title into a file name for the save dialog. A title " Team/Notes " becomes
// "Team-Notes" and then gets the backup extension if it lacks it.
QString BackupWindow::suggestedRecoveryName(const Item& file) const
{
    QString name = getBackupTitle(file);
    // A title comes from the backup's content: keep it a plain name in the chosen folder.
    name.replace(u'/', u'-');
    name.remove(QChar(u'\0'));
    // Trimming comes before the test for an empty name, so a title made of blanks also falls back
    // to the backup's own file name. The extension is checked last because that fallback comes
    // without its final suffix.
    name = name.trimmed();
    if (name.isEmpty() || name == u'.' || name == QStringLiteral(".."))
        name = file.completeBaseName();
    // The recovered copy is a version-2 document, which opens only under its own extension.
    if (!name.endsWith(u'.' + BackupManager::BackupExtension, Qt::CaseInsensitive))
        name = TextUtilities::changeExtension(name, BackupManager::BackupExtension);
    return name;
}

// The file can disappear between the listing and the click. In that case the list is rebuilt, so
// the selection is lost and the caller has to stop.
bool BackupWindow::selectionStillExists(const Item& file)
{
    const QFileInfo current(FileUtilities::nativePath(file));
    if (current.exists())
        return true;
    Logger::warning(BackupManager::Category, QStringLiteral("Backup ") + current.filePath() +
                                                 QStringLiteral(" is gone; list rebuilt."));
    refreshBackupList();
    return false;
}

// The common gate for recovering and deleting. Existence is tested first, so a vanished file leads
// to a rebuilt list and not to the warning about current backups.
BackupWindow::OptionalItem BackupWindow::selectedBackupToActOn()
{
    const OptionalItem file = getSelectedFile();
    if (!file || !selectionStillExists(*file))
        return std::nullopt;
    if (!isTrueBackup(*file)) {
        warnCurrentBackup();
        return std::nullopt;
    }
    return file;
}

void BackupWindow::recoverSelectedBackup()
{
    // Taken once, before any dialog. A dialog can deactivate this window, and its reactivation
    // rebuilds the list and clears the selection, so the selection must not be read again later
    // on.
    const OptionalItem file = selectedBackupToActOn();
    if (!file)
        return;

    const OptionalItem chosen =
        DialogUtilities::dlgSaveDocumentAs(std::nullopt, suggestedRecoveryName(*file));
    if (!chosen)
        return;
    QString destination = FileUtilities::nativePath(*chosen);
    // A name typed without the extension would give a file the program refuses to open.
    if (QFileInfo(destination).suffix().compare(BackupManager::BackupExtension, Qt::CaseInsensitive) != 0)
        destination += u'.' + BackupManager::BackupExtension;

    // Checked after the extension is added, since the final name may differ from the one picked in
    // the dialog: "notes.txt" gets the backup extension appended. exists() follows links and is
    // false for a dangling one, hence the separate link test.
    const QFileInfo target(destination);
    if (target.exists() || target.isSymLink()) {
        DialogUtilities::dlgDisplayMessage(QStringLiteral("The chosen recovery file name already exists."),
                                           QString(), QStringLiteral("Can't Recover File"));
        return;
    }

    const QString source = FileUtilities::nativePath(*file);
    const bool copied = mCopier && mCopier(source, destination);
    // The source is deleted further down, so the copier's word is not enough: the destination must
    // also be there. On failure the backup stays in place.
    if (!copied || !QFileInfo::exists(destination)) {
        Logger::error(BackupManager::Category, QStringLiteral("Could not copy backup ") + source +
                                                   QStringLiteral(" to ") + destination);
        DialogUtilities::dlgDisplayMessage(
            QStringLiteral("Could not recover file."),
            QStringLiteral("Copying the backup to the destination failed, sorry."),
            QStringLiteral("Recovery Failed"));
        return;
    }
    Logger::info(BackupManager::Category,
                 QStringLiteral("Recovered backup ") + source + QStringLiteral(" as ") + destination);

    // A backup that can't be removed is logged but does not undo the recovery; it then shows up
    // again in the rebuilt list.
    if (!QFile::remove(source))
        Logger::error(BackupManager::Category, QStringLiteral("Could not delete recovered backup ") + source);
    // The recovered backup is gone: its row would offer a file that no longer exists.
    refreshBackupList();

    if (DialogUtilities::dlgConfirmAction(QStringLiteral("Open"),
                                          QStringLiteral("File recovered. Would you like to open it?"),
                                          QString())) {
        // Opens the recovered copy, as the backup itself has normally been removed by now.
        if (mOpenFile)
            mOpenFile(destination, true);
        else
            Logger::warning(BackupManager::Category, QStringLiteral("No way to open ") + destination);
    }
}

void BackupWindow::deleteSelectedBackup()
{
    const OptionalItem file = selectedBackupToActOn();
    if (!file)
        return;
    if (!DialogUtilities::dlgConfirmAction(QStringLiteral("Delete"),
                                           QStringLiteral("Are you sure you want to delete this backup?"),
                                           QStringLiteral("Once deleted, the file can not be recovered.")))
        return;
    const QString path = FileUtilities::nativePath(*file);
    if (!QFile::remove(path))
        Logger::error(BackupManager::Category, QStringLiteral("Could not delete backup ") + path);
    // Runs after a failed removal too, so the list shows what is really on disk.
    refreshBackupList();
}

void BackupWindow::revealBackupFolder()
{
    const QString folder = AppLocations::backupFolder();
    // An unset path, a missing folder and a plain file of that name all lead to the message below.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        FileUtilities::reveal(QFileInfo(folder));
        return;
    }
    DialogUtilities::dlgDisplayMessage(QStringLiteral("The backup folder does not exist."),
                                       QStringLiteral("Possibly because no backups have been saved."),
                                       QStringLiteral("No Backup Folder"));
}

void BackupWindow::setFileCopier(FileCopier copier)
{
    // An empty copier brings back the default one, so recovery keeps a usable copier.
    mCopier = copier ? std::move(copier) : FileCopier(defaultCopy);
}

bool BackupWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // Some desktops refuse to activate a window that shows up by itself at start-up, so the
        // list is filled on showing too; the activation that normally follows needs no second
        // rebuild.
        if (!mRefreshingList) {
            refreshBackupList();
            // Lets the next activation skip its rebuild: show then activate gives one rebuild,
            // while a later deactivate and activate gives another.
            mFreshFromShow = true;
        }
        break;
    case QEvent::WindowActivate:
        if (mFreshFromShow)
            mFreshFromShow = false;
        else if (!mRefreshingList)
            refreshBackupList();
        break;
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        // If the window is hidden or deactivated before the flag is used up, the list may be out
        // of date by the next activation, which must then rebuild it.
        mFreshFromShow = false;
        break;
    default:
        break;
    }
    return QWidget::event(event);
}
