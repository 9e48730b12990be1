#include "timecode/ui/TimeFormatPopup.h"

#include "timecode/TimeCode.h"
#include "timecode/TimeCodeFormatter.h"

#include <QSignalBlocker>

namespace {

const QString kWrappers[] = {
    QStringLiteral("[x]"), QStringLiteral("x"),   QStringLiteral("{x}"),
    QStringLiteral("(x)"), QStringLiteral("<x>"),
};

} // namespace

TimeFormatPopup::TimeFormatPopup(QWidget* parent) : QComboBox(parent)
{
    buildPopup();
}

void TimeFormatPopup::addFormat(const QString& wrapper, const QString& example)
{
    // The bare style would otherwise show its timecode flush against the popup's edge.
    const QString label = wrapper == QLatin1String("x") ? QLatin1Char(' ') + example
                                                        : TimeCodeFormatter::applyWrapper(wrapper, example);
    addItem(label);
    setItemData(count() - 1, wrapper);
}

void TimeFormatPopup::buildPopup()
{
    // The rows are rebuilt under the owner's feet: it sees no selection change, because the
    // selection ends on the row it started on.
    const QSignalBlocker blocker(this);
    const int selected = currentIndex();
    clear();
    const QString example = getExampleText();
    for (const QString& wrapper : kWrappers)
        addFormat(wrapper, example);
    setCurrentIndex(selected);
}

QString TimeFormatPopup::getExampleText() const
{
    QString example = QStringLiteral("00:01:23");
    if (!fOmitFrames) {
        example += TimeCode::isDropFrameRate(mFPS) ? QLatin1Char(';') : QLatin1Char('.');
        example += QString::number(TimeCode::fpsMaxFrame(mFPS) - 1);
    }
    if (fIncludeSourceName)
        example.prepend(QStringLiteral("reel_001 "));
    return example;
}

QString TimeFormatPopup::getFormat(int row) const
{
    return itemData(row).toString();
}

void TimeFormatPopup::setFormat(const QString& wrapper)
{
    for (int row = 0; row < count(); ++row) {
        if (getFormat(row).compare(wrapper, Qt::CaseInsensitive) == 0) {
            setCurrentIndex(row);
            return;
        }
    }
    setCurrentIndex(0);
}

void TimeFormatPopup::updateExamples()
{
    buildPopup();
}
