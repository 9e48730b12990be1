/*
 * Carries an update from the feed request to a verified, named file, and leaves installing to the
 * user. The task window does the transfers and calls back: fetchAppcastComplete picks a newer item
 * and opens an offer, updateWindowAction brings the user's choice back, and fetchEnclosureComplete
 * verifies, renames and announces the file. These steps share task, which must still be
 * UpdateTaskCheck when the download ends or no installation is offered, and silentTask, which
 * decides whether failures reach a dialog or just the log. currentItem and currentPlatform tie the
 * end of a download to its start.
 */
#include "updater/KelpUpdater.h"

#include "core/DialogResponder.h"
#include "core/Logger.h"
#include "settings/AppVersion.h"
#include "system/FileStatus.h"
#include "system/FileSystem.h"
#include "system/PosixFile.h"
#include "updater/KelpAppcast.h"
#include "updater/KelpAppcastItem.h"
#include "updater/KelpTaskWindow.h"
#include "updater/KelpUpdateWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <cerrno>

namespace {

const QString Category = QStringLiteral("update");

} // namespace

// Sets defaults only. A subclass constructor runs afterwards and may replace them, as the settings
// are plain public members.
KelpUpdater::KelpUpdater(QObject* parent) : QObject(parent)
{
    currentVersion = AppVersion::getDottedVersion();
    downloadFolder = userDesktopFolder();
}

KelpUpdater::~KelpUpdater()
{
    // Offers still open outlive their controller only as windows that report nothing.
    for (const QPointer<KelpUpdateWindow>& window : std::as_const(mUpdateWindows))
        if (window)
            window->abandon();
}

// The hook is a function-local static, so it is built on first use and shared by all updaters. Its
// default handler ends the event loop with exit code 0.
ProcessHook<std::function<void()>>& KelpUpdater::quitRequest()
{
    static ProcessHook<std::function<void()>> hook([] { QCoreApplication::exit(0); });
    return hook;
}

// The window gets its updater as soon as it is made, because its transfer results come back
// through this object. The unique_ptr keeps ownership here, so callers must not delete the
// returned pointer.
KelpTaskWindow* KelpUpdater::taskWindow()
{
    if (!privateTaskWindow) {
        privateTaskWindow = std::make_unique<KelpTaskWindow>();
        privateTaskWindow->setUpdater(this);
    }
    return privateTaskWindow.get();
}

QList<KelpUpdateWindow*> KelpUpdater::updateWindows() const
{
    QList<KelpUpdateWindow*> open;
    // A window that was deleted leaves a null QPointer, and a dismissed one may still exist for a
    // while; both are left out.
    for (const QPointer<KelpUpdateWindow>& window : mUpdateWindows)
        if (window && !window->isDismissed())
            open.append(window.data());
    return open;
}

// ---- the check --------------------------------------------------------------

void KelpUpdater::startTaskUpdateCheck(bool silent, const Fields& fields)
{
    KelpTaskWindow* window = taskWindow();
    // One task window serves checks and downloads alike, so a second request never starts a second
    // transfer. A silent request simply gives way; a user's request brings the running task to the
    // front.
    if (window->busy()) {
        if (!silent) {
            // The user asked: the check already on its way answers as the user's own would.
            if (task == UpdateTaskCheck && window->task() == KelpTaskWindow::CheckingTask) {
                // From here on notifyUserUpToDate and reportFailure speak up for the running
                // check, although it was started silently.
                silentTask = false;
                window->checkAloud();
            }
            window->show();
            window->raise();
            window->activateWindow();
        }
        return;
    }
    report(QStringLiteral("Starting update check..."));
    report(QStringLiteral("Requesting appcast: ") + appcastURL + QStringLiteral("..."));
    // Both must be set before the fetch starts, since the completion handlers read them to decide
    // what to do and whether to show it.
    task = UpdateTaskCheck;
    silentTask = silent;
    window->fetchAppcast(silent, fields);
}

