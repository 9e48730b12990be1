#pragma once

#include <QAction>
#include <QKeySequence>
#include <QString>
#include <QVariant>

// One named item of the shared menu bar. The name (the object name) is how handlers, enabling
// steps and every other part of the program find the item; the caption keeps its "&" mnemonic.
// Shortcuts are written as the menu tables give them ("Cmd+Shift+N") and mapped to keys:
// Cmd is Ctrl, Option is Alt, Control is Meta.
class MenuItem : public QAction
{
    Q_OBJECT

public:
    enum class Kind {
        Plain,
        // Starts the quit sequence when no handler reports it handled.
        Quit,
        Preferences,
        // Belongs to the application menu where the desktop has one (About, Check for Updates).
        ApplicationMenu,
    };

    MenuItem(const QString& name, const QString& caption, const QString& shortcutText, bool autoEnabled,
             QObject* parent = nullptr, Kind kind = Kind::Plain);

    QString name() const { return objectName(); }
    const QString& definedCaption() const { return mDefinedCaption; }
    const QString& shortcutText() const { return mShortcutText; }
    bool autoEnabled() const { return mAutoEnabled; }
    Kind kind() const { return mKind; }
    bool isSeparatorItem() const { return isSeparator(); }
    bool isSubmenu() const;

    // Member number within an item array; -1 for an item that is not in one.
    int index() const { return mIndex; }
    void setIndex(int index) { mIndex = index; }

    QVariant tag() const { return data(); }
    void setTag(const QVariant& value) { setData(value); }

    // Turns the item into a separator. Its caption and shortcut go: a menu draws the text of a
    // separator that has one, so a caption left over ("-", or a template's) would show on the line.
    void becomeSeparator();

    // Sets or clears the check mark; an item becomes checkable the first time it is checked.
    void setCheckMark(bool on);

    // Items of kinds that act by themselves (recent files, window entries, About) run their own
    // action instead of a handler and set their own state when the menus are enabled.
    virtual bool actsByItself() const { return false; }
    virtual bool itemAction() { return false; }
    virtual void itemEnableMenu() {}

    // "Cmd+Shift+N" as a key sequence; an empty text gives an empty sequence.
    static QKeySequence keySequenceFor(const QString& shortcutText);

private:
    QString mDefinedCaption;
    QString mShortcutText;
    bool mAutoEnabled;
    Kind mKind;
    int mIndex = -1;
};
