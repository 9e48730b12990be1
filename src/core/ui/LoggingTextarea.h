#pragma once

#include <QTextEdit>

// A read-only text area that shows log lines, each optionally led by a bold label, as the
// media-reference debugging dialog lists what it finds.
class LoggingTextarea : public QTextEdit
{
    Q_OBJECT

public:
    explicit LoggingTextarea(QWidget* parent = nullptr);

    // Appends exactly one line: "label: " in bold when the label is not empty, then the message in
    // plain type. The text is inserted as text, never read as markup.
    void log(const QString& message, const QString& label = QString());
};
