#include "platform/MediaLibraries.h"
#include "platform/MediaProbe.h"
#include "platform/MpvPlayer.h"

#include "MediaFilesSupport.h"
#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using verbexa::test::TempFolder;

// Whether the process has a library of that file name mapped, as the loader left it.
bool processHasLoaded(const char* fileName)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(fileName);
}

// The libraries cost the program most of its start: none of them is loaded until media needs it,
// and each is there once the first probe or player does.
TEST(MediaLibraries, AreLoadedOnlyWhenMediaFirstNeedsThem)
{
    EXPECT_FALSE(processHasLoaded("libmpv.so"));
    EXPECT_FALSE(processHasLoaded("libavformat.so"));
    EXPECT_FALSE(MediaLibraries::isLoaded(MediaLibraries::Library::Mpv));
    EXPECT_FALSE(MediaLibraries::isLoaded(MediaLibraries::Library::AvFormat));

    TempFolder folder;
    const QString tone = folder.file(QStringLiteral("tone.wav"));
    ASSERT_TRUE(MediaFiles::makeTone(tone));
    const MediaProbeInfo info = MediaProbe().probe(tone);
    EXPECT_TRUE(info.ok) << info.error.toStdString();
    EXPECT_TRUE(info.hasAudio());
    EXPECT_TRUE(MediaLibraries::isLoaded(MediaLibraries::Library::AvFormat));
    EXPECT_TRUE(processHasLoaded("libavformat.so"));
    EXPECT_FALSE(processHasLoaded("libmpv.so"));

    MpvPlayer::Options options;
    options.audioOutput = false;
    MpvPlayer player(options);
    EXPECT_TRUE(player.isValid());
    EXPECT_TRUE(MediaLibraries::isLoaded(MediaLibraries::Library::Mpv));
    EXPECT_TRUE(processHasLoaded("libmpv.so"));
}

} // namespace
