/*
 * Edits the manager's shortcuts and snippets in place: a filtered list on the left selects an
 * entry, and the box on the right shows its fields. A selection travels through onListChange to
 * setCurrentItem, which fills the controls; an edit travels back through the control's handler
 * into the entry and ends in currentItemUpdated, which marks the set dirty and announces the
 * change. fBlockUpdates separates the two directions, so that filling a control does not count as
 * an edit. Edits are written to storage when dismiss runs, except that a reset to the older
 * shortcuts saves at once.
 */
#include "shortcutui/EditShortcuts2Dialog.h"

#include "shortcutui/ShortcutListBox.h"
#include "shortcutui/ShortcutUiServices.h"

#include "commands/InputCombo.h"
#include "commands/MenuKeys.h"
#include "commands/RemoteDefinition.h"
#include "commands/RemoteUtils.h"
#include "commands/ShortcutManager.h"
#include "commands/SnippetExpander.h"
#include "commands/VX_Shortcut.h"
#include "controls/CP_PushButton.h"
#include "controls/CP_Slider.h"
#include "controls/DialogControls.h"
#include "controls/DialogUtilities.h"
#include "controls/ScrollingContent.h"
#include "core/DialogResponder.h"
#include "editing/ZanTextArea.h"
#include "editing/ZanTextField.h"
#include "media/RemoteCommandIds.h"
#include "migration/Version2to3Migrator.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QToolButton>

#include <cmath>

namespace {

constexpr int kBoxWidth = 408;
constexpr int kMargin = 20;
constexpr int kListTop = 44;
constexpr int kBottomSpace = 57;

// The hints, in the small system font.
const DialogControls::TextLook kHint{.sizeStep = -1};

} // namespace

