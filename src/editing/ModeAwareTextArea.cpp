#include "editing/ModeAwareTextArea.h"

#include "core/RuntimeException.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// The view keeps paragraph separators where the text has line ends.
QString withLineFeeds(QString text)
{
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

ModeAwareTextArea::ModeAwareTextArea(QWidget* parent) : QPlainTextEdit(parent)
{
    // The document reports each change before the view reports the text changed.
    connect(document(), &QTextDocument::contentsChange, this, &ModeAwareTextArea::contentsChange);
    connect(this, &QPlainTextEdit::textChanged, this, &ModeAwareTextArea::textChanged);
}

void ModeAwareTextArea::contentsChange(int from, int removed, int added)
{
    if (mCounter && (added > FollowedChange || !followEdit(from, removed, added)))
        mCounter.reset();
}

bool ModeAwareTextArea::followEdit(qint64 from, qint64 removed, qint64 added)
{
    // The new text from the character before the edit to the one after it, where pairs of
    // surrogates may have been made or cut.
    const qint64 length = textLengthPoints();
    const qint64 aroundFrom = std::clamp<qint64>(from - 1, 0, length);
    const qint64 aroundTo = std::clamp<qint64>(from + added + 1, aroundFrom, length);
    QTextCursor cursor(document());
    cursor.setPosition(int(aroundFrom));
    cursor.setPosition(int(aroundTo), QTextCursor::KeepAnchor);
    const QString around = cursor.selectedText();
    return around.size() == aroundTo - aroundFrom &&
           mCounter->replace(from, removed, added, around, aroundFrom) && mCounter->lengthPoints() == length;
}

void ModeAwareTextArea::textChanged()
{
    // A change the document did not report (its signals blocked) leaves the counter's length behind.
    if (mCounter && mCounter->lengthPoints() != textLengthPoints())
        mCounter.reset();
    Q_EMIT subTextChange();
}

QString ModeAwareTextArea::text() const
{
    return withLineFeeds(document()->toRawText());
}

void ModeAwareTextArea::setText(const QString& text)
{
    setPlainText(text);
    // The view keeps every unit of the text unless it merged line ends (a carriage return before a
    // line feed): then it is read back when needed. Line ends are no surrogates, so a text of the
    // view's length has its surrogate pairs where the view has them.
    if (textLengthPoints() == text.size())
        mCounter.emplace(text);
}

QString ModeAwareTextArea::selectedText() const
{
    return withLineFeeds(textCursor().selectedText());
}

const StringCounter& ModeAwareTextArea::getCounter() const
{
    if (!mCounter || mCounter->lengthPoints() != textLengthPoints())
        mCounter.emplace(text());
    return *mCounter;
}

qint64 ModeAwareTextArea::convertExternalIndex(qint64 position, int mode) const
{
    if (mode == ModeDefault)
        throw RuntimeException();
    if (mode == ownMode())
        return position;
    if (mode == ModePoints)
        return getCounter().codepointToCharacter(position);
    if (mode == ModeCharacters)
        return getCounter().characterToCodepoint(position);
    return 0;
}

qint64 ModeAwareTextArea::convertInternalIndexTo(qint64 position, int mode) const
{
    if (mode == ModeDefault)
        throw RuntimeException();
    if (mode == ownMode())
        return position;
    if (mode == ModeCharacters)
        return getCounter().codepointToCharacter(position);
    if (mode == ModePoints)
        return getCounter().characterToCodepoint(position);
    return 0;
}

qint64 ModeAwareTextArea::getSelectionStart(int mode) const
{
    return convertInternalIndexTo(textCursor().selectionStart(), mode);
}

qint64 ModeAwareTextArea::getSelectionLength(int mode) const
{
    const QTextCursor cursor = textCursor();
    return convertInternalIndexTo(cursor.selectionEnd(), mode) -
           convertInternalIndexTo(cursor.selectionStart(), mode);
}

void ModeAwareTextArea::setSelection(qint64 start, qint64 length, int mode)
{
    const qint64 s = convertExternalIndex(start, mode);
    const qint64 e = convertExternalIndex(start + length, mode);
    selectPoints(s, e);
}

qint64 ModeAwareTextArea::textLengthPoints() const
{
    return std::max(0, document()->characterCount() - 1);
}

void ModeAwareTextArea::selectPoints(qint64 start, qint64 end)
{
    const qint64 length = textLengthPoints();
    start = std::clamp<qint64>(start, 0, length);
    end = std::clamp<qint64>(end, start, length);
    QTextCursor cursor = textCursor();
    cursor.setPosition(static_cast<int>(start));
    cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

qint64 ModeAwareTextArea::getCharacterPositionAtXY(int x, int y, int mode) const
{
    const qint64 position = cursorForPosition(QPoint(x, y)).position();
    if (position <= 1)
        return position;
    return convertInternalIndexTo(position, mode);
}

qint64 ModeAwareTextArea::getCharacterPositionAtLine(int line, int mode) const
{
    const QTextBlock block = document()->findBlockByNumber(line);
    const qint64 position = block.isValid() ? block.position() : textLengthPoints();
    return convertInternalIndexTo(position, mode);
}
