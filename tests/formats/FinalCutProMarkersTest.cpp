/*
 * Exports captions as markers of an XML sequence and checks their frames, rate, element order,
 * save dialog and failures. exportMarkers carries most tests: it builds the document, places the
 * media, readies the context, scripts the file choice and runs the plug-in, then returns the
 * context's errors, so an empty string means success. The XPath and validity helpers read the
 * Markers.xml left by that export and have to follow it. The plug-in keeps its marker document
 * after the export, which the cancel test relies on.
 */
#include "FormatsTestSupport.h"

#include "core/SafeFileSwapper.h"
#include "formats/FinalCutProMarkers.h"
#include "formats/ForeignDataContext.h"
#include "formats/ForeignDataPlugin.h"

#include <QDir>

using verbexa::test::FormatsTest;
using verbexa::test::readBytes;
using verbexa::test::runTool;
using verbexa::test::xmllintXPath;

namespace {

class FinalCutProMarkersTest : public FormatsTest
{
protected:
    // Exports the transcript's markers, the media starting at start and lasting duration seconds,
    // choosing the file in the save dialog; the context's errors.
    QString exportMarkers(const QString& transcript, qint64 rate, double start = 0, double duration = 10,
                          const QString& fileName = QStringLiteral("Markers.xml"))
    {
        auto document = makeDocument(transcript, rate);
        MediaReference media = document->media();
        media.start = start;
        media.duration = duration;
        // media is a copy, so the new start and duration take effect only when handed back.
        document->setMedia(media);
        ForeignDataContext context;
        context.document = document.get();
        context.prepareForExport();
        // The choice is scripted before doExport, which opens the save dialog while it runs.
        mResponder->choose(tmp.file(fileName));
        ForeignDataPlugin::getPlugin(QStringLiteral("fcpmarker"))->doExport(context);
        return context.errors();
    }
    // Bound to Markers.xml, so it does not follow a test that exports under another name.
    QString xpath(const QString& expression) { return xmllintXPath(tmp.file("Markers.xml"), expression); }
    void expectValidXML()
    {
        const auto checked =
            runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), tmp.file("Markers.xml")});
        EXPECT_EQ(checked.exitCode, 0) << checked.err.toStdString();
    }
};

TEST_F(FinalCutProMarkersTest, EachCaptionBecomesAMarkerAtItsFramesFromTheMediaStart)
{
    EXPECT_EQ(
        exportMarkers(QStringLiteral("[00:00:12.00] first [00:00:14.00]\n[00:00:20.00] second"), 25, 10, 60),
        "");
    expectValidXML();
    EXPECT_EQ(xpath(QStringLiteral("string(/xmeml/@version)")), "1");
    EXPECT_EQ(xpath(QStringLiteral("count(/xmeml/sequence)")), "1");
    EXPECT_EQ(xpath(QStringLiteral("count(/xmeml/sequence/marker)")), "2");
    EXPECT_EQ(xpath(QStringLiteral("string(/xmeml/sequence/duration)")), "1500");
    EXPECT_EQ(xpath(QStringLiteral("string(/xmeml/sequence/marker[1]/name)")), "first");
    // Times count from the media start at 10 s: (12 - 10) * 25 = 50 and (14 - 10) * 25 = 100. The
    // second caption has no closing timecode, so its marker runs to the end of the media, 60 * 25
    // = 1500.
    EXPECT_EQ(xpath(QStringLiteral("string(/xmeml/sequence/marker[1]/in)")), "50");
    EXPECT_EQ(xpath(QStringLiteral("string(/xmeml/sequence/marker[1]/out)")), "100");
    EXPECT_EQ(xpath(QStringLiteral("string(/xmeml/sequence/marker[2]/in)")), "250");
    EXPECT_EQ(xpath(QStringLiteral("string(/xmeml/sequence/marker[2]/out)")), "1500") << "the media's end";
    // Every child in the order the editing system reads them.
    EXPECT_EQ(xpath(QStringLiteral("name(/xmeml/sequence/*[2])")), "duration");
    EXPECT_EQ(xpath(QStringLiteral("name(/xmeml/sequence/*[3])")), "rate");
    EXPECT_EQ(xpath(QStringLiteral("name(/xmeml/sequence/*[4])")), "marker");
    EXPECT_EQ(xpath(QStringLiteral("name(/xmeml/sequence/marker[1]/*[3])")), "out");
}

TEST_F(FinalCutProMarkersTest, AnEmptyTranscriptGivesASequenceWithoutMarkersNamedByTheTitle)
{
    EXPECT_EQ(exportMarkers(QString(), 30), "");
    expectValidXML();
    EXPECT_EQ(xpath(QStringLiteral("count(//marker)")), "0");
    EXPECT_EQ(xpath(QStringLiteral("string(/xmeml/sequence/@id)")), "untitled");
    EXPECT_EQ(xpath(QStringLiteral("string(/xmeml/sequence/name)")), "untitled");
    // The default 10 s of media at 30 frames a second; the length does not depend on there being
    // captions.
    EXPECT_EQ(xpath(QStringLiteral("string(/xmeml/sequence/duration)")), "300");
    EXPECT_EQ(xpath(QStringLiteral("count(/xmeml/sequence/rate/*)")), "2");
}

