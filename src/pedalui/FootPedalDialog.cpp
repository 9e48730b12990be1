/*
 * Leads the user step by step through giving three pedals of one input device a trigger and a
 * command, and stores the result as shortcuts. goStep moves between numbered steps and picks the
 * page for each, while a timer polls the selected device: on a pedal step a held pedal becomes the
 * trigger, on the summary it lights the graphic. The shortcuts under edit live in mShortcuts, one
 * per pedal, and are handed to the shortcut manager when save runs. A device has to be selected
 * before triggers are captured, because a change of selection clears them.
 */
#include "pedalui/FootPedalDialog.h"

#include "pedalui/FootPedalIcon.h"
#include "pedalui/ManageDevicesDialog.h"
#include "pedalui/PedalMessages.h"
#include "pedalui/PedalUiServices.h"

#include "commands/DeviceRegistryAdapter.h"
#include "commands/GameCombo.h"
#include "commands/RemoteDefinition.h"
#include "commands/RemoteUtils.h"
#include "commands/ShortcutManager.h"
#include "commands/VX_Shortcut.h"
#include "controls/CP_PushButton.h"
#include "controls/CP_Slider.h"
#include "controls/CountdownSpinner.h"
#include "controls/DialogControls.h"
#include "controls/DialogUtilities.h"
#include "controls/ScrollingContent.h"
#include "devices/InputDeviceManager.h"
#include "devices/InputDeviceRecord.h"
#include "editing/ZanTextField.h"
#include "media/RemoteCommandIds.h"
#include "shortcutui/ShortcutUiServices.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace {

// The panel's place on the window: controls on its pages are placed in window coordinates.
const QPoint kPanelOrigin(132, 7);

// The device page's note; a device that cannot be read puts its reason there while it is selected.
const QString kSelectDeviceNote =
    QStringLiteral("If your foot pedal does not appear in the list, make sure it is plugged in. If you "
                   "plugged in the pedal after launching Verbexa, you will need to quit Verbexa and "
                   "re-start it for the pedal to appear.");

// One row of the table below. The same command may stand under several pedals: PlayAtCustomRate is
// offered for both the center and the right one.
struct OfferedCommand
{
    qint64 step;
    qint64 id;
};

// The commands each pedal offers, in list order.
const OfferedCommand kOffered[] = {
    {FootPedalDialog::CenterStep, RemoteCommandIds::Play},
    {FootPedalDialog::CenterStep, RemoteCommandIds::PlayAtCustomRate},
    {FootPedalDialog::CenterStep, RemoteCommandIds::PlayUntilReleased},
    {FootPedalDialog::CenterStep, RemoteCommandIds::TogglePauseAndPlay},
    {FootPedalDialog::LeftStep, RemoteCommandIds::Review},
    {FootPedalDialog::LeftStep, RemoteCommandIds::Rewind},
    {FootPedalDialog::LeftStep, RemoteCommandIds::PlayBackwardsAtCustomRate},
    {FootPedalDialog::RightStep, RemoteCommandIds::Cue},
    {FootPedalDialog::RightStep, RemoteCommandIds::FastForward},
    {FootPedalDialog::RightStep, RemoteCommandIds::PlayAtCustomRate},
};

// Parameter kinds are compared without regard to case. "RATE" and "SECONDS" are the two kinds with
// a control on the pedal page; for another kind the slider and the field both stay hidden.
bool kindIs(const QString& kind, const char* name)
{
    return kind.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Turns window coordinates into page coordinates by taking off the panel's origin: the window
// point (152, 46) becomes (20, 39) on the page. The size is passed through unchanged.
QRect onPage(int left, int top, int width, int height)
{
    return {QPoint(left, top) - kPanelOrigin, QSize(width, height)};
}

QLabel* makeTitle(QWidget* page, const QString& text)
{
    QLabel* title = DialogControls::textLabel(page, text, onPage(152, 14, 436, 20));
    QFont font = title->font();
    font.setPointSize(12);
    font.setUnderline(true);
    title->setFont(font);
    return title;
}

// The small type of the help texts; a text that its label cannot hold in this platform's font at
// that size takes smaller type, down to 9 points, rather than losing its last line.
QLabel* makeSmall(QLabel* label)
{
    QFont font = label->font();
    font.setPointSize(11);
    // The font metrics take alignment and wrapping in one int. Without the wrap flag a long
    // paragraph would be measured as unwrapped lines and seem to fit.
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    // The label needs its final size before this call, because the text is wrapped and measured
    // against this rectangle.
    const QRect room = label->contentsRect();
    while (font.pointSize() > 9 &&
           QFontMetrics(font).boundingRect(room, flags, label->text()).height() > room.height())
        font.setPointSize(font.pointSize() - 1);
    label->setFont(font);
    return label;
}

// A label draws its text with the WindowText role, so this one role is replaced and the rest of
// the palette is kept.
void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The leading number of a text typed in the user's locale; a text that begins with none reads 0.
double localeNumber(const QString& text)
{
    // Tries ever shorter prefixes until one parses: "12abc" fails, as do "12ab" and "12a", and
    // "12" gives 12. An empty text never enters the loop and yields 0.
    const QLocale locale;
    const QString trimmed = text.trimmed();
    for (qsizetype length = trimmed.size(); length > 0; --length) {
        bool ok = false;
        const double value = locale.toDouble(trimmed.left(length), &ok);
        // The locale parser also accepts words such as "inf" and "nan"; they must not end up as a
        // shortcut's parameter.
        if (ok && std::isfinite(value))
            return value;
    }
    return 0;
}

} // namespace

