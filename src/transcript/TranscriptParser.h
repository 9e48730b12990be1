#pragma once

#include "timecode/TextTimeCode.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

class TranscriptDOM;
class TranscriptParserTarget;

// The one way timecodes are found in transcript text.
//
// A parser is made for one job: its user sets the public fields, sets a target and parses the
// transcript given as lines (joined by a delimiter) or as one text. Each line is searched with one of
// two patterns: one that also accepts times without brackets, and one that requires an opening and a
// closing bracket. A timecode never spans two lines; the delimiter travels in the text runs.
//
// Positions are characters (code points) of the lines joined by the delimiter. The search
// reports UTF-16 offsets; they are turned into characters through StringCounter only,
// by counting each stretch between matches once.
//
// A line holding a surrogate half without its partner cannot be written as UTF-8: it is logged
// ("parser", "transcript is not UTF-8") and scanned all the same, with each such half read as
// U+FFFD so that the timecodes around it are still found at their positions.
//
// Threads: a parser reads nothing but its own fields and the text it is given, so it may run on a
// worker. The thread that owns the document sets it up with copies (rate code, pattern choice,
// text) and then hands it over whole; the worker never reads the document or the preferences.
class TranscriptParser
{
public:
    TranscriptParser();
    virtual ~TranscriptParser();

    TranscriptParser(const TranscriptParser&) = delete;
    TranscriptParser& operator=(const TranscriptParser&) = delete;

    // Rate code at which every matched timecode is read.
    qint64 frameRate = 0;
    // Whether text runs are reported.
    bool parseTextRuns = true;
    // Which pattern is used: true accepts times without brackets as well.
    bool recognizeUnbracketedTimeCodes = true;

    void setTarget(std::shared_ptr<TranscriptParserTarget> target);
    TranscriptParserTarget* target() const { return mTarget.get(); }

    // A new expression with the pattern that recognizeUnbracketedTimeCodes selects.
    QRegularExpression getSearchPattern() const;

    // The callback scan: tpStart, the runs and timecodes of every line, tpEnd.
    void parse(const QStringList& lines, const QString& delimiter);
    void parse(const QString& text);

    // The index scan: a new navigation index of the lines; no callbacks, times read on first use.
    std::shared_ptr<TranscriptDOM> parseDOM(const QStringList& lines, const QString& delimiter);
    std::shared_ptr<TranscriptDOM> parseDOM(const QString& text);
    // The index of the lines after an edit that changed the lines from firstLine to lastOldLine of
    // the text that the previous index (made by a parser set up as this one) was built from into
    // those from firstLine to lastNewLine: only those lines are searched (see
    // TranscriptDOM::afterEdit). None when the lines cannot be searched joined; then the caller
    // parses them whole.
    std::shared_ptr<TranscriptDOM> parseDOMAfterEdit(const TranscriptDOM& previous, const QStringList& lines,
                                                     const QString& delimiter, qsizetype firstLine,
                                                     qsizetype lastOldLine, qsizetype lastNewLine);

    // Whole-text scans: start and length (characters, start from 0) of every timecode, two entries
    // per timecode; or one TextTimeCode per timecode read at the rate.
    QList<qint64> parseOffsets_DEPRECATED(const QString& text);
    QList<TextTimeCode> parseToTimeCodes(const QString& text, qint64 rate);
    // The scans behind them, over the prepared text. They all give the same positions; the first
    // also tells the user, through the core's alert, that it should no longer be called.
    QList<qint64> parseTranscriptOffsets();
    QList<qint64> parseTranscriptOffsets_MBS();
    QList<qint64> parseTranscriptOffsets_OLD();
    QList<TextTimeCode> parseTranscriptTimeCodes(qint64 rate);
    QList<TextTimeCode> parseTranscriptTimeCodesMBS(qint64 rate);

    const QStringList& lines() const { return mLines; }
    const QString& lineDelimiter() const { return mLineDelimiter; }
    const QString& transcript() const { return mTranscript; }

    // The text in a form that can be written as UTF-8 (unpaired surrogate halves become U+FFFD)
    // without any U+FEFF.
    static QString normalizeTranscript(const QString& text);
    // Logs ("parsing") what is wrong with the text's form: "Transcript is not UTF-8",
    // "Transcript contains a BOM character".
    static void validateTranscript(const QString& text);

protected:
    void parseTranscript();
    std::shared_ptr<TranscriptDOM> parseTranscriptDOM();

private:
    // The pattern that recognizeUnbracketedTimeCodes selects.
    QString searchPattern() const;
    // Whether the lines can be searched joined in one pass (same matches as one search per line).
    bool searchesJoined() const;
    void takeLines(const QStringList& lines, const QString& delimiter);
    QList<qint64> scanOffsets() const;
    QList<TextTimeCode> scanTimeCodes(qint64 rate) const;

    QString mLineDelimiter;
    QStringList mLines;
    std::shared_ptr<TranscriptParserTarget> mTarget;
    QString mTranscript;
};
