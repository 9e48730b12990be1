#pragma once

#include "settings/MyColors.h"
#include "settings/TypedDictionary.h"
#include "settings/VideoAspectRatio.h"

#include <QColor>
#include <QDateTime>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

// The application-wide preferences, kept in "settings.json" of the settings
// folder. Each preference has its key, its default and its conversion; a key
// that is missing, or holds a value of another JSON kind, reads as its default.
// Every stored change is announced on the global broadcaster as
// "preference.changed" with the key as its one parameter, before the setter
// returns. Setting a value never saves: the caller that changes preferences
// calls save().
//
// Use: create, setFile, load, then read and write.
//
// A settings file that cannot be used (unreadable, not JSON, not an object, or
// with another type or schema, for instance one written by a newer version) is
// moved aside as "settings.json.rejected-<date>-<time>" before anything can
// replace it, so nothing the user had is ever overwritten; the preferences then
// start from their defaults.
class AppPreferences : public TypedDictionary
{
public:
    static constexpr qint64 Schema = 30;
    static inline const QString TypeName = QStringLiteral("settings");

    // The keys of "settings.json".
    static inline const QString KeyType = QStringLiteral("__type__");
    static inline const QString KeySchema = QStringLiteral("__schema__");
    static inline const QString KeyAutosaveEnabled = QStringLiteral("autosave.enabled");
    static inline const QString KeyAutosaveInterval = QStringLiteral("autosave.interval");
    static inline const QString KeySpellEnabled = QStringLiteral("spell.enabled");
    static inline const QString KeyAutoUpdateEnabled = QStringLiteral("autoupdate.enabled");
    static inline const QString KeyAutoUpdateWhen = QStringLiteral("autoupdate.when");
    static inline const QString KeyFirstTimeUser = QStringLiteral("first.time.user");
    static inline const QString KeyLastBetaNotes = QStringLiteral("notes.last_beta");
    static inline const QString KeyLogLevel = QStringLiteral("log.level");
    static inline const QString KeyMediaAspectRatio = QStringLiteral("media.aspect.ratio");
    static inline const QString KeyNewWindowDimensions = QStringLiteral("new.window.dimensions");
    static inline const QString KeyPrintMargins = QStringLiteral("print.margins");
    static inline const QString KeyPrintUnits = QStringLiteral("print.units");
    static inline const QString KeyRestoreDocuments = QStringLiteral("restore.documents");
    static inline const QString KeyShortcutsEnabled = QStringLiteral("shortcuts.enabled");
    static inline const QString KeyTimecodeAllowUnbracketed = QStringLiteral("timecode.allow.unbracketed");
    static inline const QString KeyTimecodeColoring = QStringLiteral("timecode.coloring");
    static inline const QString KeyTimecodeColorName = QStringLiteral("timecode.colorname");
    static inline const QString KeyTimecodeColor = QStringLiteral("timecode.color");
    static inline const QString KeyTimecodeFormat = QStringLiteral("timecode.format");
    static inline const QString KeyTimecodeFPS = QStringLiteral("timecode.fps");
    static inline const QString KeyTimecodeIncludeSource = QStringLiteral("timecode.include.source");
    static inline const QString KeyTimecodeOmitFrames = QStringLiteral("timecode.omit.frames");
    static inline const QString KeyTimelineIdleInterval = QStringLiteral("timeline.idle.interval");
    static inline const QString KeyTranscriptFont = QStringLiteral("transcript.font");
    static inline const QString KeyTranscriptFontSize = QStringLiteral("transcript.font.size");
    static inline const QString KeyDebugServer = QStringLiteral("debug.server");
    static inline const QString KeyAppcastVersion = QStringLiteral("appcast.version");
    static inline const QString KeyKnownDevices = QStringLiteral("devices.known");

    // The base addresses of the product web service.
    static inline const QString ProductionServer = QStringLiteral("https://www.verbexa.com");
    static inline const QString StagingServer = QStringLiteral("https://staging.verbexa.com");

    AppPreferences() = default;
    // The live preferences are one object; a copy would announce its changes as another sender.
    AppPreferences(const AppPreferences&) = delete;
    AppPreferences& operator=(const AppPreferences&) = delete;
    ~AppPreferences() override = default;

    // The settings file; an empty path means none (the settings folder is
    // unavailable): load then does nothing and save writes nothing.
    void setFile(const QString& filePath);
    QString file() const { return mFile; }

    // Reads the settings file. True when its content is now the store. A
    // missing file leaves the store as it is; a file that cannot be used is
    // logged, moved aside, and leaves the defaults.
    bool load();
    // Writes the store, with its envelope, to the settings file through safe
    // file replacement. False when nothing was written: no file set, or the
    // write failed (logged under "settings"; the file on disk then keeps its
    // previous content). Errors other than input/output reach the caller.
    bool save();
    // Empties the store, then saves (the file then holds only the envelope).
    // The reset to the preferences of version 2 needs the version-2 migration, which builds on
    // this class: it is Version2to3Migrator::resetAppPreferencesToVersion2(preferences).
    bool resetToDefaults();

