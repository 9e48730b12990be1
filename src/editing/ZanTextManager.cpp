/*
 * Records the edits of one text field as TextEditAction steps in an UndoHistory. Typed keys gather
 * in one open action until finishTyping lets go of it; each Edit command or insertion closes that
 * run and performs an action of its own. Drags are found by comparison: a snapshot of selection
 * and length is taken beforehand, and the next selection change is checked against it. The list of
 * managers and the drag's starting manager are shared by all fields.
 */
#include "editing/ZanTextManager.h"

#include "controls/MenuItemNames.h"
#include "editing/EditableText.h"
#include "editing/TextEditAction.h"
#include "media/SystemBeep.h"
#include "menus/MenuModel.h"
#include "system/TickClock.h"
#include "transcript/StringCounter.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <vector>

namespace {

// The list holds plain pointers and owns none of them, so a manager has to leave it before it
// dies; the destructor sees to that.
std::vector<ZanTextManager*>& managers()
{
    static std::vector<ZanTextManager*> list;
    return list;
}

// Returns a reference so that callers can assign through it. It is null until a press on a field
// with a selection reports a possible drag.
ZanTextManager*& dragStartManager()
{
    static ZanTextManager* manager = nullptr;
    return manager;
}

bool isArrowKey(const QString& key)
{
    const char16_t code = key.isEmpty() ? 0 : key.at(0).unicode();
    return code >= 28 && code <= 31;
}

bool clipboardHasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

} // namespace

ZanTextManager::ZanTextManager(EditableText& field) : mField(field)
{
    registerManager(this);
}

ZanTextManager::~ZanTextManager()
{
    unregisterManager(this);
}

void ZanTextManager::registerManager(ZanTextManager* manager)
{
    managers().push_back(manager);
}

// May be called twice for one manager, as happens when handleClose is followed by the destructor:
// the second search finds nothing.
void ZanTextManager::unregisterManager(ZanTextManager* manager)
{
    auto& list = managers();
    if (auto it = std::find(list.begin(), list.end(), manager); it != list.end())
        list.erase(it);
    if (dragStartManager() == manager)
        dragStartManager() = nullptr;
}

void ZanTextManager::reportPossibleDragStart(ZanTextManager* manager)
{
    dragStartManager() = manager;
    for (ZanTextManager* each : managers())
        each->prepareToReceiveDrag();
}

void ZanTextManager::handleClose()
{
    finishTyping();
    unregisterManager(this);
}

void ZanTextManager::finishTyping()
{
    mTypingAction.reset();
}

bool ZanTextManager::handleKeyDown(const QString& key, Qt::KeyboardModifiers modifiers)
{
    if (isArrowKey(key)) {
        finishTyping();
    } else if (!(modifiers & Qt::ControlModifier)) {
        // Backspace with the caret at 0 and no selection is skipped, but with a selection it
        // erases text and is recorded. These tests rely on the field not having applied the key
        // yet.
        const char16_t code = key.isEmpty() ? 0 : key.at(0).unicode();
        const qint64 caret = mField.selectionStart();
        const bool bare = mField.selectionLength() == 0;
        // Backspace at the start and Delete at the end change nothing, so they record nothing.
        const bool nothingToErase =
            bare && ((code == 8 && caret == 0) ||
                     (code == 127 && caret >= StringCounter::countCharacters(mField.wholeText())));
        if (!key.isEmpty() && !nothingToErase)
            typeChar(key);
    }
    // Noted for every key, arrows and Ctrl combinations included, because isExternalDrag uses it
    // to rule out growth that follows a recent key.
    mKeyDownTime = TickClock::sixtieths();
    return false;
}

void ZanTextManager::typeChar(const QString& key)
{
    // Later keys extend the action already in the history, so one Undo takes back the whole run.
    if (mTypingAction) {
        mTypingAction->type(key);
        return;
    }
    auto action = std::make_shared<TextEditAction>(*this);
    action->type(key);
    mTypingAction = action;
    // False is passed where Qt makes the change itself, as with typing and drops; the Edit
    // commands and handleInsert pass true.
    mHistory.perform(action, false);
}

// True means refused. The Edit commands still answer true after a refusal, so the key counts as
// handled and does not reach Qt's own binding.
bool ZanTextManager::refuseReadOnly() const
{
    if (!mField.isTextReadOnly())
        return false;
    SystemBeep::beep();
    return true;
}

// The member pointer selects what the fresh action records; the recording comes before the action
// enters the history.
void ZanTextManager::performNew(void (TextEditAction::*record)())
{
    finishTyping();
    auto action = std::make_shared<TextEditAction>(*this);
    ((*action).*record)();
    mHistory.perform(action, true);
}

bool ZanTextManager::handleEditClear()
{
    if (!refuseReadOnly())
        performNew(&TextEditAction::clear);
    return true;
}

bool ZanTextManager::handleEditCopy()
{
    // Copying leaves the text alone, so there is no read-only check.
    performNew(&TextEditAction::copy);
    return true;
}

bool ZanTextManager::handleEditCut()
{
    if (!refuseReadOnly())
        performNew(&TextEditAction::cut);
    return true;
}

bool ZanTextManager::handleEditPaste()
{
    if (!refuseReadOnly())
        performNew(&TextEditAction::paste);
    return true;
}

