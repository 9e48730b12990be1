/*
 * Supplies the program's fixed colours as light and dark pairs, kept in function-local statics.
 * Nothing in a pair records which variant applies: each conversion to a plain colour asks the
 * application's palette anew.
 */
#include "settings/MyColors.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

QColor ColorPair::color() const
{
    // Chosen at the time of the call, so a QColor kept from before a change of appearance still
    // holds the old variant.
    return MyColors::isDarkAppearance() ? dark : light;
}

const QMap<QString, ColorPair>& MyColors::textColors()
{
    static const QMap<QString, ColorPair> sColors{
        {QStringLiteral("red"), {QColor(0xB0, 0x00, 0x00), QColor(0xF5, 0x48, 0x28)}},
        {QStringLiteral("yellow"), {QColor(0xA0, 0xA0, 0x00), QColor(0xE9, 0xE5, 0x1C)}},
        {QStringLiteral("green"), {QColor(0x00, 0xB0, 0x00), QColor(0x29, 0xF1, 0x28)}},
        {QStringLiteral("teal"), {QColor(0x00, 0xB0, 0xB0), QColor(0x3A, 0xFF, 0xFF)}},
        {QStringLiteral("blue"), {QColor(0x00, 0x00, 0xB0), QColor(0x8B, 0xA2, 0xFF)}},
        {QStringLiteral("gray"), {QColor(0x80, 0x80, 0x80), QColor(0xC0, 0xC0, 0xC0)}},
        {QStringLiteral("black"), {QColor(0x00, 0x00, 0x00), QColor(0xFF, 0xFF, 0xFF)}},
    };
    return sColors;
}

QStringList MyColors::textColorNames()
{
    // Listed by hand because the map iterates in key order, "black" first; a colour added there
    // must be added here too.
    return {QStringLiteral("red"),  QStringLiteral("yellow"), QStringLiteral("green"), QStringLiteral("teal"),
            QStringLiteral("blue"), QStringLiteral("black"),  QStringLiteral("gray")};
}

const ColorPair& MyColors::toolbarGreen()
{
    static const ColorPair sPair{QColor(0xC4, 0xF7, 0x46), QColor(0x83, 0xA1, 0x3C)};
    return sPair;
}

const ColorPair& MyColors::toolbarLabel()
{
    static const ColorPair sPair{QColor(0x52, 0x52, 0x52), QColor(0x20, 0x20, 0x20)};
    return sPair;
}

const ColorPair& MyColors::transcriptText()
{
    static const ColorPair sPair{QColor(0x00, 0x00, 0x00), QColor(0xDD, 0xDD, 0xDD)};
    return sPair;
}

QColor MyColors::colorThatResultsIn(const QColor& wanted)
{
    return QColor(wanted.red(), wanted.green(), wanted.blue());
}

bool MyColors::isDarkAppearance()
{
    // The cast also gives null when no application object exists yet, so the palette is asked only
    // once a GUI application is there.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}
