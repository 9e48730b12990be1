#pragma once

#include <QString>
#include <QStringList>

// Builds a Markdown text from chunks added in order (headers, paragraphs,
// bulleted lists, fenced code blocks, ready-made Markdown). In the finished
// text one empty line separates consecutive chunks and the text ends with a
// single line feed. Nothing is escaped.
class MarkdownOutputStream
{
public:
    MarkdownOutputStream() = default;
    virtual ~MarkdownOutputStream() = default;

    // The text and a line feed as one chunk.
    virtual void addChunk(const QString& text);
    // A fenced code block; the text loses its trailing white space.
    virtual void code(const QString& text, const QString& language = QString());
    // level "#" characters (none below 1), a space and the text.
    virtual void header(qint64 level, const QString& text);
    // "- " before every item; an empty list gives an empty chunk.
    virtual void list(const QStringList& items);
    virtual void paragraph(const QString& text);
    // Text that is already Markdown, such as another stream's toString().
    virtual void raw(const QString& text);
    virtual QString toString() const;

private:
    QStringList mLines;
};
