/*
 * Builds the preferences window and keeps one shared instance of it for the whole process. open()
 * makes the instance on first use, hands it the preferences store through initialize() and brings
 * it to the front; later calls show the same window again, and destroy() deletes it. The panes are
 * filled from the store in initialize() and again in preferencesChanged(), which a reset runs
 * before it tells the listeners about the changed keys. The size rules of the constructor and
 * resizeEvent() work as a pair: they let the window shrink in height and add room for a scroll bar
 * when it does.
 */
#include "prefsui/PreferencesWindow.h"

#include "controls/DialogUtilities.h"
#include "core/DialogResponder.h"
#include "core/Globals.h"
#include "core/MessageTypes.h"
#include "core/ZDK_Message.h"
#include "migration/Version2to3Migrator.h"
#include "prefsui/GeneralPrefsContainer.h"
#include "prefsui/TranscriptSettingsContainer.h"
#include "settings/AppLocations.h"
#include "settings/AppPreferences.h"
#include "system/DesktopServices.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QJsonObject>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <set>

namespace {

// The QPointer turns null by itself when the window is deleted, whoever deletes it. So destroy()
// has nothing to clear, and the next open() makes a new window.
QPointer<PreferencesWindow>& theWindow()
{
    static QPointer<PreferencesWindow> window;
    return window;
}

// Tells every listener of each key whose stored value a reset changed, so open windows and the
// device registry follow the reset as they follow any other change.
void announceChangedKeys(AppPreferences& preferences, const QJsonObject& before)
{
    const QJsonObject after = preferences.copyInternalDictionary();
    // The keys of both states are joined, since a reset may drop a key that was stored or add one
    // that was not.
    std::set<QString> keys;
    for (auto it = before.begin(); it != before.end(); ++it)
        keys.insert(it.key());
    for (auto it = after.begin(); it != after.end(); ++it)
        keys.insert(it.key());
    for (const QString& key : keys) {
        // An absent key reads as an undefined value, which differs from any stored one. A key held
        // only before the reset, or only after it, therefore counts as changed. Keys that begin
        // with two underscores are not announced.
        if (key.startsWith(QStringLiteral("__")) || before.value(key) == after.value(key))
            continue;
        Globals::broadcaster().broadcastMessage(
            ZDK_Message::create(&preferences, MessageTypes::PreferenceChanged, {key}));
    }
}

} // namespace

PreferencesWindow::PreferencesWindow(QWidget* parent) : FloatingWindow(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Verbexa Preferences"));
    // CustomizeWindowHint drops the default title bar set, so the window gets just a title and a
    // close button, with no minimize or maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The panes are laid out for 530 by 584. On a screen with less room (800 by 600 less its
    // title bar and any panel) the window is made lower and its content scrolls.
    mContent = new QWidget;
    mContent->setFixedSize(530, 584);
    mScroller = new QScrollArea(this);
    mScroller->setFrameShape(QFrame::NoFrame);
    // No horizontal bar is needed, because resizeEvent() keeps the window as wide as the content,
    // plus the vertical bar when there is one.
    mScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mScroller->setWidget(mContent);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mScroller);
    setMinimumSize(mContent->width(), MinimumHeight);
    // The extra width is only room for the scroll bar. Without it the maximum would stop
    // resizeEvent() from widening the window.
    setMaximumSize(mContent->width() + scrollBarExtent(), mContent->height());
    resize(mContent->size());
    PrefTabPanel = new QTabWidget(mContent);
    PrefTabPanel->setGeometry(10, 10, 510, 530);
    GeneralPrefsPane = new GeneralPrefsContainer;
    NewDocPrefsPane = new TranscriptSettingsContainer;
    // addTab() gives the panes their parent, so they are made without one and are deleted along
    // with the window.
    PrefTabPanel->addTab(GeneralPrefsPane, QStringLiteral("General"));
    PrefTabPanel->addTab(NewDocPrefsPane, QStringLiteral("New Document"));
    PrefTabPanel->setCurrentIndex(0);

    EditShortcutsButton = new QPushButton(QStringLiteral("Edit Shortcuts..."), mContent);
    EditShortcutsButton->setToolTip(
        QStringLiteral("Opens a dialog for creating and editing shortcuts and text snippets."));
    EditShortcutsButton->setGeometry(20, 550, 130, 24);
    ResetButton = new QPushButton(QStringLiteral("Reset to Defaults"), mContent);
    ResetButton->setToolTip(
        QStringLiteral("Reset preferences to system defaults or an older Verbexa 2.2 preference file"));
    ResetButton->setGeometry(160, 550, 140, 24);
    RevealSettingsButton = new QPushButton(QStringLiteral("Reveal Settings File"), mContent);
    RevealSettingsButton->setToolTip(QStringLiteral("Reveal the location of the settings file"));
    RevealSettingsButton->setGeometry(360, 550, 150, 24);
    // Stays hidden until initialize() has a store to ask about hidden preferences.
    RevealSettingsButton->setVisible(false);
    for (QPushButton* button : {EditShortcutsButton, ResetButton, RevealSettingsButton})
        button->setAutoDefault(false);

    connect(EditShortcutsButton, &QPushButton::clicked, this,
            [] { DialogUtilities::dlgEditShortcuts(nullptr); });
    connect(ResetButton, &QPushButton::clicked, this, [this] { resetDefaults(); });
    connect(RevealSettingsButton, &QPushButton::clicked, this, [this] { revealSettingsFile(); });

    // Centres the window by taking half its size from the middle of the free screen area. With
    // 1920 by 1040 free from (0, 0) and the window at 530 by 584, that is (959 - 264, 519 - 291),
    // so (695, 228).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

