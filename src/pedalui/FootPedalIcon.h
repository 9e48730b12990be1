#pragma once

#include <QWidget>
#include <QtGlobal>

class QPainter;

// A three-pedal foot pedal seen from above, drawn from rounded rectangles and lines, with at most
// one pedal lit: the assistant lights the pedal it is setting up, and on its summary the pedal
// being pressed.
class FootPedalIcon : public QWidget
{
    Q_OBJECT

public:
    static constexpr qint64 NoPedal = 0;
    static constexpr qint64 LeftPedal = 1;
    static constexpr qint64 CenterPedal = 2;
    static constexpr qint64 RightPedal = 3;

    explicit FootPedalIcon(QWidget* parent = nullptr);

    qint64 highlight() const { return mHighlightPedal; }
    // Repaints only when the lit pedal really changes; a value outside 1 to 3 lights none.
    void setHighlight(qint64 pedal);
    // The whole picture, sized to width by height.
    void doPaint(QPainter& g, double width, double height) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 mHighlightPedal = NoPedal;
};
