/*
 * Paints the pixmap that its callback returns at each repaint, stretched to fill the widget.
 */
#include "updater/UpdaterIconBadge.h"

#include <QPainter>

UpdaterIconBadge::UpdaterIconBadge(Source source, QWidget* parent)
    : QWidget(parent), mSource(std::move(source))
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void UpdaterIconBadge::paintEvent(QPaintEvent*)
{
    // An unset callback counts as no icon.
    const QPixmap icon = mSource ? mSource() : QPixmap();
    if (icon.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), icon, icon.rect());
}
