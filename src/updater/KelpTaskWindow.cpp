#include "updater/KelpTaskWindow.h"

#include "controls/DialogControls.h"
#include "core/FileUtilities.h"
#include "core/IOException.h"
#include "core/Logger.h"
#include "infowin/TrustedAuthorities.h"
#include "system/FileSystem.h"
#include "updater/KelpAppcastItem.h"
#include "updater/UpdaterIconBadge.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace {

constexpr int ProgressWidth = 284;

QNetworkRequest makeRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(KelpTaskWindow::transferTimeout().get());
    request.setSslConfiguration(TrustedAuthorities::configuration());
    // A redirect may never lead from https to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

// The HTTP status of a reply that arrived whole; none when the transfer itself failed (no
// connection, a certificate refused, a time-out or a connection lost part-way), even when the
// headers of an answer had come before.
QVariant completeStatus(QNetworkReply* reply)
{
    const int error = static_cast<int>(reply->error());
    if (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        return QVariant();
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
}

} // namespace

ProcessHook<int>& KelpTaskWindow::transferTimeout()
{
    static ProcessHook<int> hook(60 * 1000);
    return hook;
}

ProcessHook<int>& KelpTaskWindow::feedDeadline()
{
    static ProcessHook<int> hook(2 * 60 * 1000);
    return hook;
}

ProcessHook<int>& KelpTaskWindow::downloadDeadline()
{
    static ProcessHook<int> hook(60 * 60 * 1000);
    return hook;
}

KelpTaskWindow::KelpTaskWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setFixedSize(400, 108);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    AppBadge = new UpdaterIconBadge([this] { return updater ? updater->appIcon : QPixmap(); }, this);
    AppBadge->setGeometry(20, 14, 64, 64);
    StatusLabel = DialogControls::textLabel(this, QString(), QRect(96, 14, 219, 20), {.bold = true});
    DownloadProgressBar = new QProgressBar(this);
    DownloadProgressBar->setGeometry(96, 36, ProgressWidth, 20);
    DownloadProgressBar->setTextVisible(false);
    DownloadInfo = DialogControls::textLabel(this, QString(), QRect(96, 68, 150, 20));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setGeometry(300, 68, 80, 20);
    CancelButton->setAutoDefault(false);
    CancelButton->setDefault(false);
    connect(CancelButton, &QPushButton::clicked, this, &KelpTaskWindow::cancelDownload);
    mNetwork = new QNetworkAccessManager(this);
    mDeadline = new QTimer(this);
    mDeadline->setSingleShot(true);
    connect(mDeadline, &QTimer::timeout, this, &KelpTaskWindow::deadlinePassed);
    setWindowTitle(QStringLiteral("Updating"));
    setTask(WaitingTask);
    setWindowTitle(QStringLiteral("Updating"));
}

KelpTaskWindow::~KelpTaskWindow()
{
    drop(mFeedReply);
    drop(mDownloadReply);
    // A download the window did not finish leaves nothing behind.
    removeDownloadFile();
}

void KelpTaskWindow::setUpdater(KelpUpdater* owner)
{
    updater = owner;
    setWindowTitle(QStringLiteral("Updating ") + (owner ? owner->appName : QString()));
}

void KelpTaskWindow::reportError(const QString& message)
{
    if (updater)
        updater->reportError(message);
}

bool KelpTaskWindow::busy() const
{
    return currentTask.compare(WaitingTask, Qt::CaseInsensitive) != 0;
}

void KelpTaskWindow::closeEvent(QCloseEvent* event)
{
    // No close box: a task ends by finishing, failing or Cancel. Between tasks the window only hides.
    event->ignore();
    if (!busy())
        hide();
}

// ---- the feed ---------------------------------------------------------------

void KelpTaskWindow::fetchAppcast(bool silent, const KelpUpdater::Fields& fields)
{
    if (busy() || !updater)
        return;
    checkSilently = silent;
    const QString address = updater->appcastURL;
    const QUrl url(address);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty()) {
        // What the program is told about updates comes only from a server that proves who it is.
        fetchAppcastComplete(KelpUpdater::InsecureAddressStatus, QString());
        return;
    }
    setTask(CheckingTask);
    QNetworkRequest request = makeRequest(url);
    QNetworkReply* reply = nullptr;
    if (fields.has_value()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        reply = mNetwork->post(request, NetworkUtilities::encodeOrderedFormData(*fields).toUtf8());
    } else {
        reply = mNetwork->get(request);
    }
    mFeedReply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { feedFinished(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (reply == mFeedReply && reply->bytesAvailable() > MaxFeedBytes) {
            drop(mFeedReply);
            fetchAppcastComplete(QNetworkReply::ProtocolFailure,
                                 QStringLiteral("The update feed is larger than any feed can be"));
        }
    });
    mDeadline->start(feedDeadline().get());
    if (!checkSilently)
        show();
}

void KelpTaskWindow::checkAloud()
{
    if (currentTask.compare(CheckingTask, Qt::CaseInsensitive) != 0)
        return;
    checkSilently = false;
    show();
}

