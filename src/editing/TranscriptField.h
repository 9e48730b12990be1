#pragma once

#include "controls/MenuHandler.h"
#include "controls/MenuHandlerTable.h"
#include "editing/ModeAwareTextArea.h"
#include "formats/ImportTextField.h"

#include <QFont>
#include <QMap>
#include <QString>

#include <memory>

class QMenu;
class QMimeData;
class SpellingMarks;

// The field in which the transcript is typed.
//
// Its own positions count UTF-16 units (mode 2); callers that compute in characters go through the
// mode-aware operations of the base. Undo and Redo are the text view's own: typing is grouped as
// the view groups it, and every insertion by the program (a timecode, a snippet, a replacement,
// imported text) is one step of its own with a name, never merged with the typing before or after
// it. Pasting always inserts plain text, whatever else the clipboard or a drop holds.
//
// Colouring and spelling marks are formats laid over the text (the layouts' additional formats,
// shared through OverlayFormats), never edits: they add no undo step, do not mark the text
// changed and leave subTextChange silent.
class TranscriptField : public ModeAwareTextArea, public MenuHandler, public ImportTextField
{
    Q_OBJECT

public:
    static constexpr int TextInset = 10;

    explicit TranscriptField(QWidget* parent = nullptr);

    // The text replaces the selection as one undo step named "Insert"; an empty text removes the
    // selection. A read-only field sounds the alert and changes nothing.
    void insert(const QString& text) override;
    void insertWithAction(const QString& text, const QString& actionName);
    // Replaces the range given in mode (a timecode the caret stands in, for instance) as one
    // named step; the caret ends after the new text.
    void replaceRange(qint64 start, qint64 length, int mode, const QString& text, const QString& actionName);
    // Inserts the clipboard's plain text as the step "Paste"; nothing without text there.
    void pastePlainText();
    // Selects the whole text (the length counted in the field's own UTF-16 units).
    void doSelectAll();
    // The import's name for it.
    void selectAll() override { doSelectAll(); }
    // Scrolls by whole lines until the selection is in view.
    void scrollToSelection();

    // The names of the steps that Undo and Redo would take back or do again; empty for a step
    // the program did not name (typing, native cut and delete) or when there is none.
    QString undoActionName() const;
    QString redoActionName() const;

    // Spell checking of this field: starts from the "spell.enabled" preference and changes only
    // through the menu toggle, one field at a time.
    bool spellCheckingEnabled() const { return mSpellChecking; }
    void setSpellCheckingEnabled(bool on);
    // The underlines of misspelt words while spell checking is on.
    SpellingMarks& spellingMarks() { return *mSpelling; }
    // The context menu at a point of the view (viewport coordinates): for a misspelt word its suggested
    // spellings and "Add to Dictionary" first, then the view's own items.
    std::unique_ptr<QMenu> createContextMenu(const QPoint& position);

    void setTranscriptFont(const QFont& font);
    // The field's font before the window applies the transcript's: Courier 12.
    static QFont defaultFont();

    // Menus (TranscriptFieldMenus): Paste and Select All are the field's; Undo and Redo go on to
    // the view.
    bool hasMenuHandler(const QString& name) const override { return mMenus.hasMenuHandler(name); }
    bool handleMenuItem(const QString& name) override { return mMenus.handleMenuItem(name); }
    ItemState menuItemState(const QString& name) const override { return mMenus.menuItemState(name); }
    // Sets the items' states, and names the steps Undo and Redo would take in their captions.
    void enableMenuItems(MenuModel& menus) override;

Q_SIGNALS:
    void spellCheckingChanged(bool on);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void applyColours();
    void undoStepAdded();
    // Runs an edit of the view; right after a named step it becomes a step of its own.
    template <typename Edit> void afterNamedStep(Edit edit);

    bool mSpellChecking = true;
    SpellingMarks* mSpelling = nullptr;
    MenuHandlerTable mMenus;
    // Names of the named steps, by their 1-based place in the view's undo stack.
    QMap<int, QString> mStepNames;
    bool mBreakCoalescing = false;
    bool mInsideNamedStep = false;
};
