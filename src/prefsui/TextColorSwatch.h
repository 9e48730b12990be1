#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A square of one named text colour; a frame marks the chosen one. A click, Space or Return
// raises clicked(); the owner decides which swatch is selected.
class TextColorSwatch : public QWidget
{
    Q_OBJECT

public:
    explicit TextColorSwatch(QWidget* parent = nullptr);

    QString colorName;

    bool selected() const { return mSelected; }
    void setSelected(bool selected);
    // The table colour of colorName for the current appearance; "black" for a name not listed.
    QColor getColor() const;
    static QColor frameColor();

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool mSelected = false;
};
