#pragma once

#include "commands/KeyComboListener.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class GameDeviceRecord;
class InputCombo;
class InputDeviceRegistry;
class KeyCombo;
class LegacyInputDeviceManager;
class ShortcutTarget;
class ShortcutWindow;
class TypedDictionary;
class VX_Shortcut;

// The user's shortcut set and what the keyboard and the input devices do to the one window that
// shortcuts act on. As the key monitor's listener it decides for every key press and release
// whether it fires or releases shortcuts on the target window or goes on as typing.
//
// The set is ordered (the order of the file, of the lists and of matching); positions seen by
// callers count from 1. Held shortcuts are those that fired on the target and are not released
// yet; a change of target releases them all on the window they fired on.
class ShortcutManager : public KeyComboListener
{
public:
    enum class SaveResult {
        Saved,
        NoFile, // no file reference: nothing written
        Failed, // nothing written, or the old file kept whole; see lastSaveError()
    };

    ShortcutManager() = default;
    ~ShortcutManager() override = default;
    ShortcutManager(const ShortcutManager&) = delete;
    ShortcutManager& operator=(const ShortcutManager&) = delete;

    bool enabled() const { return fEnabled; }
    void setEnabled(bool value) { fEnabled = value; }
    QString file() const { return mFile; }
    void setFile(const QString& path) { mFile = path; }
    std::shared_ptr<InputDeviceRegistry> deviceManager() const { return mDeviceManager; }
    void setDeviceManager(std::shared_ptr<InputDeviceRegistry> registry)
    {
        mDeviceManager = std::move(registry);
    }

    // The set.
    void add(const std::shared_ptr<VX_Shortcut>& shortcut);
    void remove(const std::shared_ptr<VX_Shortcut>& shortcut);
    qint64 countShortcuts() const { return static_cast<qint64>(mShortcuts.size()); }
    // Entry n from 1; outside the set throws OutOfBoundsException.
    std::shared_ptr<VX_Shortcut> getNthShortcut(qint64 n) const;
    const std::vector<std::shared_ptr<VX_Shortcut>>& shortcuts() const { return mShortcuts; }
    void clear();
    QString getShortcutName(const VX_Shortcut* shortcut) const;
    QString getShortcutTriggerName(const VX_Shortcut* shortcut) const;
    // Sends "shortcut.change" through the application's broadcaster.
    void broadcastChange();
    QString toString() const;
    void dump() const;

    // The shortcuts file.
    TypedDictionary getModel() const;
    // Writes the set to the file. A failure is logged and answered, and the set is kept: the caller
    // tells the user (reportSaveFailure) rather than closing as if saved.
    SaveResult save();
    QString lastSaveError() const { return mLastSaveError; }
    // Shows the message of a failed save, for callers that save after an edit.
    void reportSaveFailure() const;
    // Adds the shortcuts of the file; the factory set when there is no file. A file that cannot be
    // read is moved aside under a dated name before anything can overwrite it, the user is told,
    // and the factory set is used.
    void load();
    void loadShortcutSet(const TypedDictionary& set);
    // The transcript window's own key lookup; the key monitor takes shortcut keys before the window
    // sees them, so it answers none.
    std::shared_ptr<VX_Shortcut> getShortcut(const QString& key, qint64 modifiers) const;
    bool activeShortcut(const QString& key, qint64 modifiers) const;

    // The factory set, appended.
    void createDefaultShortcuts();

    // Conflicts and resets.
    // The shortcuts other than shortcut whose trigger equals combo, in set order.
    std::vector<std::shared_ptr<VX_Shortcut>> triggerHolders(const InputCombo* combo,
                                                             const VX_Shortcut* shortcut) const;
    // Whether combo may become the trigger of shortcut: true when no other shortcut holds it, or
    // when the user agrees to reassign it. Agreeing changes nothing yet: the holders give the
    // trigger up only when it is really given (releaseTrigger), so that a capture cancelled after
    // "Reassign" leaves the set as it was.
    bool isTriggerAvailable(const InputCombo* combo, const VX_Shortcut* shortcut);
    // Takes combo from every shortcut other than keeper that holds it, so that no two shortcuts
    // are left on one trigger; answers whether any gave it up.
    bool releaseTrigger(const InputCombo& combo, const VX_Shortcut* keeper);
    void reset();
    // The set becomes the shortcuts converted again from the version-2 preferences. They are
    // converted into a set of their own first: when the older preferences are gone or give no
    // shortcut, the current set stays and the answer is false. The file is the caller's to save.
    bool resetToVersion2();
    static std::unique_ptr<ShortcutManager> importOlderVersion(const QString& text, qint64 version,
                                                               const LegacyInputDeviceManager& devices);
    static const TypedDictionary* findMappingByCode(qint64 code, const std::vector<TypedDictionary>& list);

    // Target and held shortcuts.
    void setTarget(ShortcutTarget* window);
    void removeTarget(ShortcutTarget* window);
    ShortcutTarget* target() const { return mTargetWindow; }
    void releaseAllPressedShortcuts();
    bool isPressed(const VX_Shortcut*) const { return false; }
    const std::vector<std::shared_ptr<VX_Shortcut>>& pressedShortcuts() const { return mPressedShortcuts; }

    // Key dispatch.
    bool filterCombo(const KeyCombo& combo, bool isKeyDown) override;
    bool filterForTranscriptWindow(const KeyCombo& combo, bool isKeyDown);
    bool filterForCaptureDialog(const KeyCombo& combo, bool isKeyDown);
    // Whether a press of combo would be taken, changing nothing: the key monitor asks it before the
    // menus and text fields match their own key bindings.
    bool wouldTakeKeyPress(const KeyCombo& combo) const override;
    // Whether a release of combo would release a held shortcut, changing nothing.
    bool holdsKey(const KeyCombo& combo) const override;

    // The modifier keys of the event being handled and of this moment, in the older encoding
    // (Control 1, Option 2, Shift 4, Command 8).
    static qint64 getEventModifiers();
    static qint64 getAsyncModifiers();

    // Device polling.
    void pollGameCombos(ShortcutTarget* window);
    std::vector<std::shared_ptr<VX_Shortcut>> getDeviceShortcuts(const QString& deviceName) const;
    std::vector<std::shared_ptr<GameDeviceRecord>> referencedDeviceRecords() const;
    // Whether the application is in the foreground; tests install their own answer.
    static void installForegroundSource(std::function<bool()> source);

private:
    bool inForeground() const;
    void moveDamagedFileAside();
    void releaseOn(ShortcutWindow* window, const std::shared_ptr<VX_Shortcut>& shortcut);

    bool fEnabled = false;
    std::shared_ptr<InputDeviceRegistry> mDeviceManager;
    QString mFile;
    std::vector<std::shared_ptr<VX_Shortcut>> mShortcuts;
    std::vector<std::shared_ptr<VX_Shortcut>> mPressedShortcuts;
    ShortcutTarget* mTargetWindow = nullptr;
    QString mLastSaveError;
    // Set when a damaged file could not be moved aside: it must then not be overwritten.
    bool mFileProtected = false;
};