// Sorts the outcome by status: 200 goes on to the feed, InsecureAddressStatus gets its own text,
// numbers below 200 count as transport errors, and the rest, such as 404, are shown as "Error 404
// retrieving" and the address.
void KelpUpdater::fetchAppcastComplete(int status, const QString& content)
{
    if (status != 200) {
        task = UpdateTaskIdle;
        const QString failure =
            QStringLiteral("Error ") + QString::number(status) + QStringLiteral(" retrieving ") + appcastURL;
        // InsecureAddressStatus is 903, so without this test it would fall through to the last
        // branch and look like a server's answer.
        if (status == InsecureAddressStatus) {
            reportError(QStringLiteral("The update check was not made: the update feed's address is not a "
                                       "secure (https) address: ") +
                        appcastURL);
        } else if (status < 200) {
            // No answer came (no connection, no name, a refused certificate, a time-out): the
            // network's own numbers and words mean nothing to a user, so they go to the log.
            reportFailure(QStringLiteral("The update server could not be reached. Please check your "
                                         "connection to the Internet and try again later."),
                          failure + QStringLiteral(": ") + content);
        } else {
            reportError(failure);
        }
        return;
    }
    // The new feed replaces the old one even if the task is no longer a check; in that case it is
    // stored but nothing is offered from it.
    appcast = std::make_shared<KelpAppcast>(this, content);
    if (task != UpdateTaskCheck)
        return;
    if (appcast->parseFailed()) {
        // The error has been told; a feed that could not be read says nothing about being up to
        // date, so no such notice follows.
        task = UpdateTaskIdle;
        return;
    }
    // A null item means the feed holds nothing to offer for this version. When there is one, task
    // stays UpdateTaskCheck while the offer is open, which fetchEnclosureComplete relies on later.
    if (const Item item = appcast->updateForVersion(currentVersion)) {
        report(QStringLiteral("Found update: ") + item->displayVersion());
        showUpdateWindow(item);
        return;
    }
    report(QStringLiteral("No update available for v. ") + currentVersion);
    if (!silentTask)
        notifyUserUpToDate();
}

// Ends the check without passing through fetchAppcastComplete, so no failure is reported for a
// request the user stopped.
void KelpUpdater::fetchAppcastCancelled()
{
    report(QStringLiteral("User cancelled update check"));
    task = UpdateTaskIdle;
}

void KelpUpdater::notifyUserUpToDate()
{
    DialogRequest request = DialogRequest::messageBox();
    request.icon = DialogRequest::Icon::Note;
    request.title = QStringLiteral("Update Status");
    request.message = appName + QStringLiteral(" is up to date!");
    request.action.caption = QStringLiteral("OK");
    // The box has one button that matters, so the answer is not looked at.
    DialogResponder::ask(request);
}

// Opens the offer without a parent or an owning pointer: the window deletes itself on closing, and
// the list only watches it through a QPointer.
void KelpUpdater::showUpdateWindow(const Item& item)
{
    auto* window = new KelpUpdateWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->init(this, item);
    // Entries of windows deleted since the last offer have turned null; dropping them here keeps
    // the list from growing. Appending afterwards keeps it oldest first.
    mUpdateWindows.removeAll(nullptr);
    mUpdateWindows.append(window);
    window->show();
}

// Skipping and postponing end the task. A download leaves it as it is, because the check is only
// over once the file has been dealt with.
void KelpUpdater::updateWindowAction(const Item& item, int action)
{
    switch (action) {
    case UpdateActionDownload:
        report(QStringLiteral("User wants update. Downloading ") +
               (item ? item->DownloadURL(UpdatePlatformCurrent) : QString()));
        fetchEnclosure(item, UpdatePlatformCurrent);
        break;
    case UpdateActionSkip:
        report(QStringLiteral("User wants to skip this version."));
        task = UpdateTaskIdle;
        break;
    case UpdateActionRemindLater:
        report(QStringLiteral("User wants to be reminded later."));
        task = UpdateTaskIdle;
        break;
    default:
        break;
    }
}

