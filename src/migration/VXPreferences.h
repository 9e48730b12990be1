#pragma once

#include "settings/Settings.h"
#include "settings/VideoAspectRatio.h"

#include <QColor>
#include <QDateTime>
#include <QRect>
#include <QString>

#include <functional>

class TimeCode;

// Typed access to the preferences file of version 2 of the program ("Verbexa Preferences", a
// key=value line file), which also holds the version-2 shortcut texts ("shortcuts",
// "shortcuts_v2") and device mapping ("inputMapping"). The migration to the version-3 files reads
// it; nothing else does.
//
// Every getter converts what is stored to its own type, so a value read from the file (always
// text) and a freshly set one give the same result. Numbers in the file are read with "." as the
// decimal point whatever the locale; a double written by version 2 with a decimal comma ("1,5")
// is read as the same number. Booleans are stored as the integers 1 and 0 (only 1 reads as true),
// except "allowUnbracketedTimeCodes", which is stored as "True" or "False".
//
// The version-2 file belongs to the older program: an instance is read-only unless setReadOnly(false)
// is called for a file the caller owns. Read-only, nothing ever writes the file; setters and the
// version check change only the values in memory.
class VXPreferences : public Settings
{
public:
    static inline const QString KeyAutoSave = QStringLiteral("autoSave");
    static inline const QString KeyAutoSaveInterval = QStringLiteral("autoSaveInterval");
    static inline const QString KeyAutoUpdate = QStringLiteral("autoUpdate");
    static inline const QString KeyColorizeTimeCodes = QStringLiteral("colorizeTimeCodes");
    static inline const QString KeyTimeCodeColor = QStringLiteral("timeCodeColor");
    static inline const QString KeyDefaultWindowWidth = QStringLiteral("defaultWindowWidth");
    static inline const QString KeyDefaultWindowHeight = QStringLiteral("defaultWindowHeight");
    static inline const QString KeyDefaultAspectRatio = QStringLiteral("defaultAspectRatio");
    static inline const QString KeyDefaultFPS = QStringLiteral("defaultFPS");
    static inline const QString KeyFirstRun = QStringLiteral("firstRun");
    static inline const QString KeyIncludeSourceName = QStringLiteral("includeSourceName");
    static inline const QString KeyOmitFrames = QStringLiteral("omitFrames");
    static inline const QString KeyAllowUnbracketedTimeCodes = QStringLiteral("allowUnbracketedTimeCodes");
    static inline const QString KeyTimeFormat = QStringLiteral("timeFormat");
    static inline const QString KeyTextFont = QStringLiteral("textFont");
    static inline const QString KeyTextSize = QStringLiteral("textSize");
    static inline const QString KeyPrintTop = QStringLiteral("printTop");
    static inline const QString KeyPrintLeft = QStringLiteral("printLeft");
    static inline const QString KeyPrintBottom = QStringLiteral("printBottom");
    static inline const QString KeyPrintRight = QStringLiteral("printRight");
    static inline const QString KeyPrintUnits = QStringLiteral("printUnits");
    static inline const QString KeyInputMapping = QStringLiteral("inputMapping");
    static inline const QString KeyLogDebugMessages = QStringLiteral("logDebugMessages");
    static inline const QString KeyPromptUndefined = QStringLiteral("promptUndefined");
    static inline const QString KeyPitchLock = QStringLiteral("pitchLock");
    static inline const QString KeyPreferredMediaPlayer = QStringLiteral("preferredMediaPlayer");
    static inline const QString KeyPrintFont = QStringLiteral("printFont");
    static inline const QString KeyPrintSize = QStringLiteral("printSize");
    static inline const QString KeyRewindStep = QStringLiteral("rewindStep");
    static inline const QString KeyStartupShortcuts = QStringLiteral("startupShortcuts");
    static inline const QString KeyStartupSnippets = QStringLiteral("startupSnippets");
    static inline const QString KeyStartupTips = QStringLiteral("startupTips");
    static inline const QString KeyUpdateRate = QStringLiteral("updateRate");
    static inline const QString KeyNextVersionCheck = QStringLiteral("nextVersionCheck");
    static inline const QString KeyShortcuts = QStringLiteral("shortcuts");
    static inline const QString KeyShortcutsV2 = QStringLiteral("shortcuts_v2");

    // Where the report's later sections come from: the shortcut set, the device mappings and the
    // connected devices. A missing source prints "(not available)".
    struct ReportSources
    {
        std::function<QString()> shortcuts;
        std::function<QString()> inputMappings;
        std::function<QString()> inputDeviceElements;
    };

    VXPreferences() = default;

    // Reads the file (a missing or unreadable one leaves every value at its default, and is
    // logged; while read-only, a damaged line loses only itself) and switches
    // the process-wide debug logging on when the file asks for it; it never switches it off.
    // NilObjectException when no file is set.
    void initialize();

    // False without touching the file while read-only (the settings stay dirty).
    bool write() override;
    bool isReadOnly() const { return mReadOnly; }
    void setReadOnly(bool readOnly) { mReadOnly = readOnly; }