    // Where the last rejected settings file was moved, or empty.
    QString rejectedFile() const { return mRejectedFile; }

    QList<TypedDictionary> getKnownDevices() const;
    // Stores the array and always announces "devices.known".
    void setKnownDevices(const QList<TypedDictionary>& devices);

    // True when "debug.server" or "appcast.version" was edited by hand to a
    // value other than its neutral one.
    bool hasHiddenPreferences() const;
    // True when the automatic update check is on and its date has come; a
    // missing or unreadable date makes it due.
    bool timeForAutoUpdateCheck(const QDateTime& now = QDateTime::currentDateTime()) const;

    // Read-only, derived.
    QString serverURL() const;
    QString appcastURL() const;
    QString appcastURL(bool betaBuild) const;
    QString appcastVersion() const;
    QString logLevel() const;

    bool autosaveEnabled() const;
    void setAutosaveEnabled(bool value);
    qint64 autosaveInterval() const;
    void setAutosaveInterval(qint64 minutes);
    bool autoSpellCheck() const;
    void setAutoSpellCheck(bool value);
    bool autoUpdateEnabled() const;
    void setAutoUpdateEnabled(bool value);
    // The stored day at midnight, local time; now when missing or unreadable.
    QDateTime autoUpdateWhen() const;
    void setAutoUpdateWhen(const QDateTime& when);
    bool firstTimeUser() const;
    void setFirstTimeUser(bool value);
    qint64 lastSeenBetaNotes() const;
    void setLastSeenBetaNotes(qint64 value);
    // The listed entry within 0.01 of the stored ratio, else "Use Media Ratio".
    const VideoAspectRatio& mediaAspectRatio() const;
    void setMediaAspectRatio(const VideoAspectRatio& ratio);
    QSizeF newWindowDimensions() const;
    void setNewWindowDimensions(const QSizeF& size);
    // The stored values are kept as typed; these are the forms that may be used. The backup
    // interval for a timer: milliseconds, from one minute up to what a timer counts (24 days).
    int autosaveTimerInterval() const;
    // The new-window size for a screen area: at least 400 by 200, at most the area.
    QSize newWindowSizeWithin(const QSize& available) const;
    // Left and top margins as left and top, (right - left) and (bottom - top)
    // as width and height; see PrintMargins.
    QRectF printMargins() const;
    void setPrintMargins(const QRectF& margins);
    // 1 inches, 2 centimetres, 3 millimetres; stored as "in", "cm", "mm".
    qint64 printUnits() const;
    void setPrintUnits(qint64 unit);
    bool restoreDocumentWindows() const;
    void setRestoreDocumentWindows(bool value);
    bool shortcutsEnabled() const;
    void setShortcutsEnabled(bool value);
    bool timecodeAllowUnbracketed() const;
    void setTimecodeAllowUnbracketed(bool value);
    bool timecodeColoring() const;
    void setTimecodeColoring(bool value);
    // A name of MyColors::textColors(), "blue" for any other stored text.
    QString timecodeColorName() const;
    // Stored as given, unchecked.
    void setTimecodeColorName(const QString& name);
    // The colour pair of timecodeColorName(); timecodeColor() is its variant
    // for the current appearance. A worker is handed the pair (or the colour),
    // taken on the main thread before it starts; it never reads the preferences.
    ColorPair timecodeColorPair() const;
    QColor timecodeColor() const;
    // Writes "timecode.color"; the colour read back comes from the colour name.
    void setTimecodeColor(const QColor& color);
    QString timecodeFormat() const;
    void setTimecodeFormat(const QString& format);
    qint64 timecodeFPS() const;
    void setTimecodeFPS(qint64 rateCode);
    bool timecodeIncludeSource() const;
    void setTimecodeIncludeSource(bool value);
    bool timecodeOmitFrames() const;
    void setTimecodeOmitFrames(bool value);
    qint64 timelineIdleInterval() const;
    void setTimelineIdleInterval(qint64 value);
    QString transcriptFont() const;
    void setTranscriptFont(const QString& font);
    qint64 transcriptFontSize() const;
    void setTranscriptFontSize(qint64 size);

protected:
    // Announces the change as "preference.changed" with the key.
    void keyChanged(const QString& key) override;

private:
    // Moves the unusable settings file out of the way; false (logged) when it could not be moved.
    bool moveRejectedFileAside(const QString& reason);

    QString mFile;
    QString mRejectedFile;
    // A rejected file is still under the settings name; saving must not replace it.
    bool mRejectedFileInPlace = false;
};
