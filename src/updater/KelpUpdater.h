#pragma once

#include "core/DialogRequest.h"
#include "core/FileUtilities.h"
#include "core/NetworkUtilities.h"
#include "system/ProcessHook.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class KelpAppcast;
class KelpAppcastItem;
class KelpTaskWindow;
class KelpUpdateWindow;

// The controller of the update library: it starts an update check, reads the feed its task window
// fetched, offers the first newer version in an update window, has the task window download what
// the user asks for, verifies the file against the feed and offers to show it and quit, so the user
// can install it. The library knows nothing of the application; a subclass fills in the settings.
//
// The program never opens or runs what it downloads: the downloaded file is only shown in the file
// manager. Everything runs on the main thread.
class KelpUpdater : public QObject
{
    Q_OBJECT

public:
    // Task codes.
    static constexpr qint64 UpdateTaskIdle = 0;
    static constexpr qint64 UpdateTaskCheck = 1;
    // The update window's choices.
    static constexpr int UpdateActionSkip = 1;
    static constexpr int UpdateActionDownload = 2;
    static constexpr int UpdateActionRemindLater = 3;
    // Statuses of a finished transfer besides HTTP statuses and transport error numbers.
    static constexpr int DownloadCancelledStatus = 900;
    // The server sent more bytes than the feed announced: the download was stopped.
    static constexpr int DownloadTooLargeStatus = 901;
    // The download could not be written into the download folder.
    static constexpr int DownloadNotWrittenStatus = 902;
    // The feed address is not https: nothing was asked of any server.
    static constexpr int InsecureAddressStatus = 903;
    // Platform codes.
    static constexpr int UpdatePlatformCurrent = 0;
    static constexpr int UpdatePlatformMac = 1;
    // Installation options.
    static constexpr int InstallOptionQuitAndShowUpdate = 3;

    using Item = std::shared_ptr<const KelpAppcastItem>;
    using File = FileUtilities::OptionalItem;
    using Fields = std::optional<NetworkUtilities::FormFields>;

    KelpUpdater(QObject* parent = nullptr);
    ~KelpUpdater() override;

    // The settings the windows read; a subclass sets them after this class's constructor.
    std::shared_ptr<KelpAppcast> appcast;
    QString appcastURL;
    QPixmap appIcon;
    QString appName = QStringLiteral("Untitled");
    QString closeUpdateWindowKey = QStringLiteral("W");
    Item currentItem;
    QString currentVersion;
    QString downloadFolder;

    // The task window, made hidden and idle on first use and kept for the controller's life.
    KelpTaskWindow* taskWindow();

    virtual void startTaskUpdateCheck(bool silent, const Fields& fields);
    // The task window's report on the feed request: an HTTP status and the body, or a transport
    // error number and its message.
    virtual void fetchAppcastComplete(int status, const QString& content);
    // The user cancelled the feed request: the check ends without a word.
    virtual void fetchAppcastCancelled();
    // The task window's report on the download: an HTTP status and the written file, or one of the
    // error statuses and no file.
    virtual void fetchEnclosureComplete(int status, const File& file);
    virtual void reportError(const QString& message);
    virtual void updateWindowAction(const Item& item, int action);

    qint64 taskCode() const { return task; }
    bool isSilentTask() const { return silentTask; }
    // The update windows still open, oldest first.
    QList<KelpUpdateWindow*> updateWindows() const;

    static int getRealPlatform(int platform);
    // A file of the folder of file whose name does not exist yet: "Update.zip", then
    // "Update 1.zip", "Update 2.zip"... Nothing is created.
    static FileUtilities::Item getUniqueFolderItem(const FileUtilities::Item& file);
    // The user's Desktop folder, else the downloads folder, else the home folder.
    static QString userDesktopFolder();
    // Removes the partial files that downloads killed before their end left in the folder.
    static void removeDownloadLeftovers(const QString& folder);

    // The application's quit sequence, which the installation offer asks for (the application
    // installs its own; without one the event loop ends).
    static ProcessHook<std::function<void()>>& quitRequest();

protected:
    virtual void fetchEnclosure(const Item& item, int platform);
    virtual DialogRequest getInstallationDialog(const FileUtilities::Item& file, int option);
    virtual int getInstallationOption(const FileUtilities::Item& file);
    virtual void handleInstallationAction(const FileUtilities::Item& file, int option);
    virtual void notifyUserOfDownloadedUpdate(const FileUtilities::Item& file);
    virtual void notifyUserUpToDate();
    virtual void report(const QString& message);
    virtual void showUpdateWindow(const Item& item);
    // As reportError, with a text for the user and the details (an address, the network's own
    // words) for the log only.
    void reportFailure(const QString& shown, const QString& logged);

    qint64 currentPlatform = 0;
    bool silentTask = true;
    qint64 task = UpdateTaskIdle;

private:
    static void deleteFile(const File& file);
    // Gives a verified download the update's own name, the next free one in its folder.
    std::optional<FileUtilities::Item> giveFinalName(const FileUtilities::Item& file);

    std::unique_ptr<KelpTaskWindow> privateTaskWindow;
    QList<QPointer<KelpUpdateWindow>> mUpdateWindows;
};
