#include "MediaInfoTestSupport.h"
#include "MediaTestSupport.h"
#include "RealMediaSupport.h"
#include "TestSupport.h"

#include "core/KeyNotFoundException.h"
#include "mediainfo/MediaInformation.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using verbexa::test::TempFolder;

namespace {

std::shared_ptr<MediaReference> offline(const QString& method, const QString& title = {})
{
    auto media = std::make_shared<MediaReference>(MediaReference::newOfflineReference(method, std::nullopt));
    media->title = title;
    return media;
}

const std::vector<ExpectedRow> kDefaultFeatures{
    {"Precise Timing", "Yes"},    {"Get Position", "No"},        {"Set Position", "No"},
    {"Play Variable Rate", "No"}, {"Native Step Forward", "No"}, {"Native Step Backward", "No"},
};

// A provider whose record holds its defaults: two sections, nothing else.
TEST(MediaInformationTest, AProviderWithoutMediaGivesGeneralAndFeaturesOnly)
{
    AttributeProvider provider;
    const MediaInformation report(provider);
    EXPECT_EQ(report.sectionNames(), (QStringList{QStringLiteral("general"), QStringLiteral("features")}));
    EXPECT_EQ(sectionDifferences(report, MediaInformation::General,
                                 {{"Name", "Select Media Source\\.\\.\\."},
                                  {"Duration", "01:00:00\\.000"},
                                  {"Data Size", "0 bytes"},
                                  {"Embedded Timecode", "No"}}),
              "");
    EXPECT_EQ(sectionDifferences(report, MediaInformation::Features, kDefaultFeatures), "");
    for (const QString& absent : {MediaInformation::Audio, MediaInformation::Video, MediaInformation::Misc}) {
        EXPECT_FALSE(report.hasSection(absent));
        EXPECT_THROW(report.getSection(absent), KeyNotFoundException);
    }
    const QString json = report.toJsonString();
    EXPECT_EQ(jsonToolProblem(json), "");
    EXPECT_EQ(jsonMemberOrder(json), (QStringList{QStringLiteral("general"), QStringLiteral("features")}));
}

struct AttributeCase
{
    const char* name;
    std::function<void(AttributeProvider&)> set;
    const char* section;
    std::vector<ExpectedRow> rows;
};

TEST(MediaInformationTest, EachAttributeBecomesItsRow)
{
    const AttributeCase cases[] = {
        {"source name without a timecode",
         [](AttributeProvider& p) { p.attributes().embeddedSourceName = QStringLiteral("Reel 7"); },
         "general",
         {{"Name", ".*"},
          {"Duration", ".*"},
          {"Data Size", ".*"},
          {"Embedded Timecode", "No"},
          {"Embedded Source Name", "Reel 7"}}},
        {"timecode at 25 fps",
         [](AttributeProvider& p) {
             MediaAttributes& a = p.attributes();
             a.hasEmbeddedTimecode = true;
             a.embeddedFrameRate = TimeCode::kRate25;
             a.embeddedStartTime = TimeCode(3600 * 600 + 600 + 12 * 24, 600);
             a.dataSize = 1536;
         },
         "general",
         {{"Name", ".*"},
          {"Duration", ".*"},
          {"Data Size", "1\\.5 KB"},
          {"Embedded Timecode", "Yes"},
          {"Embedded Frame Rate", "25 fps"},
          {"Embedded Start Time", "01:00:01\\.12"}}},
        // A provider that says it has a timecode but gives no start: the report still comes.
        {"timecode flag without a start time",
         [](AttributeProvider& p) { p.attributes().hasEmbeddedTimecode = true; },
         "general",
         {{"Name", ".*"},
          {"Duration", ".*"},
          {"Data Size", ".*"},
          {"Embedded Timecode", "Yes"},
          {"Embedded Frame Rate", "unknown"}}},
        {"audio without a frequency",
         [](AttributeProvider& p) {
             p.attributes().hasAudio = true;
             p.attributes().audioRate = 128000;
         },
         "audio",
         {{"Audio Format", "Unknown"}, {"Data Rate", "125\\.0 Kbits/sec"}}},
        {"audio with everything",
         [](AttributeProvider& p) {
             MediaAttributes& a = p.attributes();
             a.hasAudio = true;
             a.audioFormat = QStringLiteral("AAC");
             a.audioHertz = 48000;
             a.audioRate = 500;
         },
         "audio",
         {{"Audio Format", "AAC"}, {"Audio Frequency", "48000 Hz"}, {"Data Rate", "500 bits/sec"}}},
        {"video without a rate",
         [](AttributeProvider& p) {
             MediaAttributes& a = p.attributes();
             a.hasVideo = true;
             a.width = 1920;
             a.height = 1080;
         },
         "video",
         {{"Video Format", "Unknown"},
          {"Resolution", "1920 x 1080"},
          {"Encoded FPS", "Unknown"},
          {"Data Rate", "0 bits/sec"}}},
        {"video at 29.97",
         [](AttributeProvider& p) {
             MediaAttributes& a = p.attributes();
             a.hasVideo = true;
             a.videoFormat = QStringLiteral("H.264, Timecode");
             a.videoFrameRate = 30000.0 / 1001.0;
             a.videoRate = 2.5 * 1048576;
         },
         "video",
         {{"Video Format", "H\\.264, Timecode"},
          {"Resolution", "0 x 0"},
          {"Encoded FPS", "29\\.97"},
          {"Data Rate", "2\\.5 Mbits/sec"}}},
        {"Broadcast WAV metadata, sorted",
         [](AttributeProvider& p) {
             MediaAttributes& a = p.attributes();
             a.extraAttributes.insert(QStringLiteral("BWF Description"), QStringLiteral("Take \"3\""));
             a.extraAttributes.insert(QStringLiteral("BWF Origination Date"),
                                      QStringLiteral("Wednesday, 5 April 2023"));
             a.extraAttributes.insert(QStringLiteral("BWF Origination Time"), QStringLiteral("06:07:08"));
             a.extraAttributes.insert(QStringLiteral("BWF Origination Reference"), QString());
             a.extraAttributes.insert(QStringLiteral("BWF Version"), qint64(-2));
             a.extraAttributes.insert(QStringLiteral("BWF Coding History"), QStringLiteral("A=PCM\r\n"));
         },
         "misc",
         {{"BWF Coding History", "A=PCM\r\n"},
          {"BWF Description", "Take \"3\""},
          {"BWF Origination Date", "Wednesday, 5 April 2023"},
          {"BWF Origination Reference", ""},
          {"BWF Origination Time", "06:07:08"},
          {"BWF Version", "-2"}}},
    };
    for (const AttributeCase& c : cases) {
        AttributeProvider provider;
        c.set(provider);
        std::optional<MediaInformation> report;
        ASSERT_NO_THROW(report.emplace(provider)) << c.name;
        EXPECT_EQ(sectionDifferences(*report, QString::fromLatin1(c.section), c.rows), "") << c.name;
        EXPECT_EQ(jsonToolProblem(report->toJsonString()), "") << c.name;
    }
}

TEST(MediaInformationTest, TheJsonKeepsTheReportsOrderAndEscapesWhatItMust)
{
    auto media = offline(MediaReference::MethodStopwatch, QStringLiteral("Say \"hi\" \\ to\tme\x01"));
    AttributeProvider provider(media);
    MediaAttributes& a = provider.attributes();
    a.hasAudio = true;
    a.hasVideo = true;
    a.extraAttributes.insert(QStringLiteral("Zeta"), QStringLiteral("last"));
    a.extraAttributes.insert(QStringLiteral("Alpha"), QStringLiteral("first"));
    const MediaInformation report(provider);
    const QString json = report.toJsonString();
    ASSERT_EQ(jsonToolProblem(json), "") << json.toStdString();
    EXPECT_EQ(jsonMemberOrder(json),
              (QStringList{QStringLiteral("general"), QStringLiteral("features"), QStringLiteral("audio"),
                           QStringLiteral("video"), QStringLiteral("misc")}));
    EXPECT_TRUE(json.contains(QStringLiteral("\"Name\": \"Say \\\"hi\\\" \\\\ to\\tme\\u0001\"")))
        << json.toStdString();
    EXPECT_LT(json.indexOf(QStringLiteral("\"Alpha\"")), json.indexOf(QStringLiteral("\"Zeta\"")));
    EXPECT_LT(json.indexOf(QStringLiteral("\"Name\"")), json.indexOf(QStringLiteral("\"Duration\"")));
    // Every value is a string, sizes and flags included.
    EXPECT_TRUE(json.contains(QStringLiteral("\"Data Size\": \"0 bytes\"")));
    EXPECT_TRUE(json.contains(QStringLiteral("\"Precise Timing\": \"Yes\"")));
}

struct NameCase
{
    std::shared_ptr<MediaReference> media;
    const char* shown;
};

// A URL may carry a user name, a password or an access token: none of them is shown.
TEST(MediaInformationTest, TheNameOfAUrlLeavesOutCredentialsAndQuery)
{
    const NameCase cases[] = {
        {RealMedia::urlReference(
             QStringLiteral("https://joe:secret@media.example.com:8443/a/talk.mp4?token=abc#t=5")),
         "https://media.example.com:8443/a/talk.mp4"},
        {RealMedia::urlReference(QStringLiteral("http://127.0.0.1/x.mp3")), "http://127.0.0.1/x.mp3"},
        {RealMedia::urlReference(QString()), "Unknown URL"},
        {RealMedia::urlReference(QStringLiteral("not a url")), "Unknown URL"},
        {offline(MediaReference::MethodClock), "Time of Day"},
        {offline(MediaReference::MethodStopwatch), "Stopwatch"},
        {offline(MediaReference::MethodNone, QStringLiteral("Tape 4")), "Tape 4"},
    };
    for (const NameCase& c : cases) {
        AttributeProvider provider(c.media);
        const MediaInformation report(provider);
        EXPECT_EQ(report.getSection(MediaInformation::General).at(0),
                  (MediaInformation::Row{QStringLiteral("Name"), QString::fromUtf8(c.shown)}))
            << c.media->url.toStdString();
    }
}

// Real media, loaded by the real player.
class RealMediaReportTest : public ::testing::Test
{
protected:
    MediaInformation load(std::shared_ptr<MediaReference> media)
    {
        player = RealMedia::quietPlayer();
        provider = std::make_unique<MpvMediaProvider>(std::move(media), player.get(), &canvas);
        EXPECT_EQ(RealMedia::loadUntilSettled(*provider, kRealMediaLoadMs), MediaProvider::LoadStateReady);
        return MediaInformation(*provider);
    }

