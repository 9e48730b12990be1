/*
 * Paints the pedal picture with everything measured from the widget's current size. The only state
 * is the lit pedal: setHighlight stores it and asks for a repaint, and paintEvent then hands the
 * widget's size to doPaint, which picks the colours from it.
 */
#include "pedalui/FootPedalIcon.h"

#include <QPainter>

namespace {

const QColor kPlate(0xBB, 0xBB, 0xBB);
const QColor kPedal(0x88, 0x88, 0x88);
const QColor kLit(0xFF, 0xFF, 0x00);
const QColor kRidge(0x63, 0x63, 0x63);
const QColor kLitRidge(0xCC, 0xCE, 0x0A);

// The corner values are the width and height of the corner arcs, so the radii are half of them.
void fillRoundRect(QPainter& g, double x, double y, double w, double h, double arc, const QColor& colour)
{
    g.setPen(Qt::NoPen);
    g.setBrush(colour);
    if (arc <= 0)
        g.drawRect(QRectF(x, y, w, h));
    else
        g.drawRoundedRect(QRectF(x, y, w, h), arc / 2, arc / 2);
}

} // namespace

FootPedalIcon::FootPedalIcon(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
}

void FootPedalIcon::setHighlight(qint64 pedal)
{
    if (pedal == mHighlightPedal)
        return;
    mHighlightPedal = pedal;
    update();
}

void FootPedalIcon::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    doPaint(g, width(), height());
}

void FootPedalIcon::doPaint(QPainter& g, double W, double H) const
{
    // A tenth of the width, cut to a whole number, is the unit for margins, pedal widths and
    // corners. A width of 125 gives u = 12 and r = 6, so the center pedal runs from 36 to 84.
    const auto u = static_cast<qint64>(W / 10);
    const qint64 r = u / 2;
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    // No background of its own: outside the plate's corners the window shows through.
    fillRoundRect(g, 0, 0, W, H, static_cast<double>(u), kPlate);
    fillRoundRect(g, static_cast<double>(u), static_cast<double>(u), static_cast<double>(u), H - 2.0 * u,
                  static_cast<double>(r), mHighlightPedal == LeftPedal ? kLit : kPedal);
    fillRoundRect(g, 3.0 * u, H - 4.0 * u, 4.0 * u, 3.0 * u, static_cast<double>(r),
                  mHighlightPedal == CenterPedal ? kLit : kPedal);
    // The fill above left the painter without a pen, so the ridges need one set here.
    g.setPen(QPen(mHighlightPedal == CenterPedal ? kLitRidge : kRidge, 1));
    for (int i = 1; i <= 5; ++i) {
        // Ridges lie half a unit apart. With H = 100 and u = 12 they fall at 58, 64, 70, 76 and
        // 82, inside a pedal reaching from 52 to 88.
        const auto y = static_cast<qint64>(H - 4.0 * u + (static_cast<double>(u) * i) / 2);
        g.drawLine(QPointF(static_cast<double>(3 * u + r), static_cast<double>(y)),
                   QPointF(static_cast<double>(7 * u - r), static_cast<double>(y)));
    }
    fillRoundRect(g, W - 2.0 * u, static_cast<double>(u), static_cast<double>(u), H - 2.0 * u,
                  static_cast<double>(r), mHighlightPedal == RightPedal ? kLit : kPedal);
    g.restore();
}