// ---- the download -----------------------------------------------------------

void KelpUpdater::fetchEnclosure(const Item& item, int platform)
{
    // A null item is ignored here, which is why updateWindowAction may pass one on after guarding
    // only its log text.
    if (!item)
        return;
    KelpTaskWindow* window = taskWindow();
    if (window->busy()) {
        // The offer window has closed already: the choice must not vanish unseen.
        Logger::warning(Category, QStringLiteral("Download not started: another update task is running"));
        DialogRequest request = DialogRequest::messageBox();
        request.icon = DialogRequest::Icon::Note;
        request.title = QStringLiteral("Software Update");
        request.message = QStringLiteral("The update cannot be downloaded while another update task is "
                                         "running. Please try again when it has finished.");
        DialogResponder::ask(request);
        return;
    }
    // All three conditions are needed: "https:update.zip", for example, parses and has the right
    // scheme, but names no host to connect to.
    const QUrl address(item->DownloadURL(platform));
    if (!address.isValid() || address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        address.host().isEmpty()) {
        // An update is only fetched from a server that proves who it is.
        task = UpdateTaskIdle;
        reportError(QStringLiteral("The update was not downloaded: its address is not a secure (https) "
                                   "address: ") +
                    item->DownloadURL(platform));
        return;
    }
    // Only a download that really starts becomes the one to verify: a refused choice must not
    // replace the item of the download that is running.
    currentItem = item;
    // Kept for the end of the download, where verification and the final file name both need the
    // platform that was asked for.
    currentPlatform = platform;
    window->fetchEnclosure(item, platform);
}

// Works in a fixed order: sort out cancelled and failed transfers, verify, rename, then offer. The
// file gets its final name only after it has verified, so a file that fails the check never
// appears under the update's name. Each failure path past cancellation deletes what was written.
void KelpUpdater::fetchEnclosureComplete(int status, const File& file)
{
    // Cancelling is the user's own doing, so it is logged without an error, and it must be tested
    // before the status check below, which would report "Error 900".
    if (status == DownloadCancelledStatus) {
        report(QStringLiteral("User cancelled download"));
        task = UpdateTaskIdle;
        return;
    }
    // Success takes both a file and status 200. A file that comes with another status is treated
    // as a failure and removed below.
    if (!file.has_value() || status != 200) {
        task = UpdateTaskIdle;
        if (status == DownloadTooLargeStatus)
            reportError(QStringLiteral("The download was larger than the update feed announced, so it was "
                                       "stopped and removed."));
        else if (status == DownloadNotWrittenStatus)
            reportError(QStringLiteral("The update could not be saved in ") +
                        QDir::toNativeSeparators(downloadFolder) + QStringLiteral("."));
        else
            reportError(QStringLiteral("Error ") + QString::number(status) +
                        QStringLiteral(" while trying to download update."));
        deleteFile(file);
        return;
    }
    // The number in brackets is the task code, not the transfer status.
    report(QStringLiteral("Download complete (") + QString::number(task) + QStringLiteral(")"));
    // Without a current item there is nothing to check the file against, so that counts as a
    // failed verification.
    if (!currentItem || !currentItem->verifyDownloadedUpdate(*file, static_cast<int>(currentPlatform))) {
        reportError(QStringLiteral("Download did not verify, sorry."));
        deleteFile(file);
        task = UpdateTaskIdle;
        return;
    }
    report(QStringLiteral("Download verified"));
    const std::optional<FileUtilities::Item> update = giveFinalName(*file);
    // A verified file that cannot be named is deleted as well, so no download stays behind under
    // its temporary name.
    if (!update.has_value()) {
        task = UpdateTaskIdle;
        reportError(QStringLiteral("The update could not be saved in ") +
                    QDir::toNativeSeparators(downloadFolder) + QStringLiteral("."));
        deleteFile(file);
        return;
    }
    // Must be tested before task is set to idle below; in the other order the installation offer
    // would never appear.
    if (task == UpdateTaskCheck)
        notifyUserOfDownloadedUpdate(*update);
    task = UpdateTaskIdle;
}