// Builds the form first, since the later calls write to its widgets. The slider is then moved onto
// the place of the number field, at (114, 280) on the page; the two can share it because
// setCommandSubControls shows at most one of them.
FootPedalDialog::FootPedalDialog(QWidget* parent) : FootPedalDialogInterface(parent)
{
    buildForm();

    // Opening.
    ParamSlider->setGeometry(ParamField->x(), ParamField->y() - 1, ParamSlider->width(), 28);
    // The starting command of each pedal. Each action is also in kOffered under the same step, so
    // buildCommandPopup can preselect it.
    const struct
    {
        qint64 step;
        qint64 action;
        QVariant param;
    } pedals[] = {
        {CenterStep, RemoteCommandIds::PlayUntilReleased, QVariant(qint64{0})},
        {LeftStep, RemoteCommandIds::Review, QVariant(2.0)},
        {RightStep, RemoteCommandIds::Cue, QVariant(2.0)},
    };
    for (const auto& pedal : pedals) {
        auto shortcut = std::make_shared<VX_Shortcut>();
        shortcut->setAction(pedal.action);
        shortcut->setParam(pedal.param);
        // These objects last as long as the dialog: the steps edit them in place, and save gives
        // these same objects to the manager.
        mShortcuts[pedal.step] = shortcut;
    }
    // Fetched before updateSummary, which asks the manager for the command names. It may be null:
    // the summary then uses the shortcuts' own titles, and save refuses.
    mManager = ShortcutUiServices::manager();
    updateSummary();
    goStep(1);
    // 640 wide: on a screen that narrow the window loses its empty right margin, then scrolls.
    ScrollingContent::fixedDesign(this);
}

FootPedalDialog::~FootPedalDialog() = default;

// Installs the creator behind the interface's factory, so that callers can open the dialog without
// knowing this class. It has to run before the factory is first asked for this dialog.
void FootPedalDialog::registerWindow()
{
    DialogFactory<FootPedalDialogInterface>::make.install(
        [](QWidget* parent) -> std::unique_ptr<FootPedalDialogInterface> {
            return std::make_unique<FootPedalDialog>(parent);
        });
}

// ---- the form ----

void FootPedalDialog::buildForm()
{
    setWindowTitle(QStringLiteral("Set Up Foot Pedal"));
    // CustomizeWindowHint with the title hint alone asks the window manager for a frame without a
    // close box, which leaves Cancel and Escape as the ways out.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setFixedSize(640, 424);

    StepPanel = new QStackedWidget(this);
    StepPanel->setGeometry(QRect(kPanelOrigin, QSize(499, 364)));
    // The order of these calls fixes the page indexes used elsewhere: 0 introduction, 1 pedal, 2
    // summary, 3 device, 4 existing shortcuts. They differ from the step numbers; step 2, for
    // example, shows page 3.
    StepPanel->addWidget(buildIntroPage());
    StepPanel->addWidget(buildPedalPage());
    StepPanel->addWidget(buildSummaryPage());
    StepPanel->addWidget(buildDevicePage());
    StepPanel->addWidget(buildExistingPage());
    StepPanel->setCurrentIndex(0);

    // A child of the window and not of a page, so it stays in view while the pages change.
    PedalGraphic = new FootPedalIcon(this);
    PedalGraphic->setGeometry(20, 46, 100, 80);

    auto* separator = new QFrame(this);
    separator->setObjectName(QStringLiteral("Separator1"));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(0, 370, 640, 4);

    CancelButton = CP_PushButton::placed(QStringLiteral("Cancel"), this, {20, 387, 80, 20});
    BackButton = CP_PushButton::placed(QStringLiteral("< Back"), this, {448, 387, 80, 20});
    NextButton = CP_PushButton::placed(QStringLiteral("Next >"), this, {540, 387, 80, 20});
    connect(CancelButton, &QPushButton::clicked, this, [this] { dismiss(false); });
    connect(BackButton, &QPushButton::clicked, this, [this] { prevStep(); });
    connect(NextButton, &QPushButton::clicked, this, [this] { nextStep(); });

    // Polls ten times a second. While no device is selected scanSelectedDevice returns at once, so
    // the timer can run from the first page on.
    PedalScanner = new QTimer(this);
    PedalScanner->setInterval(100);
    connect(PedalScanner, &QTimer::timeout, this, [this] { scanSelectedDevice(); });
    PedalScanner->start();
}

QWidget* FootPedalDialog::buildIntroPage()
{
    auto* page = new QWidget;
    mPageTitles[0] = makeTitle(page, QStringLiteral("Setting Up Your Foot Pedal"));
    DialogControls::textLabel(
        page,
        QStringLiteral(
            "This dialog will help you to configure your foot pedal for use with Verbexa. You will be "
            "able to assign typical foot pedal commands to each button.\n\n"
            "Once you have configured your foot pedal, you can edit your settings using the \"Edit "
            "Shortcuts...\" dialog.\n\n"
            "Make sure your foot pedal is plugged in, and then click \"Next.\" (If your foot pedal is "
            "not plugged in, please quit Verbexa, plug in the footpedal, and start Verbexa again.)\n\n"
            "If you decide you'd rather do this later, or would prefer to configure your foot pedal "
            "via the \"Edit Shortcuts...\" dialog, just click \"Cancel.\""),
        onPage(152, 46, 468, 245), DialogControls::ParagraphLook);
    return page;
}

