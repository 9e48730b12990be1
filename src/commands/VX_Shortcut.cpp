/*
 * Turns one shortcut, a command id with parameters and an optional trigger, into its stored
 * record, its runnable command and its answers to key events, and builds it again from the current
 * record or from two older text formats. Parameters are held as text and converted by the type in
 * the command's definition when they are read. That definition is looked up by id at each use; a
 * null one marks an unknown command, whose parameters stay plain text. A null trigger means
 * unassigned, and the matching methods then answer false.
 */
#include "commands/VX_Shortcut.h"

#include "commands/GameCombo.h"
#include "commands/KeyCombo.h"
#include "commands/RemoteDefinition.h"
#include "commands/RemoteUtils.h"
#include "commands/ShortcutMessages.h"
#include "core/IOException.h"
#include "core/Logger.h"
#include "legacyinput/LegacyInputDeviceManager.h"
#include "media/RemoteCommandIds.h"
#include "settings/StorageUtilities.h"
#include "settings/TypedDictionary.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace {

const QString kCategory = QStringLiteral("shortcut");

// A field of the older texts as a whole number: its leading en-US number cut toward zero, or none
// when it does not begin with a number.
std::optional<qint64> olderNumber(const QString& field)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const auto match = number.match(field);
    if (!match.hasMatch())
        return std::nullopt;
    // The matched part alone is converted, so text after the number does no harm: 12.7x gives 12
    // and -3.9 gives -3.
    const double value =
        RemoteDefinition::stringUStoParam(match.captured(0), QStringLiteral("SECONDS")).toDouble();
    // The bound lies below 2^53, up to which a double holds each whole number exactly, and well
    // inside the range of qint64, where the cast below is defined.
    if (!std::isfinite(value) || std::fabs(value) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(std::trunc(value));
}

// An integer text of version 2, or none.
std::optional<qint64> integerText(const QVariant& value)
{
    // Unlike olderNumber, the whole trimmed text has to be an integer: 12 is taken, while 12.5 and
    // 12x give none.
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

} // namespace

void VX_Shortcut::dump() const
{
    // Building the JSON text can throw; the exception ends here so that a debugging aid does not
    // break off its caller.
    try {
        Logger::debug(kCategory, QStringLiteral("Shortcut: ") + getModel().toJSONString());
    } catch (const IOException&) {
        Logger::debug(kCategory, QStringLiteral("Error dumping shortcut"));
    }
}

RemoteCommand VX_Shortcut::getCommand() const
{
    const auto definition = getDefinition();
    RemoteCommand command(mAction);
    for (const QString& text : mParams) {
        // A command this version does not know keeps its texts as they are; the window beeps.
        command.addParam(definition ? RemoteDefinition::stringUStoParam(text, definition->paramType())
                                    : QVariant(text));
    }
    // The name goes in after the parameters, even when it is empty, so it is the last entry of the
    // command however many parameters there are.
    command.addParam(mName);
    return command;
}

std::shared_ptr<RemoteDefinition> VX_Shortcut::getDefinition() const
{
    // Null for a command id without a definition. Callers have to test the result before using it,
    // as the methods here do.
    return RemoteUtils::getRemoteDefinition(mAction);
}

// These keys are the ones loadVersion3 reads, so a key changed in one place has to change in the
// other. Parameters are written as the stored texts, without conversion, which lets the record of
// an unknown command pass through unchanged.
TypedDictionary VX_Shortcut::getModel() const
{
    TypedDictionary model;
    model.setString(QStringLiteral("name"), mName);
    model.setInteger(QStringLiteral("action"), mAction);
    model.setString(QStringLiteral("description"), mDescription);
    model.setDict(QStringLiteral("trigger"), getTriggerModel());
    model.setStringArray(QStringLiteral("params"), mParams);
    return model;
}

qint64 VX_Shortcut::getModifiersDEPRECATED() const
{
    return mTrigger ? mTrigger->modifiers() : 0;
}

QVariant VX_Shortcut::getParam(qint64 index) const
{
    const auto definition = getDefinition();
    // An index outside the list gives the definition's default, so a shortcut saved without
    // parameters still has a value to offer. For an unknown command the result is an invalid
    // QVariant.
    if (index < 0 || index >= mParams.size())
        return definition ? definition->paramDefault() : QVariant();
    const QString& text = mParams.at(index);
    return definition ? RemoteDefinition::stringUStoParam(text, definition->paramType()) : QVariant(text);
}

