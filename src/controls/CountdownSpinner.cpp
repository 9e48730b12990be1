#include "controls/CountdownSpinner.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

CountdownSpinner::CountdownSpinner(QWidget* parent) : QWidget(parent) {}

void CountdownSpinner::setMaximum(qint64 maximum)
{
    mMaximum = maximum;
    QWidget::update();
}

void CountdownSpinner::setValue(qint64 value)
{
    if (value == mValue)
        return;
    mValue = value;
    QWidget::update();
}

double CountdownSpinner::fraction() const
{
    // An empty range draws no wedge rather than dividing by zero; values outside the range are
    // held to it so the wedge never winds past a full disc or backwards.
    if (mMaximum <= 0)
        return 0.0;
    return std::clamp(double(mValue) / double(mMaximum), 0.0, 1.0);
}

void CountdownSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    const QRectF disc(0, 0, width(), height());
    painter.setBrush(backgroundColor);
    painter.drawEllipse(disc);
    const double share = fraction();
    if (share <= 0.0)
        return;
    painter.setBrush(wedgeColor);
    // Qt measures 1/16 degrees, 0 at 3 o'clock, positive counter-clockwise on screen.
    const int span = int(std::lround(share * 360.0 * 16.0));
    if (span >= 360 * 16)
        painter.drawEllipse(disc);
    else
        painter.drawPie(disc, 90 * 16, span);
}
