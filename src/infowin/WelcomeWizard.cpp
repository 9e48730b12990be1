/*
 * Runs a three-page modal assistant whose pages sit in a stacked widget and are reached through
 * goPage(). Going past the last page, pressing Close and a close by the window manager all end in
 * dismiss(), which clears the first-run flag, saves the preferences and hides the dialog. The
 * update check box writes its preference at once, while the pedal page shows its "set up" label
 * when isPedalSetup() finds a matching shortcut.
 */
#include "infowin/WelcomeWizard.h"

#include "commands/GameCombo.h"
#include "commands/ShortcutManager.h"
#include "commands/VX_Shortcut.h"
#include "controls/AppIconBadge.h"
#include "controls/CP_PushButton.h"
#include "controls/DialogControls.h"
#include "controls/DialogUtilities.h"
#include "settings/AppPreferences.h"
#include "settings/InstalledPreferences.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>

namespace {

// Joins the paragraphs with a blank line between them. The position is written as window
// coordinates less the panel's origin, so the label stands at 12, 8 within the page.
QLabel* pageText(const QStringList& paragraphs, int height, QWidget* page)
{
    // Page coordinates: the panel stands at 133, 6 in the window.
    return DialogControls::textLabel(page, paragraphs.join(QStringLiteral("\n\n")),
                                     QRect(145 - 133, 14 - 6, 395, height), DialogControls::ParagraphLook);
}

} // namespace

// The hook starts with no function, and a function set there may still return null; isPedalSetup()
// copes with both.
ProcessHook<std::function<ShortcutManager*()>>& WelcomeWizard::shortcuts()
{
    static ProcessHook<std::function<ShortcutManager*()>> hook;
    return hook;
}

// The constructor leaves the "set up" label hidden, so updateControls() has to run before the
// dialog appears. exec() returns once dismiss() hides the dialog.
void WelcomeWizard::showWizard()
{
    WelcomeWizard wizard;
    wizard.updateControls();
    wizard.exec();
}

WelcomeWizard::WelcomeWizard(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Welcome to Verbexa"));
    // CustomizeWindowHint turns off the default title bar buttons, so the title is shown without a
    // close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(560, 358);

    auto* badge = new AppIconBadge(this);
    badge->setGeometry(20, 14, 96, 96);
    mPages = new QStackedWidget(this);
    mPages->setGeometry(133, 6, 418, 300);

    auto* welcome = new QWidget;
    pageText({QStringLiteral("Welcome to Verbexa!"),
              QStringLiteral("This window will help you select some basic Verbexa settings."),
              QStringLiteral(
                  "If you'd rather not do this right now, click the Close button. You can always use the "
                  "Preferences window, along with the Edit Shortcuts window, to set things up later.")},
             266, welcome);
    auto* updates = new QWidget;
    pageText(
        {QStringLiteral("Check for Updates?"),
         QStringLiteral("Verbexa can check for new versions on a weekly basis."),
         QStringLiteral("When it checks, Verbexa sends some information to Zandrel's servers: the current "
                        "version number, the operating system and the available memory. This information is "
                        "used solely to determine whether an update is available."),
         QStringLiteral("You can also manually check for updates using the Check for Updates menu item.")},
        245, updates);
    mCheckUpdatesBox = new QCheckBox(QStringLiteral("Check for Updates Weekly"), updates);
    mCheckUpdatesBox->setGeometry(144 - 133, 265 - 6, 212, 23);
    auto* pedal = new QWidget;
    pageText({QStringLiteral("Own a Foot Pedal?"),
              QStringLiteral(
                  "If you have a USB foot pedal, you can use the Foot Pedal Wizard to map its pedals to "
                  "specific media controls. Just plug your pedal in and click the button."),
              QStringLiteral(
                  "You can also set up your foot pedal, or any other USB input device, using the \"Edit "
                  "Shortcuts...\" menu item.")},
             189, pedal);
    mSetupFootPedalButton = DialogControls::button(pedal, QStringLiteral("Set Up Foot Pedal"),
                                                   QRect(145 - 133, 232 - 6, 172, 20));
    mSetupCompleteLabel = new QLabel(QStringLiteral("Your pedal is set up!"), pedal);
    mSetupCompleteLabel->setGeometry(329 - 133, 231 - 6, 200, 22);
    mSetupCompleteLabel->hide();
    // The order of these calls gives the pages their indexes 0, 1 and 2, which goPage() relies on
    // for the Back button, the "Done" text and the end of the assistant.
    mPages->addWidget(welcome);
    mPages->addWidget(updates);
    mPages->addWidget(pedal);

    mCloseButton = DialogControls::button(this, QStringLiteral("Close"), QRect(20, 318, 80, 20));
    mBackButton = DialogControls::button(this, QStringLiteral("< Back"), QRect(368, 318, 80, 20));
    mNextButton = DialogControls::button(this, QStringLiteral("Next >"), QRect(460, 318, 80, 20));

    // toggled also fires when code changes the box. The flag keeps the initial setChecked() below
    // from writing the preference it has just read.
    connect(mCheckUpdatesBox, &QCheckBox::toggled, this, [this](bool checked) {
        if (!mBlockUpdates)
            InstalledPreferences::get().setAutoUpdateEnabled(checked);
    });
    // The set-up may have added a pedal shortcut, so the label is worked out again afterwards.
    connect(mSetupFootPedalButton, &QPushButton::clicked, this, [this] {
        DialogUtilities::dlgSetupFootPedal();
        updateControls();
    });
    connect(mCloseButton, &QPushButton::clicked, this, &WelcomeWizard::dismiss);
    connect(mBackButton, &QPushButton::clicked, this, [this] { goPage(currentPage() - 1); });
    connect(mNextButton, &QPushButton::clicked, this, [this] { goPage(currentPage() + 1); });

    mBlockUpdates = true;
    mCheckUpdatesBox->setChecked(InstalledPreferences::get().autoUpdateEnabled());
    mBlockUpdates = false;
    goPage(0);
}

