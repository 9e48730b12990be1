/*
 * Puts one settings pane in a fixed-size modal window and turns the way it is closed into a true
 * or false answer. displayDialog() gives the pane its document and defaults, waits in exec(), then
 * reads the answer that dismiss() stored. OK, Cancel and the reject() path all end in dismiss(),
 * which has the pane save only for OK.
 */
#include "prefsui/TranscriptSettingsDialog.h"

#include "prefsui/TranscriptSettingsContainer.h"
#include "prefsui/TranscriptSettingsHost.h"

#include "controls/ScrollingContent.h"

#include <QPushButton>

TranscriptSettingsDialog::TranscriptSettingsDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Transcript Settings"));
    setFixedSize(480, 532);
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SettingsPane = new TranscriptSettingsContainer(this);
    SettingsPane->setGeometry(0, 0, 480, 480);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(392, 492, 68, 24);
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setGeometry(312, 492, 68, 24);
    // Push buttons in a dialog are auto-default unless told otherwise and would take Enter while
    // focused; switching that off leaves Enter with OK.
    CancelButton->setAutoDefault(false);
    UseDefaultsButton = new QPushButton(QStringLiteral("Use Defaults"), this);
    UseDefaultsButton->setToolTip(
        QStringLiteral("Use default values defined in the New Document section of the "
                       "Preferences/Options dialog."));
    UseDefaultsButton->setGeometry(20, 492, 120, 24);
    UseDefaultsButton->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, [this] { dismiss(true); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { dismiss(false); });
    connect(UseDefaultsButton, &QPushButton::clicked, this, [this] { SettingsPane->resetToDefaults(); });
    // Taller than a 640 by 480 screen leaves room for: there the window is made lower and scrolls.
    ScrollingContent::fixedDesign(this);
}

bool TranscriptSettingsDialog::displayDialog(TranscriptSettingsHost& window, AppPreferences& defaults,
                                             QWidget* parent)
{
    TranscriptSettingsDialog dialog(parent);
    dialog.setWindow(window, defaults);
    dialog.exec();
    return dialog.settingsChanged();
}

void TranscriptSettingsDialog::setWindow(TranscriptSettingsHost& window, AppPreferences& defaults)
{
    SettingsPane->initializeForTranscript(window, defaults);
}

void TranscriptSettingsDialog::dismiss(bool save)
{
    mSaveChanges = save;
    if (save)
        SettingsPane->saveNewTranscriptSettings();
    // done() is called directly because reject() is overridden to call dismiss(false): going
    // through it from here would recurse without end.
    done(save ? QDialog::Accepted : QDialog::Rejected);
}
