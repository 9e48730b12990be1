/*
 * Turns a typed width into a change of the window's size. setTranscriptWidth() runs the sheet and
 * passes its entry to apply(), which checks it with requestedWidth(), resizes the window by the
 * difference and then measures the field to see whether it worked.
 */
#include "window/TranscriptWidthCommand.h"

#include "controls/DialogResult.h"
#include "controls/DialogUtilities.h"
#include "media/SystemBeep.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace TranscriptWidthCommand {

std::optional<qint64> requestedWidth(double entry)
{
    if (!std::isfinite(entry))
        return std::nullopt;
    // Bounded before it becomes an integer, so that no entry, however large, converts undefined.
    const double bounded = std::clamp(std::trunc(entry), static_cast<double>(kSmallestWidth - 1),
                                      static_cast<double>(kLargestWidth + 1));
    // 33.9 becomes 33 and passes; 1e300 is bounded to 5000 and fails the check below.
    const auto width = static_cast<qint64>(bounded);
    if (width < kSmallestWidth || width > kLargestWidth)
        return std::nullopt;
    return width;
}

void setTranscriptWidth(QWidget& window, const QWidget& field)
{
    const std::shared_ptr<DialogResult> result =
        DialogUtilities::dlgSetTranscriptWidth(&window, field.width());
    if (!result || result->getCommandID() != DialogResult::CommandOK)
        return;
    bool ok = false;
    const double entry = result->mParams.value(QStringLiteral("width")).toDouble(&ok);
    // An unreadable value becomes 0, which is below kSmallestWidth.
    apply(window, field, ok ? entry : 0.0);
}

void apply(QWidget& window, const QWidget& field, double entry)
{
    const qint64 current = field.width();
    // Tested before the range, so confirming a present width outside the range stays silent.
    if (std::isfinite(entry) && std::trunc(entry) == static_cast<double>(current))
        return;
    const std::optional<qint64> width = requestedWidth(entry);
    if (!width) {
        SystemBeep::beep();
        return;
    }
    // A window of 800 with a field of 500 and an entry of 640 gives 940.
    const qint64 wanted = window.width() + *width - current;
    window.resize(int(std::clamp<qint64>(wanted, 0, 32000)), window.height());
    if (field.width() != *width)
        SystemBeep::beep();
}

} // namespace TranscriptWidthCommand
