/*
 * Records one edit of the text field so that it can be undone and performed again. The record is a
 * start, the length and text of what was there, and the text that replaced it; drags add the place
 * the text came from. Clear, cut, copy, paste, insert and typing are recorded before the field
 * changes, drags after the drop. Afterwards perform and undo replay the record by selecting and
 * replacing, so the field must then hold the text the record expects. Positions are in the
 * characters of StringCounter and are converted where a QString is cut.
 */
#include "editing/TextEditAction.h"

#include "editing/EditableText.h"
#include "editing/ZanTextManager.h"
#include "transcript/StringCounter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBoundaryFinder>

namespace {

qint64 lengthOf(const QString& text)
{
    return StringCounter::countCharacters(text);
}

qint64 pointOf(const QString& text, qint64 character)
{
    return StringCounter::pointsForCharacters(text, 0, character);
}

// The characters from `start` (characters) on, `count` of them.
QString middle(const QString& text, qint64 start, qint64 count)
{
    const qint64 from = pointOf(text, start);
    // The count is measured from the converted start, because mid takes both its position and its
    // length in UTF-16 units.
    return text.mid(from, StringCounter::pointsForCharacters(text, from, count));
}

QString chop(const QString& text)
{
    const qint64 length = lengthOf(text);
    return length == 0 ? text : middle(text, 0, length - 1);
}

// The user-perceived character that forward Delete removes after the caret.
QString characterAfter(const QString& text, qint64 caret)
{
    const qint64 from = pointOf(text, caret);
    if (from >= text.size())
        return QString();
    // An "e" followed by a combining accent is one grapheme, so both code units are returned
    // together.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(from);
    const qint64 end = finder.toNextBoundary();
    return text.mid(from, (end < 0 ? text.size() : end) - from);
}

QString clipboardText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() ? data->text() : QString();
}

// Sets the manager's flag for the time of one perform or undo.
class Modifying
{
public:
    explicit Modifying(ZanTextManager& manager) : mManager(manager) { mManager.setModificationFlag(true); }
    // The flag is set to false, not back to its earlier value, so two of these must not be nested.
    ~Modifying() { mManager.setModificationFlag(false); }
    Modifying(const Modifying&) = delete;
    Modifying& operator=(const Modifying&) = delete;

private:
    ZanTextManager& mManager;
};

} // namespace

TextEditAction::TextEditAction(ZanTextManager& manager) : field(manager.field()), manager(manager) {}

// Byte order marks are removed before the text is recorded, so the recorded length is that of the
// text really inserted and undo selects exactly that.
QString TextEditAction::filterText(const QString& text)
{
    QString filtered = text;
    filtered.remove(QChar(0xFEFF));
    return filtered;
}

void TextEditAction::saveSelection()
{
    mStart = field.selectionStart();
    mLength = field.selectionLength();
    mSelection = field.selectedText();
}

void TextEditAction::setFieldSelection(qint64 start, qint64 length)
{
    field.setSelection(start, length);
}

void TextEditAction::insertNewText(bool select)
{
    setFieldSelection(mStart, mLength);
    field.replaceSelection(mNewText);
    if (select)
        setFieldSelection(mStart, lengthOf(mNewText));
}

void TextEditAction::undoNewText()
{
    // This relies on the new text still standing at mStart. When it is empty, the selection is
    // empty and nothing is removed.
    setFieldSelection(mStart, lengthOf(mNewText));
    field.replaceSelection(QString());
}

void TextEditAction::insertDraggedText()
{
    setFieldSelection(mStart, 0);
    field.replaceSelection(mNewText);
    setFieldSelection(mStart, lengthOf(mNewText));
}

void TextEditAction::restoreSelection(bool restoreText)
{
    // The old text goes in at an empty selection, so undoNewText must have removed the new text
    // before. Without restoreText the text is already right and only the selection is set.
    if (restoreText) {
        setFieldSelection(mStart, 0);
        field.replaceSelection(mSelection);
    }
    setFieldSelection(mStart, mLength);
}

void TextEditAction::restorePriorSelection(bool restoreText)
{
    if (restoreText) {
        setFieldSelection(mPriorStart, 0);
        field.replaceSelection(mSelection);
    }
    setFieldSelection(mPriorStart, mPriorLength);
}

void TextEditAction::selectPreDrag()
{
    setFieldSelection(mPriorStart, mPriorLength);
}

void TextEditAction::copyToScrap(const QString& text)
{
    // The former clipboard text has to be read before it is overwritten, since undoScrap puts it
    // back.
    mScrap = clipboardText();
    QGuiApplication::clipboard()->setText(text);
}

void TextEditAction::undoScrap()
{
    QGuiApplication::clipboard()->setText(mScrap);
}

void TextEditAction::clear()
{
    // Nothing is deleted yet; perform replaces the saved selection with the empty new text.
    mAction = Clear;
    mNewText.clear();
    saveSelection();
}

void TextEditAction::cut()
{
    mAction = Cut;
    mNewText.clear();
    saveSelection();
}

void TextEditAction::copy()
{
    mAction = Copy;
    saveSelection();
}

void TextEditAction::paste()
{
    mAction = Paste;
    // The clipboard is read while recording, so performing the paste again inserts the same text
    // even if the clipboard has changed since.
    mNewText = filterText(clipboardText());
    saveSelection();
}

void TextEditAction::insert(const QString& text)
{
    mAction = Insert;
    mNewText = filterText(text);
    saveSelection();
}

void TextEditAction::takeCharactersBeforeCaret(qint64 n)
{
    const qint64 caret = field.selectionStart();
    n = std::clamp<qint64>(n, 0, caret);
    // With the caret at 10 and n of 3, the record covers 7 to 10. The clamp keeps the start from
    // falling below 0.
    mNewText = middle(field.wholeText(), caret - n, n);
    mStart = caret - n;
    mLength = n;
    mSelection = mNewText;
}

