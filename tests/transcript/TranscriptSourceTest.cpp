#include "ParserTestSupport.h"

#include "transcript/TranscriptSource.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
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

} // namespace
