/*
 * Appends labelled lines at the end of a read-only document through a text cursor, which read-only
 * mode does not block.
 */
#include "core/ui/LoggingTextarea.h"

#include <QTextCharFormat>
#include <QTextCursor>

LoggingTextarea::LoggingTextarea(QWidget* parent) : QTextEdit(parent)
{
    // Styled text from the start: the labels are bold runs.
    setAcceptRichText(true);
    setReadOnly(true);
}

void LoggingTextarea::log(const QString& message, const QString& label)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    if (!label.isEmpty()) {
        format.setFontWeight(QFont::Bold);
        cursor.insertText(label + QStringLiteral(": "), format);
    }
    cursor.movePosition(QTextCursor::End);
    // The same format object carried the bold label, so the weight must be set back before the
    // message.
    format.setFontWeight(QFont::Normal);
    cursor.insertText(message + QLatin1Char('\n'), format);
}
