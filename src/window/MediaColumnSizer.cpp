#include "window/MediaColumnSizer.h"

#include "controls/WindowUtilities.h"
#include "window/MediaSizeHost.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace MediaColumnSizer {

namespace {

// A decimal number in the desktop's notation or in the plain one; anything else, and every value
// that is not finite, is 0.
double readNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = QLocale::system().toDouble(trimmed, &ok);
    if (!ok)
        value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0.0;
    return value;
}

} // namespace

qint64 requestedWidth(const QString& sizeText, qint64 naturalMediaWidth)
{
    // Cut to the range at every step: the product then stays finite, and the conversion to whole
    // pixels is defined.
    const double largest = static_cast<double>(kLargestRequest);
    const double fraction = std::clamp(readNumber(sizeText) / kPercentBase, 0.0, largest);
    const double width = static_cast<double>(std::max<qint64>(naturalMediaWidth, 0)) * fraction;
    const double bounded = std::clamp(width, 0.0, largest);
    return static_cast<qint64>(std::llround(bounded));
}

Plan planColumn(qint64 requested, bool growWindow, const Layout& layout)
{
    qint64 column = std::max(kMinimumColumnWidth, requested);
    const qint64 delta = column - layout.paneWidth;
    const qint64 spare = layout.transcriptWidth - kMinimumTranscriptWidth;
    const qint64 right = static_cast<qint64>(layout.window.x()) + layout.window.width();
    const qsizetype screen = WindowUtilities::screenIndexContaining(layout.screens, right, layout.window.y());
    qint64 room = 0;
    if (screen >= 0) {
        const QRect& bounds = layout.screens.at(screen);
        room = static_cast<qint64>(bounds.x()) + bounds.width() - right;
    }
    qint64 windowWidth = layout.window.width();
    if (growWindow && delta < room) {
        windowWidth += delta;
    } else if (growWindow) {
        windowWidth += room;
        const qint64 excess = delta - room - spare;
        if (excess > 0)
            column -= excess;
    } else if (delta > spare) {
        column -= delta - spare;
    }
    return Plan{windowWidth, column};
}

void setMediaSize(MediaSizeHost& host, const QString& sizeText)
{
    resizeLeftColumn(host, requestedWidth(sizeText, host.naturalMediaWidth()), true);
}

void resizeLeftColumn(MediaSizeHost& host, qint64 width, bool growWindow)
{
    const QRect window = host.windowBounds();
    const Plan plan =
        planColumn(width, growWindow,
                   Layout{host.mediaPaneWidth(), host.transcriptWidth(), window, host.screenGeometries()});
    if (plan.windowWidth != window.width())
        host.setWindowWidth(plan.windowWidth);
    // The window's own resize handling may already have moved the pane: measure it again.
    const qint64 distance = plan.columnWidth - host.mediaPaneWidth();
    if (distance == 0) {
        host.adjustLeftColumn();
    } else {
        host.moveSplitter(distance);
        if (host.splitterDisablesLiveDrag())
            host.adjustLeftColumn();
    }
    host.requestRedraw();
}

} // namespace MediaColumnSizer
