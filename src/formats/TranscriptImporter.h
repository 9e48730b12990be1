#pragma once

#include "core/FileUtilities.h"
#include "timecode/TimeCode.h"
#include "transcript/TimeRecord.h"

#include <QString>

#include <optional>
#include <vector>

class ForeignDataFormat;
class ImportTextField;
class TextEncoding;
class TranscriptDocument;
class TranscriptWindowInterface;

// The import context of one transcript window: what the user chose for an import (file, encoding,
// format, the frame rate of the file's timecodes, the layout of imported records, whether the
// import replaces everything), reading the file as text, converting timecodes to the document's
// rate and style, and putting the result into the transcript field as one undoable step.
class TranscriptImporter
{
public:
    static constexpr qint64 ReplaceModeEverything = 1;
    static constexpr qint64 ReplaceModeSelectionOnly = 2;
    // Import files above this size are refused.
    static constexpr qint64 MaximumFileSize = 64LL * 1024 * 1024;

    TranscriptImporter() = default;

    void setWindow(const TranscriptWindowInterface* window) { mWindow = window; }
    void setField(ImportTextField* field) { mField = field; }
    void setDocument(TranscriptDocument* document) { mDocument = document; }
    TranscriptDocument* getDocument() const { return mDocument; }
    void setFile(const FileUtilities::OptionalItem& file) { mFile = file; }
    const FileUtilities::OptionalItem& getFile() const { return mFile; }
    void setEncoding(const TextEncoding* encoding) { mEncoding = encoding; }
    const TextEncoding* getEncoding() const { return mEncoding; }
    void setFormatID(const QString& id) { mFormatID = id; }
    QString getFormatID() const { return mFormatID; }
    void setImportedFrameRate(qint64 rate) { mImportedFrameRate = rate; }
    qint64 getImportedFrameRate() const { return mImportedFrameRate; }
    void setReplaceMode(qint64 mode) { mReplaceMode = mode; }
    qint64 getReplaceMode() const { return mReplaceMode; }
    void setSpeakerDelimiter(const QString& delimiter) { mSpeakerDelimiter = delimiter; }
    QString getSpeakerDelimiter() const { return mSpeakerDelimiter; }
    void setTimeCodesOnSeparateLines(bool on) { fTimeCodesOnSeparateLines = on; }
    bool getTimeCodesOnSeparateLines() const { return fTimeCodesOnSeparateLines; }

    // Runs the import into the field: true when the text went in, false when the format reported
    // an error (shown under "Import Error"; the transcript is untouched).
    bool doImport();
    // The document's format object for the id (none for an id without a format).
    std::shared_ptr<ForeignDataFormat> retrieveDataFormat(const QString& id) const;

    // The whole import file as text, without a byte-order mark; on failure isError and the message.
    // A file that starts with a byte-order mark is read in the encoding the mark names, whatever
    // encoding was chosen; a UTF-16 file without one in the byte order its text shows. A file
    // that is not text in the encoding (bytes that are no characters of it, NUL characters, or
    // characters no writer means: invisible controls of U+0080 to U+009F, halves of UTF-16
    // character pairs, half a UTF-16 character at the end) is a failure that names the encoding,
    // the first line concerned and the encodings to choose from; UTF-32 is refused by its name.
    QString getEncodedText(bool& isError, QString& errorMessage);
    QString getEncodedText(bool& isError, QString& errorMessage, QString& errorExplanation);
    // Every timecode the window's parser finds, rewritten from the imported rate to the output
    // rate in the document's timecode style; the text between them unchanged.
    QString parseTimeCodes(const QString& text) const;
    // None for an empty text; otherwise the text's time at the imported rate (zero without one).
    // Times are read in the forms other programs write as well as in the program's own
    // (TimeTextReader::readTimeField): milliseconds, frames after a fourth ":", plain seconds.
    std::optional<TimeCode> parseTimeCode(const QString& text) const;
    // The same for a time field on the given line (from 1) of the import file; a text that holds
    // no time is noted, and once the import went in the user is told how many there were and
    // which was the first.
    std::optional<TimeCode> parseTimeCode(const QString& text, qsizetype line);
    QString formatTimeCode(const TimeCode& time) const;
    // What a format found none of in the file, told to the user when the import yields no text
    // (the transcript is then left as it was).
    void noteNothingFound(const QString& message, const QString& explanation);
    // Transcript text from records: IN, speaker and delimiter, text, OUT, then an empty line.
    QString exportArrayToString(const std::vector<TimeRecord>& records) const;

private:
    const TranscriptWindowInterface& window() const;
    // Tells the user about the time fields of the last import that held no time.
    void reportUnreadableTimes() const;

    const TranscriptWindowInterface* mWindow = nullptr;
    ImportTextField* mField = nullptr;
    TranscriptDocument* mDocument = nullptr;
    FileUtilities::OptionalItem mFile;
    const TextEncoding* mEncoding = nullptr;
    QString mFormatID;
    qint64 mImportedFrameRate = 30;
    qint64 mOutputFrameRate = 0;
    qint64 mReplaceMode = 0;
    QString mSpeakerDelimiter = QStringLiteral(": ");
    bool fTimeCodesOnSeparateLines = false;
    // Time fields of the current import that held no time: how many, and the first of them.
    qsizetype mUnreadableTimes = 0;
    QString mFirstUnreadableTime;
    qsizetype mFirstUnreadableLine = 0;
    // What the current import's format found none of; empty when it said nothing.
    QString mNothingFoundMessage;
    QString mNothingFoundExplanation;
};
