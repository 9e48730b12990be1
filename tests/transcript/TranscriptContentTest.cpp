/*
 * Checks how transcript content moves between a list of text runs, its dictionary and JSON form,
 * and the text controls that show it. Content is made from a string, from dictionaries or from a
 * control, then read back as joined text, as a run list or by filling another control. Equality
 * looks at the joined text, so run boundaries may differ while the contents stay equal. Two small
 * control types let the conversions be tried without a user interface.
 */
#include "transcript/TranscriptContent.h"
#include "settings/TypedDictionary.h"
#include "transcript/TranscriptRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds content with one run for each string, by way of the run dictionaries, so that a test can
// choose where the run boundaries fall. fromString would put all the text in a single run.
TranscriptContent contentOfRuns(const QStringList& texts)
{
    QList<TypedDictionary> list;
    for (const QString& text : texts) {
        TranscriptRun run;
        run.runText = text;
        list.append(run.toDict());
    }
    TranscriptContent content;
    content.addJSONItems(list);
    return content;
}

QJsonArray jsonOf(const QList<TypedDictionary>& list)
{
    QJsonArray array;
    for (const TypedDictionary& dict : list) {
        array.append(TypedDictionary::TypedDictToCoreDict(dict));
    }
    return array;
}

// A stand-in for a text control that has only plain-text accessors.
struct PlainArea
{
    QString text;
    QString toPlainText() const { return text; }
    void setPlainText(const QString& value) { text = value; }
};

// A stand-in for a text control that shows a text document.
struct DocumentArea
{
    // Owned here; document() hands out a plain pointer that is valid as long as this area lives.
    std::unique_ptr<QTextDocument> doc = std::make_unique<QTextDocument>();
    QTextDocument* document() const { return doc.get(); }
    void setPlainText(const QString& value) { doc->setPlainText(value); }
};

// Gathers characters that a conversion may lose: a tab, a no-break space, a character outside the
// first plane and empty lines at the end.
const QString kAwkward = QStringLiteral("line one\n\tTabbed\u00a0no-break [00:00:01.00]\n\U0001F600 end\n\n");

} // namespace

TEST(TranscriptContent, NewContentHasNoRuns)
{
    TranscriptContent content;
    EXPECT_EQ(content.runCount(), 0);
    EXPECT_EQ(content.toString(), QString());
    EXPECT_TRUE(content.toJSONList().isEmpty());
}

TEST(TranscriptContent, FromEmptyStringHoldsOneEmptyRun)
{
    // An empty string still makes a run, unlike default-constructed content, which has none. The
    // two are equal all the same, because their joined texts are.
    const TranscriptContent content = TranscriptContent::fromString(QString());
    EXPECT_EQ(content.runCount(), 1);
    EXPECT_EQ(content.toString(), QString());
    const QList<TypedDictionary> list = content.toJSONList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list[0].hasKey(QStringLiteral("t")));
    // The default differs from the expected empty text, so a missing key could not pass for an
    // empty one.
    EXPECT_EQ(list[0].getString(QStringLiteral("t"), QStringLiteral("missing")), QString());
}

TEST(TranscriptContent, ListFormIsOneObjectPerRunWithKeyT)
{
    const TranscriptContent content = TranscriptContent::fromString(QStringLiteral("Hello"));
    const QJsonArray json = jsonOf(content.toJSONList());
    EXPECT_EQ(QJsonDocument(json).toJson(QJsonDocument::Compact), QByteArray(R"([{"t":"Hello"}])"));
}

TEST(TranscriptContent, EqualityComparesJoinedTextWithCase)
{
    // The runs "ab" and "c" join to "abc" and so equal the single run.
    const TranscriptContent split = contentOfRuns({QStringLiteral("ab"), QStringLiteral("c")});
    const TranscriptContent whole = TranscriptContent::fromString(QStringLiteral("abc"));
    const TranscriptContent upper = TranscriptContent::fromString(QStringLiteral("Abc"));
    EXPECT_EQ(split.runCount(), 2);
    EXPECT_TRUE(split.equals(whole));
    EXPECT_TRUE(whole.equals(&split));
    EXPECT_FALSE(upper.equals(whole));
    EXPECT_FALSE(whole.equals(nullptr));
    EXPECT_TRUE(TranscriptContent().equals(TranscriptContent::fromString(QString())));
}

