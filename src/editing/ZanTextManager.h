#pragma once

#include "editing/UndoHistory.h"

#include <QString>
#include <Qt>

#include <memory>

class EditableText;
class MenuModel;
class QMenu;
class TextEditAction;

// The undo engine of one dialog text field. The field hands it every event that can change its
// text: typed keys (before the field applies them), mouse-down and mouse-enter, loss of focus,
// selection changes, the Edit commands, the contextual menu and the program's own insertions.
// The manager groups typed keys into one step, performs the Edit commands as steps, notices
// drags of text by the selection changes they cause, and captions the Undo and Redo items.
//
// All live managers are registered in one list, so a drag that starts in one field prepares
// every field to notice the drop. Main thread only.
class ZanTextManager
{
public:
    explicit ZanTextManager(EditableText& field);
    ~ZanTextManager();
    ZanTextManager(const ZanTextManager&) = delete;
    ZanTextManager& operator=(const ZanTextManager&) = delete;

    EditableText& field() const { return mField; }
    UndoHistory& history() { return mHistory; }
    const UndoHistory& history() const { return mHistory; }
    bool typingOpen() const { return mTypingAction != nullptr; }

    // Ends the open typing run; its action stays in the history.
    void finishTyping();
    void handleClose();

    // The key as text (Backspace "\b", forward Delete "\x7f", the arrows 28 to 31), before the
    // field applies it. Command (Ctrl) held: the key neither extends nor ends a run. Always false.
    bool handleKeyDown(const QString& key, Qt::KeyboardModifiers modifiers);
    void handleMouseDown();
    void handleMouseEnter();
    void handleLostFocus();
    void handleSelChange();

    // Edit commands; each answers true (handled). On a read-only field Cut, Paste and Clear
    // sound the alert and record nothing.
    bool handleEditClear();
    bool handleEditCopy();
    bool handleEditCut();
    bool handleEditPaste();
    bool handleEditUndo();
    bool handleEditRedo();
    // The text replaces the selection as one step "Insert"; a read-only field only beeps.
    void handleInsert(const QString& text);
    // Enables and captions Undo and Redo for this field.
    void handleEnableMenuItems(MenuModel& menus) const;

    // Appends Cut, Copy and Paste to the menu; their choice comes back through
    // handleContextualMenuAction. True: show the menu.
    bool handleConstructContextualMenu(QMenu* base);
    // "Cut", "Copy", "Paste", "Delete" and "Select All", whatever their letter case.
    bool handleContextualMenuAction(const QString& item);

    // Set by an action while it performs or undoes, so its own selection changes are not taken
    // for drags.
    void setModificationFlag(bool on) { mModificationFlag = on; }

    static void registerManager(ZanTextManager* manager);
    static void unregisterManager(ZanTextManager* manager);
    static void reportPossibleDragStart(ZanTextManager* manager);

private:
    void typeChar(const QString& key);
    void prepareToReceiveDrag();
    void handlePossibleDrag();
    bool isInternalDrag() const;
    bool isExternalDrag() const;
    bool refuseReadOnly() const;
    void performNew(void (TextEditAction::*record)());

    EditableText& mField;
    qint64 mKeyDownTime = 0;
    bool mModificationFlag = false;
    bool mPotentialDrag = false;
    qint64 mPreDragLength = 0;
    qint64 mPreDragSelLength = 0;
    qint64 mPreDragSelStart = 0;
    QString mPreDragSelText;
    std::shared_ptr<TextEditAction> mTypingAction;
    UndoHistory mHistory{0};
};
