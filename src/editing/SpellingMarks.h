#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>

#include <memory>

class QPlainTextEdit;
class QTextBlock;
class SpellChecker;

// Underlines the misspelt words of a plain text editor with a red wavy line.
//
// The underline is a format laid over the text (the spelling layer of OverlayFormats, beside the
// timecode colours), never an edit: the document stays unmodified, its undo history gets no
// step and no change of the text is reported. Timecodes, and words without a letter, are never
// checked.
//
// Only the lines in view and the lines just edited are checked, a moment after a scroll, a
// resize or an edit, so that a long text costs no more than the screenful shown. A line checked
// once keeps its marks while it is out of view; it is checked again when it changes or comes
// back into view. The blocks that hold marks carry a user state of their own (the editor's
// blocks' user state is this class's).
class SpellingMarks : public QObject
{
    Q_OBJECT

public:
    explicit SpellingMarks(QPlainTextEdit& editor);
    ~SpellingMarks() override;

    bool enabled() const { return mEnabled; }
    // Off removes every mark at once; on checks the lines in view.
    void setEnabled(bool on);

    // Checks the lines in view and those edited since the last check now, without waiting.
    void checkNow();
    // Forgets the words checked so far, for a dictionary that changed.
    void forgetCheckedWords();

    // The misspelt word that covers the position (in the editor's units), as start and length;
    // false when the position is in no marked word.
    bool misspeltWordAt(qint64 position, qint64& start, qint64& length) const;
    // The ranges of misspelt words in one line of text, relative to its start.
    QList<QPair<int, int>> misspeltRanges(const QString& line);

    // The format of the marks.
    static QTextCharFormat markFormat();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleCheck();
    void contentsChanged(int from, int removed, int added);
    void checkBlock(const QTextBlock& block);
    void setMarks(const QTextBlock& block, const QList<QTextLayout::FormatRange>& marks);
    void removeAllMarks();
    bool isCorrect(const QString& word);

    QPointer<QPlainTextEdit> mEditor;
    std::shared_ptr<SpellChecker> mChecker;
    bool mEnabled = false;
    QTimer mTimer;
    // The stretch of the text edited since the last check, in document positions.
    int mEditedFrom = -1;
    int mEditedTo = -1;
    // The scroll bar's value when the lines in view were last checked. The field scrolls itself for
    // find, go-to and the page keys with the scroll bar's signals blocked, so a paint that finds
    // the value moved is the only news of those lines.
    int mCheckedTop = -1;
    QHash<QString, bool> mCheckedWords;
};
