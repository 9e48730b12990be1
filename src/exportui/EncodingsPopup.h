#pragma once

#include "formats/TextEncoding.h"

#include <QComboBox>

#include <deque>

// The popup of the text encodings an export is written in or an import read with; each row holds
// its encoding, and the owner exchanges encodings with it, never row numbers. The owner fills it
// (loadTextEncodings) once, when it builds its window.
class EncodingsPopup : public QComboBox
{
    Q_OBJECT
public:
    explicit EncodingsPopup(QWidget* parent = nullptr);

    // Appends a row; an empty caption shows the encoding's internet name.
    void addEncoding(const TextEncoding& encoding, const QString& caption);
    // The encoding of the selected row (UTF-8 while nothing is selected).
    const TextEncoding& getEncoding() const;
    // Appends the eight export encodings under their display names and selects the first.
    void loadTextEncodings();
    // Selects the first row holding an equal encoding; row 0 for none or an encoding no row holds.
    void setEncoding(const TextEncoding* encoding);

private:
    // The encodings of the rows, in row order; a deque keeps each row's address fixed.
    std::deque<TextEncoding> mEncodings;
};
