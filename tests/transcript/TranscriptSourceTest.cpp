#include "ParserTestSupport.h"

#include "transcript/TranscriptSource.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Pieces read back from lines are the pieces of the lines joined by the delimiter.
TEST(TranscriptSourceTest, ReadsPiecesOfTheJoinedText)
{
    const QStringList lines{QStringLiteral("ab"), QString(), QStringLiteral("cde"), QStringLiteral("f")};
    const QString delimiter = QStringLiteral("\r\n");
    const TranscriptSource source(lines, delimiter);
    const QString joined = lines.join(delimiter);
    ASSERT_EQ(source.size(), joined.size());
    EXPECT_EQ(source.lineStarts(), (std::vector<qsizetype>{0, 4, 6, 11}));
    EXPECT_EQ(source.lineEnd(0), 4);
    EXPECT_EQ(source.lineEnd(3), joined.size());
    for (qsizetype from = -1; from <= joined.size() + 1; ++from) {
        for (qsizetype length = -1; length <= joined.size() + 2; ++length) {
            const qsizetype start = std::clamp<qsizetype>(from, 0, joined.size());
            const qsizetype end =
                std::clamp<qsizetype>(from + std::max<qsizetype>(length, 0), start, joined.size());
            EXPECT_EQ(source.text(from, length), joined.mid(start, end - start)) << from << "/" << length;
        }
    }
}

// A piece read in place is the piece that text() reads, whenever one line holds it whole, and
// whichever line the search starts from; a piece that reaches into a delimiter has no view.
TEST(TranscriptSourceTest, ViewsPiecesThatOneLineHolds)
{
    const QStringList lines{QStringLiteral("ab"), QString(), QStringLiteral("cde"), QStringLiteral("f")};
    const TranscriptSource source(lines, QStringLiteral("\r\n"));
    for (qsizetype from = -1; from <= source.size() + 1; ++from) {
        for (qsizetype length = 0; length <= source.size() + 1; ++length) {
            for (size_t hint : {size_t{0}, size_t{2}, size_t{3}, size_t{99}}) {
                const std::optional<QStringView> view = source.view(from, length, hint);
                bool oneLine = false;
                for (size_t line = 0; line < source.lineStarts().size(); ++line) {
                    const qsizetype start = source.lineStarts()[line];
                    oneLine = oneLine ||
                              (from >= start && from + length <= start + lines.at(qsizetype(line)).size() &&
                               (from < source.lineEnd(line) || line + 1 == source.lineStarts().size()));
                }
                const std::string where = std::to_string(from) + "+" + std::to_string(length);
                ASSERT_EQ(view.has_value(), oneLine) << where;
                if (view) {
                    EXPECT_EQ(view->toString(), source.text(from, length)) << where;
                }
            }
        }
    }
}

TEST(TranscriptSourceTest, KeepsItsOwnCopyOfBorrowedCharacters)
{
    std::u16string storage(u"[00:00:01.00] borrowed");
    const TranscriptSource source(
        {QString::fromRawData(reinterpret_cast<const QChar*>(storage.data()), qsizetype(storage.size()))},
        QString());
    storage.assign(storage.size(), u'z');
    EXPECT_EQ(source.text(0, 13), QStringLiteral("[00:00:01.00]"));
    EXPECT_EQ(source.text(14, 100), QStringLiteral("borrowed"));

    const TranscriptSource empty;
    EXPECT_EQ(empty.size(), 0);
    EXPECT_TRUE(empty.text(0, 5).isEmpty());
}

// A slice of the text: a string that shares the text's block and points into it, as the
// colouring's lines of a document's text are.
QString sliceOf(const QString& text, qsizetype from, qsizetype length)
{
    QString slice = text;
    slice.data_ptr().ptr += from;
    slice.data_ptr().size = length;
    return slice;
}