void KelpTaskWindow::FetchAppcastFile(const QString& url)
{
    const QString path = QUrl(url).toLocalFile();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        fetchAppcastComplete(404, QString());
        return;
    }
    try {
        const QString text =
            FileUtilities::openTextFile(FileUtilities::Item(path), QStringConverter::Utf8, MaxFeedBytes);
        fetchAppcastComplete(200, text);
    } catch (const IOException& error) {
        fetchAppcastComplete(500, QStringLiteral("0: ") + QString::fromUtf8(error.what()));
    }
}

void KelpTaskWindow::feedFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != mFeedReply)
        return; // cancelled or replaced: its answer belongs to no task any more
    mFeedReply = nullptr;
    const QVariant status = completeStatus(reply);
    if (status.isValid()) {
        fetchAppcastComplete(status.toInt(), QString::fromUtf8(reply->read(MaxFeedBytes)));
        return;
    }
    fetchAppcastComplete(static_cast<int>(reply->error()), reply->errorString());
}

void KelpTaskWindow::fetchAppcastComplete(int status, const QString& body)
{
    cleanup();
    if (updater)
        updater->fetchAppcastComplete(status, body);
}

// ---- the download -----------------------------------------------------------

FileUtilities::Item KelpTaskWindow::getDownloadLocation(const QString& folder, const QString& name)
{
    return KelpUpdater::getUniqueFolderItem(FileUtilities::Item(QDir(folder).filePath(name)));
}

void KelpTaskWindow::fetchEnclosure(const KelpUpdater::Item& item, int platform)
{
    if (busy() || !updater || !item)
        return;
    checkSilently = false;
    setTask(DownloadingTask);
    userCancelled = false;
    downloadProgress = 0;
    downloadSize = 0;
    downloadWritten = 0;
    downloadLimit = std::max<qint64>(0, item->DownloadSize(platform));
    downloadFile.reset();
    // The partial file is created here, exclusively, under a hidden name of its own: a name taken
    // meanwhile, or a link planted under it, moves on to another instead of being written
    // through, and no unverified file ever carries the update's name.
    const QDir folder(updater->downloadFolder);
    for (int attempt = 0; attempt < 100 && !mDownloadTarget; ++attempt) {
        const FileUtilities::Item candidate(folder.filePath(
            PartialPrefix + QString::number(QRandomGenerator::global()->generate(), 16) + PartialSuffix));
        auto file = std::make_unique<PosixFile>();
        const int error = file->createExclusive(candidate.absoluteFilePath(), 0666);
        if (error == EEXIST)
            continue;
        if (error)
            break; // not a race: the folder cannot take the file
        // Locked at once: a clean-up that got hold of the new file first takes it for a leftover,
        // so that name is given up for another.
        if (file->tryLock() != 0) {
            QFile::remove(candidate.absoluteFilePath());
            continue;
        }
        downloadFile = candidate;
        mDownloadTarget = std::move(file);
    }
    show();
    if (!mDownloadTarget) {
        Logger::error(QStringLiteral("update"),
                      QStringLiteral("Cannot create the download file in ") + updater->downloadFolder);
        fetchEnclosureComplete(KelpUpdater::DownloadNotWrittenStatus, std::nullopt);
        return;
    }
    QNetworkReply* reply = mNetwork->get(makeRequest(QUrl(item->DownloadURL(platform))));
    mDownloadReply = reply;
    mDeadline->start(downloadDeadline().get());
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { downloadReadyRead(reply); });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply](qint64 received, qint64 total) { downloadProgressed(reply, received, total); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { downloadFinished(reply); });
}

