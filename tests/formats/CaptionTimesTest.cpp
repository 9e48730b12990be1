// The subtitle writers refuse a caption that no player would show: one that ends at or before its
// own start.
#include "FormatsTestSupport.h"

#include <QFileInfo>

using verbexa::test::FormatsTest;
using verbexa::test::readBytes;
using verbexa::test::writeBytes;

namespace {

struct EmptyCaptionCase
{
    const char* name;
    const char16_t* transcript;
    // Counted from 1, in the order of the transcript.
    qint64 caption; // the caption named
    const char* in; // its start as the SubRip file would write it
    // The end of the media, which closes a last caption that has no timecode after it.
    double endSeconds = 10;
};

class CaptionTimes : public FormatsTest, public ::testing::WithParamInterface<EmptyCaptionCase>
{
};

// A caption ends at the next timecode in the transcript, even if that one is earlier. The file
// already there must keep its content, so the refusal has to come before any replacement.
TEST_P(CaptionTimes, ACaptionThatWouldNotShowRefusesTheExportNamingIt)
{
    const EmptyCaptionCase& c = GetParam();
    struct Writer
    {
        const char* id;
        const char* file;
    };
    for (const Writer& writer :
         {Writer{"subrip", "out.srt"}, Writer{"vtt", "out.vtt"}, Writer{"stl", "out.stl"}}) {
        SCOPED_TRACE(writer.id);
        const auto format = ForeignDataFormat::create(QString::fromLatin1(writer.id));
        ASSERT_TRUE(format);
        const QString file = tmp.file(QString::fromLatin1(writer.file));
        writeBytes(file, "kept");
        const auto document = makeDocument(QString::fromUtf16(c.transcript));
        format->setExportFIle(FileUtilities::Item(file));
        format->exportDocument(*document, TimeCode::fromSeconds(c.endSeconds));
        ASSERT_TRUE(format->isError());
        // Each writer names the start in its own time form.
        QString in = QString::fromLatin1(c.in);
        // From 00:00:05,000 the VTT form is 00:00:05.000 and the STL form 00:00:05:00, with the
        // last digit dropped to leave two frame digits. This simple conversion works because every
        // start in the cases is a whole second.
        if (QByteArray(writer.id) == "vtt")
            in.replace(u',', u'.');
        else if (QByteArray(writer.id) == "stl")
            in = in.replace(u',', u':').chopped(1);
        EXPECT_EQ(format->getErrorMessage(),
                  QStringLiteral("Caption %1 ends at or before its start (%2).").arg(c.caption).arg(in));
        EXPECT_TRUE(format->getErrorExplanation().contains(QStringLiteral("time order")));
        EXPECT_EQ(readBytes(file), "kept");
    }
}

// In OutOfOrder caption 1 runs from 5 seconds to 1. In SameStart caption 2 starts at 2 and is
// ended by the 2 that opens caption 3. The two MediaEnds cases close caption 2 at 10 seconds,
// against starts of 20 and 10, so equality is refused as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptionTimes,
    ::testing::Values(
        EmptyCaptionCase{"OutOfOrder", u"[00:00:05.00] second [00:00:01.00] first [00:00:06.00]", 1,
                         "00:00:05,000"},
        EmptyCaptionCase{"SameStart", u"[00:00:01.00] a [00:00:02.00] b\n[00:00:02.00] c", 2, "00:00:02,000"},
        EmptyCaptionCase{"EndMarkerAtTheStart", u"[00:00:03.00] a [00:00:03.00]", 1, "00:00:03,000"},
        EmptyCaptionCase{"MediaEndsBeforeTheLast", u"[00:00:01.00] a [00:00:20.00] b", 2, "00:00:20,000", 10},
        EmptyCaptionCase{"MediaEndsAtTheLast", u"[00:00:01.00] a [00:00:10.00] b", 2, "00:00:10,000", 10}),
    [](const ::testing::TestParamInfo<EmptyCaptionCase>& info) { return std::string(info.param.name); });

} // namespace