PreferencesWindow* PreferencesWindow::open(AppPreferences& preferences)
{
    // Only the call that makes the window uses the argument. A later call shows the window with
    // the store it was first given.
    if (theWindow().isNull()) {
        theWindow() = new PreferencesWindow;
        // A close must hide the window and not delete it, so that the next open() finds the same
        // controls.
        theWindow()->setAttribute(Qt::WA_DeleteOnClose, false);
        theWindow()->initialize(preferences);
    }
    // Needed for a window that exists but was hidden; a new one has already been shown by
    // initialize().
    theWindow()->show();
    theWindow()->raise();
    theWindow()->activateWindow();
    return theWindow();
}

PreferencesWindow* PreferencesWindow::existing()
{
    return theWindow();
}

void PreferencesWindow::destroy()
{
    // Deleting null does nothing, so this may be called with no window open, or twice.
    delete theWindow().data();
}

void PreferencesWindow::initialize(AppPreferences& preferences)
{
    // The store is not owned and must outlive the window, as resets and refreshes use it later.
    mPreferences = &preferences;
    GeneralPrefsPane->initialize(preferences);
    NewDocPrefsPane->initializeForPreferences(preferences);
    RevealSettingsButton->setVisible(preferences.hasHiddenPreferences());
    show();
}

void PreferencesWindow::preferencesChanged()
{
    // Reads through mPreferences without a null check, so initialize() must have run first.
    GeneralPrefsPane->initialize(*mPreferences);
    NewDocPrefsPane->initializeForPreferences(*mPreferences);
}

void PreferencesWindow::resetDefaults()
{
    if (mPreferences == nullptr)
        return;
    // Asked once, before the dialog, so that the buttons offered and the reading of the answer
    // below agree.
    const bool older = Version2to3Migrator::version2PreferencesExist();
    DialogRequest request = DialogRequest::messageBox();
    request.icon = DialogRequest::Icon::Caution;
    request.parent = this;
    request.cancel.visible = true;
    if (older) {
        request.action.caption = QStringLiteral("Factory Defaults");
        request.alternate = {QStringLiteral("Older Preferences"), true};
        request.message =
            QStringLiteral("I found a preference file from an older version of Verbexa. Do you want "
                           "to reset to these older preferences, or reset to factory defaults?");
    } else {
        request.action.caption = QStringLiteral("Reset");
        request.message =
            QStringLiteral("Are you sure you want to reset your preferences to factory defaults?");
    }
    const DialogAnswer answer = DialogResponder::ask(request);
    // Taken before either reset runs, as the old values can't be read from the store afterwards.
    const QJsonObject before = mPreferences->copyInternalDictionary();
    // Any answer other than these two, such as Cancel, leaves before anything is changed or
    // announced.
    if (answer.button == DialogAnswer::Button::Action)
        mPreferences->resetToDefaults();
    else if (answer.button == DialogAnswer::Button::Alternate && older)
        Version2to3Migrator::resetAppPreferencesToVersion2(*mPreferences);
    else
        return;
    // The panes are refilled before the broadcast, so they already show the new values when a
    // listener reacts.
    preferencesChanged();
    announceChangedKeys(*mPreferences, before);
}

void PreferencesWindow::revealSettingsFile()
{
    // Through the desktop's file manager service, or the folder opened as a link: never a shell.
    DesktopServices::reveal(AppLocations::preferencesFile());
}

void PreferencesWindow::hideWindow()
{
    hide();
}

int PreferencesWindow::scrollBarExtent() const
{
    // The width comes from the current style, so it is measured on each call and not kept.
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mScroller->verticalScrollBar());
}

void PreferencesWindow::resizeEvent(QResizeEvent* event)
{
    FloatingWindow::resizeEvent(event);
    // Lower than its content, the window is made wider by the scroll bar, so that the scroll bar
    // covers none of the content.
    const int width = mContent->width() + (height() < mContent->height() ? scrollBarExtent() : 0);
    // resize() brings a further resizeEvent(), and this test ends the chain once the width is
    // right. With a 15 pixel scroll bar, a height of 500 gives width 545, and the full 584 gives
    // 530.
    if (this->width() != width)
        resize(width, height());
}

void PreferencesWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window as its close button does, as it closes the preferences of every
    // program on this desktop; a key a control uses (an open list, say) never gets here.
    if (event->matches(QKeySequence::Cancel)) {
        hideWindow();
        event->accept();
        return;
    }
    // Other keys go straight to QWidget, past any key handling of FloatingWindow.
    QWidget::keyPressEvent(event);
}
