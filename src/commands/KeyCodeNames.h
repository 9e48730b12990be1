#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

// The two tables between stored key codes and key names: fixed names for the keys that print
// nothing (and for three keys of ISO and Japanese keyboards), the keypad names, and for every other
// code from 0 to 127 the character its key types on the keyboard layout in force when the tables are
// first needed. Built once per run; a change of layout afterwards changes no name.
//
// Name lookups ignore letter case. When two keys get one name, the name finds the later key and
// both codes keep the name for display.
class KeyCodeNames
{
public:
    // The name of a code, or "Key" followed by the code.
    static QString keyCodeToName(qint64 code);
    // The code of a name (letter case ignored), or -999.
    static qint64 keyNameToCode(const QString& name);

    // Counts the times the tables were built, so that a name worked out from them can be kept
    // until they are built afresh.
    static quint64 generation();

    // True for a one-character name below 32: such a name is not entered.
    static bool badKeyName(const QString& name);

private:
    struct Tables
    {
        QHash<QString, qint64> codesByName; // keys folded to lower case
        QHash<qint64, QString> namesByCode;
    };

    static Tables& tables();
    static void populateKeyCodeNames();
    static void addKeyCode(Tables& tables, qint64 code, const QString& name);
    static void addKeyboardIndependentCodes(Tables& tables);
    static void addKeyboardSpecificCodes(Tables& tables);
    static QString keyCodeToLayoutName(qint64 code);
};
