#pragma once

#include <QColor>
#include <QMap>
#include <QString>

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
    static const QMap<QString, ColorPair>& textColors();
    // The colour of plain transcript text: black, or #DDDDDD in the dark appearance.
    static const ColorPair& transcriptText();

    // True when the application's palette is a dark one. Qt 6.4 has no colour
    // scheme query, so the window colour's lightness decides; without a GUI
    // application the appearance is light.
    static bool isDarkAppearance();
};