// Needs a non-null currentItem, which the caller has checked. It returns the renamed file, or
// nullopt when no name could be given, and then the file keeps its old name.
std::optional<FileUtilities::Item> KelpUpdater::giveFinalName(const FileUtilities::Item& file)
{
    const QString name = currentItem->getFileName(static_cast<int>(currentPlatform));
    // The bound keeps the loop from running on forever if other programs keep taking the names. A
    // free location is asked for anew in each round.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const FileUtilities::Item target = KelpTaskWindow::getDownloadLocation(file.absolutePath(), name);
        // A rename never replaces a file: a name taken meanwhile moves on to the next free one.
        if (QFile::rename(file.absoluteFilePath(), target.absoluteFilePath()))
            return FileUtilities::Item(target.absoluteFilePath());
        // If the rename failed while the target name is still free, the cause is something else,
        // such as a folder without write permission, and another round would not help. A dangling
        // link does not "exist" for QFileInfo but still occupies the name, hence the second test.
        if (!QFileInfo::exists(target.absoluteFilePath()) && !target.isSymLink())
            break;
    }
    Logger::error(Category, QStringLiteral("Cannot give the verified download its name ") + name +
                                QStringLiteral(" in ") + file.absolutePath());
    return std::nullopt;
}

// Goes by name pattern first and then by lock: a matching file is removed only if nobody holds its
// lock. Files that cannot be removed are skipped without a report.
void KelpUpdater::removeDownloadLeftovers(const QString& folder)
{
    // QDir takes an empty path as the working directory, which must not be searched by accident.
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    // Hidden and System widen the listing to dot files and to entries such as FIFOs and broken
    // links, which a plain Files filter passes over.
    const QStringList leftovers =
        dir.entryList({KelpTaskWindow::PartialPrefix + QStringLiteral("*") + KelpTaskWindow::PartialSuffix},
                      QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : leftovers) {
        const QString path = dir.filePath(name);
        PosixFile file;
        const int error = file.openRegular(path, PosixFile::Access::ReadOnly, PosixFile::Links::Refuse);
        // The file went away between the listing and the opening, for example because its download
        // finished and was renamed.
        if (error == ENOENT)
            continue;
        if (!error) {
            // A download that runs, in this program or another one started earlier, holds its
            // file locked until it is verified and named: only what a killed one left is free.
            if (file.tryLock() != 0) {
                Logger::info(Category,
                             QStringLiteral("Left the running download ") + path + QStringLiteral(" alone"));
                continue;
            }
            // The identity is taken from the file that was opened and locked, and removal is tied
            // to it, so another file that has come under the same path meanwhile is not deleted in
            // its place.
            FileStatus identity;
            if (file.status(identity) != 0 || FileSystem::removeIfSame(path, identity) != 0)
                continue;
        } else if (FileSystem::remove(path) != 0) {
            // Not a regular file (a link or a FIFO under the hidden name): only the name goes.
            continue;
        }
        Logger::info(Category, QStringLiteral("Removed the partial download ") + path);
    }
}

// Does nothing without a file, so failure paths can call it whether or not a download was written.
void KelpUpdater::deleteFile(const File& file)
{
    if (file.has_value() && QFileInfo::exists(file->absoluteFilePath()))
        QFile::remove(file->absoluteFilePath());
}

// ---- the installation offer -------------------------------------------------

void KelpUpdater::notifyUserOfDownloadedUpdate(const FileUtilities::Item& file)
{
    // The option picked here is handed to both the dialog and the handler, so a subclass that adds
    // an option must cover it in all three methods.
    const int option = getInstallationOption(file);
    report(QStringLiteral("Trying installation option #") + QString::number(option));
    const DialogRequest dialog = getInstallationDialog(file, option);
    // Any answer but the action button leaves the verified file where it is and the program
    // running.
    if (DialogResponder::ask(dialog).button == DialogAnswer::Button::Action)
        handleInstallationAction(file, option);
}