    TempFolder folder;
    FakeCanvas canvas;
    std::unique_ptr<MpvPlayer> player;
    std::unique_ptr<MpvMediaProvider> provider;
};

TEST_F(RealMediaReportTest, AMovieWithATimecodeTrack)
{
    const QString path = folder.file(QStringLiteral("scene \"1\".mov"));
    ASSERT_TRUE(MediaFiles::makeTimecodeMovie(path, QStringLiteral("01:00:10:05"), 2.0));
    const MediaInformation report = load(RealMedia::fileReference(path));
    EXPECT_EQ(report.sectionNames(), (QStringList{QStringLiteral("general"), QStringLiteral("features"),
                                                  QStringLiteral("audio"), QStringLiteral("video")}));
    EXPECT_EQ(sectionDifferences(report, MediaInformation::General,
                                 {{"Name", "scene \"1\"\\.mov"},
                                  {"Duration", "00:00:02\\.0\\d\\d"},
                                  {"Data Size", "\\d+\\.\\d KB"},
                                  {"Embedded Timecode", "Yes"},
                                  {"Embedded Frame Rate", "25 fps"},
                                  {"Embedded Start Time", "01:00:10\\.05"}}),
              "");
    EXPECT_EQ(sectionDifferences(report, MediaInformation::Features,
                                 {{"Precise Timing", "Yes"},
                                  {"Get Position", "Yes"},
                                  {"Set Position", "Yes"},
                                  {"Play Variable Rate", "Yes"},
                                  {"Native Step Forward", "Yes"},
                                  {"Native Step Backward", "Yes"}}),
              "");
    EXPECT_EQ(sectionDifferences(report, MediaInformation::Audio,
                                 {{"Audio Format", "AAC"},
                                  {"Audio Frequency", "48000 Hz"},
                                  {"Data Rate", "\\d+\\.\\d Kbits/sec"}}),
              "");
    EXPECT_EQ(sectionDifferences(report, MediaInformation::Video,
                                 {{"Video Format", "H\\.264"},
                                  {"Resolution", "160 x 120"},
                                  {"Encoded FPS", "25"},
                                  {"Data Rate", "\\d+(\\.\\d)? K?bits/sec"}}),
              "");
    EXPECT_EQ(jsonToolProblem(report.toJsonString()), "");
}

TEST_F(RealMediaReportTest, ABroadcastWavWithATimeReference)
{
    const QString path = folder.file(QStringLiteral("interview.wav"));
    // One hour and two seconds at 48 kHz.
    ASSERT_TRUE(MediaFiles::makeBroadcastWav(path, 3602ull * 48000ull, 3.0));
    const MediaInformation report = load(RealMedia::fileReference(path));
    EXPECT_EQ(report.sectionNames(), (QStringList{QStringLiteral("general"), QStringLiteral("features"),
                                                  QStringLiteral("audio"), QStringLiteral("misc")}));
    EXPECT_EQ(sectionDifferences(report, MediaInformation::General,
                                 {{"Name", "interview\\.wav"},
                                  {"Duration", "00:00:03\\.000"},
                                  {"Data Size", "281\\.3 KB"},
                                  {"Embedded Timecode", "Yes"},
                                  {"Embedded Frame Rate", "unknown"},
                                  {"Embedded Start Time", "01:00:02\\..*"}}),
              "");
    EXPECT_EQ(sectionDifferences(report, MediaInformation::Audio,
                                 {{"Audio Format", "Linear PCM"},
                                  {"Audio Frequency", "48000 Hz"},
                                  {"Data Rate", "750\\.0 Kbits/sec"}}),
              "");
    EXPECT_EQ(sectionDifferences(report, MediaInformation::Misc,
                                 {{"BWF Coding History", ".*"},
                                  {"BWF Description", "Interview take 3"},
                                  {"BWF Origination Date", ".*2023.*"},
                                  {"BWF Origination Reference", ".*"},
                                  {"BWF Origination Time", ".*6.*07.*08.*"},
                                  {"BWF Version", "\\d+"}}),
              "");
    EXPECT_EQ(jsonToolProblem(report.toJsonString()), "");
}

TEST_F(RealMediaReportTest, AnMp3Song)
{
    const QString path = folder.file(QStringLiteral("song.mp3"));
    ASSERT_TRUE(MediaFiles::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("sine=frequency=440:sample_rate=44100:duration=2"),
                                    QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                                    QStringLiteral("-b:a"), QStringLiteral("128k"), path}));
    const MediaInformation report = load(RealMedia::fileReference(path));
    EXPECT_EQ(report.sectionNames(),
              (QStringList{QStringLiteral("general"), QStringLiteral("features"), QStringLiteral("audio")}));
    EXPECT_EQ(sectionDifferences(report, MediaInformation::General,
                                 {{"Name", "song\\.mp3"},
                                  {"Duration", "00:00:02\\.\\d\\d\\d"},
                                  // The engine does not count the samples of a bare MP3 stream.
                                  {"Data Size", "0 bytes|\\d+\\.\\d KB"},
                                  {"Embedded Timecode", "No"}}),
              "");
    EXPECT_EQ(sectionDifferences(report, MediaInformation::Audio,
                                 {{"Audio Format", "MPEG Layer 3"},
                                  {"Audio Frequency", "44100 Hz"},
                                  {"Data Rate", "125\\.0 Kbits/sec"}}),
              "");
    EXPECT_EQ(jsonToolProblem(report.toJsonString()), "");
}

