#pragma once

#include "editing/UndoableAction.h"

#include <QString>

class EditableText;
class ZanTextManager;

// One undoable edit of a dialog text field: a run of typing, a cut, copy, paste, clear or
// insertion, or a drag of text within the field or into it. The manager creates it, fills it
// through one recording operation and records it; Undo and Redo then work on the field only
// through its selection and selected text. Positions and lengths count characters.
class TextEditAction : public UndoableAction
{
public:
    static inline const QString Typing = QStringLiteral("Typing");
    static inline const QString Cut = QStringLiteral("Cut");
    static inline const QString Copy = QStringLiteral("Copy");
    static inline const QString Paste = QStringLiteral("Paste");
    static inline const QString Clear = QStringLiteral("Clear");
    static inline const QString Insert = QStringLiteral("Insert");
    static inline const QString InternalDrag = QStringLiteral("Internal Drag");
    static inline const QString ExternalDrag = QStringLiteral("External Drag");
    static inline const QString DestructiveDrag = QStringLiteral("Destructive Drag");

    explicit TextEditAction(ZanTextManager& manager);

    QString describe() const override;
    QString getActionString() const override { return mAction; }
    void perform() override;
    void undo() override;

    // Recording operations; `type` once for every key of a run, before the field applies it.
    void type(const QString& key);
    void cut();
    void copy();
    void paste();
    void clear();
    void insert(const QString& text);
    void internalDrag(qint64 priorStart, qint64 priorLength);
    void externalDrag(qint64 priorStart, qint64 priorLength, qint64 priorTextLength);
    void destructiveDrag(const QString& draggedText);

    // The text without any U+FEFF (zero-width no-break space).
    static QString filterText(const QString& text);

    qint64 start() const { return mStart; }
    qint64 length() const { return mLength; }

private:
    void saveSelection();
    void setFieldSelection(qint64 start, qint64 length);
    void insertNewText(bool select);
    void undoNewText();
    void insertDraggedText();
    void restoreSelection(bool restoreText);
    void restorePriorSelection(bool restoreText);
    void selectPreDrag();
    void copyToScrap(const QString& text);
    void undoScrap();
    // The run's new text ends with the n characters before the caret (drags).
    void takeCharactersBeforeCaret(qint64 n);
    // A drag whose text now stands selected, else as the `moved` characters before the caret.
    void recordDrag(const QString& kind, qint64 priorStart, qint64 priorLength, qint64 moved);

    EditableText& field;
    ZanTextManager& manager;
    QString mAction;
    qint64 mLength = 0;
    QString mNewText;
    qint64 mPriorLength = 0;
    qint64 mPriorStart = 0;
    QString mScrap;
    QString mSelection;
    qint64 mStart = 0;
};
