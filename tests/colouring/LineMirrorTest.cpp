#include "colouring/LineMirror.h"
#include "TestSupport.h"
#include "timecode/TimeCode.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptParser.h"
#include "transcript/TranscriptTimeSpan.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using verbexa::test::waitUntil;

namespace {

QStringList plainLines(const QTextDocument& document)
{
    return document.toPlainText().split(QLatin1Char('\n'));
}

// The text of each block, as the mirror reads it (the plain text would turn no-break spaces into
// spaces).
QStringList blockLines(const QTextDocument& document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

// Whether the line's characters lie in the text's.
bool sharesCharactersOf(const QString& line, const QString& text)
{
    return !line.isEmpty() && line.constData() >= text.constData() &&
           line.constData() + line.size() <= text.constData() + text.size();
}

// A copy that shares nothing with the string.
std::u16string ownCopy(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.constData()), size_t(text.size()));
}

} // namespace

// After every kind of edit (typing, pasting lines, deleting across lines, undo and redo, the whole
// text replaced) the mirror holds the document's lines, and the lines it says changed since an
// earlier version are the only ones that differ from that version's.
TEST(LineMirror, FollowsRandomEditsAndTellsWhichLinesChanged)
{
    std::mt19937 random(2026);
    QTextDocument document;
    // A document reports its changes only once it has a layout, as a text field's has.
    document.documentLayout();
    document.setPlainText(QStringLiteral("[00:00:01.00] one\ntwo\n\n[00:00:03.00] three"));
    LineMirror mirror(document);
    QObject::connect(&document, &QTextDocument::contentsChange,
                     [&](int from, int removed, int added) { mirror.contentsChange(from, removed, added); });
    static const QStringList pieces = {QStringLiteral("a"), QStringLiteral("\n"),
                                       QStringLiteral("[00:01:00.00] "), QStringLiteral("x\ny\n"),
                                       QStringLiteral("\U0001F600")};
    quint64 savedVersion = mirror.version();
    QStringList saved = mirror.lines();
    for (int round = 0; round < 400; ++round) {
        const std::string where = "round " + std::to_string(round);
        const int length = document.characterCount() - 1;
        QTextCursor cursor(&document);
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        if (kind == 0 && document.isUndoAvailable()) {
            document.undo();
        } else if (kind == 1 && document.isRedoAvailable()) {
            document.redo();
        } else if (kind == 2 && round % 50 == 2) {
            document.setPlainText(QStringLiteral("new\ntext"));
        } else {
            const int at = std::uniform_int_distribution<int>(0, length)(random);
            cursor.setPosition(at);
            if (kind < 5)
                cursor.setPosition(std::min(length, at + std::uniform_int_distribution<int>(1, 12)(random)),
                                   QTextCursor::KeepAnchor);
            cursor.insertText(pieces[std::uniform_int_distribution<qsizetype>(0, pieces.size() - 1)(random)]);
        }
        ASSERT_TRUE(mirror.valid()) << where;
        const QStringList now = plainLines(document);
        ASSERT_EQ(mirror.lines(), now) << where;
        qsizetype first = 0;
        qsizetype lastOld = 0;
        qsizetype lastNew = 0;
        if (mirror.changedSince(savedVersion, first, lastOld, lastNew)) {
            ASSERT_GE(first, 0) << where;
            ASSERT_LE(lastOld, saved.size() - 1) << where;
            ASSERT_LE(lastNew, now.size() - 1) << where;
            EXPECT_EQ(saved.size() - lastOld, now.size() - lastNew) << where;
            EXPECT_EQ(saved.mid(0, first), now.mid(0, first)) << where;
            EXPECT_EQ(saved.mid(lastOld + 1), now.mid(lastNew + 1)) << where;
        }
        if (round % 7 == 0) {
            savedVersion = mirror.version();
            saved = mirror.lines();
        }
    }
}

namespace {

// A text long enough to be read on a worker: lines with timecodes, characters above U+FFFF and
// no-break spaces, now and then an empty one.
QString longText()
{
    QString text;
    for (int i = 0; text.size() < LineMirror::ReadAloneFrom + 5000; ++i) {
        if (i % 11 == 0)
            text += QStringLiteral("\n");
        else
            text += QStringLiteral("[00:00:%1.00] \U0001F600 words\u00A0%2\n")
                        .arg(i % 60, 2, 10, QLatin1Char('0'))
                        .arg(i);
    }
    text += QStringLiteral("the end");
    return text;
}

} // namespace

