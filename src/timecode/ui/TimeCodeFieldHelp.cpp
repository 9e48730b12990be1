#include "timecode/ui/TimeCodeFieldHelp.h"

#include "settings/ZanWeb.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// The picture is drawn at twice the icon's size, for sharp high-resolution screens.
constexpr qreal kPictureScale = 2.0;

} // namespace

TimeCodeFieldHelp::TimeCodeFieldHelp(QWidget* parent) : QWidget(parent)
{
    setToolTip(QStringLiteral("Learn different ways to enter times into the timecode field."));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

const QImage& TimeCodeFieldHelp::picture()
{
    static const QImage image = [] {
        QImage loaded(QStringLiteral(":/timecode/help-browser.png"));
        loaded.setDevicePixelRatio(kPictureScale);
        return loaded;
    }();
    return image;
}

QSize TimeCodeFieldHelp::sizeHint() const
{
    const QImage& image = picture();
    if (image.isNull())
        return {16, 16};
    return (QSizeF(image.size()) / image.devicePixelRatio()).toSize();
}

void TimeCodeFieldHelp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), picture());
}

void TimeCodeFieldHelp::mousePressEvent(QMouseEvent* event)
{
    // The press is taken whole: the icon neither follows the mouse nor passes the press on.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    ZanWeb::openLinkURL(LinkKey);
}
