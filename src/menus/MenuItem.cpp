#include "menus/MenuItem.h"

#include <QMenu>
#include <QStringList>

MenuItem::MenuItem(const QString& name, const QString& caption, const QString& shortcutText, bool autoEnabled,
                   QObject* parent, Kind kind)
    : QAction(parent), mDefinedCaption(caption), mShortcutText(shortcutText), mAutoEnabled(autoEnabled),
      mKind(kind)
{
    setObjectName(name);
    if (caption == QLatin1String("-")) {
        becomeSeparator();
    } else {
        setText(caption);
        setShortcut(keySequenceFor(shortcutText));
        // Menu shortcuts act in every window of the program, palettes included; dispatch then
        // decides which window or control carries the command out.
        setShortcutContext(Qt::ApplicationShortcut);
    }
    switch (kind) {
    case Kind::Quit:
        setMenuRole(QAction::QuitRole);
        break;
    case Kind::Preferences:
        setMenuRole(QAction::PreferencesRole);
        break;
    case Kind::ApplicationMenu:
        setMenuRole(QAction::ApplicationSpecificRole);
        break;
    case Kind::Plain:
        // Never let the platform move items by guessing from their captions.
        setMenuRole(QAction::NoRole);
        break;
    }
    setEnabled(false);
}

bool MenuItem::isSubmenu() const
{
    return menu<QMenu*>() != nullptr;
}

void MenuItem::becomeSeparator()
{
    setText(QString());
    setShortcut(QKeySequence());
    setSeparator(true);
}

void MenuItem::setCheckMark(bool on)
{
    if (on && !isCheckable())
        setCheckable(true);
    setChecked(on);
}

QKeySequence MenuItem::keySequenceFor(const QString& shortcutText)
{
    if (shortcutText.isEmpty())
        return {};
    QStringList parts = shortcutText.split(QLatin1Char('+'));
    // "Cmd+Shift+=" splits cleanly; a "+" key itself would leave an empty last part.
    if (parts.size() >= 2 && parts.last().isEmpty()) {
        parts.removeLast();
        parts.last() = QStringLiteral("+");
    }
    for (QString& part : parts) {
        if (part == QLatin1String("Cmd"))
            part = QStringLiteral("Ctrl");
        else if (part == QLatin1String("Option"))
            part = QStringLiteral("Alt");
        else if (part == QLatin1String("Control"))
            part = QStringLiteral("Meta");
    }
    return QKeySequence::fromString(parts.join(QLatin1Char('+')), QKeySequence::PortableText);
}
