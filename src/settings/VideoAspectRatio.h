#pragma once

#include <QString>
#include <vector>

// One display aspect-ratio choice a user can force on a video. The choices
// form one fixed list shared by every user (menus, popups, preferences, media
// references), so an entry can be held by reference and compared by identity
// for as long as the program runs.
class VideoAspectRatio
{
public:
    VideoAspectRatio(const QString& name, double ratio);

    // The caption shown in menus, for example "16:9".
    const QString& name() const { return mName; }
    // Width over height; 0 means "use the media's own ratio".
    double ratio() const { return mRatio; }

    // True when this choice's ratio lies strictly less than 0.01 from value.
    bool equals(double value) const;
    bool equals(const VideoAspectRatio& other) const;
    bool usesMediaRatio() const;

    // The height that shows a frame of the given width at this ratio
    // (truncated toward zero); the media's own height when the media ratio is used.
    qint64 calcHeight(qint64 width, qint64 mediaHeight) const;

    QString displayName() const;
    QString shortName() const;

    // The shared list, in menu order: "Use Media Ratio", "4:3", "16:9", "2.35:1".
    static const std::vector<VideoAspectRatio>& all();
    // The first choice within 0.01 of value, else "Use Media Ratio"; never fails.
    static const VideoAspectRatio& fromDouble(double value);

private:
    QString mName;
    double mRatio;
};