int WelcomeWizard::currentPage() const
{
    return mPages->currentIndex();
}

// Page numbers run from 0 to 2. A negative one is ignored, and 3 or more ends the assistant, which
// is how "Done" works: from page 2 the Next button asks for page 3.
void WelcomeWizard::goPage(int page)
{
    if (page < 0)
        return;
    if (page >= 3) {
        dismiss();
        return;
    }
    mPages->setCurrentIndex(page);
    mBackButton->setEnabled(page != 0);
    mNextButton->setText(page == 2 ? QStringLiteral("Done") : QStringLiteral("Next >"));
    mNextButton->setEnabled(true);
}

// The check box only sets its preference; the save() here is the one call in this class that
// stores it, together with the first-run flag. mDismissed tells closeEvent() that this has been
// done.
void WelcomeWizard::dismiss()
{
    AppPreferences& preferences = InstalledPreferences::get();
    preferences.setFirstTimeUser(false);
    preferences.save();
    mDismissed = true;
    hide();
}

void WelcomeWizard::closeEvent(QCloseEvent* event)
{
    // The window has no close box, but a window manager can close it anyway: that leaves the
    // assistant as "Close" does, so the first run is over.
    if (!mDismissed)
        dismiss();
    event->accept();
}

// Swallows Escape, Return and Enter. Passed on to QDialog, Escape would call reject() and bypass
// dismiss(), and Return could press a button the user did not choose.
void WelcomeWizard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Shortcuts are numbered from 1. The first one whose trigger is a GameCombo settles the answer; an
// empty entry or a missing trigger is passed over, and without a manager the answer is false.
bool WelcomeWizard::isPedalSetup() const
{
    const auto source = shortcuts().get();
    ShortcutManager* manager = source ? source() : nullptr;
    if (manager == nullptr)
        return false;
    for (qint64 n = 1; n <= manager->countShortcuts(); ++n) {
        const std::shared_ptr<VX_Shortcut> shortcut = manager->getNthShortcut(n);
        if (shortcut && dynamic_cast<const GameCombo*>(shortcut->trigger().get()) != nullptr)
            return true;
    }
    return false;
}

void WelcomeWizard::updateControls()
{
    mSetupCompleteLabel->setVisible(isPedalSetup());
}
