#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <memory>

class VX_Shortcut;

// One row of the command table: a command id with the name shown for it, its background-safe flag,
// the kind of its one parameter with the default value, and a help text.
//
// The parameter kinds are the one place where a parameter is shown, stored, read back and checked.
// Parameters are stored as texts in one fixed en-US form whatever the user's locale ("1.5", never
// "1,5"), so a shortcuts file reads the same everywhere; only the display form follows the locale.
// A parameter value is a QVariant: invalid for the empty value, a qint64, a double or a QString.
class RemoteDefinition
{
public:
    RemoteDefinition(qint64 id, const QString& description, bool backgroundSafe, const QString& paramType,
                     const QVariant& paramDefault, const QString& helpText);
    virtual ~RemoteDefinition() = default;

    qint64 id() const { return mID; }
    QString description() const { return mDescription; }
    QString helpText() const { return mHelpText; }
    QString paramType() const { return mParamType; }
    QVariant paramDefault() const { return mParamDefault; }

    // The automatic title of a shortcut of this command that has no name of its own.
    virtual QString getAutoName(const VX_Shortcut& shortcut) const;
    virtual bool hasParam() const;
    // Reported to whoever asks; nothing dispatches by it.
    virtual bool isBackgroundSafe() const { return fBackgroundSafe; }
    virtual bool validateParam(const QVariant& value) const;

    // The display form in the user's locale, with the unit (" sec", "x", "%") when asked.
    static QString paramToDisplayString(const QVariant& value, const QString& kind, bool withUnits);
    // The stored en-US form.
    static QString paramToStringUS(const QVariant& value, const QString& kind);
    // A stored text read back: a double for the numeric kinds (the leading number of the text, 0
    // when there is none), the text itself for every other kind.
    static QVariant stringUStoParam(const QString& text, const QString& kind);
    static bool validateParamType(const QVariant& value, const QString& kind);
    // The placeholder row for an id the table lacks ("Unknown action"); the table is not changed.
    static std::shared_ptr<RemoteDefinition> unknownDefinition(qint64 id);

    static bool isNumericKind(const QString& kind);
    // A value of a numeric type (a text never counts, whatever it spells).
    static bool isNumber(const QVariant& value);

private:
    qint64 mID;
    QString mDescription;
    bool fBackgroundSafe;
    QString mParamType;
    QVariant mParamDefault;
    QString mHelpText;
};