// One page serves all three pedals: goStep changes its title and the graphic, and updatePedalStep
// refills the trigger, the command list and the parameter controls for the pedal in question.
QWidget* FootPedalDialog::buildPedalPage()
{
    auto* page = new QWidget;
    mPageTitles[1] = makeTitle(page, QStringLiteral("Configure the Center Pedal"));
    DialogControls::textLabel(page, QStringLiteral("Trigger:"), onPage(152, 46, 82, 20),
                              DialogControls::CaptionLook);
    TriggerName = DialogControls::textLabel(page, QString(), onPage(246, 46, 374, 20));

    Countdown = new CountdownSpinner(page);
    Countdown->setGeometry(onPage(204, 78, 30, 30));
    Countdown->setFocusPolicy(Qt::NoFocus);
    Countdown->setMaximum(16);
    Countdown->setValue(0);
    Countdown->wedgeColor = QColor(0xFE, 0xFD, 0xAE);
    Countdown->backgroundColor = QColor(0xCC, 0xCC, 0xCC);
    Countdown->hide();

    makeSmall(DialogControls::textLabel(
        page,
        QStringLiteral("Press and hold the appropriate foot pedal for 1-2 seconds to set the "
                       "trigger. Note that the name of the pedal shown here may not match "
                       "your pedal precisely."),
        onPage(246, 76, 374, 48), DialogControls::ParagraphLook));
    DialogControls::textLabel(page, QStringLiteral("Command:"), onPage(152, 131, 82, 20),
                              DialogControls::CaptionLook);
    CommandPopup = new QComboBox(page);
    CommandPopup->setGeometry(onPage(246, 133, 264, 20));
    connect(CommandPopup, &QComboBox::currentIndexChanged, this, [this] { commandChanged(); });
    CommandHelp =
        makeSmall(DialogControls::textLabel(page, QStringLiteral("Command description goes here."),
                                            onPage(246, 161, 374, 115), DialogControls::ParagraphLook));
    ParamTitle = DialogControls::textLabel(page, QStringLiteral("ParamName:"), onPage(153, 288, 81, 20),
                                           DialogControls::CaptionLook);
    ParamField = new ZanTextField(page);
    ParamField->setGeometry(onPage(246, 288, 101, 22));
    ParamField->hide();
    // Setting the text from code raises this signal too. The flag keeps setCommandSubControls from
    // storing the rounded number it displays over the exact one in the shortcut.
    connect(ParamField, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!fBlockUpdates)
            setCurrentParam(text);
    });
    ParamSlider = new CP_Slider(Qt::Horizontal, page);
    ParamSlider->setGeometry(onPage(246, 320, 101, 24));
    // The slider counts in tenths: 0 to 100 stands for rates from 0.0 to 10.0, and one step is
    // 0.1.
    ParamSlider->setRange(0, 100);
    ParamSlider->setSingleStep(1);
    ParamSlider->setPageStep(20);
    ParamSlider->setTracking(true);
    ParamSlider->setTickPosition(QSlider::NoTicks);
    ParamSlider->hide();
    // Besides refreshing the label, updateParamLabel stores the new rate in the current pedal's
    // shortcut.
    connect(ParamSlider, &QSlider::valueChanged, this, [this] { updateParamLabel(); });
    ParamLabel = DialogControls::textLabel(page, QStringLiteral("seconds"), onPage(359, 288, 81, 20));
    return page;
}

// The trigger and command labels start empty; updateSummary fills them in the constructor and
// again each time the summary is shown.
QWidget* FootPedalDialog::buildSummaryPage()
{
    auto* page = new QWidget;
    mPageTitles[2] = makeTitle(page, QStringLiteral("Summary"));
    DialogControls::textLabel(
        page,
        QStringLiteral("Here are your foot pedal settings. You can check your settings by pressing your "
                       "foot pedals now; the appropriate pedal should light up on the graphic to the "
                       "left."),
        onPage(152, 46, 468, 53), DialogControls::ParagraphLook);
    const auto caption = [page](const QString& text, int top) {
        DialogControls::textLabel(page, text, onPage(152, top, 100, 20), DialogControls::CaptionLook);
    };
    caption(QStringLiteral("Center Trigger:"), 106);
    CenterTrigger = DialogControls::textLabel(page, QString(), onPage(260, 106, 360, 20));
    caption(QStringLiteral("Command:"), 130);
    CenterCommand = DialogControls::textLabel(page, QString(), onPage(260, 130, 360, 20));
    caption(QStringLiteral("Left Trigger:"), 170);
    LeftTrigger = DialogControls::textLabel(page, QString(), onPage(260, 170, 360, 20));
    caption(QStringLiteral("Command:"), 194);
    LeftCommand = DialogControls::textLabel(page, QString(), onPage(260, 194, 360, 20));
    caption(QStringLiteral("Right Trigger:"), 234);
    RightTrigger = DialogControls::textLabel(page, QString(), onPage(260, 234, 360, 20));
    caption(QStringLiteral("Command:"), 258);
    RightCommand = DialogControls::textLabel(page, QString(), onPage(260, 258, 360, 20));
    ReplaceOrKeepSummary = DialogControls::textLabel(
        page, QStringLiteral("These commands will replace existing shortcuts for this device."),
        onPage(152, 304, 468, 20));
    DialogControls::textLabel(
        page, QStringLiteral("To make changes, click \"Back\". To use these settings, \"Save.\""),
        onPage(152, 336, 467, 20));
    return page;
}

QWidget* FootPedalDialog::buildDevicePage()
{
    auto* page = new QWidget;
    mPageTitles[3] = makeTitle(page, QStringLiteral("Select Your Foot Pedal"));
    SelectDevicePrompt = DialogControls::textLabel(
        page,
        QStringLiteral("Select your foot pedal from the list. Note that the name of the "
                       "pedal in the list may not exactly match your model number."),
        onPage(152, 46, 469, 43), DialogControls::ParagraphLook);
    PedalLIst = new QListWidget(page);
    PedalLIst->setGeometry(onPage(152, 101, 459, 176));
    PedalLIst->setSelectionMode(QAbstractItemView::SingleSelection);
    PedalLIst->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    PedalLIst->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Filled once, while the form is built, and before the signal below is connected: its slot
    // uses the list on the existing-shortcuts page, which is created later.
    fillDeviceList();
    connect(PedalLIst, &QListWidget::itemSelectionChanged, this, [this] { deviceSelectionChanged(); });
    SelectDeviceNote = DialogControls::textLabel(page, kSelectDeviceNote, onPage(152, 289, 469, 62),
                                                 DialogControls::ParagraphLook);
    return page;
}