// A long text is cut into lines on a worker, whether the mirror is made over it, given it expected
// or given it from outside, and the lines it then holds are the document's, edits made while the
// worker read included; the lines of an expected text share its characters. A text replaced while
// being read is read again, a text with a line separator is given up, and the lines follow edits
// as before once read.
TEST(LineMirror, ALongTextIsReadOnAWorkerIntoTheDocumentsLines)
{
    QTextDocument document;
    document.documentLayout();
    QString text = longText();
    text.detach();
    document.setPlainText(text);
    LineMirror mirror(document);
    QObject::connect(&document, &QTextDocument::contentsChange,
                     [&](int from, int removed, int added) { mirror.contentsChange(from, removed, added); });
    int taken = 0;
    mirror.setReadHandler([&] { ++taken; });
    EXPECT_TRUE(mirror.reading());
    EXPECT_FALSE(mirror.valid());
    ASSERT_TRUE(waitUntil([&] { return mirror.valid(); }));
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(mirror.lines(), blockLines(document));

    // Given expected, with a few keys in the middle while it is read: the lines share the text.
    mirror.expectText(text);
    document.setPlainText(text);
    EXPECT_TRUE(mirror.reading());
    QTextCursor cursor(&document);
    cursor.setPosition(document.characterCount() / 2);
    cursor.insertText(QStringLiteral("\U0001F600 middle\nline"));
    cursor.insertText(QStringLiteral("s"));
    ASSERT_TRUE(waitUntil([&] { return mirror.valid(); }));
    EXPECT_EQ(mirror.lines(), blockLines(document));
    qsizetype shared = 0;
    for (const QString& line : mirror.lines())
        shared += sharesCharactersOf(line, text) ? 1 : 0;
    EXPECT_GT(shared, mirror.lines().size() * 9 / 10);

    // Edits at the start, in the middle and at the end while it is read.
    mirror.expectText(text);
    document.setPlainText(text);
    EXPECT_TRUE(mirror.reading());
    cursor.setPosition(0);
    cursor.insertText(QStringLiteral("first\n"));
    cursor.setPosition(document.characterCount() / 2);
    cursor.insertText(QStringLiteral("\U0001F600 middle\nline"));
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" and more"));
    ASSERT_TRUE(waitUntil([&] { return mirror.valid(); }));
    EXPECT_EQ(mirror.lines(), blockLines(document));
    const quint64 read = mirror.version();
    cursor.setPosition(10);
    cursor.insertText(QStringLiteral("x\ny"));
    EXPECT_EQ(mirror.lines(), blockLines(document));
    qsizetype first = 0;
    qsizetype lastOld = 0;
    qsizetype lastNew = 0;
    ASSERT_TRUE(mirror.changedSince(read, first, lastOld, lastNew));
    EXPECT_EQ(std::make_tuple(first, lastOld, lastNew),
              std::make_tuple(qsizetype(2), qsizetype(2), qsizetype(3)));

    // From outside, replaced again while it is read, then taken by whoever needs it first.
    document.setPlainText(text + QStringLiteral("\nfirst"));
    document.setPlainText(QStringLiteral("second\n") + text);
    EXPECT_TRUE(mirror.reading());
    mirror.finishReading();
    EXPECT_TRUE(mirror.valid());
    EXPECT_EQ(mirror.lines(), blockLines(document));

    // A block that holds a line separator is more than one line of the plain text.
    document.setPlainText(text + QChar(QChar::LineSeparator) + QStringLiteral("after"));
    ASSERT_TRUE(waitUntil([&] { return !mirror.reading(); }));
    EXPECT_FALSE(mirror.valid());
    document.setPlainText(text);
    ASSERT_TRUE(waitUntil([&] { return mirror.valid(); }));
    EXPECT_EQ(mirror.lines(), blockLines(document));
}

