#pragma once

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>

// A colour with one variant for the light appearance and one for the dark.
struct ColorPair
{
    QColor light;
    QColor dark;

    // The variant for the current appearance.
    QColor color() const;
    operator QColor() const { return color(); }
};

// The named text colours offered for timecodes, with their light and dark variants.
class MyColors
{
public:
    // "red", "yellow", "green", "teal", "blue", "gray", "black"; built on first
    // use and kept for the life of the program.
    // The table is built once, at the first call (start-up makes that call before any worker
    // thread runs), and only read afterwards, so any thread may read it.
    static const QMap<QString, ColorPair>& textColors();
    // The seven names in display order ("black" before "gray").
    static QStringList textColorNames();

    // The fixed pairs of the transcript window: toolbar, footer label, text that is no timecode.
    static const ColorPair& toolbarGreen();
    static const ColorPair& toolbarLabel();
    static const ColorPair& transcriptText();

    // The colour value that shows as the wanted colour on the main screen. Qt draws in the
    // screen's own colour space here, so this is the wanted colour made opaque.
    static QColor colorThatResultsIn(const QColor& wanted);

    // True when the application's palette is a dark one. Qt 6.4 has no colour
    // scheme query, so the window colour's lightness decides; without a GUI
    // application the appearance is light.
    static bool isDarkAppearance();
};
