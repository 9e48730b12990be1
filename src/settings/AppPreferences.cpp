/*
 * Keeps the application's preferences in memory and moves them to and from one JSON file. load()
 * reads into a separate dictionary, checks its type and schema, and only then replaces the live
 * store; a file that fails goes to moveRejectedFileAside(). When that move fails,
 * mRejectedFileInPlace stays up and makes save() retry it before it writes. The getters read the
 * store by key, supply the default themselves and mostly return what is stored unchecked, while a
 * few derived ones turn it into a form ready for use. The setters only change the store, so a
 * change lasts beyond the session only after save().
 */
#include "settings/AppPreferences.h"

#include "core/Globals.h"
#include "core/IOException.h"
#include "core/Logger.h"
#include "core/MessageTypes.h"
#include "core/ZDK_Message.h"
#include "settings/AppVersion.h"
#include "settings/PrintMargins.h"
#include "settings/PrintUnits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kCategory = QStringLiteral("settings");
// Must stay a key of MyColors::textColors(): timecodeColorName() returns it without a look-up, and
// timecodeColorPair() then looks it up.
const QString kDefaultColorName = QStringLiteral("blue");

QString nativePath(const QString& path)
{
    // The absolute path, not the canonical one, because the log also names files that have just
    // been moved away, and a canonical path is empty for a file that does not exist.
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

// ---- file, load and save ----------------------------------------------------

void AppPreferences::setFile(const QString& filePath)
{
    // The flag speaks of the file at the old path, so another path clears it. Setting the same
    // path again keeps the protection.
    if (filePath != mFile)
        mRejectedFileInPlace = false;
    mFile = filePath;
}

bool AppPreferences::load()
{
    // A first start ends here: no file is no error, so nothing is logged or set aside.
    if (mFile.isEmpty() || !QFileInfo::exists(mFile))
        return false;

    // The file is judged anew, so one that was repaired in place can be loaded and later saved
    // over.
    mRejectedFileInPlace = false;
    TypedDictionary content;
    try {
        content.loadJSONFile(mFile);
    } catch (const IOException& error) {
        // A link to a device, a FIFO or a file of gigabytes: set aside like any unusable file,
        // so that the next save writes a real one.
        moveRejectedFileAside(QStringLiteral("it could not be read (") + error.message() + QLatin1Char(')'));
        return false;
    } catch (const std::exception&) {
        // The reader has logged why; the store keeps what it held.
        moveRejectedFileAside(QStringLiteral("it could not be read as a JSON object"));
        return false;
    }

    const QString type = content.getString(KeyType, QString());
    const bool typeOk = type.compare(TypeName, Qt::CaseInsensitive) == 0;
    // A missing schema reads as 0, which never equals Schema. The match must be exact: with Schema
    // at 30, both 29 and 31 are rejected.
    const qint64 schema = typeOk ? content.getInteger(KeySchema, 0) : 0;
    if (!typeOk || schema != Schema) {
        Logger::error(kCategory, QStringLiteral("Settings type/schema invalid"));
        resetDictionary();
        // The result is not needed here: load() fails either way, and mRejectedFileInPlace tells
        // save() whether the file is still in place.
        moveRejectedFileAside(QStringLiteral("its type or schema is not ") + TypeName + QStringLiteral(" ") +
                              QString::number(Schema));
        return false;
    }

    setInternalDictionary(content.copyInternalDictionary());
    return true;
}

bool AppPreferences::moveRejectedFileAside(const QString& reason)
{
    // The C locale keeps the digits plain ASCII whatever the user's locale, and the pattern has no
    // character that a file name may not hold.
    const QString stamp =
        QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = mFile + QStringLiteral(".rejected-") + stamp;
    QString target = base;
    // exists() follows links and is false for a dangling one, hence the second test. Two
    // rejections within one second get the plain name and then "-2", the next one "-3".
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = base + QLatin1Char('-') + QString::number(n);

    // QFile::rename refuses to replace an existing file, so a name taken since the loop ends in
    // the failure branch and costs no earlier copy.
    if (!QFile::rename(mFile, target)) {
        mRejectedFileInPlace = true;
        Logger::error(kCategory,
                      QStringLiteral("Could not move the rejected settings file ") + nativePath(mFile) +
                          QStringLiteral(" aside; it will not be overwritten. It was rejected because ") +
                          reason);
        return false;
    }
    mRejectedFileInPlace = false;
    // Set only after a successful move; a failed one leaves the path of the previous rejected file
    // here.
    mRejectedFile = target;
    Logger::error(kCategory, QStringLiteral("Moved the settings file ") + nativePath(mFile) +
                                 QStringLiteral(" to ") + nativePath(target) + QStringLiteral(" because ") +
                                 reason + QStringLiteral("; using default settings"));
    return true;
}

bool AppPreferences::save()
{
    // The envelope is written on every save because resetDictionary() removes it, and load() would
    // reject a file without it. It enters the store even when no file is set.
    setInteger(KeySchema, Schema);
    setString(KeyType, TypeName);
    if (mFile.isEmpty())
        return false;

    // The move is tried only while a rejected file is in the way. Success clears the flag and the
    // write goes on; failure gives up this save, and the next one tries again.
    if (mRejectedFileInPlace && !moveRejectedFileAside(QStringLiteral("it could not be used"))) {
        Logger::error(kCategory, QStringLiteral("Preferences not saved to ") + nativePath(mFile) +
                                     QStringLiteral(": the rejected settings file there is kept"));
        return false;
    }

    try {
        toJSONFile(mFile);
    } catch (const IOException& e) {
        Logger::error(kCategory, QStringLiteral("Preferences not saved to ") + nativePath(mFile) +
                                     QStringLiteral(": ") + e.message());
        return false;
    }
    return true;
}

bool AppPreferences::resetToDefaults()
{
    // The store is emptied first, so a false result means that the defaults are in force but the
    // file was not rewritten.
    resetDictionary();
    return save();
}

// ---- change announcements ---------------------------------------------------

void AppPreferences::keyChanged(const QString& key)
{
    // The message carries the key but not the new value; a receiver that needs the value reads it
    // from the preferences.
    Globals::broadcaster().broadcastMessage(
        ZDK_Message::create(this, MessageTypes::PreferenceChanged, {key}));
}

// ---- devices, hidden preferences, update check -------------------------------

QList<TypedDictionary> AppPreferences::getKnownDevices() const
{
    return getDictArray(KeyKnownDevices);
}

void AppPreferences::setKnownDevices(const QList<TypedDictionary>& devices)
{
    setDictArray(KeyKnownDevices, devices);
}

bool AppPreferences::hasHiddenPreferences() const
{
    const QString server = getString(KeyDebugServer, QStringLiteral("production"));
    // Any text but "production" counts, even one that serverURL() treats as production, such as a
    // misspelt "stagin".
    if (server.compare(QLatin1String("production"), Qt::CaseInsensitive) != 0)
        return true;
    // appcastVersion() gives the running version when nothing is stored, so a missing or empty
    // entry compares equal and does not count as hidden.
    return appcastVersion().compare(AppVersion::getDottedVersion(), Qt::CaseInsensitive) != 0;
}

bool AppPreferences::timeForAutoUpdateCheck(const QDateTime& now) const
{
    if (!autoUpdateEnabled())
        return false;
    // The invalid default lets a missing date be told from a real one. autoUpdateWhen() would give
    // the current time instead, which could lie after the caller's now.
    const QDateTime when = getDate(KeyAutoUpdateWhen, QDateTime());
    if (!when.isValid())
        return true;
    return now >= when;
}

// ---- derived, read-only -----------------------------------------------------

QString AppPreferences::serverURL() const
{
    // Only the two built-in hosts can be chosen: the settings file never names a host.
    const QString server = getString(KeyDebugServer, QStringLiteral("production"));
    return server.compare(QLatin1String("staging"), Qt::CaseInsensitive) == 0 ? StagingServer
                                                                              : ProductionServer;
}

QString AppPreferences::appcastURL() const
{
    return appcastURL(AppVersion::isBeta());
}

QString AppPreferences::appcastURL(bool betaBuild) const
{
    // The base addresses end without a slash, so each path must begin with one.
    return serverURL() + (betaBuild ? QStringLiteral("/appcasts/verbexa2_beta.xml")
                                    : QStringLiteral("/appcasts/verbexa2.xml"));
}

QString AppPreferences::appcastVersion() const
{
    const QString version = getString(KeyAppcastVersion, QString());
    return version.isEmpty() ? AppVersion::getDottedVersion() : version;
}

QString AppPreferences::logLevel() const
{
    return getString(KeyLogLevel, QStringLiteral("warning"));
}

// ---- properties -------------------------------------------------------------

bool AppPreferences::autosaveEnabled() const
{
    return getBoolean(KeyAutosaveEnabled, true);
}

void AppPreferences::setAutosaveEnabled(bool value)
{
    setBoolean(KeyAutosaveEnabled, value);
}

qint64 AppPreferences::autosaveInterval() const
{
    return getInteger(KeyAutosaveInterval, 10);
}

void AppPreferences::setAutosaveInterval(qint64 minutes)
{
    setInteger(KeyAutosaveInterval, minutes);
}

bool AppPreferences::autoSpellCheck() const
{
    return getBoolean(KeySpellEnabled, true);
}

void AppPreferences::setAutoSpellCheck(bool value)
{
    setBoolean(KeySpellEnabled, value);
}

bool AppPreferences::autoUpdateEnabled() const
{
    return getBoolean(KeyAutoUpdateEnabled, true);
}

void AppPreferences::setAutoUpdateEnabled(bool value)
{
    setBoolean(KeyAutoUpdateEnabled, value);
}

QDateTime AppPreferences::autoUpdateWhen() const
{
    // With no stored date the result is the time of the call, so two calls can differ.
    return getDate(KeyAutoUpdateWhen, QDateTime::currentDateTime());
}

void AppPreferences::setAutoUpdateWhen(const QDateTime& when)
{
    setDate(KeyAutoUpdateWhen, when);
}

bool AppPreferences::firstTimeUser() const
{
    // True until false is stored, so a user whose settings file was set aside counts as new again.
    return getBoolean(KeyFirstTimeUser, true);
}

void AppPreferences::setFirstTimeUser(bool value)
{
    setBoolean(KeyFirstTimeUser, value);
}

qint64 AppPreferences::lastSeenBetaNotes() const
{
    return getInteger(KeyLastBetaNotes, 0);
}

void AppPreferences::setLastSeenBetaNotes(qint64 value)
{
    setInteger(KeyLastBetaNotes, value);
}

const VideoAspectRatio& AppPreferences::mediaAspectRatio() const
{
    // Only the number is stored, not the entry's name, so the entry is searched for at each call;
    // a missing key is searched for as 0.0.
    return VideoAspectRatio::fromDouble(getDouble(KeyMediaAspectRatio, 0.0));
}

void AppPreferences::setMediaAspectRatio(const VideoAspectRatio& ratio)
{
    setDouble(KeyMediaAspectRatio, ratio.ratio());
}

QSizeF AppPreferences::newWindowDimensions() const
{
    return getSize(KeyNewWindowDimensions, QSizeF(1024, 800));
}

void AppPreferences::setNewWindowDimensions(const QSizeF& size)
{
    SetSize(KeyNewWindowDimensions, size);
}

int AppPreferences::autosaveTimerInterval() const
{
    constexpr qint64 minute = 60000;
    // 2147483647 / 60000 gives 35791 whole minutes. Limiting the minutes before multiplying keeps
    // the product within an int: 10 gives 600000, 0 gives 60000, and 50000 gives 2147460000.
    constexpr qint64 longest = std::numeric_limits<int>::max() / minute;
    return static_cast<int>(std::clamp<qint64>(autosaveInterval(), 1, longest) * minute);
}

QSize AppPreferences::newWindowSizeWithin(const QSize& available) const
{
    const QSizeF stored = newWindowDimensions();
    const auto fit = [](double value, int least, int most) {
        // NaN would pass through the clamp, and converting it to int is undefined. Infinity
        // becomes 0 too and so ends at the least size, not the greatest.
        const double whole = std::isfinite(value) ? value : 0;
        return static_cast<int>(
            std::clamp(whole, static_cast<double>(least), static_cast<double>(std::max(least, most))));
    };
    // A stored 1024 by 800 on an area of 1920 by 700 gives 1024 by 700. On an area narrower than
    // 400 the width is 400, because std::clamp needs its lower bound not to exceed the upper one.
    return QSize(fit(stored.width(), 400, available.width()), fit(stored.height(), 200, available.height()));
}

QRectF AppPreferences::printMargins() const
{
    // Width and height hold differences, so equal margins give 0 for both; a left margin of 1 and
    // a right one of 1.5 give a width of 0.5.
    return getRect(KeyPrintMargins, PrintMargins::newPrintMargins(1, 1, 1, 1));
}

void AppPreferences::setPrintMargins(const QRectF& margins)
{
    setRect(KeyPrintMargins, margins);
}

qint64 AppPreferences::printUnits() const
{
    // The file holds the abbreviation and callers see the number: 2 is stored as "cm" and read
    // back as 2.
    return PrintUnits::abbrevToUnit(getString(KeyPrintUnits, QStringLiteral("in")));
}

void AppPreferences::setPrintUnits(qint64 unit)
{
    setString(KeyPrintUnits, PrintUnits::unitToAbbrev(unit));
}

bool AppPreferences::restoreDocumentWindows() const
{
    return getBoolean(KeyRestoreDocuments, true);
}

void AppPreferences::setRestoreDocumentWindows(bool value)
{
    setBoolean(KeyRestoreDocuments, value);
}

bool AppPreferences::shortcutsEnabled() const
{
    return getBoolean(KeyShortcutsEnabled, true);
}

void AppPreferences::setShortcutsEnabled(bool value)
{
    setBoolean(KeyShortcutsEnabled, value);
}

bool AppPreferences::timecodeAllowUnbracketed() const
{
    return getBoolean(KeyTimecodeAllowUnbracketed, false);
}

void AppPreferences::setTimecodeAllowUnbracketed(bool value)
{
    setBoolean(KeyTimecodeAllowUnbracketed, value);
}

bool AppPreferences::timecodeColoring() const
{
    return getBoolean(KeyTimecodeColoring, true);
}

void AppPreferences::setTimecodeColoring(bool value)
{
    setBoolean(KeyTimecodeColoring, value);
}

QString AppPreferences::timecodeColorName() const
{
    const QString stored = getString(KeyTimecodeColorName, QString());
    const auto& colors = MyColors::textColors();
    for (auto it = colors.cbegin(); it != colors.cend(); ++it) {
        // The table's spelling is returned, not the stored one, so that the result works as an
        // exact key even when the file has other capitals.
        if (it.key().compare(stored, Qt::CaseInsensitive) == 0)
            return it.key();
    }
    return kDefaultColorName;
}

void AppPreferences::setTimecodeColorName(const QString& name)
{
    // An unknown name stays in the store and is saved, although timecodeColorName() reports the
    // default for it.
    setString(KeyTimecodeColorName, name);
}

ColorPair AppPreferences::timecodeColorPair() const
{
    return MyColors::textColors().value(timecodeColorName());
}

QColor AppPreferences::timecodeColor() const
{
    return timecodeColorPair().color();
}

void AppPreferences::setTimecodeColor(const QColor& color)
{
    setColor(KeyTimecodeColor, color);
}

QString AppPreferences::timecodeFormat() const
{
    return getString(KeyTimecodeFormat, QStringLiteral("[x]"));
}

void AppPreferences::setTimecodeFormat(const QString& format)
{
    setString(KeyTimecodeFormat, format);
}

qint64 AppPreferences::timecodeFPS() const
{
    // A rate code with no range check in either direction; a caller must be ready for any integer
    // the file holds.
    return getInteger(KeyTimecodeFPS, 30);
}

void AppPreferences::setTimecodeFPS(qint64 rateCode)
{
    setInteger(KeyTimecodeFPS, rateCode);
}

bool AppPreferences::timecodeIncludeSource() const
{
    return getBoolean(KeyTimecodeIncludeSource, false);
}

void AppPreferences::setTimecodeIncludeSource(bool value)
{
    setBoolean(KeyTimecodeIncludeSource, value);
}

bool AppPreferences::timecodeOmitFrames() const
{
    return getBoolean(KeyTimecodeOmitFrames, false);
}

void AppPreferences::setTimecodeOmitFrames(bool value)
{
    setBoolean(KeyTimecodeOmitFrames, value);
}

qint64 AppPreferences::timelineIdleInterval() const
{
    return getInteger(KeyTimelineIdleInterval, 100);
}

void AppPreferences::setTimelineIdleInterval(qint64 value)
{
    setInteger(KeyTimelineIdleInterval, value);
}

QString AppPreferences::transcriptFont() const
{
    return getString(KeyTranscriptFont, QStringLiteral("Helvetica"));
}

void AppPreferences::setTranscriptFont(const QString& font)
{
    setString(KeyTranscriptFont, font);
}

qint64 AppPreferences::transcriptFontSize() const
{
    return getInteger(KeyTranscriptFontSize, 12);
}

void AppPreferences::setTranscriptFontSize(qint64 size)
{
    setInteger(KeyTranscriptFontSize, size);
}