int KelpUpdater::getInstallationOption(const FileUtilities::Item&)
{
    return InstallOptionQuitAndShowUpdate;
}

// An option not known here yields a dialog without message or action caption; a subclass with its
// own options has to fill those in.
DialogRequest KelpUpdater::getInstallationDialog(const FileUtilities::Item&, int option)
{
    DialogRequest dialog = DialogRequest::messageBox();
    dialog.icon = DialogRequest::Icon::Note;
    dialog.title = QStringLiteral("Download Complete");
    dialog.cancel = DialogRequest::Button{QStringLiteral("Close"), true};
    if (option == InstallOptionQuitAndShowUpdate) {
        dialog.message =
            QStringLiteral("The update has been downloaded but not installed. Choose \"Quit & Show "
                           "Update\" to reveal the update file.");
        // Qt reads a single ampersand in a button caption as a shortcut mark, so it is doubled to
        // show one. The message text above needs no doubling.
        dialog.action.caption = QStringLiteral("Quit && Show Update");
    }
    return dialog;
}

void KelpUpdater::handleInstallationAction(const FileUtilities::Item& file, int option)
{
    if (option != InstallOptionQuitAndShowUpdate)
        return;
    // The file is only shown, never opened: installing it is the user's own step.
    FileUtilities::reveal(file);
    // Comes after the reveal, since the program may be on its way out once the handler has run. An
    // empty handler is skipped, because calling an empty std::function throws.
    if (const auto quit = quitRequest().get())
        quit();
}

// ---- reporting and shared helpers -------------------------------------------

void KelpUpdater::report(const QString& message)
{
    // Progress goes to the log only and is never shown, so it needs no look at silentTask.
    Logger::info(Category, message);
}

void KelpUpdater::reportError(const QString& message)
{
    reportFailure(message, message);
}

// The log entry is written in either case; silentTask suppresses only the dialog.
void KelpUpdater::reportFailure(const QString& shown, const QString& logged)
{
    if (!silentTask) {
        DialogRequest request = DialogRequest::messageBox();
        request.icon = DialogRequest::Icon::Note;
        request.message = shown;
        request.action.caption = QStringLiteral("OK");
        DialogResponder::ask(request);
    }
    Logger::error(Category, QStringLiteral("Update error: ") + logged);
}

// Maps UpdatePlatformCurrent (0) to UpdatePlatformMac (1) and returns other codes unchanged.
int KelpUpdater::getRealPlatform(int platform)
{
    return platform == UpdatePlatformCurrent ? UpdatePlatformMac : platform;
}

// Counts up until a name is free. The answer holds only for the moment of the call, as nothing is
// created; giveFinalName copes with a name taken in between.
FileUtilities::Item KelpUpdater::getUniqueFolderItem(const FileUtilities::Item& file)
{
    const QString name = file.fileName();
    QString base = name;
    QString extension;
    // Splits at the last dot: "Update.zip" becomes "Update" and "zip", so the first alternative is
    // "Update 1.zip", while "a.tar.gz" leads to "a.tar 1.gz". A name without a dot gets the number
    // at its end.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) {
        base = name.left(dot);
        extension = name.mid(dot + 1);
    }
    QString folder = file.absolutePath();
    // Empty when the folder does not exist; the absolute path is then kept as it is.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.isEmpty())
        folder = canonical;
    const QDir parent(folder);
    FileUtilities::Item candidate(parent.filePath(name));
    // The link test catches dangling links, for which exists() is false although the name is
    // taken.
    for (qint64 counter = 1; candidate.exists() || candidate.isSymLink(); ++counter) {
        QString next = base + u' ' + QString::number(counter);
        if (!extension.isEmpty())
            next += u'.' + extension;
        candidate = FileUtilities::Item(parent.filePath(next));
    }
    return candidate;
}

QString KelpUpdater::userDesktopFolder()
{
    return FileUtilities::userDesktopFolder();
}
