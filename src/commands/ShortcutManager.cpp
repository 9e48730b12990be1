/*
 * Keeps the user's set of shortcuts, reads and writes it as JSON, and fires the shortcuts on the
 * current target window. Key events enter through filterCombo and device states through
 * pollGameCombos; both call doShortcut on the target and note the shortcut in mPressedShortcuts
 * until its release is sent. A command may change the target or the set while it runs, so the
 * dispatch loops walk copies and compare mTargetWindow after each call. Changing the target first
 * releases what is held on the old one. Edits to the set are neither saved nor broadcast by
 * themselves; the caller does both.
 */
#include "commands/ShortcutManager.h"

#include "commands/GameCombo.h"
#include "commands/InputDeviceRegistry.h"
#include "commands/KeyCombo.h"
#include "commands/MenuKeys.h"
#include "commands/ModifierState.h"
#include "commands/OlderShortcutsConverter.h"
#include "commands/RemoteUtils.h"
#include "commands/ShortcutMessages.h"
#include "commands/ShortcutWindow.h"
#include "commands/TriggerCaptureTarget.h"
#include "commands/VX_Shortcut.h"
#include "core/Globals.h"
#include "core/IOException.h"
#include "core/Logger.h"
#include "core/MessageTypes.h"
#include "core/OutOfBoundsException.h"
#include "media/RemoteCommandIds.h"
#include "migration/Version2to3Migrator.h"
#include "settings/TypedDictionary.h"
#include "system/ProcessHook.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kCategory = QStringLiteral("shortcut");

// Made on first use, so a source can be installed before other static objects of the program are
// ready.
ProcessHook<std::function<bool()>>& foregroundSource()
{
    static ProcessHook<std::function<bool()>> hook;
    return hook;
}

bool sameObject(const std::shared_ptr<VX_Shortcut>& a, const std::shared_ptr<VX_Shortcut>& b)
{
    // Identity counts, not content: two shortcuts with the same command and trigger are still two
    // entries, and removing one must leave the other.
    return a.get() == b.get();
}

bool contains(const std::vector<std::shared_ptr<VX_Shortcut>>& list,
              const std::shared_ptr<VX_Shortcut>& entry)
{
    return std::any_of(list.begin(), list.end(), [&](const auto& item) { return sameObject(item, entry); });
}

// Removes the last standing of entry: the walks go from the newest held shortcut to the oldest.
void removeLast(std::vector<std::shared_ptr<VX_Shortcut>>& list, const std::shared_ptr<VX_Shortcut>& entry)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (sameObject(*it, entry)) {
            // A reverse iterator's base() points one element further on, so the iterator is
            // advanced first. In [A, B, A] the walk finds the A at index 2, and
            // std::next(it).base() is index 2 again. The erase invalidates the iterators, hence
            // the return at once.
            list.erase(std::next(it).base());
            return;
        }
    }
}

const GameCombo* gameTrigger(const VX_Shortcut& shortcut)
{
    // Null both for a shortcut without a trigger and for one with a keyboard trigger. The pointer
    // is borrowed from the shortcut and lasts only as long as its trigger does.
    return dynamic_cast<const GameCombo*>(shortcut.trigger().get());
}

} // namespace

// The set

void ShortcutManager::add(const std::shared_ptr<VX_Shortcut>& shortcut)
{
    // The loops over the set dereference its entries without a test, so a null must not get in.
    // Duplicates are accepted.
    if (shortcut)
        mShortcuts.push_back(shortcut);
}

void ShortcutManager::remove(const std::shared_ptr<VX_Shortcut>& shortcut)
{
    // Only the set is changed. A shortcut removed while its key is down stays in
    // mPressedShortcuts, which shares ownership of it, and so still gets its release.
    const auto it = std::find_if(mShortcuts.begin(), mShortcuts.end(),
                                 [&](const auto& entry) { return sameObject(entry, shortcut); });
    if (it != mShortcuts.end())
        mShortcuts.erase(it);
}

