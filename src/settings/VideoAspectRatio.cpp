/*
 * Matches ratios with a small tolerance and turns a frame's width into a display height. Each
 * comparison ends in equals(double), including the test for the media's own ratio and the search
 * in fromDouble, which hands out references into the list that all() owns.
 */
#include "settings/VideoAspectRatio.h"

#include <cmath>

VideoAspectRatio::VideoAspectRatio(const QString& name, double ratio) : mName(name), mRatio(ratio) {}

bool VideoAspectRatio::equals(double value) const
{
    // The tolerance lets a rounded number find its entry: 1.78 matches 16:9, about 0.002 away. NaN
    // matches nothing, so fromDouble falls back to the first entry for it.
    return std::fabs(mRatio - value) < 0.01;
}

bool VideoAspectRatio::equals(const VideoAspectRatio& other) const
{
    return equals(other.mRatio);
}

bool VideoAspectRatio::usesMediaRatio() const
{
    return equals(0.0);
}

qint64 VideoAspectRatio::calcHeight(qint64 width, qint64 mediaHeight) const
{
    // Returning here also keeps a ratio of zero out of the division below.
    if (usesMediaRatio())
        return mediaHeight;
    const double height = static_cast<double>(width) / mRatio;
    // Guard the conversion: a width far outside any screen must not overflow.
    if (!std::isfinite(height) || std::fabs(height) >= 9.2e18)
        return mediaHeight;
    // Width 640 at 2.35 gives 272.34, hence 272.
    return static_cast<qint64>(std::trunc(height));
}

QString VideoAspectRatio::displayName() const
{
    return QStringLiteral("Video Aspect Ratio: ") + mName;
}

QString VideoAspectRatio::shortName() const
{
    return mName;
}

const std::vector<VideoAspectRatio>& VideoAspectRatio::all()
{
    // Built once, thread-safely, and never changed afterwards, so references
    // into it stay valid for the whole run.
    static const std::vector<VideoAspectRatio> sRatios{
        VideoAspectRatio(QStringLiteral("Use Media Ratio"), 0.0),
        VideoAspectRatio(QStringLiteral("4:3"), 4.0 / 3.0),
        VideoAspectRatio(QStringLiteral("16:9"), 16.0 / 9.0),
        VideoAspectRatio(QStringLiteral("2.35:1"), 2.35),
    };
    return sRatios;
}

const VideoAspectRatio& VideoAspectRatio::fromDouble(double value)
{
    const auto& list = all();
    for (const auto& entry : list) {
        if (entry.equals(value))
            return entry;
    }
    return list.front();
}
