#pragma once

#include "colouring/SyntaxField.h"
#include "colouring/SyntaxManager.h"

#include <QColor>
#include <QtGlobal>

#include <memory>

class TranscriptDOM;
class TranscriptDOMHolder;
class TranscriptParser;
class TranscriptSyntaxHost;

// The syntax manager of a transcript window: each parse runs the transcript parser over the lines
// on a worker, publishes the resulting timecode index to the window, and gives each line one run
// per timecode that starts on it, painted in the timecode colour of the preferences. The colours
// and the window's index always come from one and the same parse.
//
// Everything the parse needs is read on the main thread when it is launched: the document's
// allow-unbracketed setting and frame rate, the timecode colour for the current appearance, the
// colouring preference and a share of the window's index holder. The worker reads that snapshot
// and its copy of the text only: never a widget, the preferences, the palette, the document or
// the window.
class TranscriptSyntaxManager : public SyntaxManager
{
public:
    TranscriptSyntaxManager(SyntaxField& field, TranscriptSyntaxHost& window);
    ~TranscriptSyntaxManager() override;

    // The colour and the flag that the runs of the last parse or style change got.
    QColor timecodeColor() const { return mTimecodeColor; }
    bool timecodeColoring() const { return mTimecodeColoring; }

    // Paints the lines that the field shows now from a parse of those lines alone, on the main
    // thread, ahead of the parse of the whole text. Timecodes never cross a line end, so these
    // lines get exactly the colours that the whole parse gives them; that parse, and the passes
    // after it, paint every line again as the cycle does. Neither the line model nor the index is
    // touched, so it may run while a worker parses; it changes no state of the cycle.
    void paintVisibleLinesAhead();
    // The same for the whole lines that hold the stretch between two positions of the field.
    void paintLinesAhead(qint64 fromPoints, qint64 toPoints);
    // Lines on show that are longer than this together are not painted ahead.
    static constexpr qint64 AheadLimitPoints = 256 * 1024;

    // The colours that the colouring of the current text gives the whole lines that hold the
    // stretch between two positions of the field, as spans in ascending order: those of the line
    // model when it is of the current text (what a pass paints), else those of a parse of these
    // lines alone (what painting ahead paints). False when those lines are too long together to
    // parse here.
    bool coloursOfLines(qint64 fromPoints, qint64 toPoints, std::vector<SyntaxField::ColourSpan>& spans);
    static constexpr qint64 ColoursLimitPoints = 4 * 1024 * 1024;
    // Whether the line model is that of the current text.
    bool modelIsCurrent() const;

    // Makes the window's index that of the current text from the index it holds and the lines
    // edited since its text, when the manager's lines tell which those are and they are few: the
    // spans of the other lines and their times carry over, so a command right after an edit does
    // not wait for a parse of the whole text. Answers whether the held index is now current;
    // when not, the caller parses.
    bool makeIndexCurrent();
    // Edited stretches of more lines than this are left to a parse of the whole text.
    static constexpr qsizetype EditedLinesLimit = 20000;

protected:
    void parseFieldPrep() override;
    void parseLinesArray() override;
    void parseLine(LineRecord& record) override;
    void updateRunStyles() override;
    void resetTextStyles() override;
    void updateEnd() override;
    void logMessage(const QString& message) override;

private:
    struct Snapshot
    {
        bool allowUnbracketed = false;
        qint64 frameRate = 0;
        QColor timecodeColor;
        bool timecodeColoring = false;
        std::shared_ptr<TranscriptDOMHolder> holder;
        // The version of the text the parse reads, 0 when unknown.
        quint64 version = 0;
    };

    // Records of the whole lines that hold the stretch, with their runs, from a parse of those lines
    // alone, placed where they stand in the field; false when they are longer than limitPoints.
    bool parseLinesAlone(qint64 fromPoints, qint64 toPoints, qint64 limitPoints,
                         std::vector<LineRecord>& records);

    // The parse settings as one number, kept with a published index.
    static qint64 settingsKey(const Snapshot& settings);

    // The settings of a parse, read now on the main thread.
    Snapshot readSettings() const;
    // A parser set up as the settings say.
    static void configure(TranscriptParser& parser, const Snapshot& settings);
    // Gives the record one run for each span from index `next` on that starts on its line, and
    // answers the index of the first span that it leaves for later lines.
    static qint64 addTimecodeRuns(LineRecord& record, const TranscriptDOM& dom, qint64 next,
                                  const QColor& colour, bool enabled);

    TranscriptSyntaxHost& mWindow;
    // Taken on the main thread before the parse starts; read-only while it runs.
    Snapshot mSnapshot;
    // The index of the running parse, which parseLine walks in step with the lines.
    std::shared_ptr<const TranscriptDOM> mDom;
    qint64 mNextSpanIndex = 0;
    QColor mTimecodeColor = QColor::fromRgba(0);
    bool mTimecodeColoring = false;
};