std::shared_ptr<VX_Shortcut> ShortcutManager::getNthShortcut(qint64 n) const
{
    // Positions count from 1, so an empty set throws for any n.
    if (n < 1 || n > countShortcuts())
        throw OutOfBoundsException(QStringLiteral("No shortcut at position %1").arg(n));
    return mShortcuts[static_cast<size_t>(n - 1)];
}

void ShortcutManager::clear()
{
    mShortcuts.clear();
}

QString ShortcutManager::getShortcutName(const VX_Shortcut* shortcut) const
{
    if (shortcut == nullptr)
        return QString();
    // The user's own name wins over the automatic title. The factory F5 shortcut gives "Activity
    // Code", while the one on Tab has an empty name and gets its title from the command table.
    if (!shortcut->name().isEmpty())
        return shortcut->name();
    return RemoteUtils::getRemoteDefinitionDescription(*shortcut);
}

QString ShortcutManager::getShortcutTriggerName(const VX_Shortcut* shortcut) const
{
    return shortcut ? shortcut->getTriggerLabel() : QString();
}

void ShortcutManager::broadcastChange()
{
    // None of the methods that change the set calls this. Whoever edits it must do so once the
    // edit is complete, so listeners do not see a set half changed.
    Globals::broadcaster().broadcastMessage(this, MessageTypes::ShortcutChange);
}

QString ShortcutManager::toString() const
{
    QStringList lines;
    for (const auto& shortcut : mShortcuts)
        lines << getShortcutName(shortcut.get()) + QStringLiteral(": ") +
                     getShortcutTriggerName(shortcut.get());
    return lines.join(QLatin1Char('\n'));
}

void ShortcutManager::dump() const
{
    for (const auto& shortcut : mShortcuts)
        shortcut->dump();
}

// The file

TypedDictionary ShortcutManager::getModel() const
{
    TypedDictionary root;
    // The type and the schema number must match what load accepts; changing either here alone
    // would make load treat the program's own files as damaged.
    root.setString(QStringLiteral("__type__"), QStringLiteral("shortcuts"));
    root.setInteger(QStringLiteral("__schema__"), 30);
    TypedDictionary set;
    set.setString(QStringLiteral("name"), QStringLiteral("Default"));
    // Always written as true, whatever fEnabled says, and not read back: switching shortcuts off
    // does not survive in the file.
    set.setBoolean(QStringLiteral("enabled"), true);
    set.setString(QStringLiteral("description"), QStringLiteral("Default shortcut set."));
    QList<TypedDictionary> records;
    for (const auto& shortcut : mShortcuts)
        records << shortcut->getModel();
    set.setDictArray(QStringLiteral("shortcuts"), records);
    root.setDictArray(QStringLiteral("sets"), QList<TypedDictionary>{set});
    return root;
}

