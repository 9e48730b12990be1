/*
 * Sorts the format ranges that several painters share on one line by a custom property on each
 * range's format. The functions keep no state and return new lists, so it is the caller that sets
 * a result on the layout.
 */
#include "editing/OverlayFormats.h"

#include <algorithm>

OverlayFormats::Layer OverlayFormats::layerOf(const QTextLayout::FormatRange& range)
{
    // An absent property reads as 0, which is Colouring, so ranges without a mark need no special
    // case.
    return static_cast<Layer>(range.format.intProperty(kLayerProperty));
}

QList<QTextLayout::FormatRange> OverlayFormats::layerRanges(const QList<QTextLayout::FormatRange>& formats,
                                                            Layer layer)
{
    QList<QTextLayout::FormatRange> result;
    for (const QTextLayout::FormatRange& range : formats)
        if (layerOf(range) == layer)
            result.append(range);
    return result;
}

QList<QTextLayout::FormatRange> OverlayFormats::replaceLayer(const QList<QTextLayout::FormatRange>& formats,
                                                             Layer layer,
                                                             QList<QTextLayout::FormatRange> ranges)
{
    QList<QTextLayout::FormatRange> result;
    result.reserve(formats.size() + ranges.size());
    // The colours come first, so that the other layers are drawn over them.
    if (layer == Colouring)
        result.append(ranges);
    for (const QTextLayout::FormatRange& range : formats)
        if (layerOf(range) != layer)
            result.append(range);
    if (layer != Colouring) {
        // The list was passed by value, so marking changes this copy and not the caller's.
        // Colouring ranges are appended as given and must arrive without the property.
        for (QTextLayout::FormatRange& range : ranges)
            range.format.setProperty(kLayerProperty, static_cast<int>(layer));
        result.append(ranges);
    }
    return result;
}

bool OverlayFormats::hasLayer(const QList<QTextLayout::FormatRange>& formats, Layer layer)
{
    return std::any_of(formats.begin(), formats.end(),
                       [layer](const QTextLayout::FormatRange& range) { return layerOf(range) == layer; });
}