TEST_F(RealMediaReportTest, AUrlFromALocalServer)
{
    const QString path = folder.file(QStringLiteral("talk.mp4"));
    ASSERT_TRUE(MediaFiles::makeVideo(path, 2.0));
    HttpFileServer server(folder.path());
    const QString url = server.url(QStringLiteral("talk.mp4"));
    // The user name and password go to the server, never into the report.
    QString withCredentials = url;
    withCredentials.replace(QStringLiteral("http://"), QStringLiteral("http://joe:secret@"));
    const MediaInformation report = load(RealMedia::urlReference(withCredentials));
    const QByteArray shownUrl = QRegularExpression::escape(url).toUtf8();
    EXPECT_EQ(sectionDifferences(report, MediaInformation::General,
                                 {{"Name", shownUrl.constData()},
                                  {"Duration", "00:00:02\\.\\d\\d\\d"},
                                  {"Data Size", ".*"},
                                  {"Embedded Timecode", "No"}}),
              "");
    EXPECT_TRUE(report.hasSection(MediaInformation::Video));
    EXPECT_TRUE(report.hasSection(MediaInformation::Audio));
    EXPECT_FALSE(report.toJsonString().contains(QStringLiteral("secret")));
    EXPECT_FALSE(report.toJsonString().contains(QStringLiteral("joe")));
    EXPECT_EQ(jsonToolProblem(report.toJsonString()), "");
}

} // namespace
