/*
 * Reads a provider's attributes once and turns them into display strings grouped in named
 * sections. The constructor does the gathering: each block fills a list of rows and passes it to
 * addSection, which notes the name in an ordered list and stores the rows in a map. Lookups by
 * name use the map, while the JSON writer walks the ordered list, so the order of the addSection
 * calls is the order of the output. Nothing changes the sections after construction.
 */
#include "mediainfo/MediaInformation.h"

#include "core/KeyNotFoundException.h"
#include "document/MediaReference.h"
#include "media/MediaFormats.h"
#include "media/MediaProvider.h"
#include "timecode/TimeCode.h"

#include <QUrl>

#include <algorithm>

namespace {

QString integerText(qint64 value)
{
    return QString::number(value);
}

// The text of a JSON string: quotes, backslashes and control characters escaped; everything
// else, non-ASCII letters included, as it is (the text is UTF-8 wherever it goes).
QString jsonString(const QString& text)
{
    QString out;
    // The two extra places are for the enclosing quotes; escapes may still make the text outgrow
    // the reservation.
    out.reserve(text.size() + 2);
    out += u'"';
    // The loop sees UTF-16 units. The two halves of a surrogate pair both reach the default case
    // and are copied in order, so the character survives.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\b':
            out += QLatin1String("\\b");
            break;
        case u'\f':
            out += QLatin1String("\\f");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

} // namespace

MediaInformation::MediaInformation(MediaProvider& provider)
{
    const MediaAttributes& attrs = provider.attrs();
    const std::shared_ptr<MediaReference> media = provider.getMedia();

    Rows general;
    // The row is there even without a medium, with an empty value.
    general.append({QStringLiteral("Name"), media ? shownName(*media) : QString()});
    general.append(
        {QStringLiteral("Duration"),
         provider.rawEndTime().toString(TimeCode::kRateMilliseconds, false, false, QStringLiteral("."))});
    general.append({QStringLiteral("Data Size"), MediaFormats::sizeFormat(double(attrs.dataSize), false)});
    general.append({QStringLiteral("Embedded Timecode"), boolToString(attrs.hasEmbeddedTimecode)});
    if (attrs.hasEmbeddedTimecode) {
        // A track at a rate no code counts is named by its own rate.
        general.append(
            {QStringLiteral("Embedded Frame Rate"), attrs.embeddedRateNotHeld.isEmpty()
                                                        ? TimeCode::frameRateAsString(attrs.embeddedFrameRate)
                                                        : attrs.embeddedRateNotHeld});
        // A provider that says it has a timecode but gives no start time: the row is left out
        // rather than the whole report lost.
        if (attrs.embeddedStartTime)
            general.append({QStringLiteral("Embedded Start Time"),
                            attrs.embeddedStartTime->toString(attrs.embeddedFrameRate, false, false,
                                                              QStringLiteral("."))});
    }
    // Tested apart from the timecode flag, so a source name is listed even when the medium reports
    // no embedded timecode.
    if (!attrs.embeddedSourceName.isEmpty())
        general.append({QStringLiteral("Embedded Source Name"), attrs.embeddedSourceName});
    addSection(General, general);

    // These rows do not depend on the medium: a missing capability is listed as "No" instead of
    // being left out.
    addSection(Features, Rows{
                             {QStringLiteral("Precise Timing"), boolToString(attrs.hasPreciseTiming)},
                             {QStringLiteral("Get Position"), boolToString(attrs.canGetPosition)},
                             {QStringLiteral("Set Position"), boolToString(attrs.canSetPosition)},
                             {QStringLiteral("Play Variable Rate"), boolToString(attrs.canPlayVariableRate)},
                             {QStringLiteral("Native Step Forward"), boolToString(attrs.canStep)},
                             {QStringLiteral("Native Step Backward"), boolToString(attrs.canStepBack)},
                         });

    if (attrs.hasAudio) {
        Rows audio;
        audio.append({QStringLiteral("Audio Format"), attrs.audioFormat});
        // A rate of zero or less leaves the row out, so the report does not claim "0 Hz".
        if (attrs.audioHertz > 0)
            audio.append(
                {QStringLiteral("Audio Frequency"), integerText(attrs.audioHertz) + QStringLiteral(" Hz")});
        audio.append({QStringLiteral("Data Rate"),
                      MediaFormats::sizeFormat(attrs.audioRate, true) + QStringLiteral("/sec")});
        addSection(Audio, audio);
    }

    if (attrs.hasVideo) {
        Rows video;
        video.append({QStringLiteral("Video Format"), attrs.videoFormat});
        video.append({QStringLiteral("Resolution"),
                      integerText(attrs.width) + QStringLiteral(" x ") + integerText(attrs.height)});
        // Exactly 0.0 stands for a rate that is not known. QString::number keeps six significant
        // digits by default, so 29.97002997 is shown as 29.97.
        video.append({QStringLiteral("Encoded FPS"), attrs.videoFrameRate == 0.0
                                                         ? QStringLiteral("Unknown")
                                                         : QString::number(attrs.videoFrameRate)});
        video.append({QStringLiteral("Data Rate"),
                      MediaFormats::sizeFormat(attrs.videoRate, true) + QStringLiteral("/sec")});
        addSection(Video, video);
    }

    QStringList keys = attrs.extraAttributes.keys();
    // Sorting makes the order independent of how the attributes are stored. The comparison goes by
    // character code, so "Zoom" comes before "album".
    std::sort(keys.begin(), keys.end());
    Rows misc;
    for (const QString& key : keys)
        misc.append({key, attrs.extraAttributes.value(key).toString()});
    // An empty section is not added, so hasSection(Misc) is false and the inspector shows no empty
    // category.
    if (!misc.isEmpty())
        addSection(Misc, misc);
}

bool MediaInformation::hasSection(const QString& name) const
{
    return mSections.count(name) != 0;
}

// The reference points into mSections and stays valid as long as the report lives, since the map's
// entries are neither moved nor removed.
const MediaInformation::Rows& MediaInformation::getSection(const QString& name) const
{
    const auto found = mSections.find(name);
    if (found == mSections.end())
        throw KeyNotFoundException(QStringLiteral("The media report has no section '%1'").arg(name));
    return found->second;
}

QString MediaInformation::toJsonString() const
{
    // Written by hand: the sections and rows keep the report's order, which a JSON object type
    // that sorts its keys would lose.
    if (mSectionNames.isEmpty())
        return QStringLiteral("{}\n");
    QString out = QStringLiteral("{\n");
    for (qsizetype s = 0; s < mSectionNames.size(); ++s) {
        const QString& name = mSectionNames.at(s);
        // This cannot throw, because addSection puts each listed name in the map too.
        const Rows& rows = getSection(name);
        out += QStringLiteral("    ") + jsonString(name) + QStringLiteral(": {");
        for (qsizetype r = 0; r < rows.size(); ++r) {
            out += QStringLiteral("\n        ") + jsonString(rows.at(r).first) + QStringLiteral(": ") +
                   jsonString(rows.at(r).second);
            // A comma follows each row but the last, since JSON allows no trailing comma. The
            // sections below follow the same rule.
            if (r + 1 < rows.size())
                out += u',';
        }
        // A section without rows closes on the same line as {}; otherwise the brace gets a line of
        // its own, indented like the section name.
        out += rows.isEmpty() ? QStringLiteral("}") : QStringLiteral("\n    }");
        if (s + 1 < mSectionNames.size())
            out += u',';
        out += u'\n';
    }
    out += QStringLiteral("}\n");
    return out;
}

QString MediaInformation::boolToString(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString MediaInformation::shownName(const MediaReference& media)
{
    if (!media.isType(MediaReference::TypeURL))
        return media.getName();
    const QUrl url(media.url);
    // Text that is empty, does not parse or has no host is replaced as a whole. Without a proper
    // parse the private parts could not be told from the rest, so the raw text is not shown.
    if (media.url.isEmpty() || !url.isValid() || url.host().isEmpty())
        return QStringLiteral("Unknown URL");
    // Host and path remain: a URL ending in /talk.mp4?key=1#t=5 is shown ending in /talk.mp4.
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

// Each name may be added once per report. A second call with the same name would replace the rows
// in the map but list the name twice, and the JSON would then repeat the section.
void MediaInformation::addSection(const QString& name, const Rows& rows)
{
    mSectionNames.append(name);
    mSections[name] = rows;
}