struct RateRow
{
    qint64 rate;
    const char* ntsc;
    const char* timebase;
};

TEST_F(FinalCutProMarkersTest, TheRateCodeChoosesNtscAndTimebase)
{
    // The codes 2398, 4795, 5994 and 11988 and the negative ones give ntsc TRUE, with the timebase
    // raised to the next whole rate: 5994 gives 60. The sign of 5994 makes no difference here. 29
    // gives 30 without ntsc, and 1000 comes out as 30 too.
    const RateRow rows[] = {
        {2398, "TRUE", "24"}, {24, "FALSE", "24"},   {25, "FALSE", "25"},    {-29, "TRUE", "30"},
        {5994, "TRUE", "60"}, {60, "FALSE", "60"},   {48, "FALSE", "48"},    {50, "FALSE", "50"},
        {30, "FALSE", "30"},  {29, "FALSE", "30"},   {1000, "FALSE", "30"},  {-5994, "TRUE", "60"},
        {4795, "TRUE", "48"}, {100, "FALSE", "100"}, {11988, "TRUE", "120"}, {120, "FALSE", "120"}};
    for (const RateRow& row : rows) {
        // Drops what the previous row left in the responder before the next file choice is
        // scripted.
        mResponder->clear();
        ASSERT_EQ(exportMarkers(QString(), row.rate), "") << row.rate;
        EXPECT_EQ(xpath(QStringLiteral("string(//rate/ntsc)")), row.ntsc) << row.rate;
        EXPECT_EQ(xpath(QStringLiteral("string(//rate/timebase)")), row.timebase) << row.rate;
        EXPECT_EQ(xpath(QStringLiteral("name(//rate/*[1])")), "ntsc") << row.rate;
    }
}

TEST_F(FinalCutProMarkersTest, CaptionTextsReachTheMarkersUnchangedAndTheFileStaysReadable)
{
    // XML 1.0 does not allow U+0001 and U+FFFF, so they must go or the file could not be parsed;
    // the space between them at the end goes too. The markup characters, the quotes and the inner
    // line break survive.
    EXPECT_EQ(exportMarkers(QStringLiteral("[00:00:01.00] a & <b> \"q\"\nsecond line\u0001 \uFFFF"), 30), "");
    expectValidXML();
    EXPECT_EQ(xpath(QStringLiteral("string(//marker[1]/name)")), "a & <b> \"q\"\nsecond line");
}

TEST_F(FinalCutProMarkersTest, TheFileIsAskedForOnceTheMarkersAreBuilt)
{
    EXPECT_EQ(exportMarkers(QStringLiteral("[00:00:01.00] one"), 30), "");
    ASSERT_EQ(mResponder->count(), 1);
    const DialogRequest asked = mResponder->last();
    EXPECT_EQ(asked.kind, DialogRequest::Kind::SaveFile);
    EXPECT_EQ(asked.message, "Save marker file as:");
    EXPECT_EQ(asked.suggestedName, "Markers.xml");
    EXPECT_TRUE(asked.filters.isEmpty());
}

TEST_F(FinalCutProMarkersTest, CancellingTheDialogWritesNothingAndReportsNothing)
{
    auto document = makeDocument(QStringLiteral("[00:00:01.00] one"), 30);
    ForeignDataContext context;
    context.document = document.get();
    // exportMarkers is not used here, as it would script a file choice instead of a cancel.
    mResponder->cancelFile();
    auto* plugin =
        dynamic_cast<FinalCutProMarkers*>(ForeignDataPlugin::getPlugin(QStringLiteral("fcpmarker")));
    ASSERT_NE(plugin, nullptr);
    plugin->doExport(context);
    EXPECT_FALSE(context.hasErrors());
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    ASSERT_NE(plugin->markerDocument(), nullptr) << "the markers were built before the dialog";
    EXPECT_EQ(plugin->markerDocument()->select_nodes("//marker").size(), 1U);
}

TEST_F(FinalCutProMarkersTest, AFailedWriteIsReportedAndLeavesThePreviousFile)
{
    ASSERT_TRUE(verbexa::test::writeBytes(tmp.file("Markers.xml"), "previous"));
    // The write fails as if the disk were full, and 0 lets the other steps run.
    SafeFileSwapper::stepHook().install(
        [](SafeFileSwapper::Step step) { return step == SafeFileSwapper::Step::WriteChunk ? ENOSPC : 0; });
    const QString errors = exportMarkers(QStringLiteral("[00:00:01.00] one"), 30);
    EXPECT_TRUE(errors.startsWith(QStringLiteral("The marker file \"Markers.xml\" could not be written")))
        << errors.toStdString();
    EXPECT_EQ(readBytes(tmp.file("Markers.xml")), "previous");
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Markers.xml"});
}

TEST_F(FinalCutProMarkersTest, AFolderThatCannotHoldTheFileIsReported)
{
    // The folder named missing does not exist, and the export must not create it, so the listing
    // below covers folders as well as files. The message gives the file name without the folder.
    const QString errors =
        exportMarkers(QStringLiteral("[00:00:01.00] one"), 30, 0, 10, QStringLiteral("missing/Markers.xml"));
    EXPECT_TRUE(errors.startsWith(QStringLiteral("The marker file \"Markers.xml\" could not be written")))
        << errors.toStdString();
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

} // namespace
