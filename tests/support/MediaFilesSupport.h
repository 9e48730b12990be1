#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Media made by the ffmpeg tool for the tests, and reading back the frame number that the test
// videos draw into each picture. Files put together byte by byte are in WavBuilderSupport.h.
namespace MediaFiles {

// Width and height of the test videos; each shows its frame number in binary in the top third:
// bit i is a white (set) or black (clear) block 16 pixels wide at x = 16 i, under it mid grey.
constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kFps = 25;

// Runs ffmpeg with the arguments (after "-v <level> -y"); false on failure. *output gets what it
// printed.
bool ffmpeg(const QStringList& arguments, QString* output = nullptr,
            const QString& level = QStringLiteral("error"));

// A video of the given length with a 1 kHz tone; extra output options go before the file name
// (e.g. "-output_ts_offset", "10").
bool makeVideo(const QString& path, double seconds = 10.0, const QStringList& extra = {},
               bool withAudio = true);
bool makeTone(const QString& path, double seconds = 3.0, int sampleRate = 48000);
// An MP3 song of two seconds with a red 64 x 64 cover picture.
bool makeSongWithCover(const QString& path);
// A Broadcast WAV of the given length whose time reference is that many samples at 48 kHz.
bool makeBroadcastWav(const QString& path, quint64 timeReference, double seconds = 3.0);
// A QuickTime movie of the frame-numbered test video with a timecode track starting there.
bool makeTimecodeMovie(const QString& path, const QString& timecode, double seconds = 2.0);

// The frame number drawn in a test video picture, or -1 when the picture is not one of them.
int frameCode(const QImage& image);

} // namespace MediaFiles