QWidget* FootPedalDialog::buildExistingPage()
{
    auto* page = new QWidget;
    // The key here is 6 although the page has index 4 in the stack, so pageTitle has to be asked
    // for 6.
    mPageTitles[6] = makeTitle(page, QStringLiteral("Replace Existing Shortcuts?"));
    ExistingShortcutIntro = DialogControls::textLabel(
        page, QStringLiteral("There are already shortcuts associated with this device."),
        onPage(152, 46, 470, 24), DialogControls::ParagraphLook);
    ExistingShortcutList = new QTreeWidget(page);
    ExistingShortcutList->setGeometry(onPage(152, 82, 470, 155));
    ExistingShortcutList->setColumnCount(2);
    ExistingShortcutList->setHeaderLabels({QStringLiteral("Shortcut"), QStringLiteral("Trigger")});
    ExistingShortcutList->setRootIsDecorated(false);
    ExistingShortcutList->setSelectionMode(QAbstractItemView::SingleSelection);
    ExistingShortcutList->header()->setStretchLastSection(true);
    // Six tenths of the 470 pixels, that is 282, go to the shortcut's title; the stretched last
    // column takes what remains.
    ExistingShortcutList->setColumnWidth(0, 470 * 6 / 10);
    ExistingShortcutPrompt = DialogControls::textLabel(
        page,
        QStringLiteral("Would you like to replace these shortcuts with new ones that you define now, or keep "
                       "these shortcuts as well as the new ones that you define now?"),
        onPage(152, 256, 470, 47), DialogControls::ParagraphLook);
    ReplaceChoice = new QRadioButton(QStringLiteral("Replace Existing Shortcuts"), page);
    ReplaceChoice->setGeometry(onPage(152, 305, 240, 20));
    KeepChoice = new QRadioButton(QStringLiteral("Keep Existing Shortcuts"), page);
    KeepChoice->setGeometry(onPage(152, 331, 240, 20));
    auto* group = new QButtonGroup(page);
    group->addButton(ReplaceChoice);
    group->addButton(KeepChoice);
    // Replacing is the preset choice. It also holds for a device without shortcuts, where save
    // then finds nothing to remove.
    ReplaceChoice->setChecked(true);
    return page;
}

// Gives null for an index without a title, and does not add an entry as operator[] would.
QLabel* FootPedalDialog::pageTitle(int index) const
{
    const auto found = mPageTitles.find(index);
    return found != mPageTitles.end() ? found->second : nullptr;
}

// Gives null for a step that is not a pedal's. Callers that pass mStep rely on this, because the
// current step can also be the introduction, the device page or the summary.
std::shared_ptr<VX_Shortcut> FootPedalDialog::pedalShortcut(qint64 step) const
{
    const auto found = mShortcuts.find(step);
    return found != mShortcuts.end() ? found->second : nullptr;
}

// ---- window events ----

bool FootPedalDialog::event(QEvent* event)
{
    // The device is polled only while this window is the active one, so a pedal pressed while the
    // user works in another window is not captured as a trigger.
    switch (event->type()) {
    case QEvent::WindowActivate:
        PedalScanner->start();
        break;
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        PedalScanner->stop();
        break;
    default:
        break;
    }
    // The base class must still see each of these events; the switch above only adds the timer's
    // control.
    return FootPedalDialogInterface::event(event);
}

void FootPedalDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Goes through the button, so Escape takes the same path as a click on Cancel: dismiss
        // without saving.
        CancelButton->click();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Not a default button's key here: a pedal step must not end by a stray Return.
        event->accept();
        return;
    default:
        FootPedalDialogInterface::keyPressEvent(event);
    }
}

void FootPedalDialog::reject()
{
    // The window's close box, where a window manager shows one anyway: Cancel.
    dismiss(false);
}

// ---- flow ----

bool FootPedalDialog::canSetUp(const InputDeviceRecord* record)
{
    // A null record, meaning that no device is selected, counts as one that cannot be set up. This
    // decides whether Next is enabled on the device page.
    return record != nullptr && !record->unreadable();
}

// Enters a step: puts the buttons back to their usual state, then lets the step change what it
// needs and show its page. Step 3 may hand over to a neighbouring step by calling this method
// again through nextStep or prevStep.
void FootPedalDialog::goStep(qint64 step)
{
    const qint64 previous = mStep;
    // Set before the switch, because setCommandSubControls looks up the pedal by mStep, and
    // nextStep and prevStep count from it.
    mStep = step;
    // Undoes what the step being left may have changed: Back is disabled on step 1, Next may be
    // disabled on step 2, and the summary labels it "Save".
    BackButton->setEnabled(true);
    NextButton->setEnabled(true);
    NextButton->setText(QStringLiteral("Next >"));
    switch (step) {
    case 1:
        BackButton->setEnabled(false);
        PedalGraphic->setHighlight(FootPedalIcon::NoPedal);
        StepPanel->setCurrentIndex(0);
        break;
    case 2:
        // Evaluated again on each entry, so coming back with a readable device still selected
        // leaves Next enabled.
        NextButton->setEnabled(canSetUp(getSelectedDeviceRecord().get()));
        StepPanel->setCurrentIndex(3);
        break;
    case 3:
        // With no existing shortcuts there is nothing to ask, and the step is passed over in the
        // direction of travel. Coming from step 2 it moves on to the center pedal; coming back
        // from there, previous is above 3 and it returns to step 2.
        if (ExistingShortcutList->topLevelItemCount() > 0)
            StepPanel->setCurrentIndex(4);
        else if (previous < 3)
            nextStep();
        else
            prevStep();
        break;
    case CenterStep:
        mPageTitles[1]->setText(QStringLiteral("Configure Your Center Pedal"));
        PedalGraphic->setHighlight(FootPedalIcon::CenterPedal);
        updatePedalStep(CenterStep);
        StepPanel->setCurrentIndex(1);
        break;
    case LeftStep:
        mPageTitles[1]->setText(QStringLiteral("Configure Your Left Pedal"));
        PedalGraphic->setHighlight(FootPedalIcon::LeftPedal);
        updatePedalStep(LeftStep);
        StepPanel->setCurrentIndex(1);
        break;
    case RightStep:
        mPageTitles[1]->setText(QStringLiteral("Configure Your Right Pedal"));
        PedalGraphic->setHighlight(FootPedalIcon::RightPedal);
        updatePedalStep(RightStep);
        StepPanel->setCurrentIndex(1);
        break;
    case SummaryStep:
        NextButton->setText(QStringLiteral("Save"));
        PedalGraphic->setHighlight(FootPedalIcon::NoPedal);
        // Refilled on entry, because triggers captured on the pedal steps are not written to the
        // summary at the time.
        updateSummary();
        StepPanel->setCurrentIndex(2);
        break;
    default:
        break;
    }
}

