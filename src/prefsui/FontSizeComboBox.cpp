/*
 * Offers the usual font sizes in an editable box and turns whatever text it shows into a whole
 * number.
 */
#include "prefsui/FontSizeComboBox.h"

#include <QLineEdit>
#include <QLocale>

#include <cmath>
#include <limits>

FontSizeComboBox::FontSizeComboBox(QWidget* parent) : QComboBox(parent)
{
    // This comes first, since the completer and the edit text belong to the line edit it creates.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    for (const int size : {8, 9, 10, 11, 12, 13, 14, 16, 18, 24, 30, 36, 42, 48, 54, 60, 72})
        addItem(QString::number(size));
    setEditText(QStringLiteral("12"));
}

qint64 FontSizeComboBox::getSize() const
{
    bool ok = false;
    const QString text = currentText().trimmed();
    double value = QLocale().toDouble(text, &ok);
    // Where the comma is the decimal sign, "12,5" is read above; other text gets a second try with
    // a point.
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return 0;
    // Sizes beyond what a 64-bit number holds are no size anyone means.
    if (std::fabs(value) >= 9.0e18)
        return 0;
    return static_cast<qint64>(std::trunc(value));
}

void FontSizeComboBox::setSize(qint64 size)
{
    setEditText(QString::number(size));
}
