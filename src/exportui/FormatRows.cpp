/*
 * Appends one captioned row per format id, leaving existing rows in place; separator rows carry no
 * id.
 */
#include "exportui/FormatRows.h"

#include "formats/ForeignDataFormat.h"

#include <QComboBox>

void fillFormatRows(QComboBox* popup, const QStringList& ids)
{
    for (const QString& id : ids) {
        if (id == QLatin1String("-"))
            popup->insertSeparator(popup->count());
        else
            popup->addItem(ForeignDataFormat::displayName(id), id);
    }
}
