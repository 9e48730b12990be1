#pragma once

#include <QSlider>

// A slider that follows the mouse wheel one value per wheel step and announces its first showing
// with cpOpen(). The wheel event is still passed on to the parent, as the slider does not
// consume it.
class CP_Slider : public QSlider
{
    Q_OBJECT
public:
    explicit CP_Slider(QWidget* parent = nullptr);
    explicit CP_Slider(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Layout settings that no code reads.
    qint64 mJustification = 0;
    qint64 mWinHeight = 0;

Q_SIGNALS:
    void cpOpen();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool mOpened = false;
    int mWheelRemainder = 0;
};
