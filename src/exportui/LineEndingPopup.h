#pragma once

#include <QComboBox>

// The popup of the three line-ending conventions; each row holds the characters themselves. It
// fills itself when it is made and selects no row until the owner sets a value.
class LineEndingPopup : public QComboBox
{
    Q_OBJECT
public:
    explicit LineEndingPopup(QWidget* parent = nullptr);

    // The characters of the selected row; the platform's line feed while none is selected.
    QString getLineEnding() const;
    // CR, CR LF or LF select their row; anything else the platform's (LF).
    void setLineEnding(const QString& lineEnding);
};
