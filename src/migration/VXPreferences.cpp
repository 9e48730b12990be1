/*
 * Gives typed access to the version 2 preferences on top of the general settings store. A getter
 * fetches the raw value or its default and converts it, because a value may be held as a number, a
 * boolean or text; a setter puts the value into the store, a few after limiting it. Nothing
 * reaches the file until write or save is called, and of these two save also tells listeners. The
 * last part handles the weekly version check, time formatting and a text report of the settings.
 */
#include "migration/VXPreferences.h"

#include "core/Globals.h"
#include "core/Logger.h"
#include "core/MessageTypes.h"
#include "core/ZDK_Debug.h"
#include "core/ZDK_Message.h"
#include "settings/ZDK_DictionaryFile.h"
#include "timecode/TimeCode.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kNotAvailable = QStringLiteral("(not available)");

QString platformLineEnding()
{
    return QStringLiteral("\n");
}

// Version 2 wrote doubles with the decimal separator of the user's locale, so a file from a
// comma locale holds "1,5"; nothing else it wrote has a comma in a number.
QString withDecimalPoint(const QString& text)
{
    // The whole text must be digits, one comma and digits, with an optional sign and outer spaces.
    // So "1,5" becomes "1.5", while a colour such as "0,0,255" has two commas and stays as it is.
    static const QRegularExpression commaDecimal(QStringLiteral("^\\s*[+-]?\\d+,\\d+\\s*$"));
    if (!text.contains(QLatin1Char('.')) && commaDecimal.match(text).hasMatch())
        return QString(text).replace(QLatin1Char(','), QLatin1Char('.'));
    return text;
}

// Drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2. NaN gives 0 and values out of
// range give the nearest end, because casting such a double directly is undefined behaviour.
qint64 truncateToInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // As a double this literal rounds up to 2 to the power 63, one more than the largest qint64.
    // That is why the test below uses >=: the limit itself no longer fits.
    constexpr double limit = 9223372036854775807.0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

int colourComponent(const QString& field)
{
    // Limits the result to what a colour channel can hold: 300 becomes 255 and -5 becomes 0. The
    // clamp runs on the 64-bit value, before the narrowing to int, so a huge number cannot wrap
    // round.
    return static_cast<int>(
        std::clamp<qint64>(truncateToInteger(ZDK_DictionaryFile::stringToDouble(field)), 0, 255));
}

} // namespace

// ---- conversions --------------------------------------------------------------

qint64 VXPreferences::toInteger(const QVariant& value)
{
    // Stored numbers are converted directly. Other types take the path through text, where a
    // decimal comma is first turned into a point.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return truncateToInteger(value.toDouble());
    default:
        return ZDK_DictionaryFile::stringToInteger(withDecimalPoint(value.toString()));
    }
}

double VXPreferences::toDouble(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        return ZDK_DictionaryFile::stringToDouble(withDecimalPoint(value.toString()));
    }
}

bool VXPreferences::toBoolean(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return value.toLongLong() != 0;
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() != 0.0;
    default: {
        // The words true and false are accepted in any case and with spaces around them. Other
        // text is read as a number, and anything but zero is true: "0,5" becomes 0.5 and so counts
        // as true.
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        return ZDK_DictionaryFile::stringToDouble(withDecimalPoint(text)) != 0.0;
    }
    }
}

qint64 VXPreferences::integerValue(const QString& key, qint64 defaultValue) const
{
    return toInteger(getDefault(key, defaultValue));
}

double VXPreferences::doubleValue(const QString& key, double defaultValue) const
{
    return toDouble(getDefault(key, defaultValue));
}

QString VXPreferences::textValue(const QString& key, const QString& defaultValue) const
{
    const QVariant value = getDefault(key, defaultValue);
    // Text is returned untouched; a value of another type is turned into text by the store's own
    // toString.
    return value.typeId() == QMetaType::QString ? value.toString() : toString(value);
}

bool VXPreferences::getBooleanPreference(const QString& key, bool defaultValue) const
{
    // Stricter than toBoolean: the value must come out as exactly 1. A stored 2 therefore reads as
    // false, while 1.7 is cut to 1 and reads as true.
    return integerValue(key, defaultValue ? 1 : 0) == 1;
}

void VXPreferences::setBooleanPreference(const QString& key, bool value)
{
    set(key, qint64(value ? 1 : 0));
}

// ---- loading and writing ----------------------------------------------------------

void VXPreferences::initialize()
{
    // Read-only, the file is never written back, so a damaged line costs only itself; a file the
    // caller may write is refused whole rather than saved with its bad bytes replaced.
    const bool wasRead = mReadOnly ? readKeepingReadableLines() : read();
    // A failed read is logged and not passed on, so start-up continues and preferences that are
    // not in the store take the defaults given in their getters.
    if (!wasRead)
        Logger::warning(QStringLiteral("settings"),
                        QStringLiteral("Version 2 preferences not read: ") + errorString());
    // The preference is applied just when debug logging is off, so it can switch logging on but
    // cannot end logging that is already active.
    if (!ZDK_Debug::debugLoggingActive())
        ZDK_Debug::setDebugLoggingActive(getLogDebugMessages());
}

