#pragma once

#include "core/FileUtilities.h"
#include "timecode/TimeCode.h"
#include "timecode/TimeTextReader.h"
#include "transcript/TimeRecord.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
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
    // rate in the document's timecode style; the text between them unchanged. Times in other
    // programs' forms ("00:00:06.500", "00:00:06.5", "00:00:01:12") are read as their writers
    // meant them, and two digits after the seconds as hundredths throughout where one of them
    // cannot be a frame number; negative times and frames beyond a second are noted.
    QString parseTimeCodes(const QString& text);
    // None for an empty text; otherwise the text's time at the imported rate (zero without one).
    // Times are read in the forms other programs write as well as in the program's own
    // (TimeTextReader::readTimeField): milliseconds, frames after a fourth ":", plain seconds.
    std::optional<TimeCode> parseTimeCode(const QString& text) const;
    // The same for a time field on the given line (from 1) of the import file. What may not have
    // come in as the file meant is noted (a text that holds no time, which comes in as zero; a
    // negative time; frames beyond a second, carried into the next), and once the import went in
    // the user is told how many there were of each and which was the first.
    std::optional<TimeCode> parseTimeCode(QStringView text, qsizetype line);
    // One time field's text and the line (from 1) it stands on.
    struct TimeField
    {
        QStringView text;
        qsizetype line = 0;
    };
    // Chooses what two digits after "." or "," mean in the file's time fields, before they are
    // read: frames, as the program writes them, unless one of them cannot be a frame number at the
    // imported rate; then the file means hundredths of a second throughout, and the user is told.
    void chooseTwoDigitReading(const std::vector<TimeField>& fields);
    // Notes a record that ends before it begins (on the given line of the file).
    void checkRecordTimes(const TimeRecord& record, qsizetype line);
    // Notes a row with more cells than the file's columns; its further cells came in with its
    // text. The first of them is shown.
    void noteExtraCells(QStringView firstExtraCell, qsizetype line);
    // Notes what the file's columns cannot give, as a sentence for the user.
    void noteMissingColumns(const QString& sentence);
    QString formatTimeCode(const TimeCode& time) const;
    // What a format found none of in the file, told to the user when the import yields no text
    // (the transcript is then left as it was).
    void noteNothingFound(const QString& message, const QString& explanation);
    // Transcript text from records: IN, speaker and delimiter, text, OUT, then an empty line.
    QString exportArrayToString(const std::vector<TimeRecord>& records) const;

private:
    // What may not have come in as the file meant, in the order the warning tells them.
    enum Doubt { UnreadableTime, NegativeTime, EndBeforeBeginning, CarriedFrames, ExtraCells, DoubtKinds };
    struct DoubtCount
    {
        qsizetype count = 0;
        QString first;
        qsizetype line = 0;
    };
    // How the document writes a time, read from the window once for many times.
    struct TimeStyle
    {
        QString before;
        QString after;
        bool wrapped = true;
        bool includeSource = false;
        bool omitFrames = false;
        qint64 rate = 0;
        // Whether the rate counts every frame of a whole number a second; then a time on its
        // frame grid (at this base) splits into fields by whole numbers alone.
        bool wholeFrames = false;
        qint64 frameBase = 0;
        qint64 framesPerSecond = 0;
        // The most characters a time takes, less its source name.
        qsizetype room = 0;
    };

    const TranscriptWindowInterface& window() const;
    TimeStyle timeStyle() const;
    // Writes the time as formatTimeCode writes it at the position, which has room for
    // style.room characters and the time's source name; the position after it.
    QChar* writeTimeCode(QChar* out, const TimeCode& time, const TimeStyle& style) const;
    void noteDoubt(Doubt doubt, QStringView text, qsizetype line);
    // Clears what the last import noted.
    void clearNotes();
    // Tells the user what the last import noted of times and cells that may not have come in as
    // the file meant.
    void reportImportWarnings() const;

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
    // What the current import noted of its times and cells.
    std::array<DoubtCount, DoubtKinds> mDoubts;
    // What two digits after "." or "," mean in the current import, and the field that showed it.
    TimeTextReader::TwoDigits mTwoDigits = TimeTextReader::TwoDigits::Frames;
    DoubtCount mHundredths;
    QStringList mMissingColumns;
    // What the current import's format found none of; empty when it said nothing.
    QString mNothingFoundMessage;
    QString mNothingFoundExplanation;
};
