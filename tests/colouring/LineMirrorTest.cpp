#include "colouring/LineMirror.h"

#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

QStringList plainLines(const QTextDocument& document)
{
    return document.toPlainText().split(QLatin1Char('\n'));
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