void ZanTextManager::handleInsert(const QString& text)
{
    if (refuseReadOnly())
        return;
    finishTyping();
    auto action = std::make_shared<TextEditAction>(*this);
    action->insert(text);
    mHistory.perform(action, true);
}

bool ZanTextManager::handleEditUndo()
{
    // With nothing to undo the typing run stays open. The answer is true even then, which keeps
    // the key from Qt's own undo.
    if (mHistory.undoable()) {
        finishTyping();
        mHistory.undo();
    }
    return true;
}

bool ZanTextManager::handleEditRedo()
{
    if (mHistory.redoable()) {
        finishTyping();
        mHistory.redo();
    }
    return true;
}

void ZanTextManager::handleEnableMenuItems(MenuModel& menus) const
{
    if (MenuItem* item = menus.item(MenuItemNames::EditUndo)) {
        item->setEnabled(mHistory.undoable());
        item->setText(mHistory.getUndoString());
    }
    if (MenuItem* item = menus.item(MenuItemNames::EditRedo)) {
        item->setEnabled(mHistory.redoable());
        item->setText(mHistory.getRedoString());
    }
}

bool ZanTextManager::handleConstructContextualMenu(QMenu* base)
{
    const bool selection = mField.selectionLength() > 0;
    const bool editable = !mField.isTextReadOnly();
    const auto add = [this, base](const QString& caption, bool enabled) {
        QAction* action = base->addAction(caption);
        action->setEnabled(enabled);
        // The menu is the connection's context, so the connection ends with it. The lambda holds
        // this manager, which must therefore outlive the menu.
        QObject::connect(action, &QAction::triggered, base,
                         [this, caption] { handleContextualMenuAction(caption); });
    };
    add(QStringLiteral("Cut"), selection && editable);
    add(QStringLiteral("Copy"), selection);
    add(QStringLiteral("Paste"), clipboardHasText() && editable);
    return true;
}

bool ZanTextManager::handleContextualMenuAction(const QString& item)
{
    const QString name = item.toLower();
    if (name == QLatin1String("cut"))
        return handleEditCut();
    if (name == QLatin1String("copy"))
        return handleEditCopy();
    if (name == QLatin1String("paste"))
        return handleEditPaste();
    if (name == QLatin1String("delete"))
        return handleEditClear();
    if (name == QLatin1String("select all")) {
        finishTyping();
        mField.setSelection(0, StringCounter::countCharacters(mField.wholeText()));
        return true;
    }
    return false;
}

// Takes the baseline for the next selection change. Lengths are in characters, the same unit
// isExternalDrag compares.
void ZanTextManager::prepareToReceiveDrag()
{
    mPotentialDrag = true;
    mPreDragSelStart = mField.selectionStart();
    mPreDragSelLength = mField.selectionLength();
    mPreDragLength = StringCounter::countCharacters(mField.wholeText());
}

void ZanTextManager::handleMouseDown()
{
    finishTyping();
    if (mField.selectionLength() > 0) {
        // Runs before Qt handles the press, while the old selection still stands. The text is kept
        // for isInternalDrag to recognize after a drop.
        mPreDragSelText = mField.selectedText();
        reportPossibleDragStart(this);
    }
}

void ZanTextManager::handleMouseEnter()
{
    // A pointer entering with a button held may be carrying text from elsewhere, so the baseline
    // is taken afresh.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        prepareToReceiveDrag();
}

void ZanTextManager::handleLostFocus()
{
    finishTyping();
    prepareToReceiveDrag();
}

void ZanTextManager::handleSelChange()
{
    handlePossibleDrag();
}

// A move within the field shows as the same text selected at another place: "abc" selected at 0
// before and at 5 now counts, while "abc" still at 0 does not.
bool ZanTextManager::isInternalDrag() const
{
    const QString selected = mField.selectedText();
    return !selected.isEmpty() && selected == mPreDragSelText && mField.selectionStart() != mPreDragSelStart;
}

bool ZanTextManager::isExternalDrag() const
{
    // Thirty sixtieths are half a second. After a key at tick 100, tick 130 is still too early and
    // 131 passes; the text must also have grown, say from 10 characters to 14.
    return mKeyDownTime + 30 < TickClock::sixtieths() &&
           StringCounter::countCharacters(mField.wholeText()) > mPreDragLength;
}

void ZanTextManager::handlePossibleDrag()
{
    // An action's own selection changes return here before the flag below is cleared, so a pending
    // snapshot survives them.
    if (mModificationFlag)
        return;
    if (mPotentialDrag) {
        bool recorded = false;
        if (dragStartManager() == this && isInternalDrag()) {
            auto action = std::make_shared<TextEditAction>(*this);
            action->internalDrag(mPreDragSelStart, mPreDragSelLength);
            mHistory.perform(action, false);
            recorded = true;
        }
        // A drag out of the field is never told apart from other edits, so it records nothing.
        if (!recorded && isExternalDrag()) {
            finishTyping();
            auto action = std::make_shared<TextEditAction>(*this);
            action->externalDrag(mPreDragSelStart, mPreDragSelLength, mPreDragLength);
            mHistory.perform(action, false);
        }
    }
    // A snapshot serves one selection change only; another mouse-down on a selection, entry with a
    // button held or loss of focus must arm it again.
    mPotentialDrag = false;
}