bool VXPreferences::write()
{
    // The test for changes comes first, so a read-only object with nothing to write still reports
    // success; the read-only error is for real changes.
    if (!isDirty())
        return true;
    if (mReadOnly) {
        mError = QStringLiteral("The version 2 preferences are read only; nothing was written.");
        return false;
    }
    return Settings::write();
}

bool VXPreferences::save()
{
    // Without changes the result is true and no message goes out. With changes, listeners are told
    // after the write has succeeded, so a failed write causes no broadcast.
    if (!isDirty())
        return true;
    if (!write())
        return false;
    notifyListeners();
    return true;
}

void VXPreferences::notifyListeners()
{
    // The message carries this object, so a receiver can tell which preferences changed. A plain
    // write does not come through here.
    Globals::broadcaster().broadcastMessage(ZDK_Message::create(this, MessageTypes::PrefsChanged));
}

// ---- keyed accessors ------------------------------------------------------------

bool VXPreferences::getAutoSave() const
{
    return getBooleanPreference(KeyAutoSave, true);
}

void VXPreferences::setAutoSave(bool value)
{
    setBooleanPreference(KeyAutoSave, value);
}

qint64 VXPreferences::getAutoSaveInterval() const
{
    return integerValue(KeyAutoSaveInterval, 10);
}

void VXPreferences::setAutoSaveInterval(qint64 minutes)
{
    set(KeyAutoSaveInterval, std::max<qint64>(minutes, 1));
}

bool VXPreferences::getAutoUpdate() const
{
    return getBooleanPreference(KeyAutoUpdate, true);
}

void VXPreferences::setAutoUpdate(bool value)
{
    setBooleanPreference(KeyAutoUpdate, value);
}

bool VXPreferences::getColorizeTimeCodes() const
{
    return getBooleanPreference(KeyColorizeTimeCodes, true);
}

void VXPreferences::setColorizeTimeCodes(bool value)
{
    setBooleanPreference(KeyColorizeTimeCodes, value);
}

const VideoAspectRatio& VXPreferences::getDefaultAspectRatio() const
{
    // With no stored value the lookup is made with 0.0. The setter keeps the bare ratio number, so
    // the match back to an aspect ratio is made by that number.
    return VideoAspectRatio::fromDouble(doubleValue(KeyDefaultAspectRatio, 0.0));
}

void VXPreferences::setDefaultAspectRatio(const VideoAspectRatio& ratio)
{
    set(KeyDefaultAspectRatio, ratio.ratio());
}

qint64 VXPreferences::getDefaultTimeCodeFPS() const
{
    return integerValue(KeyDefaultFPS, 30);
}

void VXPreferences::setDefaultTimeCodeFPS(qint64 rateCode)
{
    set(KeyDefaultFPS, rateCode);
}

qint64 VXPreferences::getDefaultWindowHeight() const
{
    return integerValue(KeyDefaultWindowHeight, 800);
}

void VXPreferences::setDefaultWindowHeight(qint64 pixels)
{
    set(KeyDefaultWindowHeight, pixels);
}

qint64 VXPreferences::getDefaultWindowWidth() const
{
    return integerValue(KeyDefaultWindowWidth, 1024);
}

void VXPreferences::setDefaultWindowWidth(qint64 pixels)
{
    set(KeyDefaultWindowWidth, pixels);
}

bool VXPreferences::getFirstRun() const
{
    // A store without this key counts as a first run, so the key has to be set to false once the
    // first run is done.
    return getBooleanPreference(KeyFirstRun, true);
}

void VXPreferences::setFirstRun(bool value)
{
    setBooleanPreference(KeyFirstRun, value);
}

bool VXPreferences::getIncludeSourceName() const
{
    return getBooleanPreference(KeyIncludeSourceName, false);
}

void VXPreferences::setIncludeSourceName(bool value)
{
    setBooleanPreference(KeyIncludeSourceName, value);
}

QString VXPreferences::getInputMapping() const
{
    return textValue(KeyInputMapping, QString());
}

void VXPreferences::setInputMapping(const QString& mapping)
{
    set(KeyInputMapping, mapping);
}

bool VXPreferences::getLogDebugMessages() const
{
    return getBooleanPreference(KeyLogDebugMessages, false);
}

void VXPreferences::setLogDebugMessages(bool value)
{
    setBooleanPreference(KeyLogDebugMessages, value);
}

