#pragma once

#include "system/ProcessHook.h"
#include "updater/KelpUpdater.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class ReleaseNotesBrowser;

// The offer of a newer version: which version is available and which one the user has, the
// release notes, and the user's one choice (download now, or be reminded later), which goes back
// to the updater exactly once. Every offer has a window of its own; it is not modal.
class KelpUpdateWindow : public QWidget
{
    Q_OBJECT

public:
    // Whether the application is quitting: then closing the window reports no choice. The
    // application installs its own answer.
    static ProcessHook<std::function<bool()>>& appQuitting();

    explicit KelpUpdateWindow(QWidget* parent = nullptr);

    void init(KelpUpdater* updater, const KelpUpdater::Item& item);
    void dismiss(int action);
    // The updater is going away: the window stays as it is but reports nothing any more.
    void abandon();

    int choice() const { return userChoice; }
    bool isDismissed() const { return userChoice != 0; }
    const KelpUpdater::Item& item() const { return appcastItem; }

    QLabel* titleField() const { return TitleField; }
    QLabel* versionField() const { return VersionField; }
    ReleaseNotesBrowser* noteViewer() const { return NoteViewer; }
    QPushButton* skipButton() const { return SkipButton; }
    QPushButton* remindButton() const { return RemindButton; }
    QPushButton* downloadButton() const { return DownloadButton; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void noteViewerError(int errorNumber, const QString& message);

    QPointer<KelpUpdater> updater;
    KelpUpdater::Item appcastItem;
    int userChoice = 0;

    QLabel* TitleField = nullptr;
    QLabel* VersionField = nullptr;
    ReleaseNotesBrowser* NoteViewer = nullptr;
    QPushButton* SkipButton = nullptr;
    QPushButton* RemindButton = nullptr;
    QPushButton* DownloadButton = nullptr;
};
