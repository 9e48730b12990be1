#pragma once

#include "commands/SnippetVariableProvider.h"
#include "timecode/TimeCode.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// The values of the snippet variables at one moment. The window takes the moment once for a
// whole snippet, so that every reference in it agrees with the others: "{$time_minutes}:
// {$time_seconds}" during playback never mixes two readings of the media time, and the date
// never changes half-way through a snippet at midnight.
class SnippetVariables : public SnippetVariableProvider
{
public:
    struct Moment
    {
        // The time of the label that names what the media shows (with its source name); none
        // while the media cannot tell their position, when the time variables are empty, as
        // Insert Time then inserts nothing. The local date and time.
        std::optional<TimeCode> time;
        QDateTime now;
        // The document's timecode settings.
        qint64 frameRate = 30;
        QString wrapper = QStringLiteral("[x]");
        bool includeSource = false;
        bool omitFrames = false;
        // The document's title, and its file's full path (empty without a file).
        QString documentTitle;
        QString documentPath;
        // The media's name, and its file's path (empty for media that are no local file).
        QString mediaName;
        QString mediaPath;
        QString selection;
        QString version;
        QLocale locale;
    };

    explicit SnippetVariables(Moment moment) : mMoment(std::move(moment)) {}

    // Element 0 is the variable name as written, the rest its arguments.
    QString expandSnippetVariable(const QStringList& parts) override;

    // The names the snippet editor offers, in its order.
    static QStringList getSnippetVariableNames();
    // The locale's abbreviated date: its long form with the month and day names shortened.
    static QString abbreviatedDate(const QDate& date, const QLocale& locale);

private:
    QString formatWith(const std::optional<TimeCode>& time, const QString& wrapper) const;
    std::optional<TimeCode> offsetTime(const QStringList& arguments) const;

    Moment mMoment;
};
