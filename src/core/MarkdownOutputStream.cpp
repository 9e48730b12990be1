/*
 * Turns each kind of Markdown block into one text chunk, which all pass through addChunk(), and
 * joins the chunks at the end.
 */
#include "core/MarkdownOutputStream.h"

#include "core/StringUtils.h"

void MarkdownOutputStream::addChunk(const QString& text)
{
    // This line feed and the one from the join make the empty line: "a" and "b" become "a\n\nb\n".
    mLines.append(text + u'\n');
}

void MarkdownOutputStream::code(const QString& text, const QString& language)
{
    // Only the end is trimmed, so the indentation of the first line survives.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    const QString fence = QStringLiteral("```");
    addChunk(fence + language + u'\n' + QStringView(text).left(end) + u'\n' + fence);
}

void MarkdownOutputStream::header(qint64 level, const QString& text)
{
    addChunk(StringUtils::Repeat(QStringLiteral("#"), level) + u' ' + text);
}

void MarkdownOutputStream::list(const QStringList& items)
{
    QStringList lines;
    lines.reserve(items.size());
    for (const QString& item : items)
        lines.append(QStringLiteral("- ") + item);
    addChunk(lines.join(u'\n'));
}

void MarkdownOutputStream::paragraph(const QString& text)
{
    addChunk(text);
}

void MarkdownOutputStream::raw(const QString& text)
{
    addChunk(text);
}

QString MarkdownOutputStream::toString() const
{
    return mLines.join(u'\n');
}
