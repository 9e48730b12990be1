#pragma once

#include <QStringList>

class QComboBox;

// One row per format id, captioned with the format's name and tagged with its id; "-" a separator.
void fillFormatRows(QComboBox* popup, const QStringList& ids);