EditShortcuts2Dialog::EditShortcuts2Dialog(QWidget* parent) : EditShortcutsDialogInterface(parent)
{
    setWindowTitle(QStringLiteral("Edit Shortcuts and Snippets"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumSize(kLeastSize);
    resize(760, 520);
    createControls();

    // The window's opening.
    mManager = ShortcutUiServices::manager();
    // The field and the slider are never shown together, so they share one place beside the title.
    ParamField->move(ParamSlider->x(), ParamTitle->y());
    ActionPopup->clear();
    // Definitions are numbered from 1, so the count itself is included. Inserting a snippet is
    // left out because snippets have their own page. Adding the first row fires onActionChange,
    // which changes nothing while no item is current.
    for (qint64 n = 1; n <= RemoteUtils::countRemoteDefinitions(); ++n) {
        const auto definition = RemoteUtils::nthRemoteDefinition(n);
        if (definition->id() != RemoteCommandIds::InsertSnippet)
            ActionPopup->addItem(definition->description(), QVariant::fromValue(definition->id()));
    }
    displaySet(ShortcutSet);
    xableListButtons();
}

EditShortcuts2Dialog::~EditShortcuts2Dialog() = default;

void EditShortcuts2Dialog::registerWindow()
{
    DialogFactory<EditShortcutsDialogInterface>::make.install(
        [](QWidget* parent) -> std::unique_ptr<EditShortcutsDialogInterface> {
            return std::make_unique<EditShortcuts2Dialog>(parent);
        });
}

QStringList EditShortcuts2Dialog::snippetVariableNames()
{
    return SnippetExpander::variableNames();
}

void EditShortcuts2Dialog::createControls()
{
    EditBox = new QGroupBox(QStringLiteral("No item selected"), this);
    EditPanel = new QStackedWidget(EditBox);
    auto* commandPage = new QWidget(EditPanel);
    auto* snippetPage = new QWidget(EditPanel);
    // setCurrentItem selects these pages by number: 0 for commands, 1 for snippets. The order here
    // has to match.
    EditPanel->addWidget(commandPage);
    EditPanel->addWidget(snippetPage);

    StaticText4 = DialogControls::textLabel(snippetPage, QStringLiteral("Snippet:"), QRect(10, 2, 80, 22),
                                            DialogControls::CaptionLook);
    SnippetField = new ZanTextArea(snippetPage);
    SnippetField->setGeometry(100, 2, 290, 204);
    SnippetField->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SnippetField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SnippetField->setTabChangesFocus(true);
    StaticText2 = DialogControls::textLabel(
        snippetPage,
        QStringLiteral("Use {$time} to enter the current timecode. Other variables may be "
                       "found in the popup menu."),
        QRect(100, 208, 290, 32), kHint);
    StaticText2->setWordWrap(true);
    SnippetVariableSelector = new QToolButton(snippetPage);
    SnippetVariableSelector->setText(QStringLiteral("Insert Snippet Variable..."));
    SnippetVariableSelector->setGeometry(100, 242, 200, 24);
    SnippetVariableSelector->setPopupMode(QToolButton::InstantPopup);
    mSnippetVariableMenu = new QMenu(this);
    // A variable called time becomes the entry {$time}, which is both the menu text and the text
    // inserted. The lambda keeps its own copy, since entry ends with each pass.
    for (const QString& name : snippetVariableNames()) {
        const QString entry = QStringLiteral("{$") + name + QStringLiteral("}");
        mSnippetVariableMenu->addAction(entry, this, [this, entry] { insertSnippetVariable(entry); });
    }
    SnippetVariableSelector->setMenu(mSnippetVariableMenu);

    StaticText3 = DialogControls::textLabel(commandPage, QStringLiteral("Command:"), QRect(10, 2, 80, 22),
                                            DialogControls::CaptionLook);
    ActionPopup = new QComboBox(commandPage);
    ActionPopup->setGeometry(100, 2, 290, 22);
    ParamTitle = DialogControls::textLabel(commandPage, QStringLiteral("ParamName:"), QRect(10, 36, 80, 22),
                                           DialogControls::CaptionLook);
    ParamSlider = new CP_Slider(commandPage);
    ParamSlider->setOrientation(Qt::Horizontal);
    ParamSlider->setRange(0, 100);
    ParamSlider->setSingleStep(1);
    ParamSlider->setPageStep(20);
    ParamSlider->setTracking(true);
    ParamSlider->setGeometry(100, 36, 101, 22);
    // The slider's own height, set once it is built.
    ParamSlider->setGeometry(ParamSlider->x(), ParamSlider->y() - 2, ParamSlider->width(), 28);
    ParamSlider->hide();
    ParamField = new ZanTextField(commandPage);
    ParamField->setGeometry(100, 36, 101, 22);
    ParamField->hide();
    ParamLabel = DialogControls::textLabel(commandPage, QStringLiteral("seconds"), QRect(207, 36, 180, 22));
    CommandHelp = DialogControls::textLabel(commandPage, QStringLiteral("Command description goes here."),
                                            QRect(100, 68, 290, 120), kHint);
    CommandHelp->setWordWrap(true);
    CommandHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    NameField = new ZanTextField(EditBox);
    NameField->setGeometry(100, 24, 290, 22);
    DefineTriggerButton = DialogControls::button(EditBox, QStringLiteral("Define Trigger"));
    DefineTriggerButton->setGeometry(146, 96, 120, 24);
    ClearTriggerButton = DialogControls::button(EditBox, QStringLiteral("Clear Trigger"));
    ClearTriggerButton->setGeometry(270, 96, 120, 24);
    NameLabel = DialogControls::textLabel(EditBox, QStringLiteral("Title:"), QRect(10, 24, 80, 22),
                                          DialogControls::CaptionLook);
    TriggerLabel = DialogControls::textLabel(EditBox, QStringLiteral("Trigger:"), QRect(10, 72, 80, 20),
                                             DialogControls::CaptionLook);
    TriggerDescription =
        DialogControls::textLabel(EditBox, QStringLiteral("alt-cmd-X"), QRect(100, 72, 290, 20));
    NameHint = DialogControls::textLabel(EditBox, QStringLiteral("Leave blank to use a default title"),
                                         QRect(100, 48, 290, 18), kHint);

    ShortcutFilterPopup = new QComboBox(this);
    // Row 0 means shortcuts and row 1 snippets; displaySet, isCommandDisplay and onFilterChange
    // rely on these numbers.
    ShortcutFilterPopup->addItems({QStringLiteral("Shortcuts"), QStringLiteral("Snippets")});
    ShortcutFilterPopup->setCurrentIndex(0);
    ShortcutList = new ShortcutListBox(this);
    ShortcutList->fShowTrigger = true;
    QFont listFont = ShortcutList->font();
    listFont.setPointSizeF(listFont.pointSizeF() - 1);
    ShortcutList->setFont(listFont);
    AddButton = DialogControls::button(this, QStringLiteral("Add"));
    RemoveButton = DialogControls::button(this, QStringLiteral("Remove"));
    UseDefaultsButton = DialogControls::button(this, QStringLiteral("Reset to Defaults"));
    DoneButton = DialogControls::button(this, QStringLiteral("Done"));
    DoneButton->setDefault(true);

    // The signals are connected after the controls have their first values, so that setting those
    // calls no handler.
    connect(SnippetField, &ZanTextArea::subTextChange, this, &EditShortcuts2Dialog::onSnippetChange);
    connect(ActionPopup, &QComboBox::currentIndexChanged, this, &EditShortcuts2Dialog::onActionChange);
    connect(ParamSlider, &QSlider::valueChanged, this, &EditShortcuts2Dialog::onSliderValueChanged);
    connect(ParamField, &QLineEdit::textChanged, this, &EditShortcuts2Dialog::onParamFieldChange);
    connect(NameField, &QLineEdit::textChanged, this, &EditShortcuts2Dialog::onNameChange);
    connect(DefineTriggerButton, &QPushButton::clicked, this, &EditShortcuts2Dialog::defineTrigger);
    connect(ClearTriggerButton, &QPushButton::clicked, this, &EditShortcuts2Dialog::clearTrigger);
    connect(ShortcutFilterPopup, &QComboBox::currentIndexChanged, this,
            &EditShortcuts2Dialog::onFilterChange);
    connect(ShortcutList, &ShortcutListBox::selectionChange, this, &EditShortcuts2Dialog::onListChange);
    connect(AddButton, &QPushButton::clicked, this, &EditShortcuts2Dialog::addNewShortcut);
    connect(RemoveButton, &QPushButton::clicked, this, &EditShortcuts2Dialog::removeSelectedWithConfirmation);
    connect(UseDefaultsButton, &QPushButton::clicked, this, &EditShortcuts2Dialog::resetToDefaults);
    connect(DoneButton, &QPushButton::clicked, this, &EditShortcuts2Dialog::dismiss);

    const QList<QWidget*> focusOrder{
        SnippetField, ActionPopup,         ParamSlider,        ParamField,          SnippetVariableSelector,
        NameField,    DefineTriggerButton, ClearTriggerButton, ShortcutFilterPopup, ShortcutList,
        AddButton,    RemoveButton,        UseDefaultsButton,  DoneButton};
    // setTabOrder links two widgets at a time, so the 14 controls take 13 calls, made from first
    // to last to form one chain.
    for (qsizetype n = 1; n < focusOrder.size(); ++n)
        setTabOrder(focusOrder[n - 1], focusOrder[n]);
    // A first layout at the window's own size; later ones come from contentResized below.
    placeControls(size());
    // On a screen smaller than the window's least size (640 by 480 less a title bar) the window is
    // made smaller and its content scrolls; the list narrows first, down to kLeastSize's width.
    mScrolling = ScrollingContent::resizable(this, kLeastSize);
    connect(mScrolling, &ScrollingContent::contentResized, this,
            [this](const QSize& size) { placeControls(size); });
}

// The edit box keeps its width at the right edge and the list takes what remains. At 760 by 520
// the box starts at 760 - 20 - 408 = 332, the list is 332 - 12 - 20 = 300 wide and 520 - 57 - 44 =
// 419 high, and the buttons sit at 480. The panel inside the box then gets 419 - 132 = 287.
void EditShortcuts2Dialog::placeControls(const QSize& size)
{
    const int w = size.width();
    const int h = size.height();
    const int boxLeft = w - kMargin - kBoxWidth;
    const int listWidth = boxLeft - 12 - kMargin;
    const int buttonTop = h - 40;
    ShortcutFilterPopup->setGeometry(kMargin, 14, listWidth, 24);
    ShortcutList->setGeometry(kMargin, kListTop, listWidth, h - kBottomSpace - kListTop);
    AddButton->setGeometry(kMargin, buttonTop, 70, 24);
    RemoveButton->setGeometry(kMargin + 76, buttonTop, 80, 24);
    UseDefaultsButton->setGeometry(kMargin + listWidth - 130, buttonTop, 130, 24);
    EditBox->setGeometry(boxLeft, kListTop, kBoxWidth, h - kBottomSpace - kListTop);
    EditPanel->setGeometry(0, 128, kBoxWidth, EditBox->height() - 132);
    DoneButton->setGeometry(w - kMargin - 80, buttonTop, 80, 24);
}

void EditShortcuts2Dialog::reject()
{
    // Escape means Done.
    dismiss();
}

// The editor is emptied first, as its item may not belong to the set shown next. The guard keeps
// the popup's own signal from calling this method again through onFilterChange. setFilter runs
// after the guard is lifted, so a selection change it causes still reaches onListChange.
void EditShortcuts2Dialog::displaySet(qint64 set)
{
    setCurrentItem(nullptr);
    fBlockUpdates = true;
    if (set == ShortcutSet)
        ShortcutFilterPopup->setCurrentIndex(0);
    else if (set == SnippetSet)
        ShortcutFilterPopup->setCurrentIndex(1);
    fBlockUpdates = false;
    ShortcutList->setFilter(set);
}

void EditShortcuts2Dialog::selectShortcut(VX_Shortcut* shortcut)
{
    if (shortcut != nullptr)
        ShortcutList->selectShortcut(shortcut);
}

bool EditShortcuts2Dialog::isCommandDisplay() const
{
    return ShortcutFilterPopup->currentIndex() == 0;
}

void EditShortcuts2Dialog::onFilterChange()
{
    if (fBlockUpdates)
        return;
    displaySet(ShortcutFilterPopup->currentIndex() == 0 ? ShortcutSet : SnippetSet);
}

void EditShortcuts2Dialog::onListChange()
{
    // Announcing an edit may make the list signal its selection; without this test that could
    // switch the editor's item in the middle of typing.
    if (fBlockUpdates)
        return;
    setCurrentItem(ShortcutList->getSelectedShortcut());
    xableListButtons();
}

void EditShortcuts2Dialog::xableListButtons()
{
    RemoveButton->setEnabled(ShortcutList->getSelectedShortcut() != nullptr);
}

void EditShortcuts2Dialog::addNewShortcut()
{
    if (mManager == nullptr)
        return;
    auto entry = std::make_shared<VX_Shortcut>();
    // The new entry is of the kind the filter shows now, so that it can appear in the list and be
    // selected there.
    if (isCommandDisplay()) {
        entry->setAction(RemoteCommandIds::TogglePauseAndPlay);
        entry->setParam(QVariant::fromValue(qint64{0}));
    } else {
        entry->setAction(RemoteCommandIds::InsertSnippet);
        entry->setParam(QStringLiteral("Inserted Text"));
    }
    // The order counts: the entry is in the set and announced before the list is asked to select
    // it.
    mManager->add(entry);
    mManager->broadcastChange();
    ShortcutList->selectShortcut(entry.get());
    mDirty = true;
}

void EditShortcuts2Dialog::removeSelectedWithConfirmation()
{
    const bool optionHeld = (InputCombo::getAsyncModifiers() & InputCombo::Option) != 0;
    // Holding Option skips the question. It is also skipped when the editor has no item, since
    // there is no title to ask about.
    if (!optionHeld && mCurrentItem) {
        const QString message = QStringLiteral("Are you sure you want to remove '") +
                                mCurrentItem->getTitle() + QStringLiteral("'?");
        if (!DialogUtilities::dlgConfirmAction(QStringLiteral("Remove"), message,
                                               QStringLiteral("This action is not undoable.")))
            return;
    }
    deleteSelection();
}

// The editor lets go of the entry before it leaves the set, so no later edit can land in a removed
// one. The list keeps a selection of its own, which is read afterwards; the shared pointer held
// here keeps the entry alive until the method ends.
void EditShortcuts2Dialog::deleteSelection()
{
    setCurrentItem(nullptr);
    const auto selected = ShortcutList->getSelectedShortcut();
    if (!selected || mManager == nullptr)
        return;
    mManager->remove(selected);
    mManager->broadcastChange();
    mDirty = true;
    xableListButtons();
}

// Offers the factory set and, when version-2 preferences are found, the older shortcuts as a
// second choice. Cancelling, or failing to read the older set, returns before mDirty is set, so
// Done has nothing new to save.
void EditShortcuts2Dialog::resetToDefaults()
{
    if (mManager == nullptr)
        return;
    const bool older = Version2to3Migrator::version2PreferencesExist();
    DialogRequest request = DialogRequest::messageBox();
    request.icon = DialogRequest::Icon::Caution;
    request.cancel.visible = true;
    if (older) {
        request.action = {QStringLiteral("Factory Defaults"), true};
        request.alternate = {QStringLiteral("Older Shortcuts"), true};
        request.message = QStringLiteral("I found a preference file from an older version of Verbexa. Do you "
                                         "want to reset to these older shortcuts and snippets, or reset to "
                                         "factory defaults?");
    } else {
        request.action = {QStringLiteral("Reset"), true};
        request.message =
            QStringLiteral("Are you sure you want to reset your shortcuts and snippets to factory defaults?");
    }
    const DialogAnswer answer = DialogResponder::ask(request);
    if (answer.button == DialogAnswer::Button::Action) {
        // Unlike the older shortcuts, this choice calls no save here; mDirty below leaves that to
        // dismiss.
        mManager->reset();
    } else if (answer.button == DialogAnswer::Button::Alternate && older) {
        if (!resetToOlderShortcuts())
            return;
    } else {
        return;
    }
    mDirty = true;
    ShortcutList->update();
}

// The caller has already made sure that mManager is not null. False means that nothing was
// replaced.
bool EditShortcuts2Dialog::resetToOlderShortcuts()
{
    if (!mManager->resetToVersion2()) {
        DialogUtilities::dlgDisplayMessage(
            QStringLiteral("The shortcuts of the older version could not be read."),
            QStringLiteral("Your current shortcuts and snippets are unchanged."), QString());
        return false;
    }
    // A failed save is reported but still counts as a reset, because the set in memory has
    // changed. The caller then marks it dirty, so Done tries to save once more.
    if (mManager->save() == ShortcutManager::SaveResult::Failed)
        mManager->reportSaveFailure();
    return true;
}

void EditShortcuts2Dialog::dismiss()
{
    // Without a change the window simply hides, with neither a save nor an announcement.
    if (mDirty && mManager != nullptr) {
        if (mManager->save() == ShortcutManager::SaveResult::Failed) {
            // The set stays in memory and the window stays open and dirty: Done tries again.
            mManager->reportSaveFailure();
            return;
        }
        mManager->broadcastChange();
    }
    hide();
}

void EditShortcuts2Dialog::setEditControlVisibility(bool visible)
{
    for (QWidget* control :
         {static_cast<QWidget*>(NameLabel), static_cast<QWidget*>(NameField), static_cast<QWidget*>(NameHint),
          static_cast<QWidget*>(TriggerLabel), static_cast<QWidget*>(TriggerDescription),
          static_cast<QWidget*>(DefineTriggerButton), static_cast<QWidget*>(ClearTriggerButton),
          static_cast<QWidget*>(EditPanel)})
        control->setVisible(visible);
}

void EditShortcuts2Dialog::setCurrentItem(const std::shared_ptr<VX_Shortcut>& item)
{
    // Selecting the same entry again must not refill the fields, which would disturb the text
    // being edited. A null item always goes on, so clearing works at any time.
    if (item && item == mCurrentItem)
        return;
    // Filling the fields fires their change handlers, which would otherwise write the values back
    // and mark an untouched set dirty. The flag is no counter: the end of this method clears it
    // outright, so calling this from inside another guarded stretch would end that one early.
    fBlockUpdates = true;
    // Set before the fields are filled, because updateTriggerDescription and setCommandSubControls
    // read the entry from here.
    mCurrentItem = item;
    if (!item) {
        EditBox->setTitle(QStringLiteral("No Item Selected"));
        setEditControlVisibility(false);
    } else if (item->isCommand()) {
        EditBox->setTitle(QStringLiteral("Edit Shortcut"));
        EditPanel->setCurrentIndex(0);
        setEditControlVisibility(true);
        NameField->setText(item->name());
        updateTriggerDescription();
        setCommandPopup(item->action());
    } else {
        EditBox->setTitle(QStringLiteral("Edit Snippet"));
        EditPanel->setCurrentIndex(1);
        setEditControlVisibility(true);
        NameField->setText(item->name());
        updateTriggerDescription();
        SnippetField->setText(item->getParam(0).toString());
    }
    fBlockUpdates = false;
}

void EditShortcuts2Dialog::updateTriggerDescription()
{
    QString text =
        mCurrentItem && mManager ? mManager->getShortcutTriggerName(mCurrentItem.get()) : QString();
    // Read from a file edited by hand or of an older version: the key is the menu item's, and
    // the user sees why the shortcut does not fire on it.
    if (mCurrentItem)
        if (const QString item = MenuKeys::holderOf(mCurrentItem->trigger().get()); !item.isEmpty())
            text += QStringLiteral(" (kept by the menu item ") + item + QStringLiteral(")");
    TriggerDescription->setText(text);
}

// Null when the popup has no current row. The command is found by the id stored with the row, not
// by the row number, as the popup leaves one definition out.
std::shared_ptr<RemoteDefinition> EditShortcuts2Dialog::getCurrentAction() const
{
    if (ActionPopup->currentIndex() < 0)
        return nullptr;
    return RemoteUtils::getRemoteDefinition(ActionPopup->currentData().toLongLong());
}

void EditShortcuts2Dialog::setCommandPopup(qint64 id)
{
    const int row = ActionPopup->findData(QVariant::fromValue(id));
    if (row >= 0) {
        ActionPopup->setEnabled(true);
        ActionPopup->setCurrentIndex(row);
    } else {
        // A command without a row leaves the popup on its former row, greyed out. getCurrentAction
        // would then report that other command, which is why setCommandSubControls asks the item
        // itself about unknown actions.
        ActionPopup->setEnabled(false);
    }
    // Needed even after setCurrentIndex: when the row was already the right one no signal comes,
    // yet the new item's parameter has to be shown.
    setCommandSubControls();
}

// Shows the one parameter control that fits the command's parameter type: a slider for the five
// scaled types, a text field for seconds, otherwise none. It begins from a known state, with title
// and label shown and both controls hidden, so each branch changes only what differs.
void EditShortcuts2Dialog::setCommandSubControls()
{
    if (!mCurrentItem)
        return;
    const auto definition = mCurrentItem->isUnknownAction()
                                ? RemoteDefinition::unknownDefinition(mCurrentItem->action())
                                : getCurrentAction();
    if (!definition)
        return;
    CommandHelp->setText(definition->helpText());
    ParamTitle->show();
    ParamLabel->show();
    ParamField->hide();
    ParamSlider->hide();
    const QString kind = definition->paramType();
    struct Scale
    {
        const char* kind;
        const char* title;
        int maximum;
        double scale;
        double offset;
    };
    // Slider position = p × scale + offset.
    static const Scale scales[] = {
        {"DELTA_RATE", "Change by:", 20, 10, 10}, {"DELTA_VOLUME", "Change by:", 200, 1, 100},
        {"RATE", "Play Rate:", 100, 10, 0},       {"VOLUME", "Volume:", 100, 1, 0},
        {"SIZE", "Size:", 15, 1.0 / 25, -1},
    };
    // Examples: a RATE of 1.5 gives 1.5 × 10 = 15, a DELTA_VOLUME of -20 gives 80, and a SIZE of
    // 100 gives 100 / 25 - 1 = 3. Values between two steps are cut toward zero, so a SIZE of 110
    // also shows as 3. paramSliderAsValue is the way back, and the two have to be changed
    // together.
    for (const Scale& scale : scales) {
        if (kind != QLatin1String(scale.kind))
            continue;
        // Read before the range changes: a smaller maximum can move the slider, and outside a
        // guarded stretch onSliderValueChanged would then store the moved value in the item. The
        // right position, worked out from p, is set afterwards.
        const double p = mCurrentItem->getParamAsNumber(0);
        ParamTitle->setText(QString::fromLatin1(scale.title));
        // The maximum has to come before the value. Going from VOLUME to DELTA_VOLUME, position
        // 150 would otherwise be held down to the old limit of 100.
        ParamSlider->setMaximum(scale.maximum);
        const int position = static_cast<int>(std::trunc(p * scale.scale + scale.offset));
        const int before = ParamSlider->value();
        ParamSlider->setValue(position);
        // A slider sends no signal when its value stays the same. The label must still change,
        // since position 10 reads differently as a play rate than as a volume, so the handler is
        // called directly.
        if (ParamSlider->value() == before)
            onSliderValueChanged();
        ParamSlider->show();
        return;
    }
    if (kind == QLatin1String("SECONDS")) {
        ParamTitle->setText(QStringLiteral("Skip:"));
        ParamField->show();
        ParamField->setText(
            RemoteDefinition::paramToDisplayString(mCurrentItem->getParamAsNumber(0), kind, false));
        // The slider types write their own value text into this label, so the unit is put back
        // here.
        ParamLabel->setText(QStringLiteral("seconds"));
        return;
    }
    // No control for this type: the title and label shown above go away again.
    ParamTitle->hide();
    ParamLabel->hide();
}

// Turns a slider position back into a parameter. DELTA_RATE runs from -1 to 1 (position 5 gives
// -0.5), DELTA_VOLUME from -100 to 100, RATE from 0 to 10, VOLUME from 0 to 100 and SIZE from 25
// to 400 (position 3 gives 100). For other types the result is an invalid QVariant, which
// onSliderValueChanged takes as a sign to do nothing.
QVariant EditShortcuts2Dialog::paramSliderAsValue(const QString& kind) const
{
    const double s = ParamSlider->value();
    if (kind == QLatin1String("DELTA_RATE"))
        return (s - 10) / 10;
    if (kind == QLatin1String("DELTA_VOLUME"))
        return s - 100;
    if (kind == QLatin1String("RATE"))
        return s / 10;
    if (kind == QLatin1String("VOLUME"))
        return s;
    if (kind == QLatin1String("SIZE"))
        return s * 25 + 25;
    return QVariant();
}

// Every edit of a field ends here, after the item has its new value. The guard is up during the
// announcement, so that signals set off by it neither reload the editor nor count as further
// edits.
void EditShortcuts2Dialog::currentItemUpdated()
{
    mDirty = true;
    fBlockUpdates = true;
    if (mManager != nullptr)
        mManager->broadcastChange();
    fBlockUpdates = false;
}

void EditShortcuts2Dialog::onActionChange()
{
    if (!fBlockUpdates && mCurrentItem) {
        const auto definition = getCurrentAction();
        if (definition) {
            mCurrentItem->setAction(definition->id());
            // Each command gets back the value last stored for it in this window, or its default
            // the first time. A command without a parameter has the old one cleared, so a leftover
            // number is not kept under it.
            if (definition->hasParam())
                mCurrentItem->setParam(cachedParams.value(definition->id(), definition->paramDefault()));
            else
                mCurrentItem->clearParams();
            currentItemUpdated();
        }
    }
    // Runs for guarded changes too, since the controls must follow the popup in any case. It comes
    // last because it reads the parameter set just above.
    setCommandSubControls();
}

void EditShortcuts2Dialog::onSliderValueChanged()
{
    const auto definition = getCurrentAction();
    if (!definition)
        return;
    const QString kind = definition->paramType();
    const QVariant value = paramSliderAsValue(kind);
    if (!value.isValid())
        return;
    // The label follows the slider even while an item is being loaded; only storing is limited to
    // changes by the user.
    ParamLabel->setText(RemoteDefinition::paramToDisplayString(value, kind, true));
    if (!fBlockUpdates && mCurrentItem)
        storeParam(definition->id(), value);
}

// The callers check that there is a current item. The value is remembered by command id, where
// onActionChange looks for it when that command is chosen again.
void EditShortcuts2Dialog::storeParam(qint64 commandId, const QVariant& value)
{
    mCurrentItem->setParam(value);
    currentItemUpdated();
    cachedParams.insert(commandId, value);
}

void EditShortcuts2Dialog::onParamFieldChange()
{
    if (fBlockUpdates || !mCurrentItem)
        return;
    const auto definition = getCurrentAction();
    if (!definition)
        return;
    // Text is kept as typed; anything else is read as a number by the rules of the default locale,
    // so "1,5" means 1.5 where the comma is the decimal sign. Input that is not a number, such as
    // an empty field or a lone minus sign, stores 0.
    const QVariant value = definition->paramType() == QLatin1String("TEXT")
                               ? QVariant(ParamField->text())
                               : QVariant(QLocale().toDouble(ParamField->text()));
    storeParam(definition->id(), value);
}

void EditShortcuts2Dialog::onNameChange()
{
    if (fBlockUpdates || !mCurrentItem)
        return;
    // An empty name is stored as it is; the hint beside the field promises a default title for it.
    mCurrentItem->setName(NameField->text());
    currentItemUpdated();
}

void EditShortcuts2Dialog::onSnippetChange()
{
    if (fBlockUpdates || !mCurrentItem)
        return;
    mCurrentItem->setParam(SnippetField->text());
    currentItemUpdated();
}

void EditShortcuts2Dialog::defineTrigger()
{
    if (!mCurrentItem)
        return;
    // Its own shared pointer keeps the entry alive while the trigger dialog is open, and makes
    // sure the answer goes to the entry it was asked for.
    const auto item = mCurrentItem;
    auto trigger = DialogUtilities::dlgGetShortcutDefinition(item->trigger(), item.get());
    // Null stands for a cancelled dialog as well as for one accepted without a trigger; either way
    // the old trigger stays. Removing one is the task of clearTrigger.
    if (!trigger)
        return;
    item->setTrigger(std::move(trigger));
    // The label has to be refreshed by hand, as currentItemUpdated announces the change but does
    // not reload the editor.
    updateTriggerDescription();
    currentItemUpdated();
}

void EditShortcuts2Dialog::clearTrigger()
{
    if (!mCurrentItem)
        return;
    // No trigger at all: the entry reads "unassigned" and no longer counts as assigned.
    mCurrentItem->clearTrigger();
    updateTriggerDescription();
    currentItemUpdated();
}

// Changes only the field; the item takes the new text in onSnippetChange, as it does for typed
// text.
void EditShortcuts2Dialog::insertSnippetVariable(const QString& entry)
{
    SnippetField->replaceSelection(entry);
}
