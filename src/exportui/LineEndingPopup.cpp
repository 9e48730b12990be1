/*
 * Offers the line-ending conventions as rows whose data is the ending itself, so reading and
 * setting work by data, not caption.
 */
#include "exportui/LineEndingPopup.h"

#include "formats/BaseTextFormat.h"

LineEndingPopup::LineEndingPopup(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("LineEndingPopup"));
    clear();
    addItem(QStringLiteral("Macintosh (CR)"), QStringLiteral("\r"));
    addItem(QStringLiteral("Windows (CR/LF)"), QStringLiteral("\r\n"));
    addItem(QStringLiteral("Unix (LF)"), QStringLiteral("\n"));
    // Adding the first row to an empty combo box selects it, so the selection is cleared again
    // here.
    setCurrentIndex(-1);
}

QString LineEndingPopup::getLineEnding() const
{
    if (currentIndex() < 0)
        return BaseTextFormat::platformLineEnding();
    return currentData().toString();
}

void LineEndingPopup::setLineEnding(const QString& lineEnding)
{
    int row = findData(lineEnding);
    if (row < 0)
        row = findData(BaseTextFormat::platformLineEnding());
    setCurrentIndex(row);
}
