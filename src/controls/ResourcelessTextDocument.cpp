#include "controls/ResourcelessTextDocument.h"

#include <QImage>

QVariant ResourcelessTextDocument::loadResource(int type, const QUrl&)
{
    // A picture the document cannot get is read straight from the file by the text layout, so a
    // missing picture would not keep a local file out: every picture is a blank placeholder.
    if (type == ImageResource) {
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }
    return QVariant();
}
