#pragma once

#include <QRectF>

// The form in which preferences and documents hold the four print margins:
// one rectangle whose left and top are the left and top margins and whose width
// and height are (right - left) and (bottom - top). Four equal margins thus give
// a rectangle of width 0 and height 0. The document class offers the same
// function and forwards to this one.
namespace PrintMargins {

QRectF newPrintMargins(double top, double left, double bottom, double right);

// The margins back out of such a rectangle.
double topMargin(const QRectF& margins);
double leftMargin(const QRectF& margins);
double bottomMargin(const QRectF& margins);
double rightMargin(const QRectF& margins);

} // namespace PrintMargins