bool VXPreferences::getNewDocumentPrompt() const
{
    return getBooleanPreference(KeyPromptUndefined, true);
}

void VXPreferences::setNewDocumentPrompt(bool value)
{
    setBooleanPreference(KeyPromptUndefined, value);
}

bool VXPreferences::getOmitFrames() const
{
    return getBooleanPreference(KeyOmitFrames, false);
}

void VXPreferences::setOmitFrames(bool value)
{
    setBooleanPreference(KeyOmitFrames, value);
}

bool VXPreferences::getPitchLock() const
{
    return getBooleanPreference(KeyPitchLock, true);
}

void VXPreferences::setPitchLock(bool value)
{
    setBooleanPreference(KeyPitchLock, value);
}

QString VXPreferences::getPreferredMediaPlayer() const
{
    return textValue(KeyPreferredMediaPlayer, QStringLiteral("quicktime"));
}

void VXPreferences::setPreferredMediaPlayer(const QString& player)
{
    set(KeyPreferredMediaPlayer, player);
}

QString VXPreferences::getPrintFont() const
{
    return textValue(KeyPrintFont, QStringLiteral("Geneva"));
}

void VXPreferences::setPrintFont(const QString& font)
{
    set(KeyPrintFont, font);
}

qint64 VXPreferences::getPrintFontSize() const
{
    return integerValue(KeyPrintSize, 12);
}

void VXPreferences::setPrintFontSize(qint64 points)
{
    set(KeyPrintSize, points);
}

void VXPreferences::getPrintMargins(double& top, double& left, double& bottom, double& right) const
{
    // The four margins are separate keys, and one that is missing falls back to 1.0 on its own
    // without affecting the other three.
    top = doubleValue(KeyPrintTop, 1.0);
    left = doubleValue(KeyPrintLeft, 1.0);
    bottom = doubleValue(KeyPrintBottom, 1.0);
    right = doubleValue(KeyPrintRight, 1.0);
}

void VXPreferences::setPrintMargins(double top, double left, double bottom, double right)
{
    set(KeyPrintTop, top);
    set(KeyPrintLeft, left);
    set(KeyPrintBottom, bottom);
    set(KeyPrintRight, right);
}

qint64 VXPreferences::getPrintUnits() const
{
    return integerValue(KeyPrintUnits, 1);
}

void VXPreferences::setPrintUnits(qint64 unit)
{
    set(KeyPrintUnits, unit);
}

double VXPreferences::getRewindStep() const
{
    return doubleValue(KeyRewindStep, 2.0);
}

void VXPreferences::setRewindStep(double seconds)
{
    set(KeyRewindStep, seconds);
}

bool VXPreferences::getStartupShortcuts() const
{
    return getBooleanPreference(KeyStartupShortcuts, true);
}

void VXPreferences::setStartupShortcuts(bool value)
{
    setBooleanPreference(KeyStartupShortcuts, value);
}

bool VXPreferences::getStartupSnippets() const
{
    return getBooleanPreference(KeyStartupSnippets, true);
}

void VXPreferences::setStartupSnippets(bool value)
{
    setBooleanPreference(KeyStartupSnippets, value);
}

bool VXPreferences::getStartupTips() const
{
    return getBooleanPreference(KeyStartupTips, true);
}

void VXPreferences::setStartupTips(bool value)
{
    setBooleanPreference(KeyStartupTips, value);
}

QString VXPreferences::getTextFont() const
{
    return textValue(KeyTextFont, QStringLiteral("Helvetica"));
}

void VXPreferences::setTextFont(const QString& font)
{
    set(KeyTextFont, font);
}

qint64 VXPreferences::getTextFontSize() const
{
    return integerValue(KeyTextSize, 12);
}

void VXPreferences::setTextFontSize(qint64 points)
{
    set(KeyTextSize, points);
}

QColor VXPreferences::getTimeCodeColor() const
{
    const QStringList fields = textValue(KeyTimeCodeColor, QStringLiteral("0,0,255")).split(QLatin1Char(','));
    // A missing field is passed on as an empty string, so a short text such as "10,20" does not
    // index past the end. Fields after the third are ignored.
    const auto field = [&fields](qsizetype i) { return i < fields.size() ? fields.at(i) : QString(); };
    return QColor(colourComponent(field(0)), colourComponent(field(1)), colourComponent(field(2)));
}

// Stores red, green and blue as decimal numbers, so pure red becomes "255,0,0". The alpha channel
// is not kept.
void VXPreferences::setTimeCodeColor(const QColor& color)
{
    set(KeyTimeCodeColor, QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue()));
}

QString VXPreferences::getTimeFormat() const
{
    return textValue(KeyTimeFormat, QStringLiteral("[x]"));
}

void VXPreferences::setTimeFormat(const QString& format)
{
    set(KeyTimeFormat, format);
}