// Every piece the source reads, in place or copied, against the same lines joined.
void expectReadsOf(const TranscriptSource& source, const QStringList& lines, const std::string& where)
{
    const TranscriptSource plain(lines, QStringLiteral("\n"));
    const QString joined = lines.join(QLatin1Char('\n'));
    ASSERT_EQ(source.size(), joined.size()) << where;
    ASSERT_EQ(source.lineStarts(), plain.lineStarts()) << where;
    for (qsizetype from = 0; from <= joined.size(); from += 3) {
        for (const qsizetype length : {0, 1, 4, 9, 40}) {
            EXPECT_EQ(source.text(from, length), joined.mid(from, length)) << where;
            size_t hint = 0;
            size_t plainHint = 0;
            const std::optional<QStringView> view = source.view(from, length, hint);
            const std::optional<QStringView> plainView = plain.view(from, length, plainHint);
            ASSERT_EQ(view.has_value(), plainView.has_value()) << where;
            if (view) {
                EXPECT_EQ(view->toString(), plainView->toString()) << where;
            }
        }
    }
}

} // namespace

// Lines that are slices of one text, mixed with lines of their own, borrowed ones and empty ones,
// read as the same lines held one by one, in a source made whole and in sources made after random
// edits, whichever of the text, the lines and the earlier sources go first.
TEST(TranscriptSourceTest, SlicesOfATextReadAsTheLinesTheyAre)
{
    std::mt19937 random(3737);
    for (int round = 0; round < 30; ++round) {
        const std::string where = "round " + std::to_string(round);
        QString text;
        for (int i = std::uniform_int_distribution<int>(1, 30)(random); i > 0; --i)
            text += QStringLiteral("[00:00:%1.00] line %2\n").arg(i % 60, 2, 10, QLatin1Char('0')).arg(i);
        text.chop(std::uniform_int_distribution<int>(0, 1)(random));
        QStringList lines;
        qsizetype at = 0;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            // Most lines share the text, as an opened document's do.
            lines.append(std::uniform_int_distribution<int>(0, 9)(random) < 8 ? sliceOf(text, at, line.size())
                                                                              : QString(line));
            at += line.size() + 1;
        }
        // The caller's strings go after the source is made: now and then its lines of their own,
        // now and then all of them, slices too.
        const auto letGo = [&](QStringList& held) {
            const int kind = std::uniform_int_distribution<int>(0, 3)(random);
            for (QString& line : held) {
                if (kind == 0 || (kind == 1 && line.capacity() < 2 * line.size() + 64))
                    line = QString(line.constData(), line.size());
            }
        };
        auto source = std::make_unique<TranscriptSource>(lines, QStringLiteral("\n"));
        text = QString();
        letGo(lines);
        expectReadsOf(*source, lines, where);
        std::u16string borrowed;
        for (int edit = 0; edit < 12; ++edit) {
            const qsizetype first = std::uniform_int_distribution<qsizetype>(0, lines.size() - 1)(random);
            const qsizetype lastOld =
                std::min(lines.size() - 1, first + std::uniform_int_distribution<qsizetype>(-1, 2)(random));
            QStringList added;
            for (int n = std::uniform_int_distribution<int>(lastOld < first ? 1 : 0, 3)(random); n > 0; --n) {
                const int kind = std::uniform_int_distribution<int>(0, 2)(random);
                if (kind == 0) {
                    added.append(QStringLiteral("[00:01:%1.00] typed").arg(edit, 2, 10, QLatin1Char('0')));
                } else if (kind == 1) {
                    added.append(QString());
                } else {
                    // Characters the line does not own, which change once the source is made.
                    borrowed.assign(u"[00:02:00.00] borrowed");
                    added.append(QString::fromRawData(reinterpret_cast<const QChar*>(borrowed.data()),
                                                      qsizetype(borrowed.size())));
                }
            }
            const QStringList edited = lines.mid(0, first) + added + lines.mid(lastOld + 1);
            if (edited.isEmpty())
                continue;
            const qsizetype lastNew = first + added.size() - 1;
            auto next = std::make_unique<TranscriptSource>(*source, edited, first, lastOld, lastNew);
            // The lines as they are now, the borrowed one as it read when the source was made.
            QStringList expected = edited;
            for (QString& line : expected) {
                if (!line.isEmpty() && !line.data_ptr().isMutable())
                    line = QString(line.constData(), line.size());
            }
            borrowed.assign(borrowed.size(), u'z');
            // The earlier source goes now and then before the new source is read.
            if (std::uniform_int_distribution<int>(0, 1)(random) == 0)
                source.reset();
            lines = expected;
            letGo(lines);
            expectReadsOf(*next, lines, where);
            source = std::move(next);
        }
    }
}
