#include "settings/AppPreferences.h"
#include "settings/TypedDictionary.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

namespace {

// A four-byte UTF-8 sequence anywhere in the text.
bool hasCharacterBeyondU_FFFF(const QByteArray& utf8)
{
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xF0 && byte <= 0xF4)
            return true;
    }
    return false;
}

// Every accessor of the preferences over whatever the loader accepted: none may fail.
void readEverything(const AppPreferences& p)
{
    (void)p.autosaveEnabled();
    (void)p.autosaveInterval();
    (void)p.autoSpellCheck();
    (void)p.autoUpdateWhen();
    (void)p.timeForAutoUpdateCheck();
    (void)p.firstTimeUser();
    (void)p.lastSeenBetaNotes();
    (void)p.logLevel();
    (void)p.mediaAspectRatio().name();
    (void)p.newWindowDimensions();
    (void)p.printMargins();
    (void)p.printUnits();
    (void)p.restoreDocumentWindows();
    (void)p.shortcutsEnabled();
    (void)p.timecodeAllowUnbracketed();
    (void)p.timecodeColoring();
    (void)p.timecodeColorName();
    (void)p.timecodeColorPair();
    (void)p.timecodeFormat();
    (void)p.timecodeFPS();
    (void)p.timecodeIncludeSource();
    (void)p.timecodeOmitFrames();
    (void)p.timelineIdleInterval();
    (void)p.transcriptFont();
    (void)p.transcriptFontSize();
    (void)p.serverURL();
    (void)p.appcastURL();
    (void)p.hasHiddenPreferences();
    (void)p.getKnownDevices();
}

} // namespace

// The input is the content of a JSON settings file. Whatever it holds, the loader either takes
// an object or throws; every getter answers; and what the writer makes of the content is read
// back to the same content.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Files are read as UTF-8 text first, as the file loader does.
    const QByteArray bytes = QString::fromUtf8(raw).toUtf8();

    TypedDictionary dict;
    try {
        dict.loadJSONBytes(bytes, QStringLiteral("fuzz input"));
    } catch (const std::exception&) {
        return 0;
    }

    for (const QString& key : dict.keys()) {
        (void)dict.getBoolean(key, false);
        (void)dict.getInteger(key, 0);
        (void)dict.getDouble(key, 0);
        (void)dict.getString(key, QString());
        (void)dict.getColor(key, QColor());
        (void)dict.getDate(key);
        (void)dict.getRect(key);
        (void)dict.getPoint(key);
        (void)dict.getSize(key);
        (void)dict.getDict(key);
        (void)dict.getDictArray(key);
        (void)dict.getStringArray(key);
    }

    AppPreferences prefs;
    prefs.setInternalDictionary(dict.copyInternalDictionary());
    readEverything(prefs);

    // What we write must always load again, to the same content.
    const QByteArray written = dict.toJSONBytes();
    TypedDictionary again;
    try {
        again.loadJSONBytes(written, QStringLiteral("written"));
    } catch (const std::exception&) {
        std::abort();
    }
    const QByteArray rewritten = again.toJSONBytes();
    if (rewritten != written) {
        // Qt orders an object's keys by their UTF-8 bytes or by their UTF-16 units depending on how
        // each key was spelt in the text (escapes or none), and the two orders disagree for
        // characters beyond U+FFFF. Settings keys are plain ASCII; for such keys only the content
        // has to come back, not the order.
        if (!hasCharacterBeyondU_FFFF(written) ||
            QJsonDocument::fromJson(rewritten).toVariant() != QJsonDocument::fromJson(written).toVariant())
            std::abort();
    }
    return 0;
}
