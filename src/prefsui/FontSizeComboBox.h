#pragma once

#include <QComboBox>

// An editable box for a font size in points: the user types any size or picks one of the usual
// ones. The box stores and checks nothing; its owner reads the size with getSize().
class FontSizeComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit FontSizeComboBox(QWidget* parent = nullptr);

    // The text read as a number in the user's locale, truncated toward zero; 0 for no number.
    qint64 getSize() const;
    void setSize(qint64 size);
};
