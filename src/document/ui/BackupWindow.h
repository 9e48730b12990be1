#pragma once

#include "controls/FloatingWindow.h"
#include "core/FileUtilities.h"

#include <QString>

#include <functional>
#include <memory>

class BackupManager;
class CP_PushButton;
class ExportableListBox;
class QLabel;

// The "Verbexa Backups" window: lists the backups in the backup folder, and lets the user
// recover a backup of an earlier run into a regular document file, delete it, or open the backup
// folder in the desktop's file browser. Backups of this run (documents open now) are greyed and
// refused for recovery and deletion.
//
// The application keeps one instance for the whole run: its close box and the File menu's Close
// Window only hide it, and it closes for real only once the application quits (closeForQuit).
// The list is rebuilt whenever the window is shown or activated. All questions go through the standard
// dialogs (DialogUtilities).
class BackupWindow : public FloatingWindow
{
    Q_OBJECT

public:
    using Item = FileUtilities::Item;
    using OptionalItem = FileUtilities::OptionalItem;
    // Opens a document file in a transcript window, optionally adding it to the recent files.
    using OpenFileHook = std::function<void(const QString& path, bool addToRecent)>;
    // Copies a file; true when the copy is complete.
    using FileCopier = std::function<bool(const QString& from, const QString& to)>;

    // The store gives the start time that separates earlier runs from this one; none means the
    // installed store (or, without one, a store that started now).
    explicit BackupWindow(std::shared_ptr<BackupManager> manager = {}, QWidget* parent = nullptr);
    ~BackupWindow() override;

    // Shows the window that backupsWindow gives (creating it is the caller's business) when the
    // backup folder holds at least one backup of any run; true when it was shown.
    static bool showIfBackupsPresent(const std::function<BackupWindow*()>& backupsWindow);

    // Rebuilds the list and the explanatory text; no row is selected afterwards.
    void refreshBackupList();
    // Recover and Delete need a selected row; Open Backup Folder is always available.
    void enableButtons();
    // The file of the selected row, or none.
    OptionalItem getSelectedFile() const;
    bool isTrueBackup(const Item& file) const;
    QString getBackupTitle(const Item& file) const;
    // "Warning: Current Backup": greyed rows must not be recovered or deleted.
    void warnCurrentBackup();

    // The buttons' actions (also reachable from tests and keyboard code).
    void recoverSelectedBackup();
    void deleteSelectedBackup();
    void revealBackupFolder();

    void setOpenFileHook(OpenFileHook hook) { mOpenFile = std::move(hook); }
    void setFileCopier(FileCopier copier);

    bool isRefreshingList() const { return mRefreshingList; }

    QLabel* messageLabel() const { return mMessageLabel; }
    ExportableListBox* backupList() const { return mBackupList; }
    CP_PushButton* recoverButton() const { return mRecoverButton; }
    CP_PushButton* deleteButton() const { return mDeleteButton; }
    CP_PushButton* revealButton() const { return mRevealButton; }

    static inline const QString InitialMessage = QStringLiteral(
        "Verbexa automatically backs up unsaved documents. This window lists the current backups "
        "Verbexa is tracking.");
    static inline const QString EarlierRunMessage = QStringLiteral(
        "Verbexa has found one or more backup files that do not correspond to current open documents. "
        "These files may contain unsaved changes from prior work. Use the Recover button to save a "
        "recovered backup as a regular Verbexa file.");
    static inline const QString NoEarlierRunMessage = QStringLiteral(
        "Verbexa can save backups of your work to a special backups folder. Use the Preferences dialog "
        "to control this behavior. If Verbexa crashes or you accidentally kick the power cord, these "
        "backup files may be recovered the next time you run Verbexa.");

protected:
    bool event(QEvent* event) override;

private:
    // The name offered in the save dialog: the backup's title as a ".verdoc" file name.
    QString suggestedRecoveryName(const Item& file) const;
    // A selected backup that vanished meanwhile: the list is rebuilt and nothing else happens.
    bool selectionStillExists(const Item& file);
    // The selected backup, when it still exists and is no backup of a document open now (which
    // is said); none otherwise.
    OptionalItem selectedBackupToActOn();

    std::shared_ptr<BackupManager> mManager;
    QLabel* mMessageLabel = nullptr;
    ExportableListBox* mBackupList = nullptr;
    CP_PushButton* mRevealButton = nullptr;
    CP_PushButton* mDeleteButton = nullptr;
    CP_PushButton* mRecoverButton = nullptr;
    bool mRefreshingList = false;
    // The list was rebuilt by showing the window and no activation has come since.
    bool mFreshFromShow = false;
    OpenFileHook mOpenFile;
    FileCopier mCopier;
};