void KelpTaskWindow::downloadReadyRead(QNetworkReply* reply)
{
    if (reply != mDownloadReply || !mDownloadTarget)
        return;
    const QByteArray bytes = reply->readAll();
    // Only a successful answer is the update; the body of any other (an error page) is not kept,
    // and the updater hears the status.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200)
        return;
    if (downloadWritten + bytes.size() > downloadLimit) {
        // More than the feed announced: whatever it is, it is not the update.
        failDownload(KelpUpdater::DownloadTooLargeStatus);
        return;
    }
    if (const int error = mDownloadTarget->writeAllAt(bytes, downloadWritten)) {
        Logger::error(QStringLiteral("update"), QStringLiteral("Cannot write the download file ") +
                                                    downloadFile->absoluteFilePath() + QStringLiteral(": ") +
                                                    FileSystem::errorText(error));
        failDownload(KelpUpdater::DownloadNotWrittenStatus);
        return;
    }
    downloadWritten += bytes.size();
    // The client's own progress signal is throttled and may stay silent for a short burst of
    // data, so the bytes written count as progress as well.
    if (!userCancelled && !bytes.isEmpty())
        downloadProgressed(reply, downloadWritten,
                           reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
}

void KelpTaskWindow::downloadProgressed(QNetworkReply* reply, qint64 received, qint64 total)
{
    if (reply != mDownloadReply || userCancelled)
        return;
    downloadProgress = received;
    // Only a size the server announced counts: the client reports what it received as the total
    // once an unannounced download has ended.
    downloadSize = reply->header(QNetworkRequest::ContentLengthHeader).isValid() ? total : -1;
    updateProgress();
}

void KelpTaskWindow::downloadFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != mDownloadReply)
        return;
    downloadReadyRead(reply);
    if (reply != mDownloadReply)
        return; // the last bytes ended the download
    mDownloadReply = nullptr;
    const QVariant status = completeStatus(reply);
    if (!status.isValid()) {
        // A transport error hands over no file, so the partial one is removed here.
        removeDownloadFile();
        fetchEnclosureComplete(static_cast<int>(reply->error()), std::nullopt);
        return;
    }
    // Held, and so locked, until the updater has verified the file and given it its name (or
    // removed it): a clean-up meanwhile must not take it for a leftover.
    const std::unique_ptr<PosixFile> held = std::move(mDownloadTarget);
    if (const int error = held->sync()) {
        Logger::error(QStringLiteral("update"), QStringLiteral("Cannot write the download file ") +
                                                    downloadFile->absoluteFilePath() + QStringLiteral(": ") +
                                                    FileSystem::errorText(error));
        QFile::remove(downloadFile->absoluteFilePath());
        fetchEnclosureComplete(KelpUpdater::DownloadNotWrittenStatus, std::nullopt);
        return;
    }
    downloadProgress = downloadSize;
    updateProgress();
    fetchEnclosureComplete(status.toInt(), FileUtilities::Item(downloadFile->absoluteFilePath()));
}

void KelpTaskWindow::failDownload(int status)
{
    drop(mDownloadReply);
    removeDownloadFile();
    fetchEnclosureComplete(status, std::nullopt);
}

void KelpTaskWindow::fetchEnclosureComplete(int status, const FileUtilities::OptionalItem& file)
{
    cleanup();
    if (updater)
        updater->fetchEnclosureComplete(status, file);
}

void KelpTaskWindow::removeDownloadFile()
{
    if (!mDownloadTarget || !downloadFile)
        return;
    // Removed while still locked, then closed.
    QFile::remove(downloadFile->absoluteFilePath());
    mDownloadTarget.reset();
}

// ---- cancelling and state ---------------------------------------------------

void KelpTaskWindow::cancelDownload()
{
    userCancelled = true;
    if (currentTask.compare(CheckingTask, Qt::CaseInsensitive) == 0) {
        drop(mFeedReply);
        cleanup();
        // The user's own cancel is no error: the check ends without a word.
        if (updater)
            updater->fetchAppcastCancelled();
        return;
    }
    if (currentTask.compare(DownloadingTask, Qt::CaseInsensitive) == 0) {
        drop(mDownloadReply);
        removeDownloadFile();
        if (downloadFile.has_value() && QFileInfo::exists(downloadFile->absoluteFilePath()))
            QFile::remove(downloadFile->absoluteFilePath());
        fetchEnclosureComplete(KelpUpdater::DownloadCancelledStatus, std::nullopt);
        return;
    }
    cleanup();
}

void KelpTaskWindow::drop(QPointer<QNetworkReply>& reply)
{
    if (!reply)
        return;
    QNetworkReply* dropped = reply.data();
    reply = nullptr;
    dropped->disconnect(this);
    dropped->abort();
    dropped->deleteLater();
}

void KelpTaskWindow::deadlinePassed()
{
    const QString seconds = QString::number(mDeadline->interval() / 1000.0);
    if (mFeedReply) {
        drop(mFeedReply);
        fetchAppcastComplete(QNetworkReply::TimeoutError,
                             QStringLiteral("No complete answer within %1 seconds").arg(seconds));
    } else if (mDownloadReply) {
        Logger::error(QStringLiteral("update"),
                      QStringLiteral("The download did not finish within %1 seconds").arg(seconds));
        failDownload(QNetworkReply::TimeoutError);
    }
}

void KelpTaskWindow::cleanup()
{
    mDeadline->stop();
    hide();
    setTask(WaitingTask);
}

void KelpTaskWindow::setTask(const QString& caption)
{
    setWindowTitle(caption);
    currentTask = caption;
    StatusLabel->setText(caption);
    DownloadProgressBar->setMaximum(0);
    DownloadProgressBar->setValue(0);
    DownloadInfo->setText(QString());
}

void KelpTaskWindow::updateProgress()
{
    if (downloadSize < 1) {
        DownloadProgressBar->setMaximum(0);
        DownloadProgressBar->setValue(0);
        DownloadInfo->clear();
    } else {
        DownloadProgressBar->setMaximum(ProgressWidth);
        const double fraction = std::clamp(static_cast<double>(downloadProgress) / downloadSize, 0.0, 1.0);
        DownloadProgressBar->setValue(static_cast<int>(fraction * ProgressWidth));
        DownloadInfo->setText(QString::number(std::llround(downloadProgress / 1024.0)) +
                              QStringLiteral("k of ") + QString::number(std::llround(downloadSize / 1024.0)) +
                              QStringLiteral("k"));
    }
    DownloadProgressBar->repaint();
}