void TextEditAction::recordDrag(const QString& kind, qint64 priorStart, qint64 priorLength, qint64 moved)
{
    mAction = kind;
    mPriorStart = priorStart;
    mPriorLength = priorLength;
    // If the dropped text is still selected, the selection is the record. Otherwise the text is
    // taken to end at the caret, and its length must come from the caller.
    if (field.selectionLength() != 0) {
        mNewText = field.selectedText();
        saveSelection();
    } else {
        takeCharactersBeforeCaret(moved);
    }
}

void TextEditAction::internalDrag(qint64 priorStart, qint64 priorLength)
{
    recordDrag(InternalDrag, priorStart, priorLength, priorLength);
}

void TextEditAction::externalDrag(qint64 priorStart, qint64 priorLength, qint64 priorTextLength)
{
    // The growth of the text is the length of what was dropped: 50 characters now and 45 before
    // make 5.
    recordDrag(ExternalDrag, priorStart, priorLength, lengthOf(field.wholeText()) - priorTextLength);
}

void TextEditAction::destructiveDrag(const QString& draggedText)
{
    mAction = DestructiveDrag;
    mNewText.clear();
    // The text has already left the field, so the caret stands where it was and the caller has to
    // supply the text itself.
    mStart = mPriorStart = field.selectionStart();
    mLength = mPriorLength = lengthOf(draggedText);
    mSelection = draggedText;
}

// Adds one key to a running record, and must be called before the field acts on the key, because
// erased characters are read from the text as it still stands. The first key of a run saves the
// selection it will replace.
void TextEditAction::type(const QString& key)
{
    if (mAction != Typing) {
        mAction = Typing;
        saveSelection();
        mNewText.clear();
    }
    const char16_t code = key.isEmpty() ? 0 : key.at(0).unicode();
    const qint64 caret = field.selectionStart();
    if (code == 8) {
        if (field.selectionLength() > 0) {
            saveSelection();
            mNewText.clear();
        } else if (mStart < caret) {
            // The caret is past the run's start, so Backspace takes back a character of this run
            // and the saved original text stays as it is.
            mNewText = chop(mNewText);
        } else if (mStart > 0) {
            // Nothing before the text's start to erase: the run stays as it is.
            --mStart;
            ++mLength;
            // Here Backspace reaches text older than the run, which undo must bring back. After
            // two of them at the end of "hello", mStart is 3, mLength is 2 and mSelection is "lo".
            mSelection = middle(field.wholeText(), mStart, 1) + mSelection;
            mNewText.clear();
        }
    } else if (code == 127) {
        if (field.selectionLength() > 0) {
            saveSelection();
            mNewText.clear();
        } else {
            // Delete removes the whole user-perceived character after the caret, as the
            // control does; at the end of the text there is none.
            const QString removed = characterAfter(field.wholeText(), caret);
            mLength += lengthOf(removed);
            // Delete eats forwards, so the removed text is appended, where Backspace puts it in
            // front.
            mSelection += removed;
        }
    } else {
        mNewText += key;
    }
}

void TextEditAction::perform()
{
    if (mAction.isEmpty())
        return;
    const Modifying modifying(manager);
    if (mAction == Copy) {
        // The field's present selection is copied, not mSelection, so the selection must be in
        // place when this runs.
        copyToScrap(field.selectedText());
    } else if (mAction == Cut) {
        copyToScrap(field.selectedText());
        insertNewText(false);
    } else if (mAction == ExternalDrag) {
        insertDraggedText();
    } else if (mAction == InternalDrag) {
        // The source goes first, because mStart counts in the text without it. Moving "bc" from 1
        // in "abcdef" to the end leaves "adef", and inserting at 4 gives "adefbc".
        selectPreDrag();
        field.replaceSelection(QString());
        insertDraggedText();
    } else {
        insertNewText(false);
    }
}

void TextEditAction::undo()
{
    if (mAction.isEmpty())
        return;
    const Modifying modifying(manager);
    if (mAction == Cut) {
        undoNewText();
        undoScrap();
        restoreSelection(true);
    } else if (mAction == Copy) {
        undoScrap();
        restoreSelection(false);
    } else if (mAction == ExternalDrag) {
        undoNewText();
        restorePriorSelection(false);
    } else if (mAction == InternalDrag) {
        // The dropped text is removed before the moved text returns to mPriorStart: "adefbc"
        // becomes "adef" and then "abcdef".
        undoNewText();
        restorePriorSelection(true);
    } else if (mAction == DestructiveDrag) {
        // This drag inserted nothing here, so there is no new text to remove first.
        restorePriorSelection(true);
    } else {
        // Typing "X" over "bc" in "abcdef" gave "aXdef"; removing one character at 1 and inserting
        // "bc" there restores it.
        undoNewText();
        restoreSelection(true);
    }
}

QString TextEditAction::describe() const
{
    QString detail;
    if (mAction == Clear || mAction == Copy || mAction == Cut || mAction == Paste)
        detail = mAction;
    else if (mAction == Typing || mAction == Insert || mAction == InternalDrag || mAction == ExternalDrag)
        detail = mAction + QStringLiteral(": ") + mNewText;
    else if (mAction == DestructiveDrag)
        detail = mAction + QStringLiteral(": ") + mSelection;
    // The detail is joined on after the arg calls, so a "%1" within the user's text is printed as
    // it stands.
    return QStringLiteral("[%1:%2:%3] ").arg(mStart).arg(mPriorStart).arg(mPriorLength) + detail;
}