bool VXPreferences::getUnbracketedTimeCodes() const
{
    // Uses toBoolean and not the test for exactly 1, as the setter stores a real boolean here; any
    // non-zero number counts as true.
    return toBoolean(getDefault(KeyAllowUnbracketedTimeCodes, false));
}

void VXPreferences::setUnbracketedTimeCodes(bool value)
{
    set(KeyAllowUnbracketedTimeCodes, value);
}

qint64 VXPreferences::getUpdateRate() const
{
    return integerValue(KeyUpdateRate, 50);
}

// The rate is held within 0 to 100 when it is set, so 150 is stored as 100 and -1 as 0.
void VXPreferences::setUpdateRate(qint64 rate)
{
    set(KeyUpdateRate, std::clamp<qint64>(rate, 0, 100));
}

QString VXPreferences::getWindowPosition(const QString& name) const
{
    // The window name is itself the key, with no prefix, so a window must not be named like
    // another preference. An unknown window gives empty text.
    return textValue(name, QString());
}

void VXPreferences::setWindowPosition(const QString& name, const QRect& geometry)
{
    set(name, windowPositionText(geometry));
}

QString VXPreferences::windowPositionText(const QRect& geometry)
{
    // Writes left, top, width and height, not the right and bottom edges: a window of 800 by 600
    // at 10, 20 becomes "10,20,800,600".
    return QStringLiteral("%1,%2,%3,%4")
        .arg(geometry.left())
        .arg(geometry.top())
        .arg(geometry.width())
        .arg(geometry.height());
}

// ---- version check ------------------------------------------------------------

double VXPreferences::secondsSince1904(const QDateTime& moment)
{
    // Counts from local midnight on 1 January 1904, with milliseconds as the fraction: a moment
    // 1.5 seconds later gives 1.5, and an earlier moment is negative. The stored time and the
    // current time must both come from this function to be comparable.
    const QDateTime epoch(QDate(1904, 1, 1), QTime(0, 0), Qt::LocalTime);
    return static_cast<double>(epoch.msecsTo(moment.toLocalTime())) / 1000.0;
}

bool VXPreferences::needVersionCheck(const QDateTime& now)
{
    const double next = doubleValue(KeyNextVersionCheck, 0.0);
    // Zero stands for no check planned yet. The first call then starts a waiting period of seven
    // days and reports that none is due, which is why this method is not const.
    if (next == 0.0) {
        resetVersionCheck(now);
        return false;
    }
    // The comparison is strict, so a check falls due just after the planned moment and not at it.
    // The plan is not moved on here; until resetVersionCheck is called, later calls keep returning
    // true.
    return next < secondsSince1904(now);
}

void VXPreferences::resetVersionCheck(const QDateTime& now)
{
    // Kept in memory only: the version-2 file is never written on behalf of a check.
    set(KeyNextVersionCheck, secondsSince1904(now.toLocalTime().addDays(7)));
}

// ---- formatting and report -------------------------------------------------------

QString VXPreferences::formatTimeDEPRECATED(const TimeCode* time, qint64 rateCode, bool includeSource,
                                            bool omitFrames) const
{
    if (time == nullptr)
        return QString();
    QString result = getTimeFormat();
    // The first x in either case marks the place of the time: "[x]" with the time text 1:02 gives
    // "[1:02]". A format without an x is returned as it stands, and any later x stays in the text.
    const qsizetype at = result.indexOf(QLatin1Char('x'), 0, Qt::CaseInsensitive);
    if (at < 0)
        return result;
    return result.replace(at, 1, time->toString(rateCode, includeSource, omitFrames, QStringLiteral(".")));
}

QString VXPreferences::toReportableString() const
{
    const QString eol = platformLineEnding();
    // An unset source gives the "not available" text, whereas a source that returns an empty
    // string leaves its section empty.
    const auto section = [](const std::function<QString()>& source) {
        return source ? source() : kNotAvailable;
    };
    QStringList elements{QStringLiteral("--- Settings ---")};
    for (auto it = mSettings.cbegin(); it != mSettings.cend(); ++it) {
        // The stored shortcuts are left out of the settings list, since shortcuts have a section
        // of their own that is filled from the report sources.
        if (it.key().compare(KeyShortcutsV2, Qt::CaseInsensitive) == 0)
            continue;
        elements.append(it.key() + QLatin1Char('=') + toString(it.value()));
    }
    // The line ending is added as an element and joined with line endings on both sides, which
    // leaves two blank lines before each of these headings.
    elements << eol << QStringLiteral("--- Shortcuts ---") << section(mReportSources.shortcuts);
    elements << eol << QStringLiteral("--- Input Mappings ---") << section(mReportSources.inputMappings);
    elements << eol << QStringLiteral("--- Input Device Elements ---")
             << section(mReportSources.inputDeviceElements);
    return elements.join(eol);
}
