#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <vector>

// Maps positions in one text between the program's two position units.
//
// A character position counts Unicode code points: the unit of every position the transcript model,
// the find engine and the window compute. A point position counts UTF-16 code units, the unit of
// QString indexes, of QRegularExpression offsets and of the text view: a code point above U+FFFF
// counts two points, every other code point one. An unpaired surrogate is one code point of one
// unit (Qt reads it as U+FFFD).
//
// In the operation names "character" stands for the first unit and "codepoint" for the second
// (characterToCodepoint answers a UTF-16 index), names the rest of the program already uses.
//
// The counter keeps one row for the first character and one for each code point above U+FFFF, in
// text order; between rows both units advance one for one, so a conversion is a binary search over
// the rows and a plain ASCII or BMP text needs a single row. A counter changes only through
// replace, which its owner calls as its text changes; one that is not replaced may be built on one
// thread and read on others without a lock.
//
// The static helpers count a stretch of text without building a counter; the parsers use them to
// turn the UTF-16 offsets of their matches into character positions in one forward pass.
class StringCounter
{
public:
    struct Row
    {
        qint64 charStart = 0;
        qint64 pointStart = 0;
        qint64 charLength = 0;
        qint64 pointLength = 0;
    };

    StringCounter() = default;
    explicit StringCounter(const QString& text);

    // The text the counter was built from; empty once replace has changed it.
    const QString& stringValue() const { return mStringValue; }
    // Length of the text in characters (code points).
    qint64 lengthChars() const { return mLengthChars; }
    // Length of the text in points (UTF-16 code units).
    qint64 lengthPoints() const { return mLengthPoints; }
    qint64 rowCount() const { return static_cast<qint64>(mRows.size()); }
    const std::vector<Row>& rows() const { return mRows; }

    // Character position -> point position. Positions beyond either end extrapolate one for one
    // from the nearest row; an empty text answers 0.
    qint64 characterToCodepoint(qint64 position) const;
    // Point position -> character position. A point inside a surrogate pair gives the position of
    // that pair's character. An empty text answers 0.
    qint64 codepointToCharacter(qint64 position) const;

    // The counter of the text after an edit that replaced the `removed` points from `from` by
    // `added` new ones, without reading the rest of the text: a long text's counter follows each
    // key in a few steps per character beyond the first plane instead of reading the whole text
    // again. `around` is the new text from point `aroundFrom`, from at least the point before the
    // new ones to the point after them (less at the ends of the text), where pairs may have been
    // made or cut. Answers false, leaving the counter as it was, when the stretch does not fit
    // the counter's text or `around` does not cover it; the owner then counts the text afresh.
    bool replace(qint64 from, qint64 removed, qint64 added, QStringView around, qint64 aroundFrom);

    // The number of characters (code points) in a stretch of UTF-16 text. A surrogate pair cut by
    // either end of the stretch counts its half as one character, so callers cut only where no pair
    // is split (the parsers cut at ASCII match boundaries).
    static qint64 countCharacters(QStringView text);
    // The number of points of the first `characters` characters of the text starting at point
    // `from`; stops at the end of the text.
    static qint64 pointsForCharacters(QStringView text, qint64 from, qint64 characters);
    // Whether the text holds any surrogate half, paired or not: when it holds none, character and
    // point positions are equal throughout. One branch-free pass.
    static bool containsSurrogates(QStringView text);
    // Whether the text holds a surrogate half without its partner: a text that cannot be written as
    // UTF-8.
    static bool hasUnpairedSurrogates(QStringView text);
    // The text with every unpaired surrogate replaced by U+FFFD; lengths in both units stay.
    static QString withUnpairedSurrogatesReplaced(const QString& text);

private:
    QString mStringValue;
    qint64 mLengthChars = 0;
    qint64 mLengthPoints = 0;
    std::vector<Row> mRows;
};
