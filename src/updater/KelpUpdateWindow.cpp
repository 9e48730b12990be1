/*
 * Presents one update offer and funnels every answer to it, whether from a button, the keyboard or
 * the close box, into dismiss(). The constructor builds the widgets without any data; init() then
 * supplies the updater and the offered item and starts loading the release notes. userChoice is
 * the latch behind all of this: zero means the offer is still open, and the first nonzero value
 * blocks further reports.
 */
#include "updater/KelpUpdateWindow.h"

#include "controls/CP_PushButton.h"
#include "controls/DialogControls.h"
#include "core/Logger.h"
#include "settings/AppPreferences.h"
#include "settings/InstalledPreferences.h"
#include "updater/KelpAppcastItem.h"
#include "updater/ReleaseNotesBrowser.h"
#include "updater/UpdaterIconBadge.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

ProcessHook<std::function<bool()>>& KelpUpdateWindow::appQuitting()
{
    // Until another answer is installed the hook says false, so closing an open offer counts as a
    // reminder.
    static ProcessHook<std::function<bool()>> hook([] { return false; });
    return hook;
}

KelpUpdateWindow::KelpUpdateWindow(QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)
{
    setWindowTitle(QStringLiteral("Software Update"));
    setMinimumSize(600, 300);
    resize(600, 400);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // The icon is looked up through a callback because updater is still null here; init() sets it
    // later.
    auto* badge = new UpdaterIconBadge([this] { return updater ? updater->appIcon : QPixmap(); }, this);
    badge->setFixedSize(64, 64);
    TitleField = DialogControls::textLabel(this, QString(), {.bold = true, .inert = true});
    VersionField = DialogControls::textLabel(this, QString(), {.inert = true});
    VersionField->setWordWrap(true);
    QFont small = VersionField->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    VersionField->setFont(small);
    auto* releaseLabel =
        DialogControls::textLabel(this, QStringLiteral("Release Notes:"), {.bold = true, .inert = true});
    NoteViewer = new ReleaseNotesBrowser(this);
    SkipButton = DialogControls::button(this, QStringLiteral("Skip This Version"));
    SkipButton->setFixedSize(142, 20);
    // Hidden as well as disabled, the button takes no room in the row, and the stretch after it
    // keeps the other two at the right edge.
    SkipButton->setVisible(false);
    SkipButton->setEnabled(false);
    RemindButton = DialogControls::button(this, QStringLiteral("Remind Me Later"));
    RemindButton->setFixedSize(132, 20);
    DownloadButton = DialogControls::button(this, QStringLiteral("Download Update"));
    DownloadButton->setFixedSize(136, 20);

    auto* text = new QVBoxLayout;
    text->setSpacing(12);
    text->addWidget(TitleField);
    text->addWidget(VersionField);
    text->addWidget(releaseLabel);
    // The stretch factor gives the notes any extra height when the window grows.
    text->addWidget(NoteViewer, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SkipButton);
    buttons->addStretch(1);
    buttons->addWidget(RemindButton);
    buttons->addSpacing(12);
    buttons->addWidget(DownloadButton);
    text->addLayout(buttons);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(20, 14, 20, 20);
    layout->setHorizontalSpacing(12);
    layout->addWidget(badge, 0, 0, Qt::AlignTop);
    layout->addLayout(text, 0, 1);
    layout->setColumnStretch(1, 1);

    connect(SkipButton, &QPushButton::clicked, this, [this] { dismiss(KelpUpdater::UpdateActionSkip); });
    connect(RemindButton, &QPushButton::clicked, this,
            [this] { dismiss(KelpUpdater::UpdateActionRemindLater); });
    connect(DownloadButton, &QPushButton::clicked, this,
            [this] { dismiss(KelpUpdater::UpdateActionDownload); });
    connect(NoteViewer, &ReleaseNotesBrowser::loadFailed, this, &KelpUpdateWindow::noteViewerError);
}

void KelpUpdateWindow::init(KelpUpdater* owner, const KelpUpdater::Item& offered)
{
    updater = owner;
    appcastItem = offered;
    const QString name = owner ? owner->appName : QString();
    TitleField->setText(QStringLiteral("A new version of ") + name + QStringLiteral(" is available!"));
    VersionField->setText(name + u' ' + (offered ? offered->displayVersion() : QString()) +
                          QStringLiteral(" is now available. You have ") +
                          InstalledPreferences::get().appcastVersion() +
                          QStringLiteral(". Would you like to download it now?"));
    // Without an item or an address for its notes the viewer is left as it is, and the offer can
    // still be answered.
    if (offered && !offered->noteURL.isEmpty())
        NoteViewer->load(QUrl(offered->noteURL));
}

void KelpUpdateWindow::dismiss(int action)
{
    if (userChoice != 0)
        return;
    // Recorded before anything else happens: the close() below runs closeEvent(), which would
    // otherwise see an open offer and report a second choice.
    userChoice = action;
    hide();
    if (updater)
        updater->updateWindowAction(appcastItem, action);
    close();
}

void KelpUpdateWindow::abandon()
{
    updater = nullptr;
    // A nonzero value makes later button clicks return early in dismiss(), while a choice already
    // made is kept. The close box still works, since closeEvent() accepts regardless.
    if (userChoice == 0)
        userChoice = -1;
}

void KelpUpdateWindow::closeEvent(QCloseEvent* event)
{
    // The close box, or the program closing the window, counts as "Remind Me Later"; quitting ends
    // the offer without a choice. The window never refuses to close.
    const auto quitting = appQuitting().get();
    // An empty function counts as not quitting. When quitting, userChoice stays 0 and the updater
    // hears nothing.
    if (userChoice == 0 && !(quitting && quitting()))
        dismiss(KelpUpdater::UpdateActionRemindLater);
    event->accept();
}

void KelpUpdateWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        RemindButton->click();
        return;
    }
    const QString closeKey = updater ? updater->closeUpdateWindowKey : QStringLiteral("W");
    // Only a one-character key can match, so an empty or longer setting turns the shortcut off.
    // Case is ignored, and only the Control bit is tested: with "W", both Ctrl+W and Ctrl+Shift+W
    // close the offer.
    if (event->modifiers() & Qt::ControlModifier && closeKey.size() == 1 &&
        QKeySequence(event->key()).toString().compare(closeKey, Qt::CaseInsensitive) == 0) {
        dismiss(KelpUpdater::UpdateActionRemindLater);
        return;
    }
    QWidget::keyPressEvent(event);
}

// A failure to load the notes is only logged; the offer stays open and its buttons keep working.
void KelpUpdateWindow::noteViewerError(int errorNumber, const QString& message)
{
    Logger::error(QStringLiteral("update"), QStringLiteral("HTML error getting update notes (") +
                                                QString::number(errorNumber) + QStringLiteral("): ") +
                                                message);
}
