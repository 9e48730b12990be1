#include "controls/ControlUtilities.h"

#include "core/NilObjectException.h"

#include <QFontDatabase>
#include <QTabBar>
#include <QTabWidget>

namespace ControlUtilities {

void FixTabFont(QTabWidget* panel)
{
    if (panel == nullptr)
        throw NilObjectException(QStringLiteral("FixTabFont: no tab panel"));
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (system.family().isEmpty() || system.pointSizeF() <= 0)
        return;
    // The tab labels only: the pages keep the fonts their own layouts chose.
    QTabBar* labels = panel->tabBar();
    QFont font = labels->font();
    font.setFamily(system.family());
    font.setPointSizeF(system.pointSizeF());
    labels->setFont(font);
}

} // namespace ControlUtilities
