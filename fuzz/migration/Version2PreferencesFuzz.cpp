// Feeds arbitrary bytes to the version-2 preferences as the contents of their file, and as a device
// mapping text. Every getter must answer a value of its own range, and every device mapping must
// write a line that reads back as the same mapping.
#include "legacyinput/LegacyInputDeviceManager.h"
#include "migration/VXPreferences.h"
#include "migration/Version2to3Migrator.h"
#include "settings/ZDK_DictionaryFile.h"
#include "timecode/TimeCode.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    QVariantMap dictionary;
    ZDK_DictionaryFile reader;
    if (reader.parse(dictionary, bytes)) {
        VXPreferences prefs;
        prefs.setDictionary(dictionary);
        const QColor colour = prefs.getTimeCodeColor();
        if (!colour.isValid() || colour.alpha() != 255)
            std::abort();
        (void)Version2to3Migrator::nearestColorName(colour);
        const VideoAspectRatio& ratio = prefs.getDefaultAspectRatio();
        bool listed = false;
        for (const VideoAspectRatio& choice : VideoAspectRatio::all())
            listed = listed || &choice == &ratio;
        if (!listed)
            std::abort();
        double top = 0, left = 0, bottom = 0, right = 0;
        prefs.getPrintMargins(top, left, bottom, right);
        (void)prefs.getAutoSave();
        (void)prefs.getAutoSaveInterval();
        (void)prefs.getDefaultTimeCodeFPS();
        (void)prefs.getDefaultWindowWidth();
        (void)prefs.getUnbracketedTimeCodes();
        (void)prefs.getRewindStep();
        (void)prefs.getTextFont();
        (void)prefs.needVersionCheck();
        TimeCode time(12345, 600);
        (void)prefs.formatTimeDEPRECATED(&time, 30, true, false);
        (void)prefs.toReportableString();
    }

    LegacyInputDeviceManager devices;
    devices.fromString(QString::fromUtf8(bytes));
    for (const InputElement& element : devices.elements()) {
        const QString line = element.toString();
        if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
            std::abort();
        InputElement again;
        again.fromString(line);
        if (again.virtualKey() != element.virtualKey() || again.signature() != element.signature())
            std::abort();
    }
    return 0;
}
