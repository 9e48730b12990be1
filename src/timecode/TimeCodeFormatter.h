#pragma once

#include "timecode/TimeCode.h"

#include <QString>
#include <QtGlobal>

// Renders a time through a template and an optional wrapper. Template directives: "%h" hours,
// "%m" minutes, "%s" seconds, "%f" frames (each at the current width), "%p" the source name,
// "%-" a minus sign for negative times; "%1", "%2" and "%3" set the width (at least that many
// digits) for the next field; "%" before any other character writes that character. The wrapper's
// first "x" (either case) is replaced by the rendered text: "[x]" gives "[01:23:45.15]".
//
// A small value object: holders that change one (the entry field removes the wrapper) work on a
// copy made by clone().
class TimeCodeFormatter
{
public:
    // Both templates start empty, so a new formatter renders every time as empty text until
    // defaultTemplate() or setTemplate() gives it templates.
    TimeCodeFormatter(qint64 rate, bool omitFrames);

    // The template for the rate and omit-frames flag; the source template puts "%p " in front when
    // the source name is to be included.
    void defaultTemplate(bool includeSource);
    void setTemplate(const QString& both);
    void setTemplate(const QString& sourceTemplate, const QString& plainTemplate);
    // An empty text removes the wrapper.
    void setWrapper(const QString& wrapper);

    QString format_raw(const TimeCode& time) const;
    QString format(const TimeCode& time) const;
    TimeCodeFormatter clone() const;

    // Changing the rate or the flag leaves the templates as they are: a new rate splits the fields
    // differently from the next call on, with the separator and widths of the templates already set.
    qint64 rate() const { return mRate; }
    void setRate(qint64 rate) { mRate = rate; }
    bool omit_frames() const { return mOmitFrames; }
    void setOmitFrames(bool omitFrames) { mOmitFrames = omitFrames; }

    QString sourceTemplate() const { return mSourceTemplate; }
    QString plainTemplate() const { return mTemplate; }
    QString wrapper() const { return mWrapper; }

    // The template text walk on its own, for given fields.
    static QString expandTemplate(const QString& templateText, qint64 hours, qint64 minutes, qint64 seconds,
                                  qint64 frames, bool negative, const QString& source);
    // The wrapper's first "x" (either case) replaced by the text; a wrapper without "x" unchanged.
    static QString applyWrapper(const QString& wrapper, const QString& text);

private:
    bool mOmitFrames = false;
    qint64 mRate = TimeCode::kDefaultRate;
    QString mSourceTemplate;
    QString mTemplate;
    QString mWrapper;
};
