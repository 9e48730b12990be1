#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>

class MediaProvider;
class MediaReference;

// What a media provider knows about its medium at one moment, as a report of named sections of
// name/value rows ready for display: "general" (name, duration, size, embedded timecode) and
// "features" (playback capabilities) always, then "audio", "video" and "misc" (the provider's
// extra attributes, such as a Broadcast WAV's metadata) where the medium has them. The report is a
// snapshot taken by the constructor and keeps no reference to the provider; the media inspector
// shows it and the bug report embeds its JSON text.
class MediaInformation
{
public:
    using Row = std::pair<QString, QString>;
    using Rows = QList<Row>;

    static inline const QString General = QStringLiteral("general");
    static inline const QString Features = QStringLiteral("features");
    static inline const QString Audio = QStringLiteral("audio");
    static inline const QString Video = QStringLiteral("video");
    static inline const QString Misc = QStringLiteral("misc");

    explicit MediaInformation(MediaProvider& provider);

    // The sections in the order they were added: general, features, audio, video, misc.
    const QStringList& sectionNames() const { return mSectionNames; }
    bool hasSection(const QString& name) const;
    // The rows of a section in order; a section the report lacks raises KeyNotFoundException.
    const Rows& getSection(const QString& name) const;

    // One JSON object, indented, whose members are the sections in report order, each an object
    // of row name to value (every value a string) in row order.
    QString toJsonString() const;

    static QString boolToString(bool value);
    // The name under which a medium is shown: the reference's name, except that a URL is shown
    // without user name, password, query and fragment (they may hold credentials or tokens).
    static QString shownName(const MediaReference& media);

private:
    void addSection(const QString& name, const Rows& rows);

    QStringList mSectionNames;
    std::map<QString, Rows> mSections;
};
