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
    connect(this, &QPlainTextEdit::textChanged, this, &ModeAwareTextArea::textChanged);
}

void ModeAwareTextArea::textChanged()
{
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
}

QString ModeAwareTextArea::selectedText() const
{
    return withLineFeeds(textCursor().selectedText());
}

const StringCounter& ModeAwareTextArea::getCounter() const
{
    if (!mCounter)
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