ShortcutManager::SaveResult ShortcutManager::save()
{
    // Cleared first, so reportSaveFailure cannot show the text of an earlier failure.
    mLastSaveError.clear();
    if (mFile.isEmpty())
        return SaveResult::NoFile;
    // Set when a damaged file could not be moved aside. Writing now would replace the user's
    // unread shortcuts with the factory ones that are in memory.
    if (mFileProtected) {
        mLastSaveError = QStringLiteral("The shortcuts file could not be read and is kept as it is.");
        Logger::error(kCategory,
                      QStringLiteral("Shortcuts not saved: the unreadable shortcuts file is kept"));
        return SaveResult::Failed;
    }
    try {
        getModel().toJSONFile(mFile);
    } catch (const IOException& error) {
        // The dictionary has logged the cause; the set in memory stays as it is.
        mLastSaveError = error.message();
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

void ShortcutManager::reportSaveFailure() const
{
    // Meaningful right after save has returned Failed, since the next save clears the text.
    ShortcutMessages::saveFailed(mLastSaveError);
}

void ShortcutManager::load()
{
    // Neither this path nor the reading below empties the set first, so loading into a filled
    // manager adds to what is there. A missing file is the normal first start and is not reported.
    if (mFile.isEmpty() || !QFileInfo::exists(mFile)) {
        createDefaultShortcuts();
        return;
    }
    const auto root = TypedDictionary::CreateFromJSONFile(mFile);
    if (!root) {
        Logger::error(kCategory, QStringLiteral("Failed to load shortcuts from JSON"));
        moveDamagedFileAside();
        return;
    }
    const QString type = root->getString(QStringLiteral("__type__"), QString());
    const qint64 schema = root->getInteger(QStringLiteral("__schema__"), 0);
    // The schema must be exactly 30. A file without the entry reads as 0 and one from a later
    // format might read 31; both are put aside rather than half understood.
    if (type.compare(QLatin1String("shortcuts"), Qt::CaseInsensitive) != 0 || schema != 30) {
        Logger::error(kCategory, QStringLiteral("Shortcuts type/schema invalid"));
        moveDamagedFileAside();
        return;
    }
    const auto sets = root->getDictArray(QStringLiteral("sets"));
    // A well-formed file without a set is taken at its word: the shortcuts stay as they are, and
    // the factory ones are not brought in.
    if (sets.isEmpty())
        return;
    loadShortcutSet(sets.first());
}

void ShortcutManager::moveDamagedFileAside()
{
    // The user's file may only hold one typing error, or come from a later version: it is kept
    // under a dated name, so the next save cannot destroy it.
    const QFileInfo info(mFile);
    // Hyphens stand in the time instead of colons, which Windows does not allow in file names.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    QString keptAs;
    // Another number is tried only when the name is taken: for shortcuts.json the first try ends
    // in "(unreadable <stamp>).json", the second in "(unreadable <stamp> 2).json", up to 99. A
    // rename that fails ends the loop at once and leaves keptAs empty.
    for (int n = 1; n < 100 && keptAs.isEmpty(); ++n) {
        const QString suffix = n == 1 ? QString() : QStringLiteral(" %1").arg(n);
        const QString candidate =
            info.dir().filePath(info.completeBaseName() + QStringLiteral(" (unreadable ") + stamp + suffix +
                                QStringLiteral(").") + info.suffix());
        if (QFileInfo::exists(candidate))
            continue;
        if (QFile::rename(mFile, candidate))
            keptAs = candidate;
        break;
    }
    if (keptAs.isEmpty()) {
        // From here on save refuses to write, so the damaged file stays for the user to repair.
        mFileProtected = true;
        Logger::error(kCategory,
                      QStringLiteral("Could not move the unreadable shortcuts file aside: ") + mFile);
    } else {
        Logger::warning(kCategory, QStringLiteral("Unreadable shortcuts file kept as ") + keptAs);
    }
    ShortcutMessages::damagedFile(keptAs);
    // The factory set comes in whether or not the move worked, so the user has shortcuts for this
    // session. After a successful move the next save creates a new file under the old name.
    createDefaultShortcuts();
}

void ShortcutManager::loadShortcutSet(const TypedDictionary& set)
{
    for (const auto& record : set.getDictArray(QStringLiteral("shortcuts"))) {
        // A record that cannot be read is skipped and the rest still load. It is then absent from
        // the set, so the next save drops it from the file as well.
        auto shortcut = VX_Shortcut::loadVersion3(&record);
        if (!shortcut)
            continue;
        add(shortcut);
        // A file edited by hand, or one of an older version, may hold a menu item's key: the
        // trigger is kept as written, but the key stays the menu item's.
        if (const QString item = MenuKeys::holderOf(shortcut->trigger().get()); !item.isEmpty())
            Logger::warning(kCategory, QStringLiteral("The shortcut '") + getShortcutName(shortcut.get()) +
                                           QStringLiteral("' has the key ") + shortcut->getTriggerLabel() +
                                           QStringLiteral(" of the menu item ") + item +
                                           QStringLiteral(": the menu item keeps it, and the shortcut does "
                                                          "not fire on it"));
    }
}

std::shared_ptr<VX_Shortcut> ShortcutManager::getShortcut(const QString&, qint64) const
{
    return nullptr;
}

bool ShortcutManager::activeShortcut(const QString& key, qint64 modifiers) const
{
    return getShortcut(key, modifiers) != nullptr;
}

// The factory set

void ShortcutManager::createDefaultShortcuts()
{
    // One factory shortcut. An empty name leaves the title to the command table, and an invalid
    // param means that none is set.
    struct Row
    {
        const char* key;
        qint64 modifiers;
        qint64 command;
        QVariant param;
        const char* name;
    };
    namespace Id = RemoteCommandIds;
    const QVariant none;
    // Falls back to the empty value for an id the command table lacks, which the loop below then
    // treats as no parameter.
    const auto defaultOf = [](qint64 id) {
        const auto definition = RemoteUtils::getRemoteDefinition(id);
        return definition ? definition->paramDefault() : QVariant();
    };
    const Row rows[] = {
        {"Tab", 0, Id::TogglePauseAndPlay, qint64(0), ""},
        // Skip Back is the command used most while typing. Its key on the keyboards the set was
        // first made for is Control+Tab, which is Super+Tab here, and Super+Tab never reaches a
        // program: GNOME and KDE both keep it for switching windows. Ctrl+Tab reaches it.
        {"Tab", InputCombo::Command, Id::SkipBack, qint64(8), ""},
        {"9", InputCombo::Command, Id::ChangePlayRate, -0.1, ""},
        {"0", InputCombo::Command, Id::ChangePlayRate, 0.1, ""},
        {"[", InputCombo::Command, Id::RewindOneFrame, none, ""},
        {"]", InputCombo::Command, Id::AdvanceOneFrame, none, ""},
        {"[", InputCombo::Command | InputCombo::Shift, Id::Review, defaultOf(Id::Review), ""},
        {"]", InputCombo::Command | InputCombo::Shift, Id::Cue, defaultOf(Id::Cue), ""},
        {"F5", 0, Id::InsertSnippet, QStringLiteral("(ACTIVITY)"), "Activity Code"},
        {"F6", 0, Id::InsertSnippet, QStringLiteral("{$TIME} Interviewer: "), "Interviewer"},
    };
    // The rows are appended to the set, so a caller that wants only the factory shortcuts clears
    // it first, as reset does.
    for (const Row& row : rows) {
        auto shortcut = std::make_shared<VX_Shortcut>();
        shortcut->setAction(row.command);
        shortcut->setName(QString::fromUtf8(row.name));
        if (row.param.isValid())
            shortcut->setParam(row.param);
        auto key = std::make_shared<KeyCombo>();
        // Through the name, so that a key this layout lacks keeps its name in the file and binds
        // again on a layout that has it.
        key->setKeyName(QString::fromUtf8(row.key));
        key->setModifiers(row.modifiers);
        shortcut->setTrigger(key);
        add(shortcut);
    }
}

// Conflicts and resets

std::vector<std::shared_ptr<VX_Shortcut>> ShortcutManager::triggerHolders(const InputCombo* combo,
                                                                          const VX_Shortcut* shortcut) const
{
    // Holders come back in set order, as shared pointers, so the caller may clear triggers or edit
    // the set while walking them. The shortcut being edited is left out by identity, or its own
    // present trigger would count as a conflict.
    std::vector<std::shared_ptr<VX_Shortcut>> holders;
    if (combo == nullptr)
        return holders;
    for (const auto& entry : mShortcuts)
        if (entry.get() != shortcut && entry->trigger() && entry->trigger()->Operator_Compare(combo) == 0)
            holders.push_back(entry);
    return holders;
}

bool ShortcutManager::isTriggerAvailable(const InputCombo* combo, const VX_Shortcut* shortcut)
{
    // True means that the trigger is free or that the user agreed to take it over. Nothing is
    // changed yet: after a yes, the other holders keep the trigger until releaseTrigger is called.
    const auto holders = triggerHolders(combo, shortcut);
    if (holders.empty())
        return true;
    // The question names the last holder in set order.
    const auto& named = holders.back();
    return ShortcutMessages::askReassign(getShortcutTriggerName(named.get()), getShortcutName(named.get()));
}

bool ShortcutManager::releaseTrigger(const InputCombo& combo, const VX_Shortcut* keeper)
{
    const auto holders = triggerHolders(&combo, keeper);
    // Clears all other holders, though the question named only one. If two other shortcuts have
    // F5, both lose it and stay in the set without a trigger; if only keeper has it, nothing
    // changes and the result is false.
    for (const auto& entry : holders)
        entry->clearTrigger();
    return !holders.empty();
}

void ShortcutManager::reset()
{
    const bool wasEnabled = fEnabled;
    // Held shortcuts are not touched: those of the old set remain in mPressedShortcuts and still
    // get their release.
    clear();
    createDefaultShortcuts();
    fEnabled = wasEnabled;
}

bool ShortcutManager::resetToVersion2()
{
    // Nothing of the current set is given up before the older shortcuts are known to convert.
    OlderShortcutsConverter converter;
    Version2to3Migrator::resetToVersion2Shortcuts(&converter);
    const auto converted = converter.takeSet();
    // No set and an empty set both count as failure, and the current shortcuts are then unchanged.
    if (!converted || converted->countShortcuts() == 0) {
        Logger::warning(kCategory, QStringLiteral("Shortcuts not reset: the older shortcuts gave none"));
        return false;
    }
    // Only the list is taken over. The file, the enabled state and the held shortcuts stay those
    // of this manager.
    mShortcuts = converted->shortcuts();
    return true;
}

std::unique_ptr<ShortcutManager> ShortcutManager::importOlderVersion(const QString& text, qint64 version,
                                                                     const LegacyInputDeviceManager& devices)
{
    auto manager = std::make_unique<ShortcutManager>();
    // The older format may hold this one word in place of a list, which stands for the factory
    // set.
    if (text.compare(QLatin1String("useDefaults"), Qt::CaseInsensitive) == 0) {
        manager->createDefaultShortcuts();
    } else {
        // "\r\n" stands first among the alternatives, so a Windows line end counts as one break
        // and not as two.
        static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
        for (const QString& line : text.split(lineEnd)) {
            if (line.trimmed().isEmpty())
                continue;
            // A line that gives no shortcut is dropped without ending the import.
            if (auto shortcut = VX_Shortcut::importOlderVersion(line, version, devices))
                manager->add(shortcut);
        }
    }
    // An import that gave nothing leaves the new manager switched off.
    manager->setEnabled(manager->countShortcuts() > 0);
    return manager;
}

const TypedDictionary* ShortcutManager::findMappingByCode(qint64 code,
                                                          const std::vector<TypedDictionary>& list)
{
    // The result points into the caller's list and is valid only while that list is unchanged. A
    // mapping without a vkey entry reads as 0, so a search for code 0 finds the first such
    // mapping.
    for (const auto& mapping : list)
        if (mapping.getInteger(QStringLiteral("vkey"), 0) == code)
            return &mapping;
    return nullptr;
}

// Target and held shortcuts

void ShortcutManager::setTarget(ShortcutTarget* window)
{
    if (window == mTargetWindow)
        return;
    // Must run before the target changes, because the releases go to mTargetWindow. Setting the
    // same window again returns above, so it does not interrupt a shortcut being held.
    releaseAllPressedShortcuts();
    mTargetWindow = window;
}

void ShortcutManager::removeTarget(ShortcutTarget* window)
{
    // Only the current target can remove itself. If window B has become the target before window A
    // reports that it is closing, A's call must not take the target away from B.
    if (window == nullptr || window != mTargetWindow)
        return;
    // The window must still be a complete object here, since it is cast and may be called; inside
    // the destructor of a base class the cast would no longer find its ShortcutWindow part.
    releaseAllPressedShortcuts();
    mTargetWindow = nullptr;
}

void ShortcutManager::releaseAllPressedShortcuts()
{
    // The list is emptied before the releases run: a release that activates another window comes
    // back here and finds nothing more to release.
    std::vector<std::shared_ptr<VX_Shortcut>> held;
    held.swap(mPressedShortcuts);
    auto* window = dynamic_cast<ShortcutWindow*>(mTargetWindow);
    // With no target, or with one that is not a ShortcutWindow, the held shortcuts are simply
    // forgotten.
    if (window == nullptr)
        return;
    // Releases run oldest first here, unlike the other walks, and all go to the window that was
    // the target at the start, even if one of them changes the target.
    for (const auto& shortcut : held)
        window->doShortcutRelease(shortcut);
}

void ShortcutManager::releaseOn(ShortcutWindow* window, const std::shared_ptr<VX_Shortcut>& shortcut)
{
    // Taken off the list before the window is called, so a release that changes the target does
    // not release the same shortcut again. The reference must not point into mPressedShortcuts
    // itself, as the erase would shift or destroy what it refers to; the callers pass entries of
    // their own copies.
    removeLast(mPressedShortcuts, shortcut);
    window->doShortcutRelease(shortcut);
}

// Key dispatch

bool ShortcutManager::filterCombo(const KeyCombo& combo, bool isKeyDown)
{
    // True tells the caller that the key was used here, false that it may go on to others. The
    // kind of the target decides between firing shortcuts and recording the key as a new trigger.
    if (!fEnabled || mTargetWindow == nullptr)
        return false;
    if (dynamic_cast<ShortcutWindow*>(mTargetWindow) != nullptr)
        return filterForTranscriptWindow(combo, isKeyDown);
    if (dynamic_cast<TriggerCaptureTarget*>(mTargetWindow) != nullptr)
        return filterForCaptureDialog(combo, isKeyDown);
    return false;
}

bool ShortcutManager::filterForTranscriptWindow(const KeyCombo& combo, bool isKeyDown)
{
    ShortcutTarget* const target = mTargetWindow;
    auto* window = dynamic_cast<ShortcutWindow*>(target);
    if (window == nullptr)
        return false;
    if (isKeyDown) {
        // While a key is held down the system repeats its press. The repeats are taken here, so
        // they neither fire the command again nor reach the text as typing.
        for (const auto& held : mPressedShortcuts)
            if (held->trigger() && held->trigger()->Operator_Compare(&combo) == 0)
                return true;
        // A command may open or activate a window, which changes the target and the held list, or
        // edit the set: the shortcuts to fire are taken first, and the firing ends when the target
        // has changed.
        std::vector<std::shared_ptr<VX_Shortcut>> matching;
        // Several shortcuts may share one key; all of them fire, in set order.
        for (const auto& shortcut : mShortcuts)
            if (shortcut->matchesKeyPress(combo))
                matching.push_back(shortcut);
        // A menu item's key goes on to its item, whatever the set holds.
        if (!matching.empty() && !MenuKeys::holderOf(&combo).isEmpty())
            return false;
        const bool fired = !matching.empty();
        for (const auto& shortcut : matching) {
            window->doShortcut(shortcut);
            if (mTargetWindow != target)
                break;
            // Noted as held only while the target is still the one it was fired on. After a
            // change, a later key release would otherwise be sent to a window that never saw the
            // press.
            mPressedShortcuts.push_back(shortcut);
        }
        return fired;
    }
    bool released = false;
    // A copy, because releaseOn shrinks the real list during the walk.
    const auto held = mPressedShortcuts;
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        // The second test skips a shortcut that an earlier release in this loop has already caused
        // to be released.
        if (!(*it)->matchesKeyRelease(combo) || !contains(mPressedShortcuts, *it))
            continue;
        released = true;
        releaseOn(window, *it);
        if (mTargetWindow != target)
            break;
    }
    return released;
}

bool ShortcutManager::filterForCaptureDialog(const KeyCombo& combo, bool isKeyDown)
{
    auto* dialog = dynamic_cast<TriggerCaptureTarget*>(mTargetWindow);
    // Key releases are left alone: only a press sets the trigger.
    if (dialog == nullptr || !isKeyDown)
        return false;
    // The dialog gets its own copy, since the combination belongs to the caller and may end with
    // the event.
    dialog->setTrigger(std::make_shared<KeyCombo>(combo));
    return true;
}

bool ShortcutManager::wouldTakeKeyPress(const KeyCombo& combo) const
{
    // Foretells what filterCombo answers to a press, without firing or recording anything. A
    // change to the press rules there must be repeated here. As there, a held combination counts
    // before the menu keys are asked.
    if (!fEnabled || mTargetWindow == nullptr)
        return false;
    if (dynamic_cast<TriggerCaptureTarget*>(mTargetWindow) != nullptr)
        return true;
    if (dynamic_cast<ShortcutWindow*>(mTargetWindow) == nullptr)
        return false;
    for (const auto& held : mPressedShortcuts)
        if (held->trigger() && held->trigger()->Operator_Compare(&combo) == 0)
            return true;
    return std::any_of(mShortcuts.begin(), mShortcuts.end(),
                       [&](const auto& shortcut) { return shortcut->matchesKeyPress(combo); }) &&
           MenuKeys::holderOf(&combo).isEmpty();
}

bool ShortcutManager::holdsKey(const KeyCombo& combo) const
{
    // The counterpart for key releases: true when the release would end at least one held
    // shortcut. It applies to a ShortcutWindow only, as a capture dialog ignores releases.
    if (!fEnabled || dynamic_cast<ShortcutWindow*>(mTargetWindow) == nullptr)
        return false;
    return std::any_of(mPressedShortcuts.begin(), mPressedShortcuts.end(),
                       [&](const auto& shortcut) { return shortcut->matchesKeyRelease(combo); });
}

qint64 ShortcutManager::getEventModifiers()
{
    if (QGuiApplication::instance() == nullptr)
        return 0;
    // Qt's state as of the events handled so far, which suits code that is handling an event.
    // getAsyncModifiers below asks the system for the state at this moment, which suits polling.
    return ModifierState::olderFromQt(QGuiApplication::keyboardModifiers());
}

qint64 ShortcutManager::getAsyncModifiers()
{
    if (QGuiApplication::instance() == nullptr)
        return 0;
    return ModifierState::olderFromQt(QGuiApplication::queryKeyboardModifiers());
}

// Device polling

void ShortcutManager::installForegroundSource(std::function<bool()> source)
{
    foregroundSource().install(std::move(source));
}

bool ShortcutManager::inForeground() const
{
    // An installed source replaces Qt's answer entirely; the application state is asked only when
    // there is none.
    if (const auto source = foregroundSource().get())
        return source();
    return QGuiApplication::instance() != nullptr &&
           QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void ShortcutManager::pollGameCombos(ShortcutTarget* window)
{
    // The caller names the window it polls for, and a poll for a window that is no longer the
    // target does nothing. In the background nothing is released either; held shortcuts wait for
    // the next poll in front or for a change of target.
    if (!fEnabled || window == nullptr || window != mTargetWindow || !inForeground())
        return;
    auto* target = dynamic_cast<ShortcutWindow*>(mTargetWindow);
    if (target == nullptr)
        return;
    // Read once, so the release and trigger tests of this poll all judge the same modifier state.
    const qint64 modifiers = InputCombo::getAsyncModifiers();

    // Release step: newest first.
    const auto held = mPressedShortcuts;
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        const GameCombo* game = gameTrigger(**it);
        // Held keyboard shortcuts share this list but have no GameCombo, so polling leaves them to
        // the key events.
        if (game == nullptr || !game->isReleased(modifiers) || !contains(mPressedShortcuts, *it))
            continue;
        releaseOn(target, *it);
        if (mTargetWindow != window)
            return;
    }

    // Candidates: complete device combinations not held already.
    std::vector<std::shared_ptr<VX_Shortcut>> candidates;
    // All candidates are gathered before any command runs, so the choice between them does not
    // depend on what the first one does.
    const auto set = mShortcuts;
    for (const auto& shortcut : set) {
        const GameCombo* game = gameTrigger(*shortcut);
        // A combination still held is not a candidate, so it fires once per press and not at each
        // poll.
        if (game != nullptr && !contains(mPressedShortcuts, shortcut) && game->isTriggered(modifiers))
            candidates.push_back(shortcut);
    }
    const auto overriddenBy = [](const std::vector<std::shared_ptr<VX_Shortcut>>& list,
                                 const VX_Shortcut& shortcut) {
        return std::any_of(list.begin(), list.end(),
                           [&](const auto& other) { return other->overrides(shortcut); });
    };

    // A larger combination of the same device releases the smaller one it contains.
    const auto stillHeld = mPressedShortcuts;
    for (auto it = stillHeld.rbegin(); it != stillHeld.rend(); ++it) {
        if (gameTrigger(**it) == nullptr || !overriddenBy(candidates, **it) ||
            !contains(mPressedShortcuts, *it))
            continue;
        releaseOn(target, *it);
        if (mTargetWindow != window)
            return;
    }

    for (const auto& candidate : candidates) {
        // Of the combinations completed in the same poll, only those that no larger one contains
        // are fired. The held list is checked too, so a small combination does not fire while a
        // larger one that contains it is down.
        if (overriddenBy(candidates, *candidate) || overriddenBy(mPressedShortcuts, *candidate))
            continue;
        target->doShortcut(candidate);
        // As with keys, a shortcut whose command changed the target is not noted as held, and the
        // remaining candidates are dropped because they were meant for the old window.
        if (mTargetWindow != window)
            return;
        mPressedShortcuts.push_back(candidate);
    }
}

std::vector<std::shared_ptr<VX_Shortcut>> ShortcutManager::getDeviceShortcuts(const QString& deviceName) const
{
    std::vector<std::shared_ptr<VX_Shortcut>> found;
    for (const auto& shortcut : mShortcuts) {
        const GameCombo* game = gameTrigger(*shortcut);
        // Device names are matched without regard to case, and keyboard shortcuts are passed over.
        if (game != nullptr && game->deviceName.compare(deviceName, Qt::CaseInsensitive) == 0)
            found.push_back(shortcut);
    }
    return found;
}

std::vector<std::shared_ptr<GameDeviceRecord>> ShortcutManager::referencedDeviceRecords() const
{
    std::vector<std::shared_ptr<GameDeviceRecord>> records;
    // Without a device manager there is nothing to look names up in, so the list is empty even if
    // the set has device shortcuts.
    if (!mDeviceManager)
        return records;
    for (const auto& shortcut : mShortcuts) {
        const GameCombo* game = gameTrigger(*shortcut);
        if (game == nullptr)
            continue;
        // One lookup per shortcut and no check for repeats: two shortcuts on the same device can
        // put its record in the list twice. A device without a record is left out.
        if (auto record = mDeviceManager->getDeviceRecord(game->deviceName))
            records.push_back(std::move(record));
    }
    return records;
}
