#pragma once

#include <QString>

// The types of the messages on the application's broadcaster. Each type is typed here once, and
// sender and listeners both use the constant, so a misspelt type is a compile error rather than a
// message nobody hears. scripts/check-names refuses the quoted type elsewhere. Subscriptions match
// a type without regard to case, as a pattern whose dots match any character.
namespace MessageTypes {

// The system's appearance switched between light and dark; the application sends it, no parameters.
inline const QString DarkModeChanged = QStringLiteral("darkmode.changed");
// The broadcaster itself: a seek ended, with its duration in seconds; a seek was dropped unfinished.
inline const QString SeekCompleted = QStringLiteral("seek.completed");
inline const QString SeekDropped = QStringLiteral("seek.dropped");
// The shortcut manager's set changed; the manager is the sender, no parameters.
inline const QString ShortcutChange = QStringLiteral("shortcut.change");
// A stored application preference changed, with its key; the preferences are the sender.
inline const QString PreferenceChanged = QStringLiteral("preference.changed");
// The version-2 preferences changed, no parameters.
inline const QString PrefsChanged = QStringLiteral("prefs.changed");
// A transcript document: a key changed (the key); its dirty flag (the flag); its media reference
// (whether the media needs loading anew).
inline const QString TranscriptChange = QStringLiteral("transcript.change");
inline const QString TranscriptDirty = QStringLiteral("transcript.dirty");
inline const QString TranscriptMediaChange = QStringLiteral("transcript.media.change");
// The stored document's element changed (the key); its dirty flag (the flag).
inline const QString ElementChanged = QStringLiteral("element.changed");
inline const QString DocumentDirty = QStringLiteral("document.dirty");
// A media provider's event, with the event code; the provider is the sender.
inline const QString MediaProviderEvent = QStringLiteral("media.provider");

} // namespace MessageTypes