// The lines that a whole text given beforehand makes share its characters wherever the document
// holds them as that text's line, whatever else the document cuts the text at (a lone carriage
// return, a paragraph separator). Copies of them outlive the text, the mirror's next whole text
// and edits, and changing one changes no other line.
TEST(LineMirror, LinesOfAnExpectedTextShareItsCharacters)
{
    std::mt19937 random(3705);
    QTextDocument document;
    document.documentLayout();
    LineMirror mirror(document);
    QObject::connect(&document, &QTextDocument::contentsChange,
                     [&](int from, int removed, int added) { mirror.contentsChange(from, removed, added); });
    const QStringList pieces = {
        QStringLiteral("ab"),         QStringLiteral("\n"),   QStringLiteral("[00:01:00.00] "),
        QStringLiteral("\U0001F600"), QStringLiteral("\n\n"), QString(QChar(0x00A0)),
        QStringLiteral("\r\n"),       QStringLiteral("\r"),   QString(QChar::ParagraphSeparator)};
    // Lines kept from earlier rounds with the characters they had then.
    std::vector<std::pair<QString, std::u16string>> kept;
    qsizetype shared = 0;
    for (int round = 0; round < 200; ++round) {
        const std::string where = "round " + std::to_string(round);
        QString text;
        const bool plain = round % 2 == 0;
        for (int i = std::uniform_int_distribution<int>(0, 30)(random); i > 0; --i)
            text +=
                pieces[std::uniform_int_distribution<qsizetype>(0, plain ? 6 : pieces.size() - 1)(random)];
        // A text of one piece is that piece's static characters, which are not shared but copied
        // once: the rounds that count shares give a text of its own.
        if (plain)
            text.detach();
        mirror.expectText(text);
        document.setPlainText(text);
        ASSERT_TRUE(mirror.valid()) << where;
        ASSERT_EQ(mirror.lines(), blockLines(document)) << where;
        if (plain) {
            // Cut at line feeds alone (a carriage return before one is part of the line break), the
            // document's lines are the text's: each one shares it.
            QStringList split = text.split(QLatin1Char('\n'));
            for (QString& line : split) {
                if (line.endsWith(QLatin1Char('\r')))
                    line.chop(1);
            }
            ASSERT_EQ(mirror.lines().size(), split.size()) << where;
            for (qsizetype i = 0; i < split.size(); ++i) {
                EXPECT_EQ(sharesCharactersOf(mirror.lines().at(i), text), !split.at(i).isEmpty()) << where;
                shared += sharesCharactersOf(mirror.lines().at(i), text) ? 1 : 0;
            }
        }
        for (const QString& line : mirror.lines())
            if (std::uniform_int_distribution<int>(0, 3)(random) == 0)
                kept.emplace_back(line, ownCopy(line));
        // The text goes; the lines and the copies kept of them hold what they held.
        text = QString();
        for (int edit = 0; edit < 5; ++edit) {
            const int length = document.characterCount() - 1;
            QTextCursor cursor(&document);
            cursor.setPosition(std::uniform_int_distribution<int>(0, length)(random));
            cursor.setPosition(
                std::min(length, cursor.position() + std::uniform_int_distribution<int>(0, 6)(random)),
                QTextCursor::KeepAnchor);
            cursor.insertText(pieces[std::uniform_int_distribution<qsizetype>(0, 4)(random)]);
            ASSERT_EQ(mirror.lines(), blockLines(document)) << where;
        }
        // A kept line changed copies itself first: neither the mirror's lines nor the other kept
        // lines change with it.
        if (!kept.empty()) {
            const size_t at = std::uniform_int_distribution<size_t>(0, kept.size() - 1)(random);
            kept[at].first.append(QStringLiteral("zz"));
            kept[at].second += u"zz";
        }
        ASSERT_EQ(mirror.lines(), blockLines(document)) << where;
        for (const auto& [line, characters] : kept)
            ASSERT_EQ(ownCopy(line), characters) << where;
        if (kept.size() > 300)
            kept.erase(kept.begin(), kept.begin() + 150);
    }
    EXPECT_GT(shared, 300);
}

namespace {

// What an index answers of its text: the prologue, then each span's timecode and content, as
// copies that share nothing with it.
std::vector<std::u16string> answersOf(const TranscriptDOM& index)
{
    std::vector<std::u16string> answers{ownCopy(index.prologue())};
    for (const TranscriptTimeSpanRef& span : index.spans()) {
        answers.push_back(ownCopy(span->timeText()));
        answers.push_back(ownCopy(span->content()));
    }
    return answers;
}

void setUp(TranscriptParser& parser)
{
    parser.frameRate = TimeCode::kRate30;
    parser.recognizeUnbracketedTimeCodes = true;
    parser.parseTextRuns = true;
}

// The index of copies of the lines, which share nothing with them.
std::shared_ptr<TranscriptDOM> indexOfCopies(const QStringList& lines)
{
    QStringList copies;
    for (const QString& line : lines)
        copies.append(QString(line.constData(), line.size()));
    TranscriptParser parser;
    setUp(parser);
    return parser.parseDOM(copies, QStringLiteral("\n"));
}

} // namespace

