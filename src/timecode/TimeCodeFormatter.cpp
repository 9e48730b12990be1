/*
 * Renders a time as text in two steps. The time is split into fields at the formatter's rate and
 * written through one of two templates, and a wrapper, if set, then goes around the result. The
 * template walk and the wrapping are static and use no formatter state, so they also work on
 * fields or text from elsewhere.
 */
#include "timecode/TimeCodeFormatter.h"

#include "timecode/TimeCode.h"

namespace {

QString field(qint64 value, int width)
{
    // The width is a minimum: 7 at width 2 gives "07", while 123 stays whole, so hours past 99 are
    // not cut.
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

} // namespace

TimeCodeFormatter::TimeCodeFormatter(qint64 rate, bool omitFrames) : mOmitFrames(omitFrames), mRate(rate) {}

void TimeCodeFormatter::defaultTemplate(bool includeSource)
{
    if (mOmitFrames) {
        mTemplate = QStringLiteral("%-%2h:%2m:%2s");
    } else if (TimeCode::isDropFrameRate(mRate)) {
        mTemplate = QStringLiteral("%-%2h:%2m:%2s;%2f");
    } else if (TimeCode::frameDigits(mRate) == 3) {
        // Milliseconds, and the rates whose frame numbers reach 100.
        mTemplate = QStringLiteral("%-%2h:%2m:%2s.%3f");
    } else {
        mTemplate = QStringLiteral("%-%2h:%2m:%2s.%2f");
    }
    mSourceTemplate = includeSource ? QStringLiteral("%p ") + mTemplate : mTemplate;
}

void TimeCodeFormatter::setTemplate(const QString& both)
{
    setTemplate(both, both);
}

void TimeCodeFormatter::setTemplate(const QString& sourceTemplate, const QString& plainTemplate)
{
    mSourceTemplate = sourceTemplate;
    mTemplate = plainTemplate;
}

void TimeCodeFormatter::setWrapper(const QString& wrapper)
{
    mWrapper = wrapper;
}

QString TimeCodeFormatter::expandTemplate(const QString& templateText, qint64 hours, qint64 minutes,
                                          qint64 seconds, qint64 frames, bool negative, const QString& source)
{
    // Walking UTF-16 units gives the same text as walking code points: every character outside the
    // directive set (a surrogate half included) is copied unchanged in either state.
    QString out;
    bool directive = false;
    int width = 2;
    for (const QChar c : templateText) {
        if (!directive) {
            if (c == QLatin1Char('%')) {
                directive = true;
                // Each "%" starts again at width 2, so in "%3f %h" the 3 does not reach the hours.
                width = 2;
            } else {
                out += c;
            }
            continue;
        }
        switch (c.toLower().unicode()) {
        case '1':
            width = 1;
            // Skips the reset after the switch and so keeps the directive open: in "%3f" with 45
            // frames, the 3 sets the width and the f then writes "045".
            continue;
        case '2':
            width = 2;
            continue;
        case '3':
            width = 3;
            continue;
        case 'p':
            out += source;
            break;
        case '-':
            if (negative) {
                out += QLatin1Char('-');
            }
            break;
        case 'h':
            out += field(hours, width);
            break;
        case 'm':
            out += field(minutes, width);
            break;
        case 's':
            out += field(seconds, width);
            break;
        case 'f':
            out += field(frames, width);
            break;
        default:
            // "%%" comes here and writes one "%"; a "%" that ends the template writes nothing.
            out += c;
            break;
        }
        directive = false;
    }
    return out;
}

QString TimeCodeFormatter::applyWrapper(const QString& wrapper, const QString& text)
{
    const qsizetype place = wrapper.indexOf(QLatin1Char('x'), 0, Qt::CaseInsensitive);
    if (place < 0) {
        return wrapper;
    }
    // The inserted text is not searched, so an "x" in a source name stays as it is.
    return wrapper.left(place) + text + wrapper.mid(place + 1);
}

QString TimeCodeFormatter::format_raw(const TimeCode& time) const
{
    const TimeCodeFields f = time.getFields(mRate);
    const QString source = time.getSource();
    // Without a source name "%p " would leave a leading space, so such a time takes the plain
    // template.
    const QString& templateText = source.isEmpty() ? mTemplate : mSourceTemplate;
    return expandTemplate(templateText, f.hours, f.minutes, f.seconds, f.frames, f.negative, source);
}

QString TimeCodeFormatter::format(const TimeCode& time) const
{
    const QString raw = format_raw(time);
    // An empty wrapper has to bypass applyWrapper, which would return it unchanged and lose the
    // time.
    return mWrapper.isEmpty() ? raw : applyWrapper(mWrapper, raw);
}

TimeCodeFormatter TimeCodeFormatter::clone() const
{
    // The constructor leaves the templates and wrapper empty, so each is copied by hand; a new
    // member has to be added here too.
    TimeCodeFormatter copy(mRate, mOmitFrames);
    copy.mSourceTemplate = mSourceTemplate;
    copy.mTemplate = mTemplate;
    copy.mWrapper = mWrapper;
    return copy;
}