double VX_Shortcut::getParamAsNumber(qint64 index) const
{
    const QVariant value = getParam(index);
    // Text is read as an en-US number through the SECONDS conversion, since QVariant's own
    // conversion would not go through those rules. Other kinds convert directly, and an invalid
    // value gives 0.
    if (value.typeId() == QMetaType::QString)
        return RemoteDefinition::stringUStoParam(value.toString(), QStringLiteral("SECONDS")).toDouble();
    return value.toDouble();
}

QString VX_Shortcut::getTitle() const
{
    if (!mName.isEmpty())
        return mName;
    return RemoteUtils::getRemoteDefinitionDescription(*this);
}

QString VX_Shortcut::getTriggerLabel() const
{
    if (!mTrigger)
        return QStringLiteral("unassigned");
    QString label = mTrigger->description();
    // The exclamation mark sets a trigger that ignores modifiers apart from one on the same key
    // that does not.
    if (mTrigger->ignoreModifiers)
        label += QLatin1Char('!');
    return label;
}

// An unassigned shortcut gives an empty record, which createTrigger turns back into no trigger
// because it has neither a key nor a device entry.
TypedDictionary VX_Shortcut::getTriggerModel() const
{
    TypedDictionary model;
    if (!mTrigger)
        return model;
    if (const auto* key = dynamic_cast<const KeyCombo*>(mTrigger.get()))
        model.setString(QStringLiteral("key"), key->keyName());
    if (const auto* game = dynamic_cast<const GameCombo*>(mTrigger.get())) {
        model.setString(QStringLiteral("device"), game->deviceName);
        QJsonArray elements;
        // The order of the elements is kept, and each value is written as a number, which
        // createTrigger demands before it accepts an element.
        for (const auto& element : game->elements) {
            QJsonObject record;
            record.insert(QStringLiteral("element"), element.elementName);
            record.insert(QStringLiteral("value"), element.triggerValue);
            elements.append(record);
        }
        model.setAutoArray(QStringLiteral("elements"), elements);
    }
    // Flags are written only when set; createTrigger reads a missing one as false, so nothing is
    // lost.
    if (mTrigger->controlKey)
        model.setBoolean(QStringLiteral("control"), true);
    if (mTrigger->shiftKey)
        model.setBoolean(QStringLiteral("shift"), true);
    if (mTrigger->commandKey)
        model.setBoolean(QStringLiteral("command"), true);
    if (mTrigger->optionKey)
        model.setBoolean(QStringLiteral("alt"), true);
    if (mTrigger->ignoreModifiers)
        model.setBoolean(QStringLiteral("ignoreModifiers"), true);
    return model;
}

bool VX_Shortcut::isBackgroundSafe() const
{
    const auto definition = getDefinition();
    // An unknown command counts as not safe for the background, as nothing is known about what it
    // needs.
    return definition && definition->isBackgroundSafe();
}

bool VX_Shortcut::isSnippet() const
{
    return mAction == RemoteCommandIds::InsertSnippet;
}

bool VX_Shortcut::isUnknownAction() const
{
    return getDefinition() == nullptr;
}

bool VX_Shortcut::matchesKeyPress(const KeyCombo& combo) const
{
    // The masks first, before even the kind of trigger: cheap, and most triggers of a set differ
    // there or in the key. Every key press walks the whole set with this.
    if (!mTrigger || mTrigger->modifiers() != combo.modifiers())
        return false;
    // The cast gives null for a device trigger, so a key press cannot match a shortcut that
    // belongs to a pedal or another device.
    const auto* key = dynamic_cast<const KeyCombo*>(mTrigger.get());
    return key != nullptr && key->Operator_Compare(&combo) == 0;
}

// Only the key code is compared, not the modifiers: the user may let go of Command before the key
// itself, and the release has to be recognised all the same. An unassigned shortcut casts to null
// and does not match.
bool VX_Shortcut::matchesKeyRelease(const KeyCombo& combo) const
{
    const auto* key = dynamic_cast<const KeyCombo*>(mTrigger.get());
    return key != nullptr && key->keyCode == combo.keyCode;
}

bool VX_Shortcut::matchesTrigger(const InputCombo* combo) const
{
    // Two missing triggers do not count as equal, so unassigned shortcuts are not in conflict with
    // one another.
    if (!mTrigger || combo == nullptr)
        return false;
    return mTrigger->Operator_Compare(combo) == 0;
}

bool VX_Shortcut::matchModifierFlags(qint64 mask) const
{
    if (!mTrigger)
        return false;
    if (mTrigger->ignoreModifiers)
        return true;
    // The masks have to be equal, not merely overlap: one extra modifier held down makes the match
    // fail unless the trigger ignores modifiers.
    return mTrigger->modifiers() == mask;
}

bool VX_Shortcut::overrides(const VX_Shortcut& other) const
{
    if (!mTrigger)
        return false;
    // The other trigger is handed over as it is, which means null when the other shortcut is
    // unassigned.
    return mTrigger->overrides(other.mTrigger.get());
}

