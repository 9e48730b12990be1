#pragma once

#include <QList>
#include <QTextLayout>

// Formats laid over the text of a block by more than one painter (the timecode colours, the
// spelling marks), kept together in the block layout's additional formats. Each painter replaces
// only its own layer and leaves the others' ranges as they are; the layout merges overlapping
// ranges when it draws, so a misspelt word keeps its colour and a coloured word its underline.
//
// The colours are the unmarked layer; every other layer's ranges carry a format property naming
// it.
class OverlayFormats
{
public:
    enum Layer : int {
        Colouring = 0,
        Spelling = 1,
    };

    static Layer layerOf(const QTextLayout::FormatRange& range);
    // The ranges of formats that belong to layer, in their order.
    static QList<QTextLayout::FormatRange> layerRanges(const QList<QTextLayout::FormatRange>& formats,
                                                       Layer layer);
    // formats with the ranges of layer replaced by ranges (which are marked as that layer).
    static QList<QTextLayout::FormatRange> replaceLayer(const QList<QTextLayout::FormatRange>& formats,
                                                        Layer layer, QList<QTextLayout::FormatRange> ranges);
    // Whether formats hold a range of layer.
    static bool hasLayer(const QList<QTextLayout::FormatRange>& formats, Layer layer);

private:
    static constexpr int kLayerProperty = QTextFormat::UserProperty + 0x0F17;
};
