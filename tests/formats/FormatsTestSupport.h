#pragma once

#include "TestSupport.h"

#include "ScriptedDialogResponder.h"
#include "document/TranscriptDocument.h"
#include "formats/ForeignDataFormat.h"
#include "formats/ImportTextField.h"
#include "formats/TranscriptImporter.h"
#include "settings/AppPreferences.h"
#include "transcript/TranscriptParser.h"
#include "transcript/TranscriptWindowInterface.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

#include <gtest/gtest.h>

#include <ostream>

// Failures show texts and bytes readably.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << "\" (hex " << bytes.toHex().toStdString() << ')';
}

namespace verbexa::test {

// The timecode style of a document, as its window gives it.
class DocumentWindow : public TranscriptWindowInterface
{
public:
    explicit DocumentWindow(const TranscriptDocument& document) : mDocument(document) {}
    QString getTimeCodeFormat() const override { return mDocument.timecodeFormat(); }
    bool getIncludeSourceName() const override { return mDocument.timecodeIncludeSource(); }
    bool getOmitFrames() const override { return mDocument.timecodeOmitFrames(); }
    std::unique_ptr<TranscriptParser> createTranscriptParser() const override
    {
        return makeTranscriptParser(mDocument.timecodeAllowUnbracketed());
    }

private:
    const TranscriptDocument& mDocument;
};

// A transcript field: its text, selection and the insert steps it was given.
class FakeField : public ImportTextField
{
public:
    void selectAll() override
    {
        selectionStart = 0;
        selectionLength = text.size();
    }
    void insert(const QString& inserted) override
    {
        text.replace(selectionStart, selectionLength, inserted);
        selectionStart += inserted.size();
        selectionLength = 0;
        ++inserts;
    }
    QString text;
    qsizetype selectionStart = 0;
    qsizetype selectionLength = 0;
    int inserts = 0;
};

// Every formats test: its own preferences, a scripted dialog responder, the format registry installed and a
// temporary folder.
class FormatsTest : public ::testing::Test
{
protected:
    // The test main puts every hook back after each test, so there is nothing to tear down.
    void SetUp() override;

    // A document at the rate holding the transcript.
    std::unique_ptr<TranscriptDocument> makeDocument(const QString& transcript, qint64 rate = 30);
    // Exports the transcript through the format into the file (in the temporary folder), the
    // last caption ending at endSeconds; the file's bytes.
    QByteArray exportTo(ForeignDataFormat& format, const QString& transcript, const QString& fileName,
                        qint64 rate = 30, double endSeconds = 10);

    // What a reader makes of a file's text, imported into a new document at 30 fps.
    template <typename Format> QString importWith(Format& format, const QString& text)
    {
        const auto document = makeDocument(QString());
        DocumentWindow window(*document);
        TranscriptImporter importer;
        importer.setWindow(&window);
        importer.setDocument(document.get());
        (void)importer.doImport(); // sets the output rate from the document
        return format.importText(importer, text);
    }

    // Every message the formats showed, as "title: message".
    QStringList messages() const;

    TempFolder tmp;
    std::unique_ptr<AppPreferences> mPreferences;
    std::shared_ptr<ScriptedDialogResponder> mResponder;
};

// A transcript window's import context, as the window sets it up: a document at 30 fps, its
// timecode style and a transcript field.
class ImporterTest : public FormatsTest
{
protected:
    void SetUp() override;

    std::unique_ptr<TranscriptDocument> document;
    std::unique_ptr<DocumentWindow> window;
    FakeField field;
    TranscriptImporter importer;
};

// A program's standard output, or none when it could not run or failed.
struct ToolResult
{
    int exitCode = -1;
    QString out;
    QString err;
};
ToolResult runTool(const QString& program, const QStringList& arguments);

// What xmllint's XPath expression gives for the file, trimmed.
QString xmllintXPath(const QString& file, const QString& expression);

// The cues ffmpeg reads from a subtitle file, as SubRip text without the byte-order mark.
ToolResult ffmpegToSubrip(const QString& file, const QStringList& inputOptions = {});

// The cues a Python SubRip library reads from a file, as SubRip text numbered from 1: reader is
// "srt" (Debian's python3-srt) or "pysrt" (python3-pysrt). A file the library refuses gives a
// non-zero exit code and its complaint.
ToolResult pythonToSubrip(const QString& reader, const QString& file);

// The bytes after a UTF-8 byte-order mark as text (the test fails without the mark).
QString withoutUtf8Mark(const QByteArray& bytes);

} // namespace verbexa::test
