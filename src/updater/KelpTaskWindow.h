#pragma once

#include "system/PosixFile.h"
#include "updater/KelpUpdater.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QTimer;

// The update library's progress window and the owner of its two transfers: fetching the feed and
// downloading the update. It runs one task at a time and hands each result to its updater after
// hiding itself and becoming idle. Between tasks it is hidden, never closed.
//
// Every request is its own reply: the events of a reply that was cancelled or replaced are
// dropped, so a late answer can never end a later task. A download is written into a file that the
// window creates itself, exclusively, and never beyond the size the feed announced.
class KelpTaskWindow : public QWidget
{
    Q_OBJECT

public:
    static inline const QString WaitingTask = QStringLiteral("Waiting...");
    static inline const QString CheckingTask = QStringLiteral("Checking for updates...");
    static inline const QString DownloadingTask = QStringLiteral("Downloading update...");
    // The most of a feed that is read; a longer answer fails as a transport error.
    static constexpr qint64 MaxFeedBytes = 16 * 1024 * 1024;

    // How long a transfer may go without any data, in milliseconds (tests shorten it).
    static ProcessHook<int>& transferTimeout();
    // How long a feed request or a download may take in all, in milliseconds: a server that sends
    // a byte now and then never trips the time-out above.
    static ProcessHook<int>& feedDeadline();
    static ProcessHook<int>& downloadDeadline();
    // A download is written under a hidden name of this form in the download folder and takes its
    // own name only once it has been verified; what a killed download left is removed at the next
    // start (KelpUpdater::removeDownloadLeftovers). The file is locked (flock) from its creation
    // until it is verified and named or removed, so that the clean-up of a second program started
    // meanwhile knows it for a download that is still running and leaves it alone.
    static inline const QString PartialPrefix = QStringLiteral(".verbexa-download-");
    static inline const QString PartialSuffix = QStringLiteral(".part");

    explicit KelpTaskWindow(QWidget* parent = nullptr);
    ~KelpTaskWindow() override;

    void setUpdater(KelpUpdater* updater);
    KelpUpdater* getUpdater() const { return updater; }
    void reportError(const QString& message);

    bool busy() const;
    QString task() const { return currentTask; }
    void fetchAppcast(bool silent, const KelpUpdater::Fields& fields);
    // The user asked while a silent feed request runs: it shows its progress from now on.
    void checkAloud();
    void FetchAppcastFile(const QString& url);
    void fetchEnclosure(const KelpUpdater::Item& item, int platform);
    // A file of folder named name that does not exist yet.
    static FileUtilities::Item getDownloadLocation(const QString& folder, const QString& name);
    void cancelDownload();

    const FileUtilities::OptionalItem& downloadTarget() const { return downloadFile; }
    qint64 receivedBytes() const { return downloadProgress; }
    qint64 announcedBytes() const { return downloadSize; }

    QLabel* statusLabel() const { return StatusLabel; }
    QProgressBar* progressBar() const { return DownloadProgressBar; }
    QLabel* downloadInfo() const { return DownloadInfo; }
    QPushButton* cancelButton() const { return CancelButton; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fetchAppcastComplete(int status, const QString& body);
    void fetchEnclosureComplete(int status, const FileUtilities::OptionalItem& file);
    void cleanup();
    void setTask(const QString& caption);
    void updateProgress();

    void feedFinished(QNetworkReply* reply);
    void downloadReadyRead(QNetworkReply* reply);
    void downloadProgressed(QNetworkReply* reply, qint64 received, qint64 total);
    void downloadFinished(QNetworkReply* reply);
    // Stops a download because of a local failure: the partial file goes, the updater hears status.
    void failDownload(int status);
    // Forgets a reply: none of its later events reach the window.
    void drop(QPointer<QNetworkReply>& reply);
    // The running transfer has taken longer than its deadline.
    void deadlinePassed();
    void removeDownloadFile();

    QPointer<KelpUpdater> updater;
    QString currentTask = WaitingTask;
    bool checkSilently = false;
    FileUtilities::OptionalItem downloadFile;
    qint64 downloadProgress = 0;
    qint64 downloadSize = 0;
    qint64 downloadLimit = 0;
    qint64 downloadWritten = 0;
    bool userCancelled = false;

    QWidget* AppBadge = nullptr;
    QLabel* StatusLabel = nullptr;
    QProgressBar* DownloadProgressBar = nullptr;
    QLabel* DownloadInfo = nullptr;
    QPushButton* CancelButton = nullptr;
    QNetworkAccessManager* mNetwork = nullptr;
    QPointer<QNetworkReply> mFeedReply;
    QPointer<QNetworkReply> mDownloadReply;
    QTimer* mDeadline = nullptr;
    // The partial file, open for writing and locked while the download runs.
    std::unique_ptr<PosixFile> mDownloadTarget;
};