// Indexes of the mirror's lines, whole or after edits, answer as indexes of copies of those lines
// for as long as they live, whichever goes first: the text the lines were read from, the
// mirror's next whole text, an index an index after an edit was made from, or spans kept beyond
// their index. (Under the address sanitizer, a slice that outlived its characters fails here.)
TEST(LineMirror, IndexesOfItsLinesAnswerAsIndexesOfCopiesWhateverGoesFirst)
{
    std::mt19937 random(37020);
    QTextDocument document;
    document.documentLayout();
    LineMirror mirror(document);
    QObject::connect(&document, &QTextDocument::contentsChange,
                     [&](int from, int removed, int added) { mirror.contentsChange(from, removed, added); });
    const auto giveWholeText = [&] {
        QString text;
        for (int i = std::uniform_int_distribution<int>(0, 40)(random); i > 0; --i)
            text += QStringLiteral("[00:%1:%2.00] said %3\n")
                        .arg(i / 60, 2, 10, QLatin1Char('0'))
                        .arg(i % 60, 2, 10, QLatin1Char('0'))
                        .arg(i);
        mirror.expectText(text);
        document.setPlainText(text);
        // The mirror's lines are then all that hold the text.
    };
    const QStringList pieces = {QStringLiteral("a"), QStringLiteral("\n"), QStringLiteral("[00:09:00.00] "),
                                QStringLiteral("x\ny\n"), QStringLiteral("\U0001F600")};
    struct Held
    {
        std::shared_ptr<const TranscriptDOM> index;
        quint64 version;
        std::vector<std::u16string> answers;
    };
    std::vector<Held> held;
    std::vector<std::pair<TranscriptTimeSpanRef, std::u16string>> spans;
    giveWholeText();
    qsizetype afterEdits = 0;
    for (int round = 0; round < 600; ++round) {
        const std::string where = "round " + std::to_string(round);
        const int kind = std::uniform_int_distribution<int>(0, 11)(random);
        if (kind <= 3) {
            const int length = document.characterCount() - 1;
            QTextCursor cursor(&document);
            cursor.setPosition(std::uniform_int_distribution<int>(0, length)(random));
            if (kind == 0)
                cursor.setPosition(
                    std::min(length, cursor.position() + std::uniform_int_distribution<int>(1, 20)(random)),
                    QTextCursor::KeepAnchor);
            cursor.insertText(pieces[std::uniform_int_distribution<qsizetype>(0, pieces.size() - 1)(random)]);
        } else if (kind == 4) {
            document.undo();
        } else if (kind == 5) {
            giveWholeText();
        } else if (kind <= 7) {
            TranscriptParser parser;
            setUp(parser);
            std::shared_ptr<const TranscriptDOM> index =
                parser.parseDOM(mirror.lines(), QStringLiteral("\n"));
            ASSERT_EQ(answersOf(*index), answersOf(*indexOfCopies(mirror.lines()))) << where;
            held.push_back({std::move(index), mirror.version(), {}});
            held.back().answers = answersOf(*held.back().index);
        } else if (kind <= 9 && !held.empty()) {
            const Held& from = held[std::uniform_int_distribution<size_t>(0, held.size() - 1)(random)];
            qsizetype first = 0;
            qsizetype lastOld = 0;
            qsizetype lastNew = 0;
            if (mirror.changedSince(from.version, first, lastOld, lastNew)) {
                TranscriptParser parser;
                setUp(parser);
                std::shared_ptr<const TranscriptDOM> index = parser.parseDOMAfterEdit(
                    *from.index, mirror.lines(), QStringLiteral("\n"), first, lastOld, lastNew);
                if (index != nullptr) {
                    ASSERT_EQ(answersOf(*index), answersOf(*indexOfCopies(mirror.lines()))) << where;
                    ++afterEdits;
                    held.push_back({std::move(index), mirror.version(), {}});
                    held.back().answers = answersOf(*held.back().index);
                }
            }
        } else if (!held.empty()) {
            const size_t at = std::uniform_int_distribution<size_t>(0, held.size() - 1)(random);
            // Now and then a span is kept beyond its index.
            if (!held[at].index->spans().empty()) {
                const TranscriptTimeSpanRef span = held[at].index->spans().back();
                spans.emplace_back(span, ownCopy(span->content()));
            }
            held.erase(held.begin() + qsizetype(at));
        }
        for (const Held& each : held)
            ASSERT_EQ(answersOf(*each.index), each.answers) << where;
        for (const auto& [span, content] : spans)
            ASSERT_EQ(ownCopy(span->content()), content) << where;
        if (held.size() > 12)
            held.erase(held.begin());
        if (spans.size() > 20)
            spans.erase(spans.begin());
    }
    EXPECT_GT(afterEdits, 20);
}
