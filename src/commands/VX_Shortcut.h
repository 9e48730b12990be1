#pragma once

#include "commands/InputCombo.h"
#include "media/RemoteCommand.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <memory>

class KeyCombo;
class LegacyInputDeviceManager;
class RemoteDefinition;
class TypedDictionary;

// One shortcut or snippet: a command of the command table with its parameters, bound to a trigger
// (a key or device combination, or none). A snippet is the command "Insert Snippet" (50), whose
// first parameter is the text to insert.
//
// Parameters are kept as texts in the fixed en-US form and converted by the command's parameter
// kind only when a command is built or a parameter is read, so a shortcut means the same under
// every locale.
class VX_Shortcut
{
public:
    VX_Shortcut() = default;
    virtual ~VX_Shortcut() = default;

    qint64 action() const { return mAction; }
    void setAction(qint64 action) { mAction = action; }
    QString name() const { return mName; }
    void setName(const QString& name) { mName = name; }
    QString description() const { return mDescription; }
    void setDescription(const QString& description) { mDescription = description; }
    const std::shared_ptr<InputCombo>& trigger() const { return mTrigger; }
    void setTrigger(std::shared_ptr<InputCombo> trigger) { mTrigger = std::move(trigger); }
    // The stored parameter texts, in order.
    const QStringList& params() const { return mParams; }

    virtual void clearParams() { mParams.clear(); }
    virtual void clearTrigger() { mTrigger.reset(); }
    // Logs the shortcut's record at debug level ("shortcut").
    virtual void dump() const;
    // The command to run: the id, the parameters converted by the command's kind, then the name.
    virtual RemoteCommand getCommand() const;
    virtual std::shared_ptr<RemoteDefinition> getDefinition() const;
    // The JSON record: "name", "action", "description", "trigger", "params".
    virtual TypedDictionary getModel() const;
    virtual qint64 getModifiersDEPRECATED() const;
    // Parameter index (from 0) converted by the command's kind; the command's default beyond the
    // stored ones.
    virtual QVariant getParam(qint64 index) const;
    virtual double getParamAsNumber(qint64 index) const;
    virtual QString getTitle() const;
    // "unassigned" without a trigger; else its description, with "!" when modifiers are ignored.
    virtual QString getTriggerLabel() const;
    virtual TypedDictionary getTriggerModel() const;
    virtual bool hasTrigger() const { return mTrigger != nullptr; }
    virtual bool isBackgroundSafe() const;
    virtual bool isCommand() const { return !isSnippet(); }
    virtual bool isSnippet() const;
    virtual bool isUnknownAction() const;
    // A key trigger equal to the pressed combination (same key name, same modifier mask).
    virtual bool matchesKeyPress(const KeyCombo& combo) const;
    // A key trigger on the same key code, whatever the modifiers.
    virtual bool matchesKeyRelease(const KeyCombo& combo) const;
    virtual bool matchesTrigger(const InputCombo* combo) const;
    virtual bool matchModifierFlags(qint64 mask) const;
    virtual bool overrides(const VX_Shortcut& other) const;
    // Stores one parameter after checking it against the command's kind. A value of the wrong kind
    // is refused with the message "Invalid param type for shortcut!" and the default stored.
    virtual void setParam(const QVariant& value);
    virtual void setParams(const QStringList& texts) { mParams = texts; }
    virtual void setParamsFromArray(const QStringList& texts) { mParams = texts; }

    // The stored form of a record; null for none.
    static std::shared_ptr<VX_Shortcut> loadVersion3(const TypedDictionary* record);
    static std::shared_ptr<InputCombo> createTrigger(const TypedDictionary* triggerRecord);

    // One line of the older preference texts (version 1 or 2); null for another version and for a
    // line that is too short or not of its format (logged).
    static std::shared_ptr<VX_Shortcut> importOlderVersion(const QString& line, qint64 version,
                                                           const LegacyInputDeviceManager& devices);
    static std::shared_ptr<VX_Shortcut> importVersion1(const QString& line,
                                                       const LegacyInputDeviceManager& devices);
    static std::shared_ptr<VX_Shortcut> importVersion2(const QString& line,
                                                       const LegacyInputDeviceManager& devices);
    static std::shared_ptr<InputCombo> createOlderTrigger(qint64 keyCode, qint64 mask,
                                                          const LegacyInputDeviceManager& devices);
    static std::shared_ptr<KeyCombo> keyCodeToCombo(qint64 keyCode, qint64 mask);
    static std::shared_ptr<KeyCombo> keyNameToCombo(const QString& keyName, qint64 mask);

private:
    qint64 mAction = RemoteCommandIds::NoCommand;
    QString mDescription;
    QStringList mParams;
    QString mName;
    std::shared_ptr<InputCombo> mTrigger;
};
