#pragma once

#include <QColor>
#include <QWidget>

// A disc with a wedge that grows counter-clockwise from 12 o'clock as value approaches maximum:
// the progress clock of the trigger capture and the foot-pedal set-up.
class CountdownSpinner : public QWidget
{
    Q_OBJECT
public:
    explicit CountdownSpinner(QWidget* parent = nullptr);

    // Plain fields: changing them alone does not repaint.
    QColor backgroundColor = QColor(0, 0, 0);
    QColor wedgeColor = QColor(0xFF, 0x00, 0x00);

    qint64 maximum() const { return mMaximum; }
    // Stores and repaints every time.
    void setMaximum(qint64 maximum);
    qint64 value() const { return mValue; }
    // Repaints only when the value really changes.
    void setValue(qint64 value);

    // The wedge's share of the disc, 0 to 1: value / maximum, 0 when maximum is not above 0.
    double fraction() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 mMaximum = 10;
    qint64 mValue = 0;
};