TEST(TranscriptContent, ReadingIgnoresOtherKeysAndMissingText)
{
    TypedDictionary first;
    first.setString(QStringLiteral("t"), QStringLiteral("a"));
    first.setString(QStringLiteral("style"), QStringLiteral("bold"));
    TypedDictionary second;
    second.setString(QStringLiteral("other"), QStringLiteral("x"));
    TypedDictionary third;
    third.setInteger(QStringLiteral("t"), 42); // not text: reads as empty

    TranscriptContent content;
    // Each dictionary gives a run, even one without usable text, so places in the list and in the
    // content agree: three entries make three runs, and only the first adds to the joined text.
    content.addJSONItems(QList<TypedDictionary>{first, second, third});
    ASSERT_EQ(content.runCount(), 3);
    EXPECT_EQ(content.runAt(0).runText, QStringLiteral("a"));
    EXPECT_EQ(content.runAt(1).runText, QString());
    EXPECT_EQ(content.runAt(2).runText, QString());
    EXPECT_EQ(content.toString(), QStringLiteral("a"));
}

TEST(TranscriptContent, AddingAppendsWithoutClearing)
{
    TranscriptRun run;
    run.runText = QStringLiteral("once ");
    const QList<TypedDictionary> list{run.toDict()};
    TranscriptContent content;
    content.addJSONItems(list);
    content.addJSONItems(list);
    EXPECT_EQ(content.runCount(), 2);
    EXPECT_EQ(content.toString(), QStringLiteral("once once "));
}

TEST(TranscriptContent, MissingEntriesAndListsAreSkipped)
{
    TypedDictionary dict;
    dict.setString(QStringLiteral("t"), QStringLiteral("kept"));
    const QList<const TypedDictionary*> entries{nullptr, &dict, nullptr};
    TranscriptContent content;
    content.addJSONItems(&entries);
    // The cast picks the overload that takes a list of pointers. A null list adds nothing, just as
    // the two null entries around dict add no run.
    content.addJSONItems(static_cast<const QList<const TypedDictionary*>*>(nullptr));
    EXPECT_EQ(content.runCount(), 1);
    EXPECT_EQ(content.toString(), QStringLiteral("kept"));
    EXPECT_FALSE(TranscriptRun::fromDict(static_cast<const TypedDictionary*>(nullptr)).has_value());
}

TEST(TranscriptContent, EveryCharacterSurvivesTheListForm)
{
    // The empty text, bare carriage returns and a line separator must come back unchanged, so no
    // step may normalise line ends.
    const QString texts[] = {QString(), QStringLiteral("x"), kAwkward, QStringLiteral("\r\n\r"),
                             QStringLiteral("quote \" backslash \\ nul-free \u2028 sep")};
    for (const QString& text : texts) {
        const TranscriptContent original = TranscriptContent::fromString(text);
        // Through the dictionaries' own JSON text as well, as the document stores them.
        QList<TypedDictionary> reread;
        for (const TypedDictionary& dict : original.toJSONList()) {
            TypedDictionary copy;
            copy.loadJSONBytes(dict.toJSONBytes(), QStringLiteral("test"));
            reread.append(copy);
        }
        TranscriptContent back;
        back.addJSONItems(reread);
        EXPECT_EQ(back.toString(), text);
        EXPECT_TRUE(back.equals(original));
    }
}

TEST(TranscriptContent, TextAreasGiveAndTakeTheWholeText)
{
    PlainArea plain;
    plain.text = kAwkward;
    const TranscriptContent fromPlain = TranscriptContent::fromTextArea(plain);
    EXPECT_EQ(fromPlain.runCount(), 1);
    EXPECT_EQ(fromPlain.toString(), kAwkward);

    PlainArea target;
    target.text = QStringLiteral("old text");
    // The two runs arrive as one text that replaces the old one rather than following it.
    contentOfRuns({QStringLiteral("new "), QStringLiteral("text")}).toTextArea(target);
    EXPECT_EQ(target.text, QStringLiteral("new text"));
}

TEST(TranscriptContent, TextDocumentKeepsNoBreakSpacesAndLineFeeds)
{
    DocumentArea area;
    TranscriptContent::fromString(kAwkward).toTextArea(area);
    EXPECT_EQ(TranscriptContent::fromTextArea(area).toString(), kAwkward);

    // fromTextArea also takes the document itself, not just an area that owns one.
    QTextDocument document;
    document.setPlainText(kAwkward);
    EXPECT_EQ(TranscriptContent::fromTextArea(document).toString(), kAwkward);
    // The document's plain-text form alone would have lost the no-break space.
    EXPECT_NE(document.toPlainText(), kAwkward);
}