// Replaces the whole parameter list by this one value. With a definition, a value of the wrong
// kind is reported to the user and the default is stored instead; without one there is no type to
// check against, so the value's own text is stored, or an empty text for an invalid value.
void VX_Shortcut::setParam(const QVariant& value)
{
    const auto definition = getDefinition();
    if (!definition) {
        mParams = QStringList{value.isValid() ? value.toString() : QString()};
        return;
    }
    QVariant stored = value;
    if (!definition->validateParam(value)) {
        ShortcutMessages::invalidParamType();
        stored = definition->paramDefault();
    }
    mParams = QStringList{RemoteDefinition::paramToStringUS(stored, definition->paramType())};
}

// A missing field does not reject the record: name and description become empty, the action 0 and
// the trigger unassigned. Null comes back only for a null record.
std::shared_ptr<VX_Shortcut> VX_Shortcut::loadVersion3(const TypedDictionary* record)
{
    if (record == nullptr)
        return nullptr;
    auto shortcut = std::make_shared<VX_Shortcut>();
    shortcut->mName = record->getString(QStringLiteral("name"), QString());
    shortcut->mAction = record->getInteger(QStringLiteral("action"), 0);
    shortcut->mDescription = record->getString(QStringLiteral("description"), QString());
    // The pointer is good only inside this statement's scope, which is enough because
    // createTrigger copies what it needs and keeps no reference to the record.
    if (const auto trigger = record->getDict(QStringLiteral("trigger")))
        shortcut->mTrigger = createTrigger(&*trigger);
    shortcut->setParamsFromArray(record->getStringArray(QStringLiteral("params")));
    return shortcut;
}

std::shared_ptr<InputCombo> VX_Shortcut::createTrigger(const TypedDictionary* triggerRecord)
{
    if (triggerRecord == nullptr)
        return nullptr;
    std::shared_ptr<InputCombo> trigger;
    // The key entry is tested first, so a record that has both a key and a device becomes a key
    // trigger.
    if (triggerRecord->hasKey(QStringLiteral("key"))) {
        auto key = std::make_shared<KeyCombo>();
        key->setKeyName(triggerRecord->getString(QStringLiteral("key"), QString()));
        trigger = key;
    } else if (triggerRecord->hasKey(QStringLiteral("device"))) {
        auto game = std::make_shared<GameCombo>();
        game->deviceName = triggerRecord->getString(QStringLiteral("device"), QString());
        for (const auto& element : triggerRecord->getDictArray(QStringLiteral("elements"))) {
            // An element without its value would count as pressed while the pedal rests at 0, and
            // fire as soon as the device connects: such an element is left out.
            if (!element.value(QStringLiteral("value")).isDouble()) {
                Logger::warning(kCategory, QStringLiteral("Skipped a device element without a value"));
                continue;
            }
            GameElementTrigger part;
            part.elementName = element.getString(QStringLiteral("element"), QString());
            part.triggerValue = element.getInteger(QStringLiteral("value"), 0);
            game->elements.push_back(part);
        }
        trigger = game;
    } else {
        return nullptr;
    }
    // The flags are common to both kinds of trigger and are therefore read once, after the kind
    // has been settled.
    trigger->controlKey = triggerRecord->getBoolean(QStringLiteral("control"), false);
    trigger->shiftKey = triggerRecord->getBoolean(QStringLiteral("shift"), false);
    trigger->optionKey = triggerRecord->getBoolean(QStringLiteral("alt"), false);
    trigger->commandKey = triggerRecord->getBoolean(QStringLiteral("command"), false);
    trigger->ignoreModifiers = triggerRecord->getBoolean(QStringLiteral("ignoreModifiers"), false);
    return trigger;
}

std::shared_ptr<VX_Shortcut> VX_Shortcut::importOlderVersion(const QString& line, qint64 version,
                                                             const LegacyInputDeviceManager& devices)
{
    if (version == 1)
        return importVersion1(line, devices);
    if (version == 2)
        return importVersion2(line, devices);
    // Other version numbers give null, and version 3 records come in through loadVersion3 instead.
    return nullptr;
}