// On the summary the same button reads "Save", so going past the last step means saving and
// closing.
void FootPedalDialog::nextStep()
{
    if (mStep < SummaryStep)
        goStep(mStep + 1);
    else
        dismiss(true);
}

void FootPedalDialog::prevStep()
{
    if (mStep > 1)
        goStep(mStep - 1);
}

// Closes the window, after saving if asked to. When save returns false the window stays open on
// the same step with the user's choices intact. It hides the window without calling accept or the
// base class's reject, so no result is set here.
void FootPedalDialog::dismiss(bool saving)
{
    if (saving && !save())
        return;
    PedalScanner->stop();
    hide();
}

// Fills the visible list and mDeviceRows side by side: row n of the list belongs to
// mDeviceRows[n]. Without a device manager both stay empty, so no device can be selected and Next
// stays disabled on the device page.
void FootPedalDialog::fillDeviceList()
{
    PedalLIst->clear();
    mDeviceRows.clear();
    mDevices = PedalUiServices::deviceManager();
    if (mDevices == nullptr)
        return;
    // Connected devices only, as found at start-up; keyboards, pointers and the other blocked
    // devices are never offered.
    for (const auto& record : mDevices->connectedDeviceRecords()) {
        // Skipped before either list is touched, which keeps their rows in step.
        if (mDevices->isInvalidDevice(record.get()))
            continue;
        // Offered, for the user would look for it here, but marked: no pedal of it registers, and
        // the reason says what the user can do about it.
        if (record->unreadable()) {
            auto* item = new QListWidgetItem(record->displayName + QStringLiteral(" (") +
                                             ManageDevicesDialog::StatusNotReadable + QStringLiteral(")"));
            item->setToolTip(ManageDevicesDialog::notReadableExplanation(*record));
            PedalLIst->addItem(item);
        } else {
            PedalLIst->addItem(record->displayName);
        }
        // Runs once for each row added above, for unreadable devices as well. Leaving one out
        // would make every later row point to the wrong record.
        mDeviceRows.push_back(record);
    }
}

// Maps the selected row to its record through mDeviceRows. Null means that nothing is selected;
// the scanner, save and the device page all handle that case.
std::shared_ptr<InputDeviceRecord> FootPedalDialog::getSelectedDeviceRecord() const
{
    const QList<QListWidgetItem*> selected = PedalLIst->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int row = PedalLIst->row(selected.first());
    if (row < 0 || static_cast<size_t>(row) >= mDeviceRows.size())
        return nullptr;
    return mDeviceRows[static_cast<size_t>(row)];
}

// Asks the manager afresh on each call and looks shortcuts up by the device's rawName, not by the
// displayName shown in the list.
std::vector<std::shared_ptr<VX_Shortcut>> FootPedalDialog::getExistingShortcuts() const
{
    const auto record = getSelectedDeviceRecord();
    if (!record || mManager == nullptr)
        return {};
    return mManager->getDeviceShortcuts(record->rawName);
}

// Only a GameCombo has an element to describe. A missing trigger, or one of another type, gives an
// empty text.
QString FootPedalDialog::getShortcutButton(const VX_Shortcut* shortcut)
{
    if (shortcut == nullptr)
        return QString();
    const auto* game = dynamic_cast<const GameCombo*>(shortcut->trigger().get());
    return game != nullptr ? game->elementDescription() : QString();
}

// Looks at the rows that deviceSelectionChanged put in the list, so the answer dates from the last
// change of selection.
bool FootPedalDialog::hasExistingShortcuts() const
{
    return ExistingShortcutList->topLevelItemCount() > 0;
}

bool FootPedalDialog::replacingExistingShortcuts() const
{
    return ReplaceChoice->isChecked();
}

// Brings everything that depends on the chosen device up to date: the window title, the list of
// existing shortcuts that decides whether step 3 is shown, the note and the Next button.
void FootPedalDialog::deviceSelectionChanged()
{
    const auto record = getSelectedDeviceRecord();
    const auto existing = getExistingShortcuts();
    ExistingShortcutList->clear();
    if (record) {
        setWindowTitle(QStringLiteral("Set Up ") + record->displayName);
        ExistingShortcutIntro->setText(QStringLiteral("There are already shortcuts associated with $1.")
                                           .replace(QStringLiteral("$1"), record->displayName));
    } else {
        setWindowTitle(QStringLiteral("Set Up Foot Pedal"));
    }
    for (const auto& shortcut : existing) {
        // Constructing the item with the tree as parent appends it and gives the tree ownership;
        // clear() above deletes the earlier rows.
        auto* row = new QTreeWidgetItem(ExistingShortcutList);
        row->setText(0, shortcut->getTitle());
        row->setText(1, getShortcutButton(shortcut.get()));
    }
    SelectDeviceNote->setText(record && !canSetUp(record.get())
                                  ? ManageDevicesDialog::notReadableExplanation(*record)
                                  : kSelectDeviceNote);
    // Index 3 is the device page. On another page Next belongs to the step being shown and must
    // not be changed from here.
    if (StepPanel->currentIndex() == 3)
        NextButton->setEnabled(canSetUp(record.get()));
    // Triggers captured on another device do not apply to this one.
    for (auto& [step, shortcut] : mShortcuts)
        shortcut->clearTrigger();
}

// The order matters: setCommandSubControls reads the command selected in the popup, so the popup
// has to be built for this pedal first. It needs the explicit call because commandChanged is
// blocked during the building.
void FootPedalDialog::updatePedalStep(qint64 step)
{
    const auto shortcut = pedalShortcut(step);
    displayTrigger(TriggerName, shortcut ? shortcut->trigger().get() : nullptr);
    buildCommandPopup(step);
    setCommandSubControls();
}

