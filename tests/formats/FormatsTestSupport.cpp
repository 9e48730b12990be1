/*
 * Holds the common ground of the formats tests: fixtures that set up preferences, dialogs and an
 * import context, helpers that build documents and export them, and runners for xmllint, ffmpeg
 * and Python that read the written files independently. The tool helpers all pass through runTool,
 * which reports a failure in its result and leaves it to the test to judge.
 */
#include "FormatsTestSupport.h"

#include "core/DialogResponder.h"
#include "document/DocumentEnvironment.h"
#include "formats/ForeignDataFormatFactory.h"
#include "transcript/TranscriptContent.h"

#include <QProcess>

namespace verbexa::test {

void FormatsTest::SetUp()
{
    mPreferences = std::make_unique<AppPreferences>();
    mResponder = std::make_shared<ScriptedDialogResponder>();
    // A plain pointer is handed over while mPreferences keeps the ownership, so the fixture must
    // keep the object as long as documents may ask for it.
    DocumentEnvironment::setPreferences(mPreferences.get());
    DialogResponder::install(mResponder);
    ForeignDataFormatFactory::install();
}

void ImporterTest::SetUp()
{
    // The base SetUp comes first because it installs the preferences and hooks that documents and
    // dialogs use.
    FormatsTest::SetUp();
    document = makeDocument(QString(), 30);
    window = std::make_unique<DocumentWindow>(*document);
    // The importer gets plain pointers to members of the fixture, which therefore have to stay in
    // place for the whole test.
    importer.setWindow(window.get());
    importer.setField(&field);
    importer.setDocument(document.get());
}

QStringList FormatsTest::messages() const
{
    QStringList shown;
    for (const DialogRequest& request : mResponder->requests()) {
        if (request.kind == DialogRequest::Kind::Message)
            shown.append(request.title + QStringLiteral(": ") + request.message);
    }
    return shown;
}

std::unique_ptr<TranscriptDocument> FormatsTest::makeDocument(const QString& transcript, qint64 rate)
{
    auto document = std::make_unique<TranscriptDocument>();
    document->setTimecodeFPS(rate);
    document->setTranscript(TranscriptContent::fromString(transcript));
    return document;
}

QByteArray FormatsTest::exportTo(ForeignDataFormat& format, const QString& transcript,
                                 const QString& fileName, qint64 rate, double endSeconds)
{
    const std::unique_ptr<TranscriptDocument> document = makeDocument(transcript, rate);
    format.setExportFIle(FileUtilities::Item(tmp.file(fileName)));
    format.exportDocument(*document, TimeCode::fromSeconds(endSeconds));
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value; after
    // a failed export the bytes found, if any, are still returned.
    EXPECT_FALSE(format.isError()) << format.getErrorMessage().toStdString();
    return readBytes(tmp.file(fileName));
}

ToolResult runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolResult result;
    // A program that does not start within 10 seconds or finish within 60 gives the untouched
    // result: exit code -1 and empty texts. Leaving the function then destroys the QProcess, which
    // kills a program still running.
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000))
        return result;
    // A crash has no usable exit code, so it is given as -1 like a program that never ran.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString xmllintXPath(const QString& file, const QString& expression)
{
    // The exit code is dropped here, so a failed run and an expression that finds nothing both
    // give an empty text.
    return runTool(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, file}).out.trimmed();
}

ToolResult ffmpegToSubrip(const QString& file, const QStringList& inputOptions)
{
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin")};
    // ffmpeg applies options to the file named after them, so the input options must stand before
    // -i. The last "-" sends the SubRip text to standard output.
    arguments << inputOptions << QStringLiteral("-i") << file << QStringLiteral("-f") << QStringLiteral("srt")
              << QStringLiteral("-");
    ToolResult result = runTool(QStringLiteral("ffmpeg"), arguments);
    if (result.out.startsWith(QChar(0xFEFF)))
        result.out.remove(0, 1);
    result.out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

ToolResult pythonToSubrip(const QString& reader, const QString& file)
{
    // Debian's interpreter, where the packaged libraries are, whatever python3 comes first on PATH.
    static const QString script = QStringLiteral(R"(
import sys
reader, path = sys.argv[1], sys.argv[2]
text = open(path, encoding="utf-8-sig", newline="").read()
if reader == "srt":
    import srt
    cues = [(round(s.start.total_seconds() * 1000), round(s.end.total_seconds() * 1000), s.content)
            for s in srt.parse(text)]
else:
    import pysrt
    items = pysrt.SubRipFile.from_string(text, error_handling=pysrt.SubRipFile.ERROR_RAISE)
    cues = [(s.start.ordinal, s.end.ordinal, s.text) for s in items]
def stamp(ms):
    return "%02d:%02d:%02d,%03d" % (ms // 3600000, ms // 60000 % 60, ms // 1000 % 60, ms % 1000)
out = "".join("%d\n%s --> %s\n%s\n\n" % (n + 1, stamp(a), stamp(b), t) for n, (a, b, t) in enumerate(cues))
sys.stdout.buffer.write(out.encode("utf-8"))
)");
    // An exception in the script ends Python with a non-zero code and its traceback in err. The
    // script counts in milliseconds: 3661001 becomes 01:01:01,001.
    ToolResult result =
        runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, reader, file});
    result.out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

QString withoutUtf8Mark(const QByteArray& bytes)
{
    // A missing mark is reported with the first eight bytes in hex, and the function goes on to
    // return the text after byte three.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << bytes.left(8).toHex().toStdString();
    return QString::fromUtf8(bytes.mid(3));
}

} // namespace verbexa::test