std::shared_ptr<VX_Shortcut> VX_Shortcut::importVersion1(const QString& line,
                                                         const LegacyInputDeviceManager& devices)
{
    // The fields are found by position and empty ones are kept, so a doubled space would shift
    // those behind it. The line "49 0 8 12 1.5" gives key code 49, mask 8, command 12 and the
    // parameter 1.5.
    const QStringList fields = line.split(QLatin1Char(' '));
    // Key code, an unread field, the mask and the command id at least; the parameter may be missing.
    if (fields.size() < 4) {
        Logger::warning(
            kCategory,
            QStringLiteral("Skipped a version 1 shortcut line with %1 of its 5 fields").arg(fields.size()));
        return nullptr;
    }
    const auto keyCode = olderNumber(fields.at(0));
    const auto command = olderNumber(fields.at(3));
    if (!keyCode || !command) {
        Logger::warning(kCategory,
                        QStringLiteral("Skipped a version 1 shortcut line without a key code or command"));
        return nullptr;
    }
    // An unreadable mask counts as no modifiers, while an unreadable key code or command above
    // drops the line.
    const qint64 mask = olderNumber(fields.at(2)).value_or(0);
    auto shortcut = std::make_shared<VX_Shortcut>();
    shortcut->mTrigger = createOlderTrigger(*keyCode, mask, devices);
    shortcut->mAction = *command;
    if (fields.size() > 4 && !fields.at(4).isEmpty())
        shortcut->setParams(QStringList{fields.at(4)});
    return shortcut;
}

std::shared_ptr<VX_Shortcut> VX_Shortcut::importVersion2(const QString& line,
                                                         const LegacyInputDeviceManager& devices)
{
    const QVariantMap record = StorageUtilities::ZanStringToDictionary(StorageUtilities::dictDecode(line));
    const auto id = record.contains(QStringLiteral("id")) ? integerText(record.value(QStringLiteral("id")))
                                                          : std::nullopt;
    // The command id is the one field a record cannot do without; a missing or unreadable key code
    // or mask falls back to a default below.
    if (!id) {
        Logger::warning(kCategory,
                        QStringLiteral("Skipped a version 2 shortcut record without a command id"));
        return nullptr;
    }
    auto shortcut = std::make_shared<VX_Shortcut>();
    shortcut->mName = record.value(QStringLiteral("name")).toString();
    shortcut->mAction = *id;
    // The fallback of -1 makes createOlderTrigger return no trigger unless a device element has
    // that code, so the shortcut is kept but unassigned.
    const qint64 keyCode = integerText(record.value(QStringLiteral("keycode"))).value_or(-1);
    const qint64 mask = integerText(record.value(QStringLiteral("modifiers"))).value_or(0);
    shortcut->mTrigger = createOlderTrigger(keyCode, mask, devices);
    QStringList params;
    for (int n = 1; n <= 5; ++n) {
        const QString key = QStringLiteral("param") + QString::number(n);
        if (record.contains(key))
            params << record.value(key).toString();
    }
    // A snippet without text inserts nothing rather than the default snippet text.
    if (shortcut->mAction == RemoteCommandIds::InsertSnippet && params.isEmpty())
        params << QString();
    shortcut->setParamsFromArray(params);
    return shortcut;
}

std::shared_ptr<InputCombo> VX_Shortcut::createOlderTrigger(qint64 keyCode, qint64 mask,
                                                            const LegacyInputDeviceManager& devices)
{
    // The devices are asked before the sign is tested, so a negative code can still name a device
    // element; only a negative code that no device knows means unassigned.
    if (const InputElement* element = devices.getElement(keyCode)) {
        auto game = std::make_shared<GameCombo>();
        game->deviceName = element->deviceName();
        // The older code names the elements but carries no trigger value, so each gets 1, which
        // differs from the 0 of a pedal at rest.
        for (const QString& name : element->elementNames())
            game->elements.push_back(GameElementTrigger{name, 1});
        game->setOldModifiers(mask);
        return game;
    }
    if (keyCode < 0)
        return nullptr;
    auto key = std::make_shared<KeyCombo>();
    key->keyCode = keyCode;
    key->setOldModifiers(mask);
    return key;
}

// Each modifier is one bit of the mask, tested on its own: 9 is 8 + 1 and sets Command and
// Control. Bits above 8 are ignored.
std::shared_ptr<KeyCombo> VX_Shortcut::keyCodeToCombo(qint64 keyCode, qint64 mask)
{
    auto key = std::make_shared<KeyCombo>();
    key->keyCode = keyCode;
    key->commandKey = (mask & 8) != 0;
    key->controlKey = (mask & 1) != 0;
    key->optionKey = (mask & 2) != 0;
    key->shiftKey = (mask & 4) != 0;
    return key;
}

std::shared_ptr<KeyCombo> VX_Shortcut::keyNameToCombo(const QString& keyName, qint64 mask)
{
    // The modifiers are set first and the name last, so that nothing written by keyCodeToCombo
    // replaces what setKeyName sets.
    auto key = keyCodeToCombo(-999, mask);
    key->setKeyName(keyName);
    return key;
}