    bool getAutoSave() const;
    void setAutoSave(bool value);
    // Minutes; a value below 1 is stored as 1.
    qint64 getAutoSaveInterval() const;
    void setAutoSaveInterval(qint64 minutes);
    bool getAutoUpdate() const;
    void setAutoUpdate(bool value);
    // No key: always false, and the setter does nothing.
    bool getBackgroundControl() const { return false; }
    void setBackgroundControl(bool) {}
    bool getColorizeTimeCodes() const;
    void setColorizeTimeCodes(bool value);
    // The listed choice within 0.01 of the stored ratio, else "Use Media Ratio".
    const VideoAspectRatio& getDefaultAspectRatio() const;
    void setDefaultAspectRatio(const VideoAspectRatio& ratio);
    qint64 getDefaultTimeCodeFPS() const;
    void setDefaultTimeCodeFPS(qint64 rateCode);
    qint64 getDefaultWindowHeight() const;
    void setDefaultWindowHeight(qint64 pixels);
    qint64 getDefaultWindowWidth() const;
    void setDefaultWindowWidth(qint64 pixels);
    bool getFirstRun() const;
    void setFirstRun(bool value);
    bool getIncludeSourceName() const;
    void setIncludeSourceName(bool value);
    QString getInputMapping() const;
    void setInputMapping(const QString& mapping);
    bool getLogDebugMessages() const;
    void setLogDebugMessages(bool value);
    bool getNewDocumentPrompt() const;
    void setNewDocumentPrompt(bool value);
    bool getOmitFrames() const;
    void setOmitFrames(bool value);
    bool getPitchLock() const;
    void setPitchLock(bool value);
    QString getPreferredMediaPlayer() const;
    void setPreferredMediaPlayer(const QString& player);
    QString getPrintFont() const;
    void setPrintFont(const QString& font);
    qint64 getPrintFontSize() const;
    void setPrintFontSize(qint64 points);
    // Top, left, bottom and right, in the unit of getPrintUnits; 1 each by default.
    void getPrintMargins(double& top, double& left, double& bottom, double& right) const;
    void setPrintMargins(double top, double left, double bottom, double right);
    // 1 inches, 2 centimetres, 3 millimetres.
    qint64 getPrintUnits() const;
    void setPrintUnits(qint64 unit);
    double getRewindStep() const;
    void setRewindStep(double seconds);
    bool getStartupShortcuts() const;
    void setStartupShortcuts(bool value);
    bool getStartupSnippets() const;
    void setStartupSnippets(bool value);
    bool getStartupTips() const;
    void setStartupTips(bool value);
    QString getTextFont() const;
    void setTextFont(const QString& font);
    qint64 getTextFontSize() const;
    void setTextFontSize(qint64 points);
    // Stored as "red,green,blue". Missing fields and fields that are not numbers give 0; components
    // are cut to 0..255. The colour is always opaque.
    QColor getTimeCodeColor() const;
    void setTimeCodeColor(const QColor& color);
    // The timecode template, "x" standing for the time.
    QString getTimeFormat() const;
    void setTimeFormat(const QString& format);
    bool getUnbracketedTimeCodes() const;
    void setUnbracketedTimeCodes(bool value);
    // Bounded to 0..100 when set.
    qint64 getUpdateRate() const;
    void setUpdateRate(qint64 rate);
    // A window's geometry under its name, as "left,top,width,height"; "" when none is stored.
    QString getWindowPosition(const QString& name) const;
    void setWindowPosition(const QString& name, const QRect& geometry);
    static QString windowPositionText(const QRect& geometry);

    // Writes the file when something changed, then sends "prefs.changed". False when a needed
    // write failed or was refused (read-only); no message is sent then.
    bool save();
    // The shortcuts live in the same file.
    bool saveShortcuts() { return save(); }
    // Sends "prefs.changed" (no parameters) on the global broadcaster, this object as sender.
    void notifyListeners();

    // True when the stored next-check moment has passed. With none stored, stores now plus seven
    // days and answers false. The moment is kept only in memory: the file is not written.
    bool needVersionCheck(const QDateTime& now = QDateTime::currentDateTime());
    void resetVersionCheck(const QDateTime& now = QDateTime::currentDateTime());
    // Moments are stored as seconds since 1 January 1904 00:00:00 local time.
    static double secondsSince1904(const QDateTime& moment);

    // The time in the stored template ("[x]" by default): its first "x" (either case) replaced by
    // the time at the rate with "." before the frames. "" for no time. Nothing in the program uses
    // it any more; documents format their timecodes themselves.
    QString formatTimeDEPRECATED(const TimeCode* time, qint64 rateCode, bool includeSource,
                                 bool omitFrames) const;

    void setReportSources(const ReportSources& sources) { mReportSources = sources; }
    // "--- Settings ---" and one "key=value" line per stored key (but "shortcuts_v2"), then, each
    // after two empty lines, "--- Shortcuts ---", "--- Input Mappings ---" and
    // "--- Input Device Elements ---", each followed by the text of its source.
    QString toReportableString() const;

    // The conversions of stored values (text from the file, or a typed value set since).
    static qint64 toInteger(const QVariant& value);
    static double toDouble(const QVariant& value);
    static bool toBoolean(const QVariant& value);

protected:
    // Booleans stored as the integers 1 and 0.
    bool getBooleanPreference(const QString& key, bool defaultValue) const;
    void setBooleanPreference(const QString& key, bool value);

private:
    qint64 integerValue(const QString& key, qint64 defaultValue) const;
    double doubleValue(const QString& key, double defaultValue) const;
    QString textValue(const QString& key, const QString& defaultValue) const;

    bool mReadOnly = true;
    ReportSources mReportSources;
};
