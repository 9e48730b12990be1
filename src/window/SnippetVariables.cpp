/*
 * Turns a variable's name and arguments into text, using only the moment given at construction.
 * expandSnippetVariable first splits the media time into its fields, then compares the lower-cased
 * name with one known name after another and returns at the first match. The whole-time variables
 * go through formatWith, the offset ones through offsetTime before it. A missing time passes
 * through both as none and ends as empty text.
 */
#include "window/SnippetVariables.h"

#include "commands/SnippetExpander.h"

QStringList SnippetVariables::getSnippetVariableNames()
{
    return SnippetExpander::variableNames();
}

// Works on the locale's own pattern, so order and punctuation stay: "dddd, MMMM d, yyyy" becomes
// "ddd, MMM d, yyyy". A long pattern without full names comes out unchanged.
QString SnippetVariables::abbreviatedDate(const QDate& date, const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    format.replace(QStringLiteral("dddd"), QStringLiteral("ddd"));
    return locale.toString(date, format);
}

QString SnippetVariables::formatWith(const std::optional<TimeCode>& time, const QString& wrapper) const
{
    if (!time)
        return QString();
    return time->toFormattedString(wrapper, mMoment.frameRate, mMoment.includeSource, mMoment.omitFrames);
}

std::optional<TimeCode> SnippetVariables::offsetTime(const QStringList& arguments) const
{
    if (!mMoment.time)
        return std::nullopt;
    // A clone takes the sum, so the moment's time stays the same for the snippet's other
    // variables.
    TimeCode result = mMoment.time->clone();
    if (arguments.isEmpty())
        return result;
    TimeCode offset;
    // Text that holds no timecode sets a zero offset.
    offset.setTime(arguments.first(), mMoment.frameRate);
    // Without an argument this is not reached, and the offset variables equal the plain ones.
    result.add(offset);
    return result;
}

QString SnippetVariables::expandSnippetVariable(const QStringList& parts)
{
    if (parts.isEmpty())
        return QString();
    const QString& name = parts.first();
    const QStringList arguments = parts.mid(1);
    // Names match in any case; the name as written is kept for the unknown-variable text.
    const QString key = name.toLower();

    // The frame, second, minute and hour fields come from the time written with its frames and
    // read back, so they always hold the frames field and never a sign.
    QString reel;
    bool negative = false;
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
    qint64 frames = 0;
    // Stays false without a media time, which leaves the four field variables empty rather than
    // showing zeros.
    const bool readBack =
        mMoment.time && TimeCode::parseTimeCodeString(
                            mMoment.time->toString(mMoment.frameRate, true, false, QStringLiteral(".")), reel,
                            negative, hours, minutes, seconds, frames);
    // Pads but never cuts: 7 gives "07" and 120 gives "120".
    const auto twoDigits = [](qint64 value) {
        return QString::number(value).rightJustified(2, QLatin1Char('0'));
    };

    if (key == QLatin1String("concat"))
        return arguments.join(QString());
    if (key == QLatin1String("clock_long"))
        return mMoment.locale.toString(mMoment.now.time(), QLocale::LongFormat);
    if (key == QLatin1String("clock_short"))
        return mMoment.locale.toString(mMoment.now.time(), QLocale::ShortFormat);
    if (key == QLatin1String("date_abbrev"))
        return abbreviatedDate(mMoment.now.date(), mMoment.locale);
    if (key == QLatin1String("date_long"))
        return mMoment.locale.toString(mMoment.now.date(), QLocale::LongFormat);
    if (key == QLatin1String("date_short"))
        return mMoment.locale.toString(mMoment.now.date(), QLocale::ShortFormat);
    if (key == QLatin1String("doc_name"))
        return mMoment.documentTitle;
    // A document without a file has no path, so its title stands in.
    if (key == QLatin1String("doc_path"))
        return mMoment.documentPath.isEmpty() ? mMoment.documentTitle : mMoment.documentPath;
    if (key == QLatin1String("media_name"))
        return mMoment.mediaName;
    if (key == QLatin1String("media_path"))
        return mMoment.mediaPath;
    if (key == QLatin1String("selection"))
        return mMoment.selection;
    if (key == QLatin1String("time"))
        return formatWith(mMoment.time, mMoment.wrapper);
    if (key == QLatin1String("time_frames"))
        return readBack ? twoDigits(frames) : QString();
    // Hours are not padded, unlike the other three fields: 1 stays "1".
    if (key == QLatin1String("time_hours"))
        return readBack ? QString::number(hours) : QString();
    if (key == QLatin1String("time_minutes"))
        return readBack ? twoDigits(minutes) : QString();
    if (key == QLatin1String("time_seconds"))
        return readBack ? twoDigits(seconds) : QString();
    if (key == QLatin1String("time_offset"))
        return formatWith(offsetTime(arguments), mMoment.wrapper);
    // The bare "x" replaces the document's wrapper, so a "[x]" adds no brackets here; the source
    // and frames settings still apply.
    if (key == QLatin1String("time_raw"))
        return formatWith(mMoment.time, QStringLiteral("x"));
    if (key == QLatin1String("time_raw_offset"))
        return formatWith(offsetTime(arguments), QStringLiteral("x"));
    if (key == QLatin1String("time_reel"))
        return mMoment.time ? mMoment.time->getSource() : QString();
    if (key == QLatin1String("version"))
        return mMoment.version;
    // The mistake stays visible in the text: an unknown Foo gives "[unknown variable: $Foo]",
    // without its arguments.
    return QStringLiteral("[unknown variable: $") + name + QStringLiteral("]");
}