// Also runs after each change of command, whichever page is in view. A pedal without a trigger
// appears as "undefined" and is left out by save.
void FootPedalDialog::updateSummary()
{
    const struct
    {
        qint64 step;
        QLabel* trigger;
        QLabel* command;
    } rows[] = {
        {CenterStep, CenterTrigger, CenterCommand},
        {LeftStep, LeftTrigger, LeftCommand},
        {RightStep, RightTrigger, RightCommand},
    };
    for (const auto& row : rows) {
        const auto shortcut = pedalShortcut(row.step);
        displayTrigger(row.trigger, shortcut ? shortcut->trigger().get() : nullptr);
        row.command->setText(mManager != nullptr ? mManager->getShortcutName(shortcut.get())
                                                 : (shortcut ? shortcut->getTitle() : QString()));
    }
    if (hasExistingShortcuts()) {
        ReplaceOrKeepSummary->setText(
            replacingExistingShortcuts()
                ? QStringLiteral("These commands will replace existing shortcuts for this device.")
                : QStringLiteral("These commands will supplement existing shortcuts for this device."));
        ReplaceOrKeepSummary->show();
    } else {
        ReplaceOrKeepSummary->hide();
    }
}

// Leaves out a pedal without a trigger or without a command, so the user may set up fewer than
// three pedals.
void FootPedalDialog::addIfValid(const std::shared_ptr<VX_Shortcut>& shortcut)
{
    if (!shortcut || !shortcut->trigger() || mManager == nullptr)
        return;
    if (shortcut->action() != RemoteCommandIds::NoCommand)
        mManager->add(shortcut);
}

// Finds, for each pedal that will be saved, another shortcut with the same trigger and asks
// whether the new pedal may take it. It changes nothing itself: the shortcuts that must give way
// are collected in holders, and false means that the user declined. The caller must have checked
// that the manager is not null.
bool FootPedalDialog::settleSetConflicts(const std::vector<std::shared_ptr<VX_Shortcut>>& removed,
                                         std::vector<std::shared_ptr<VX_Shortcut>>& holders)
{
    for (const qint64 step : {CenterStep, LeftStep, RightStep}) {
        const auto pedal = pedalShortcut(step);
        if (!pedal || !pedal->trigger() || pedal->action() == RemoteCommandIds::NoCommand)
            continue;
        std::shared_ptr<VX_Shortcut> holder;
        for (const auto& entry : mManager->shortcuts()) {
            // A shortcut that is about to be removed cannot clash, so it raises no question.
            const bool leaving = std::find(removed.begin(), removed.end(), entry) != removed.end();
            if (!leaving && entry != pedal && entry->trigger() &&
                entry->trigger()->Operator_Compare(pedal->trigger().get()) == 0)
                holder = entry;
        }
        // A shortcut already in holders has been settled for an earlier pedal, and the user is not
        // asked about it twice.
        if (!holder || std::find(holders.begin(), holders.end(), holder) != holders.end())
            continue;
        const bool wasRunning = pauseScanner();
        const bool reassign = DialogUtilities::dlgOverrideConflictingShortcut(
            mManager->getShortcutName(holder.get()), mManager->getShortcutTriggerName(holder.get()));
        resumeScanner(wasRunning);
        if (!reassign)
            return false;
        holders.push_back(holder);
    }
    return true;
}

// The order is what makes this reversible: remember the old set, ask about conflicts, and only
// then change triggers and entries and write the file. False leaves the dialog open; true means
// that the shortcuts were saved, even if the device record was not.
bool FootPedalDialog::save()
{
    if (mManager == nullptr)
        return false;
    const auto record = getSelectedDeviceRecord();
    // A copy of the list and not a reference. It keeps removed shortcuts alive and in their old
    // order, so that the set can be rebuilt after a failed write.
    const std::vector<std::shared_ptr<VX_Shortcut>> before = mManager->shortcuts();
    const auto removed =
        replacingExistingShortcuts() ? getExistingShortcuts() : std::vector<std::shared_ptr<VX_Shortcut>>{};
    // A kept shortcut with the trigger of a new pedal would fire together with it: the user chooses
    // which one keeps the trigger before anything changes.
    std::vector<std::shared_ptr<VX_Shortcut>> holders;
    if (!settleSetConflicts(removed, holders))
        return false;

    // Each trigger is kept next to its holder, because clearTrigger takes it off a shortcut that
    // stays in the set.
    std::vector<std::pair<std::shared_ptr<VX_Shortcut>, std::shared_ptr<InputCombo>>> takenTriggers;
    for (const auto& holder : holders) {
        takenTriggers.emplace_back(holder, holder->trigger());
        holder->clearTrigger();
    }
    for (const auto& shortcut : removed)
        mManager->remove(shortcut);
    addIfValid(pedalShortcut(CenterStep));
    addIfValid(pedalShortcut(LeftStep));
    addIfValid(pedalShortcut(RightStep));

    if (mManager->save() == ShortcutManager::SaveResult::Failed) {
        // The set goes back to what the file holds; the assistant keeps the user's choices, so
        // Save can be tried again.
        mManager->clear();
        for (const auto& shortcut : before)
            mManager->add(shortcut);
        // The entries in "before" are the same objects whose triggers were cleared above, so
        // adding them back does not restore the triggers; this loop does.
        for (const auto& [holder, trigger] : takenTriggers)
            holder->setTrigger(trigger);
        const bool wasRunning = pauseScanner();
        mManager->reportSaveFailure();
        resumeScanner(wasRunning);
        return false;
    }
    // Announced only after the file was written, so listeners are not told of a set that is then
    // rolled back.
    mManager->broadcastChange();
    if (record && mDevices != nullptr) {
        record->active = true;
        // The shortcuts are already stored at this point, so a failure here is reported but does
        // not turn the result into false.
        if (!mDevices->updateDeviceRecord(*record)) {
            const bool wasRunning = pauseScanner();
            PedalMessages::deviceSettingsNotSaved();
            resumeScanner(wasRunning);
        }
    }
    return true;
}

// ---- capture ----

