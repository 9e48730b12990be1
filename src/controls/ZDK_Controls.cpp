#include "controls/ZDK_Controls.h"

#include "core/NilObjectException.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace ZDK_Controls {

int lineNumAtCharPos(const QPlainTextEdit* area, int position)
{
    if (area == nullptr)
        throw NilObjectException(QStringLiteral("lineNumAtCharPos: no text area"));
    const QTextDocument* document = area->document();
    position = std::clamp(position, 0, std::max(0, document->characterCount() - 1));
    const QTextBlock block = document->findBlock(position);
    if (!block.isValid())
        return 0;
    int line = block.firstLineNumber();
    if (const QTextLayout* layout = block.layout(); layout != nullptr && layout->lineCount() > 0) {
        const QTextLine textLine = layout->lineForTextPosition(position - block.position());
        if (textLine.isValid())
            line += textLine.lineNumber();
    }
    return line;
}

void makeSelectionVisible(QPlainTextEdit* area)
{
    if (area == nullptr)
        throw NilObjectException(QStringLiteral("makeSelectionVisible: no text area"));
    const QTextCursor cursor = area->textCursor();
    const int firstSelected = lineNumAtCharPos(area, cursor.selectionStart());
    const int lastSelected = lineNumAtCharPos(area, cursor.selectionEnd());

    const int inset = int(area->font().pointSizeF() * 2);
    QWidget* view = area->viewport();
    const int x = view->width() - 1;
    const int firstVisible = lineNumAtCharPos(area, area->cursorForPosition(QPoint(x, inset)).position());
    const int lastVisible =
        lineNumAtCharPos(area, area->cursorForPosition(QPoint(x, view->height() - inset)).position());

    int step = 0;
    if (firstSelected < firstVisible)
        step = firstSelected - firstVisible;
    else if (lastVisible < lastSelected)
        step = lastSelected - lastVisible;
    if (step != 0) {
        // The plain text area scrolls by visual lines: its scroll position is the top line.
        QScrollBar* bar = area->verticalScrollBar();
        bar->setValue(bar->value() + step);
    }
}

void setText(QLabel* label, const QString& text)
{
    if (label == nullptr)
        throw NilObjectException(QStringLiteral("setText: no label"));
    // A path or name from outside must show as it is: as plain text, and with its ampersands
    // doubled where the label would take a single one for a mnemonic (when it has a buddy).
    label->setTextFormat(Qt::PlainText);
    QString shown = text;
    if (label->buddy() != nullptr)
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    label->setText(shown);
}

void swap(QWidget*, QWidget*) {}

} // namespace ZDK_Controls
