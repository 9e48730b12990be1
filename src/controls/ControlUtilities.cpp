#include "controls/ControlUtilities.h"

#include "core/NilObjectException.h"

#include <QFontDatabase>
#include <QTabWidget>

namespace ControlUtilities {

void FixTabFont(QTabWidget* panel)
{
    if (panel == nullptr)
        throw NilObjectException(QStringLiteral("FixTabFont: no tab panel"));
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (system.family().isEmpty() || system.pointSizeF() <= 0)
        return;
    QFont font = panel->font();
    font.setFamily(system.family());
    font.setPointSizeF(system.pointSizeF());
    panel->setFont(font);
}

} // namespace ControlUtilities