bool FootPedalDialog::pauseScanner()
{
    // Used around each message or question of this dialog. Its event loop would otherwise go on
    // delivering timeouts, and a pedal still held down could raise a second question on top of the
    // first. The result goes to resumeScanner.
    const bool running = PedalScanner->isActive();
    PedalScanner->stop();
    return running;
}

// Starts the timer again only if it was running before the pause and the window is still visible,
// so it does not poll for a window that has been closed meanwhile.
void FootPedalDialog::resumeScanner(bool wasRunning)
{
    if (wasRunning && isVisible())
        PedalScanner->start();
}

// Runs on each timeout and sends the device's current state to the step in view: capture on the
// three pedal steps, the light on the summary. On the other steps the reading is not used.
void FootPedalDialog::scanSelectedDevice()
{
    const auto record = getSelectedDeviceRecord();
    if (!record || mDevices == nullptr)
        return;
    std::shared_ptr<GameCombo> combo = DeviceRegistryAdapter(*mDevices).currentDeviceCombo(record.get());
    // A pedal trigger never depends on the keyboard's modifier keys.
    if (combo)
        combo->setModifiers(InputCombo::Ignore);
    // Treats the steps from CenterStep to RightStep as one unbroken range, which must contain
    // pedal steps only.
    if (mStep >= CenterStep && mStep <= RightStep)
        scanTriggerForPedal(combo, mStep);
    else if (mStep == SummaryStep)
        displayPressedPedal(combo.get());
}

// Called on every poll during a pedal step. A null combo means that nothing is held and starts the
// count anew, so short presses do not add up to a long one.
void FootPedalDialog::scanTriggerForPedal(const std::shared_ptr<GameCombo>& combo, qint64 step)
{
    if (!combo) {
        resetCountdown();
        return;
    }
    // After a capture the foot is usually still down. Without this test the same press would be
    // counted and assigned over again.
    if (InputCombo* current = getPedalTrigger(step);
        current != nullptr && combo->Operator_Compare(current) == 0)
        return;
    if (!mHold.heldLongEnough(combo))
        return;
    assignTrigger(combo, step);
    // Resets even when the assignment was refused: if the user declines to move a trigger and
    // keeps the pedal down, a full new hold is needed before the question returns.
    resetCountdown();
}

// The pointer is not an owner; it is good only as long as the shortcut keeps this trigger, so use
// it at once and do not store it.
InputCombo* FootPedalDialog::getPedalTrigger(qint64 step) const
{
    const auto shortcut = pedalShortcut(step);
    return shortcut ? shortcut->trigger().get() : nullptr;
}

// Gives the held combo to the pedal unless it has it already or the user leaves it with another
// pedal. The tests come before setTrigger, so a refusal keeps the old trigger.
void FootPedalDialog::assignTrigger(const std::shared_ptr<GameCombo>& combo, qint64 step)
{
    if (!combo)
        return;
    const auto shortcut = pedalShortcut(step);
    if (!shortcut)
        return;
    if (shortcut->trigger() && combo->Operator_Compare(shortcut->trigger().get()) == 0)
        return;
    if (alreadyAssigned(combo.get()))
        return;
    shortcut->setTrigger(combo);
    displayTrigger(TriggerName, combo.get());
}

// More than a query: when another pedal holds the combo the user is asked, and on a yes that pedal
// loses its trigger. True means that the combo must not be used. Example: the left pedal held
// during the right pedal's step raises the question; after a yes the left one is "undefined" and
// save skips it unless it is captured again.
bool FootPedalDialog::alreadyAssigned(const GameCombo* combo)
{
    if (combo == nullptr)
        return false;
    std::shared_ptr<VX_Shortcut> conflict;
    for (const qint64 other : {CenterStep, LeftStep, RightStep}) {
        // Compares with mStep, so the step being assigned must be the current one, as it is when
        // scanSelectedDevice starts the capture.
        if (other == mStep)
            continue;
        const auto shortcut = pedalShortcut(other);
        if (shortcut && shortcut->trigger() && combo->Operator_Compare(shortcut->trigger().get()) == 0)
            conflict = shortcut;
    }
    if (!conflict)
        return false;
    const QString name =
        mManager != nullptr ? mManager->getShortcutName(conflict.get()) : conflict->getTitle();
    const QString trigger =
        mManager != nullptr ? mManager->getShortcutTriggerName(conflict.get()) : conflict->getTriggerLabel();
    const bool wasRunning = pauseScanner();
    const bool reassign = DialogUtilities::dlgOverrideConflictingShortcut(name, trigger);
    resumeScanner(wasRunning);
    if (!reassign)
        return true;
    conflict->clearTrigger();
    return false;
}

void FootPedalDialog::resetCountdown()
{
    mHold.reset();
}

// Compares the held combo with the three captured triggers and lights the pedal that matches. At
// most one can match, because alreadyAssigned keeps two pedals from sharing a trigger.
void FootPedalDialog::displayPressedPedal(const GameCombo* combo)
{
    if (combo == nullptr) {
        PedalGraphic->setHighlight(FootPedalIcon::NoPedal);
        return;
    }
    const struct
    {
        qint64 step;
        qint64 code;
    } pedals[] = {
        {CenterStep, FootPedalIcon::CenterPedal},
        {LeftStep, FootPedalIcon::LeftPedal},
        {RightStep, FootPedalIcon::RightPedal},
    };
    for (const auto& pedal : pedals) {
        InputCombo* trigger = getPedalTrigger(pedal.step);
        if (trigger != nullptr && combo->Operator_Compare(trigger) == 0)
            PedalGraphic->setHighlight(pedal.code);
    }
}

// A null trigger and one that is not a GameCombo are treated alike: the cast gives null and the
// label reads "undefined" in red.
void FootPedalDialog::displayTrigger(QLabel* label, const InputCombo* trigger)
{
    if (label == nullptr)
        return;
    if (const auto* game = dynamic_cast<const GameCombo*>(trigger)) {
        // Black is set explicitly because the same label may still be red from an earlier
        // "undefined".
        setTextColour(label, QColor(0, 0, 0));
        label->setText(game->elementDescription());
    } else {
        setTextColour(label, QColor(0xFF, 0, 0));
        label->setText(QStringLiteral("undefined"));
    }
}

// ---- commands and parameters ----

void FootPedalDialog::buildCommandPopup(qint64 step)
{
    // clear(), the first addItem and setCurrentIndex can each change the current index. Without
    // the flag commandChanged would take that for a choice by the user and overwrite the pedal's
    // action.
    fBuildingPopup = true;
    CommandPopup->clear();
    const auto shortcut = pedalShortcut(step);
    int select = 0;
    for (const OfferedCommand& offered : kOffered) {
        if (offered.step != step)
            continue;
        const auto definition = RemoteUtils::getRemoteDefinition(offered.id);
        if (!definition)
            continue;
        // The position is taken from the popup and not from the table, since rows of other pedals
        // and commands without a definition are skipped.
        if (shortcut && shortcut->action() == offered.id)
            select = CommandPopup->count();
        CommandPopup->addItem(definition->description(), QVariant(offered.id));
    }
    CommandPopup->setCurrentIndex(CommandPopup->count() > 0 ? select : -1);
    fBuildingPopup = false;
}

// The popup stores the command's id as item data, so the definition is found without relying on
// the description or the position. An empty popup gives null.
std::shared_ptr<RemoteDefinition> FootPedalDialog::selectedDefinition() const
{
    if (CommandPopup->currentIndex() < 0)
        return nullptr;
    return RemoteUtils::getRemoteDefinition(CommandPopup->currentData().toLongLong());
}

// Applies the user's choice to the current pedal's shortcut, then refreshes the controls that
// depend on it. Between two commands with the same kind of parameter the number is kept.
void FootPedalDialog::commandChanged()
{
    if (fBuildingPopup)
        return;
    const auto definition = selectedDefinition();
    const auto shortcut = pedalShortcut(mStep);
    if (!definition || !shortcut)
        return;
    // Fetched before setAction, so that it describes the command being left; its kind of parameter
    // is compared with the new one below.
    const auto previous = shortcut->getDefinition();
    shortcut->setAction(definition->id());
    // A number means something else under another kind of parameter (a skip of 0 seconds is no
    // rate to play at): the new command starts from its own default.
    if (!previous || previous->paramType().compare(definition->paramType(), Qt::CaseInsensitive) != 0) {
        if (definition->hasParam())
            shortcut->setParam(definition->paramDefault());
        else
            shortcut->clearParams();
    }
    setCommandSubControls();
    updateSummary();
}

// Shows the help and the parameter control for the selected command and loads the shortcut's value
// into it. It only displays: nothing is written back to the shortcut on the way.
void FootPedalDialog::setCommandSubControls()
{
    const auto definition = selectedDefinition();
    const auto shortcut = pedalShortcut(mStep);
    if (!definition || !shortcut)
        return;
    // setValue and setText below raise their change signals. While this flag is set those handlers
    // do not store, so a displayed value that was cut or rounded does not replace the exact one.
    fBlockUpdates = true;
    CommandHelp->setText(definition->helpText());
    ParamTitle->show();
    ParamLabel->show();
    ParamField->hide();
    ParamSlider->hide();
    const double p = shortcut->getParamAsNumber(0);
    const QString kind = definition->paramType();
    if (kindIs(kind, "RATE")) {
        ParamTitle->setText(QStringLiteral("Play Rate:"));
        ParamSlider->setMaximum(100);
        // Cuts to tenths: a rate of 2.0 puts the slider at 20, and 1.25 puts it at 12. The stored
        // 1.25 stays until the user moves the slider.
        ParamSlider->setValue(static_cast<int>(std::trunc(p * 10)));
        ParamSlider->show();
    } else if (kindIs(kind, "SECONDS")) {
        ParamTitle->setText(QStringLiteral("Skip:"));
        ParamField->show();
        // Shown as a whole number in the user's locale, the same locale in which localeNumber
        // reads it back. A stored 2.5 appears as 3.
        ParamField->setText(QLocale().toString(static_cast<qint64>(std::llround(p))));
    } else {
        ParamTitle->hide();
        ParamLabel->hide();
    }
    // Called explicitly because the slider sends no signal when its value did not change, and the
    // label would then keep the text of the previous command.
    updateParamLabel();
    fBlockUpdates = false;
}

// Writes the text beside the control and, for a rate, also stores the slider's value, since this
// is the slider's change handler too. Seconds return early because the field stores them through
// setCurrentParam.
void FootPedalDialog::updateParamLabel()
{
    const auto definition = selectedDefinition();
    if (!definition)
        return;
    const QString kind = definition->paramType();
    QVariant value;
    if (kindIs(kind, "RATE")) {
        value = paramSliderAsValue(kind);
        ParamLabel->setText(RemoteDefinition::paramToDisplayString(value, kind, true));
    } else if (kindIs(kind, "SECONDS")) {
        ParamLabel->setText(QStringLiteral("seconds"));
        // The field carries the number; it stores it as it is typed.
        return;
    } else {
        ParamLabel->hide();
        return;
    }
    // The label has been refreshed by now; while the controls are being loaded only the storing is
    // left out.
    if (fBlockUpdates)
        return;
    if (const auto shortcut = pedalShortcut(mStep))
        shortcut->setParam(value);
}

// Reverses the scaling by ten, so 25 on the slider gives 2.5. The slider serves no other kind, for
// which the result is an invalid QVariant.
QVariant FootPedalDialog::paramSliderAsValue(const QString& kind) const
{
    if (kindIs(kind, "RATE"))
        return QVariant(static_cast<double>(ParamSlider->value()) / 10.0);
    return QVariant();
}

// Runs on each edit of the field, so half-typed texts are stored too: an emptied field stores 0
// until digits follow.
void FootPedalDialog::setCurrentParam(const QString& text)
{
    if (const auto shortcut = pedalShortcut(mStep))
        shortcut->setParam(QVariant(localeNumber(text)));
}
