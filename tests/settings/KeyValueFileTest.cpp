/*
 * Checks the text format of ZDK_DictionaryFile, in which an entry is a line of key, equals sign
 * and value, and the escaping that keeps those two separators out of keys and values. Escapes are
 * tested on their own first; then maps go through save and load, or through toBytes and parse, and
 * are compared with literal bytes or with the reference functions. Random inputs come from fixed
 * seeds, so a failing round can be repeated. File tests work in a folder of their own and may
 * install SafeFileSwapper hooks, which are cleared after them. Number tests run under a comma
 * locale to show that the written form does not follow it.
 */
#include "settings/StorageUtilities.h"
#include "settings/ZDK_DictionaryFile.h"

#include "core/NilObjectException.h"
#include "core/SafeFileSwapper.h"
#include "core/TestResults.h"

#include "KeyValueReference.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <limits>
#include <optional>
#include <sys/stat.h>

using namespace StorageUtilities;
using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

// Writes and reads numbers under a locale whose decimal separator is a comma.
class CommaLocale
{
public:
    // The old default is saved in the initializer list, before the body replaces it; read any
    // later it would already be the German one.
    CommaLocale() : mOldLocale(QLocale())
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // A null locale argument asks for the current setting without changing it.
        const char* old = std::setlocale(LC_NUMERIC, nullptr);
        // Copied into a string because the next setlocale call may overwrite or free the text this
        // pointer refers to.
        mOldC = old ? old : "C";
        // Only present where the machine has the German locale; Qt's own locale data always is.
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    // Runs on every way out of a test, including an early return from a failed ASSERT, so the
    // comma does not leak into later tests in the same process.
    ~CommaLocale()
    {
        QLocale::setDefault(mOldLocale);
        std::setlocale(LC_NUMERIC, mOldC.c_str());
    }

private:
    QLocale mOldLocale;
    // Owns the name of the earlier C locale, which has to outlive the setlocale calls in between.
    std::string mOldC;
};

// Texts that stress the escapes: every escaped character, escape look-alikes, non-BMP text.
const QStringList& trickyTexts()
{
    // Built once, on the first call, and handed out by reference; callers that want to extend the
    // list take a copy. The NUL is put in front as a QChar because a plain literal would be read
    // as ending there.
    static const QStringList texts = {
        "",
        "plain",
        "=",
        "==",
        "a=b=c",
        "\\",
        "\\\\",
        "\\n",
        "\\N",
        "\\/",
        "\\e",
        "\\r\\n",
        "x\\",
        "\n",
        "\r",
        "\r\n",
        "\n\n\r\r",
        "line one\nline two\r\nline three",
        "tab\there",
        "caf\u00e9 \u65e5\u672c",
        "\U0001F600=\\\n\U0001D11E",
        "ends with escape look-alike \\",
        QString(1, QChar(0)) + "nul inside",
        "  spaces  ",
    };
    return texts;
}

// GoogleTest builds a new fixture object for each test, so files written by one test are not seen
// by the next.
class KeyValueFileTest : public ::testing::Test
{
protected:
    // The hooks are reached through static functions and so outlive the test that installed them.
    // Clearing them here also covers a test that stopped at a failed ASSERT before its own reset.
    void TearDown() override
    {
        SafeFileSwapper::stepHook().reset();
        SafeFileSwapper::folderWritableCheck().reset();
    }
    TempFolder mFolder;
};

TEST(StorageUtilitiesTest, EscapesRoundTripAndLeaveNoBareEqualsOrLineBreak)
{
    // A bare equals sign would end the key early and a bare line break would split the entry, so
    // neither may remain after encoding, whatever the text was.
    for (const QString& text : trickyTexts()) {
        const QString encoded = dfEncode(text);
        EXPECT_FALSE(encoded.contains('=')) << qPrintable(encoded);
        EXPECT_FALSE(encoded.contains('\n'));
        EXPECT_FALSE(encoded.contains('\r'));
        EXPECT_EQ(dfDecode(encoded), text) << qPrintable(encoded);
    }
}

TEST(StorageUtilitiesTest, EncodedForms)
{
    // Traced: the backslash becomes \/, the equals sign \e, the carriage return \r and the line
    // feed \n, while the letters between them pass through unchanged.
    EXPECT_EQ(dfEncode("a\\b=c\rd\ne"), "a\\/b\\ec\\rd\\ne");
    EXPECT_EQ(dfEncode("\\n"), "\\/n") << "a backslash before n is not a line feed";
}

TEST(StorageUtilitiesTest, DecodersDifferOnlyOnInputNeverWritten)
{
    // One input with the result expected from dfDecode and the one expected from dictDecode.
    struct Case
    {
        QString input;
        QString df;
        QString dict;
    };
    // On an unknown escape dfDecode keeps both characters, so \x stays \x, while dictDecode drops
    // the backslash and gives x. They also differ on \/, which is a backslash to the first and a
    // slash to the second, and on a backslash at the end, which the first keeps and the second
    // drops.
    const Case cases[] = {
        {"\\n", "\n", "\n"},
        {"\\N", "\n", "\n"},
        {"\\r", "\r", "\r"},
        {"\\R", "\r", "\r"},
        {"\\e", "=", "="},
        {"\\E", "=", "="},
        {"\\/", "\\", "/"},
        {"\\x", "\\x", "x"},
        {"\\\\", "\\\\", "\\"},
        {"end\\", "end\\", "end"},
        {"", "", ""},
        {"a\\/n", "a\\n", "a/n"},
        {"\\\U0001F600", "\\\U0001F600", "\U0001F600"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dfDecode(c.input), c.df) << qPrintable(c.input);
        EXPECT_EQ(dictDecode(c.input), c.dict) << qPrintable(c.input);
    }
}

// Escape-heavy texts with the special characters at the very start and end, runs of backslashes,
// line ends of every kind and surrogate halves on their own.
QStringList escapeEdgeTexts()
{
    QStringList texts = trickyTexts();
    // Surrogate halves are added as QChar values because a string literal cannot name one on its
    // own. The last text puts a backslash before letters with unusual case mappings, such as the
    // Kelvin sign U+212A, which folds to k.
    texts += {
        "\\",
        "\\\\\\",
        "\\\\n",
        "\\\\\\n",
        "\\/\\/",
        "\\//",
        "\\e\\E=\\",
        "n\\",
        "\\\r\n",
        "\r\n\\",
        "=\\n=",
        "\\\\e",
        "\\\\\\/",
        "x\\\\",
        "\\\\\\\\n\\",
        "\r\r\n\n\r",
        "\\\U0001F600\\",
        "\\\\x\\",
        QString(QChar(0xD83D)) + "\\n" + QChar(0xDE00),
        QString(QChar(0xDC00)) + "=" + QChar(0xD800),
        QString(QChar(0xFEFF)) + "\\" + QChar(0xFEFF) + "n",
        "\\\u212Aa\\\u017F\\\u0130\\\u00C5",
    };
    return texts;
}

TEST(StorageUtilitiesTest, OnePassEscapesMatchTheReplacementChain)
{
    for (const QString& text : escapeEdgeTexts()) {
        EXPECT_EQ(dfEncode(text), referenceEncode(text)) << qPrintable(text);
        // Decoding the raw text, which was not encoded first, feeds the decoder stray backslashes
        // and unknown escapes that its own encoder would not produce.
        EXPECT_EQ(dfDecode(text), referenceDecode(text)) << qPrintable(text);
        EXPECT_EQ(dfDecode(dfEncode(text)), text) << qPrintable(text);
    }
    // Every code unit after a backslash, before and after other text, so that no letter that
    // folds to n, r or e in some other case is missed.
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        // The counter is 32 bits wide because a 16-bit one would wrap from 0xFFFF to 0 and the
        // loop would not end.
        const QChar c(static_cast<char16_t>(unit));
        // For the letter n these are \n, then a\n followed by a lone backslash, then n\\n. In the
        // last one the first backslash stays as it is and the second forms an escape with the n,
        // so a decoder that skips ahead in pairs would be caught.
        const QStringList texts{QString("\\") + c, QString("a\\") + c + "\\", QString(c) + "\\\\" + c};
        for (const QString& text : texts) {
            // ASSERT rather than EXPECT, so that a broken decoder stops at its first bad code unit
            // instead of reporting tens of thousands.
            ASSERT_EQ(dfDecode(text), referenceDecode(text)) << "code unit " << unsigned(unit);
            ASSERT_EQ(dfEncode(text), referenceEncode(text)) << "code unit " << unsigned(unit);
        }
    }
}

TEST(StorageUtilitiesTest, OnePassEscapesMatchOnLongRandomTexts)
{
    // Long enough for the block-wise search, with escapes on and across every block border.
    const char16_t alphabet[] = {u'\\', u'=', u'\r', u'\n',  u'n',   u'N',   u'r',   u'e',
                                 u'E',  u'/', u'x',  0xFEFF, 0xD83D, 0xDE00, 0x00E9, u' '};
    // The fixed seed gives the same 200 texts on every run.
    QRandomGenerator random(42);
    for (int round = 0; round < 200; ++round) {
        QString text;
        // The upper bound is excluded, so lengths run from 1 to 299.
        const int length = random.bounded(1, 300);
        for (int i = 0; i < length; ++i)
            text += QChar(alphabet[random.bounded(int(std::size(alphabet)))]);
        ASSERT_EQ(dfEncode(text), referenceEncode(text)) << qPrintable(text);
        ASSERT_EQ(dfDecode(text), referenceDecode(text)) << qPrintable(text);
        QString appended = "prefix";
        // With true as the last argument U+FEFF is left out of the output. The text already in the
        // string must stay in front, which the prefix shows.
        appendDfEncoded(appended, text, true);
        QString withoutMarks = text;
        withoutMarks.remove(QChar(0xFEFF));
        ASSERT_EQ(appended, "prefix" + referenceEncode(withoutMarks));
    }
}

TEST(StorageUtilitiesTest, Utf8EscapesMatchOnLongRandomTexts)
{
    // Runs of plain text between the characters to escape, so that the writer and the reader
    // meet them at every place of the blocks they take at once, one, two or more to a block, and
    // next to characters of other kinds (NUL and tab, which look special to a quick test, too).
    const char16_t others[] = {u'\\', u'=',   u'\r',  u'\n',  u'n',   u'e',   u'/',
                               u'\0', u'\t',  0x7F,   0x80,   0xFF,   0x100,  0x7FF,
                               0x800, 0xFEFF, 0xFFFD, 0xD83D, 0xDE00, 0x00E9, 0xFFFF};
    QRandomGenerator random(77);
    // Stateless means that a character cut off at the end of one call is not carried into the
    // next, so one decoder can serve all rounds.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    for (int round = 0; round < 400; ++round) {
        QString text;
        const int length = random.bounded(1, 2000);
        while (text.size() < length) {
            // About half of the runs are 0 to 3 letters long and the rest 0 to 39, which gives
            // both crowded and sparse special characters.
            text += QString(random.bounded(random.bounded(2) == 0 ? 4 : 40),
                            QLatin1Char('a' + random.bounded(26)));
            text += QChar(others[random.bounded(int(std::size(others)))]);
        }
        // Taking the marks out can join two surrogate halves: 0xD83D, 0xFEFF, 0xDE00 turns into a
        // whole pair and must then be written as one four-byte character. The expected bytes are
        // therefore made from the text without marks.
        QString withoutMarks = text;
        withoutMarks.remove(QChar(0xFEFF));
        // The x in front shows that the function appends to the array instead of replacing its
        // content.
        QByteArray written("x");
        appendDfEncodedUtf8(written, text);
        ASSERT_EQ(written, "x" + referenceEncode(withoutMarks).toUtf8()) << qPrintable(text);
        // Read back: text without lone surrogate halves comes back as it was, without its marks.
        if (QString::fromUtf8(withoutMarks.toUtf8()) == withoutMarks) {
            // Skips the x, which is not part of the encoded text.
            const QByteArrayView bytes = QByteArrayView(written).sliced(1);
            // Lone halves do not survive the conversion to UTF-8, which is why such texts are left
            // out by the condition above; for the others the decoder must also report no error.
            ASSERT_EQ(dfDecodeUtf8(decoder, bytes), withoutMarks) << qPrintable(text);
            ASSERT_FALSE(decoder.hasError());
        }
    }
}

TEST(StorageUtilitiesTest, IndexOfAnyFindsEveryPositionAndHonoursFrom)
{
    // Sizes 0 to 40 with the match at each position in turn put it into full blocks as well as
    // into the remainder after them.
    for (qsizetype size = 0; size <= 40; ++size) {
        for (qsizetype at = 0; at < size; ++at) {
            QString text(size, QLatin1Char('a'));
            text[at] = QChar(0xFEFF);
            // Goes one past the length, so a start behind the text must give -1 and not read
            // outside it.
            for (qsizetype from = 0; from <= size + 1; ++from) {
                const qsizetype expected = from <= at ? at : -1;
                ASSERT_EQ(indexOfAny(text, from, u"\n\uFEFF="), expected)
                    << "size " << size << " at " << at << " from " << from;
            }
            // The same text searched without U+FEFF in the set must give no match, which rules out
            // a hit on the wrong character.
            ASSERT_EQ(indexOfAny(text, 0, u"\n="), -1);
        }
    }
    // The earliest position counts, not the order within the set: the equals sign at 1 is found
    // before the line feed at 3, although the line feed is listed first.
    EXPECT_EQ(indexOfAny(u"x=y\nz", 0, u"\n="), 1);
    EXPECT_EQ(indexOfAny(u"x=y\nz", 2, u"\n="), 3);
    // A negative start searches from the beginning.
    EXPECT_EQ(indexOfAny(u"abc", -5, u"c"), 2);
    EXPECT_EQ(indexOfAny(u"abc", 0, u""), -1);
}

TEST(StorageUtilitiesTest, StringToDictionary)
{
    // Both \r\n and a lone \r end a line, and text after a second equals sign is dropped, so c=3=4
    // gives 3. The entry with the empty key comes from the empty piece behind the last line feed;
    // loading a file does not add such an entry.
    const QVariantMap map = ZanStringToDictionary("a=1\r\nb\\e=2\rc=3=4\nnovalue\n");
    const QVariantMap expected{{"a", "1"}, {"b=", "2"}, {"c", "3"}, {"novalue", ""}, {"", ""}};
    EXPECT_EQ(map, expected);
    // Values go through the dictDecode rules here, so \/ gives a slash where the file reader would
    // give a backslash.
    EXPECT_EQ(ZanStringToDictionary("k=\\/x\\n"), (QVariantMap{{"k", "/x\n"}}));
    // A repeated key takes the value of its last line.
    EXPECT_EQ(ZanStringToDictionary("x=1\nx=2"), (QVariantMap{{"x", "2"}}));
}

TEST_F(KeyValueFileTest, TrickyKeysAndValuesRoundTripThroughAFile)
{
    QVariantMap dictionary;
    int index = 0;
    for (const QString& text : trickyTexts()) {
        // Each text is used once as a key and once as a value, since both sides of the equals sign
        // need the escaping.
        dictionary.insert(text, QString("value %1").arg(index));
        dictionary.insert(QString("key %1").arg(index), text);
        ++index;
    }
    const QString file = mFolder.file("doc.verdoc");
    ZDK_DictionaryFile writer;
    ASSERT_TRUE(writer.save(dictionary, file, true)) << qPrintable(writer.errorString());

    const QByteArray bytes = readBytes(file);
    EXPECT_TRUE(bytes.endsWith('\n'));
    EXPECT_FALSE(bytes.contains('\r'));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // The last line feed is cut off first; otherwise split would return an extra empty piece and
    // the count would be one too high.
    const QList<QByteArray> lines = bytes.chopped(1).split('\n');
    EXPECT_EQ(lines.size(), dictionary.size());
    // Equals signs in keys and values are written as \e, so the separator is the one left on the
    // line.
    for (const QByteArray& line : lines)
        EXPECT_EQ(line.count('='), 1) << line.constData();

    QVariantMap loaded;
    ZDK_DictionaryFile reader;
    ASSERT_TRUE(reader.load(loaded, file));
    EXPECT_EQ(loaded, dictionary);
}

TEST_F(KeyValueFileTest, ByteOrderMarkCharactersAreDroppedOnSaveAndIgnoredOnLoad)
{
    const QString file = mFolder.file("bom.verdoc");
    ZDK_DictionaryFile dictFile;
    ASSERT_TRUE(dictFile.save({{"k", QString("a\uFEFFb")}}, file, true));
    EXPECT_EQ(readBytes(file), "k=ab\n");

    // The literal is split after the first mark because a hex escape takes in every hex digit that
    // follows it, and the f of "first" is one.
    ASSERT_TRUE(writeBytes(file, "\xEF\xBB\xBF"
                                 "first=1\nsec\xEF\xBB\xBF"
                                 "ond=2\n"));
    QVariantMap loaded;
    ASSERT_TRUE(dictFile.load(loaded, file));
    EXPECT_EQ(loaded, (QVariantMap{{"first", "1"}, {"second", "2"}}));
}

TEST_F(KeyValueFileTest, HandWrittenLines)
{
    struct Case
    {
        QByteArray content;
        QVariantMap expected;
    };
    // An empty line between others is an entry with empty key and value, but a line end at the
    // very end of the file starts no further entry. A last line without a line end still counts.
    const Case cases[] = {
        {"novalue\n", {{"novalue", ""}}},
        {"a=1\n\nb=2\n", {{"a", "1"}, {"", ""}, {"b", "2"}}},
        {"k=kept=dropped\n", {{"k", "kept"}}},
        {"k=1\nk=2\n", {{"k", "2"}}},
        {"a=1\r\nb=2\r\n", {{"a", "1"}, {"b", "2"}}},
        {"a=1\rb=2\r", {{"a", "1"}, {"b", "2"}}},
        {"a=1\nlast=no line end", {{"a", "1"}, {"last", "no line end"}}},
        {"=empty key\nempty value=\n", {{"", "empty key"}, {"empty value", ""}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const QString file = mFolder.file("hand.verdoc");
        ASSERT_TRUE(writeBytes(file, c.content));
        QVariantMap loaded;
        ZDK_DictionaryFile reader;
        ASSERT_TRUE(reader.load(loaded, file)) << c.content.constData();
        EXPECT_EQ(loaded, c.expected) << c.content.constData();
    }
}

TEST_F(KeyValueFileTest, LinesAndEscapesAtTheEdgesOfTheText)
{
    struct Case
    {
        QByteArray content;
        QVariantMap expected;
    };
    // In \r\r\n the lone \r ends one empty line and \r\n a second, and both land on the same empty
    // key. A single byte-order mark is skipped as the start of the file and leaves nothing,
    // whereas a second one is content: it forms a line, is then dropped from it, and leaves an
    // empty key. A backslash does not protect an equals sign, so \=1 has a backslash as its key.
    const Case cases[] = {
        {"k=\\", {{"k", "\\"}}},
        {"k=v\\\n", {{"k", "v\\"}}},
        {"\\=1\n", {{"\\", "1"}}},
        {"\\n=\\N\\r\\R\\e\\E\\/\n", {{"\n", "\n\r\r==\\"}}},
        {"k=\\\\n\n", {{"k", "\\\n"}}},
        {"k=a\r", {{"k", "a"}}},
        {"k=a\r\n", {{"k", "a"}}},
        {"\r\n", {{"", ""}}},
        {"\r\r\n", {{"", ""}}},
        {"a\r\r\nb", {{"a", ""}, {"", ""}, {"b", ""}}},
        {"k=\\\r\nx=\\/", {{"k", "\\"}, {"x", "\\"}}},
        {"k=\xF0\x9F\x98\x80\\n\xF0\x9F\x98\x80", {{"k", "\U0001F600\n\U0001F600"}}},
        // A byte-order mark inside a line is dropped before the escapes are read.
        {"k=\\\xEF\xBB\xBFn\n", {{"k", "\n"}}},
        {"k\xEF\xBB\xBF=1\xEF\xBB\xBF\n\xEF\xBB\xBF", {{"k", "1"}, {"", ""}}},
        {"=\n=", {{"", ""}}},
        {"\xEF\xBB\xBF", {}},
        {"\xEF\xBB\xBF\xEF\xBB\xBF", {{"", ""}}},
        {"\xEF\xBB\xBF\n", {{"", ""}}},
    };
    for (const Case& c : cases) {
        QVariantMap loaded;
        ZDK_DictionaryFile reader;
        // Uses parse on the bytes directly, so the result does not depend on file handling.
        ASSERT_TRUE(reader.parse(loaded, c.content)) << c.content.constData();
        EXPECT_EQ(loaded, c.expected) << c.content.constData();
    }
}

TEST_F(KeyValueFileTest, WrittenBytesAreTheEscapedLinesInUtf8)
{
    const QVariantMap dictionary{{"b", QString("\\\r\n=\U0001F600\uFEFF")},
                                 {"a\\", "="},
                                 {"c", QString(QString(QChar(0xD800)) + "x")}};
    ZDK_DictionaryFile writer;
    // For b the four special characters become \/, \r, \n and \e, the emoji keeps its four bytes
    // and U+FEFF disappears. The lone surrogate in c is compared with what Qt's own conversion
    // makes of it.
    EXPECT_EQ(writer.toBytes(dictionary, true), QByteArray("a\\/=\\e\nb=\\/\\r\\n\\e\xF0\x9F\x98\x80\nc=") +
                                                    (QString(QChar(0xD800)) + "x").toUtf8() + "\n");
}

TEST_F(KeyValueFileTest, WrittenBytesMatchEscapingAndConvertingEachLine)
{
    // Lone surrogate halves next to escapes, pairs split by U+FEFF, marks at the ends.
    QStringList values = escapeEdgeTexts();
    // The first value turns into a whole pair once its mark is gone; the two after it have a
    // surrogate half directly next to a character that is escaped.
    values += {QString(QChar(0xD83D)) + QChar(0xFEFF) + QChar(0xDE00),
               QString(QChar(0xD83D)) + "\\",
               QString("=") + QChar(0xDE00),
               QString(QChar(0xFEFF)) + QChar(0xD83D),
               QString(300, QChar(0x00E9)),
               QString(70, QLatin1Char('a')) + "=\\" + QChar(0x65E5) + QString(9, QLatin1Char('b'))};
    // Long enough to make the output grow several times on its way.
    values += QString(5000, QChar(0x65E5)) + "=\\\n" + QString(2000, QLatin1Char('z')) +
              QString(3000, QLatin1Char('='));
    QVariantMap dictionary;
    // The number in front is padded to three digits, as in k007, so keys are distinct and already
    // differ before the awkward text starts. Sorting without regard to case then gives the map's
    // own order, in which the expected bytes are built below.
    for (qsizetype i = 0; i < values.size(); ++i)
        dictionary.insert(QString("k%1").arg(i, 3, 10, QLatin1Char('0')) + values[i], values[i]);
    QByteArray expected;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        QString key = it.key();
        QString value = it.value().toString();
        key.remove(QChar(0xFEFF));
        value.remove(QChar(0xFEFF));
        // Key and value are joined before the conversion, so the expectation covers the line as a
        // whole.
        expected += (referenceEncode(key) + "=" + referenceEncode(value)).toUtf8() + "\n";
    }
    ZDK_DictionaryFile writer;
    EXPECT_EQ(writer.toBytes(dictionary, true), expected);
}

TEST_F(KeyValueFileTest, LoadingKeepsEntriesTheFileDoesNotName)
{
    const QString file = mFolder.file("doc.verdoc");
    ASSERT_TRUE(writeBytes(file, "b=new\n"));
    // Loading merges into the map it is given: b is overwritten by the file, while a, which the
    // file does not mention, stays. A caller that wants just the file's entries has to pass an
    // empty map.
    QVariantMap dictionary{{"a", "kept"}, {"b", "old"}};
    ZDK_DictionaryFile reader;
    ASSERT_TRUE(reader.load(dictionary, file));
    EXPECT_EQ(dictionary, (QVariantMap{{"a", "kept"}, {"b", "new"}}));
}

TEST_F(KeyValueFileTest, SortedSavingIgnoresLetterCase)
{
    const QVariantMap dictionary{{"Cat", 1}, {"bat", 2}, {"Apple", 3}, {"apricot", 4}};
    const QString file = mFolder.file("sorted.verdoc");
    ZDK_DictionaryFile writer;
    ASSERT_TRUE(writer.save(dictionary, file, true));
    EXPECT_EQ(readBytes(file), "Apple=3\napricot=4\nbat=2\nCat=1\n");
    ASSERT_TRUE(writer.save(dictionary, file, false));
    // Without sorting the map's code unit order shows, where capitals come before small letters: C
    // is 0x43 and a is 0x61, so Cat precedes apricot.
    EXPECT_EQ(readBytes(file), "Apple=3\nCat=1\napricot=4\nbat=2\n") << "the dictionary's own order";
}

TEST_F(KeyValueFileTest, EmptyDictionaryAndEmptyFile)
{
    const QString file = mFolder.file("empty.verdoc");
    ZDK_DictionaryFile dictFile;
    ASSERT_TRUE(dictFile.save({}, file, true));
    EXPECT_TRUE(QFile::exists(file));
    // No entries means no bytes at all, not a single line end, which would be read back as an
    // entry with an empty key.
    EXPECT_EQ(readBytes(file), "");
    QVariantMap dictionary{{"a", "1"}};
    ASSERT_TRUE(dictFile.load(dictionary, file));
    EXPECT_EQ(dictionary, (QVariantMap{{"a", "1"}}));
}

TEST_F(KeyValueFileTest, MissingOrUnreadableFileGivesFalseAndChangesNothing)
{
    QVariantMap dictionary{{"a", "1"}};
    ZDK_DictionaryFile reader;
    // Failures of the file system are reported through the return value and errorString, while a
    // null path raises an exception, as the last two checks show.
    EXPECT_FALSE(reader.load(dictionary, mFolder.file("missing.verdoc")));
    EXPECT_FALSE(reader.errorString().isEmpty());
    EXPECT_FALSE(reader.load(dictionary, mFolder.path())) << "a folder is no file";
    EXPECT_EQ(dictionary, (QVariantMap{{"a", "1"}}));
    EXPECT_THROW(reader.load(dictionary, QString()), NilObjectException);
    EXPECT_THROW(reader.save(dictionary, QString(), true), NilObjectException);
}

TEST_F(KeyValueFileTest, DamagedFilesGiveFalseOrLoadWithoutHarm)
{
    // The end of this text matters for the cuts below: the emoji takes four bytes and " smile"
    // with its line feed seven.
    const QByteArray good = "title=caf\xC3\xA9\ntext=\xF0\x9F\x98\x80 smile\n";
    struct Case
    {
        const char* what;
        QByteArray content;
        bool loads;
    };
    // Filled from a fixed seed, so the bytes, and with them the expected refusal, are the same on
    // every run.
    QByteArray garbage(4096, '\0');
    QRandomGenerator random(1234);
    for (char& c : garbage)
        c = static_cast<char>(random.bounded(256));
    // Cutting 9 bytes removes the last 7 and half of the emoji, leaving the incomplete F0 9F;
    // cutting 4 leaves " sm", a shorter but valid line. The NUL case states its size of 6 because
    // the array would otherwise end at the first NUL.
    const Case cases[] = {
        {"cut inside a character", good.left(good.size() - 9), false},
        {"cut inside a line", good.left(good.size() - 4), true},
        {"invalid UTF-8", "a=\xFF\xFE\n", false},
        {"overlong encoding", "a=\xC0\xAF\n", false},
        {"encoded surrogate", "a=\xED\xA0\x80\n", false},
        {"random bytes", garbage, false},
        {"NUL bytes", QByteArray("a=\0\0b\n", 6), true},
        {"only line ends", "\n\r\n\r", true},
        {"lone escapes", "\\=\\\n\\q=\\\n", true},
    };
    for (const Case& c : cases) {
        const QString file = mFolder.file("damaged.verdoc");
        ASSERT_TRUE(writeBytes(file, c.content));
        QVariantMap dictionary{{"existing", "kept"}};
        ZDK_DictionaryFile reader;
        EXPECT_EQ(reader.load(dictionary, file), c.loads) << c.what;
        EXPECT_EQ(dictionary.value("existing"), "kept") << c.what;
        if (!c.loads) {
            // The refusal covers the whole file: in the first case the title line is valid and
            // comes before the damage, yet it is not added either.
            EXPECT_EQ(dictionary.size(), 1) << c.what << ": a refused file adds nothing";
            EXPECT_TRUE(reader.errorString().contains("UTF-8")) << c.what;
        }
    }
}

TEST_F(KeyValueFileTest, HugeLineLoads)
{
    const QString file = mFolder.file("huge.verdoc");
    QByteArray value(8 * 1024 * 1024, 'x');
    // Places one escape inside the long line. Its two bytes decode to a single line feed, which is
    // why the loaded value is one character shorter than the bytes written.
    value[100] = '\\';
    value[101] = 'n';
    ASSERT_TRUE(writeBytes(file, "big=" + value + "\nafter=1\n"));
    QVariantMap dictionary;
    ZDK_DictionaryFile reader;
    ASSERT_TRUE(reader.load(dictionary, file));
    EXPECT_EQ(dictionary.value("big").toString().size(), value.size() - 1);
    EXPECT_EQ(dictionary.value("after"), "1");
}

TEST_F(KeyValueFileTest, OversizedFileIsRefused)
{
    const QString file = mFolder.file("oversized.verdoc");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // One byte above the limit is enough to be refused.
    ASSERT_TRUE(out.resize(ZDK_DictionaryFile::MaxFileSize + 1)); // sparse: takes no disk space
    out.close();
    QVariantMap dictionary;
    ZDK_DictionaryFile reader;
    EXPECT_FALSE(reader.load(dictionary, file));
    EXPECT_TRUE(dictionary.isEmpty());
}

// The older settings files are outside files like any other: what is no regular file of a disk is
// refused with its reason, without blocking on a FIFO or reading a file of /proc.
TEST_F(KeyValueFileTest, WhatIsNoOrdinaryFileIsRefusedUnread)
{
    // Opening a FIFO for reading normally waits for a writer, so a reader that opened it without
    // checking would hang the test here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(mFolder.file("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", mFolder.file("zero")));
    // The /proc entry has a reason of its own because the system presents it as a regular file, so
    // a test of the file type alone would let it through.
    const struct
    {
        const char* what;
        QString path;
        const char* reason;
    } cases[] = {
        {"FIFO", mFolder.file("pipe"), "it is not a regular file"},
        {"link to a device", mFolder.file("zero"), "it is not a regular file"},
        {"file of /proc", QStringLiteral("/proc/self/status"), "it is a file of the system's own"},
    };
    for (const auto& c : cases) {
        QVariantMap dictionary;
        ZDK_DictionaryFile reader;
        EXPECT_FALSE(reader.load(dictionary, c.path)) << c.what;
        EXPECT_TRUE(dictionary.isEmpty()) << c.what;
        // The message has to name the path that was asked for as well as the reason; for the link
        // that is the link's own path, not the device behind it.
        EXPECT_TRUE(reader.errorString().contains(c.path) && reader.errorString().contains(c.reason))
            << c.what << ": " << reader.errorString().toStdString();
    }
}

TEST_F(KeyValueFileTest, FailedSaveKeepsTheOldFileAndSaysSo)
{
    const QString file = mFolder.file("doc.verdoc");
    ASSERT_TRUE(writeBytes(file, "old=1\n"));
    // The hook returns the error number to pretend at a step, or 0 to let the step go ahead. Here
    // the disk seems full as soon as data is written.
    SafeFileSwapper::stepHook().install(
        [](SafeFileSwapper::Step step) { return step == SafeFileSwapper::Step::WriteChunk ? ENOSPC : 0; });
    ZDK_DictionaryFile writer;
    EXPECT_FALSE(writer.save({{"new", "2"}}, file, true));
    EXPECT_FALSE(writer.errorString().isEmpty());
    // Removed before the second half, which needs the writing to get further than this step.
    SafeFileSwapper::stepHook().reset();
    EXPECT_EQ(readBytes(file), "old=1\n");
    // The folder must list just the document, so a failed save leaves no visible file of its own
    // behind.
    EXPECT_EQ(QDir(mFolder.path()).entryList(QDir::Files), QStringList{"doc.verdoc"});

    // In place (folder not writeable), a failure part-way keeps the old content too.
    SafeFileSwapper::folderWritableCheck().install([](const QString&) { return false; });
    SafeFileSwapper::stepHook().install(
        [](SafeFileSwapper::Step step) { return step == SafeFileSwapper::Step::TruncateInPlace ? EIO : 0; });
    EXPECT_FALSE(writer.save({{"n", "2"}}, file, true));
    EXPECT_EQ(readBytes(file), "old=1\n");
}

TEST_F(KeyValueFileTest, SaveIntoAFolderThatIsAPlainFileFails)
{
    ASSERT_TRUE(writeBytes(mFolder.file("plain"), "x"));
    ZDK_DictionaryFile writer;
    // The path uses an ordinary file as if it were a folder, so nothing can be created below it,
    // and the file itself must keep its content.
    EXPECT_FALSE(writer.save({{"a", "1"}}, mFolder.file("plain/doc.verdoc"), true));
    EXPECT_FALSE(writer.errorString().isEmpty());
    EXPECT_EQ(readBytes(mFolder.file("plain")), "x");
}

// The document writes into the swapper's target and swaps only when the save succeeded.
TEST_F(KeyValueFileTest, SaveThroughTheSwapperTarget)
{
    const QString file = mFolder.file("doc.verdoc");
    ASSERT_TRUE(writeBytes(file, "old=1\n"));
    SafeFileSwapper swapper(file);
    ZDK_DictionaryFile writer;
    // The swap has to come after a successful save, since it puts what the target holds in the
    // place of the document. Afterwards the file has just the new entry: saving replaces the
    // content and does not merge with old=1.
    ASSERT_TRUE(writer.save({{"new", "2"}}, swapper.target(), true));
    swapper.swap();
    EXPECT_EQ(readBytes(file), "new=2\n");
    EXPECT_EQ(QDir(mFolder.path()).entryList(QDir::Files), QStringList{"doc.verdoc"});
}

TEST(KeyValueNumbersTest, DoubleFormsDoNotDependOnTheLocale)
{
    CommaLocale comma;
    // Makes sure that the comma is really in force; otherwise the checks below would pass without
    // proving anything.
    EXPECT_EQ(ZDK_DictionaryFile::localeDecimal(), ",");
    struct Case
    {
        double value;
        const char* text;
    };
    // Values are rounded to six places after the point, not to six digits in all: 0.1234567 gives
    // 0.123457, but 1234567.125 keeps its ten digits. Trailing zeros and a bare point are dropped,
    // and what rounds to zero loses its sign, so -1e-7 gives 0.
    const Case cases[] = {
        {-100.25, "-100.25"}, {1.0 / 3.0, "0.333333"},
        {0.5, "0.5"},         {123456.0, "123456"},
        {0.0, "0"},           {-0.0, "0"},
        {1e-7, "0"},          {-1e-7, "0"},
        {2.5e6, "2500000"},   {0.1234567, "0.123457"},
        {-7.0, "-7"},         {1234567.125, "1234567.125"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZDK_DictionaryFile::doubleToString(c.value), c.text) << c.value;
    EXPECT_TRUE(ZDK_DictionaryFile::doubleRoundTrip(-100.25));
    EXPECT_TRUE(ZDK_DictionaryFile::doubleRoundTrip(0.5));
    // One third is written as 0.333333, which reads back as a different number.
    EXPECT_FALSE(ZDK_DictionaryFile::doubleRoundTrip(1.0 / 3.0));
}

TEST(KeyValueNumbersTest, LenientParse)
{
    CommaLocale comma;
    struct Case
    {
        const char* text;
        double value;
        qint64 integer;
    };
    // The longest start that forms a number counts and the rest is ignored, so 12.5abc gives 12.5
    // and text without such a start gives 0. An exponent without digits is left out, as in 2e. The
    // comma ends the number even under this locale, so 1,5 gives 1. Integers are cut towards zero:
    // -12.9 gives -12.
    const Case cases[] = {
        {"12.9", 12.9, 12}, {"-12.9", -12.9, -12}, {"12.5abc", 12.5, 12}, {"abc", 0, 0}, {"", 0, 0},
        {"-", 0, 0},        {".", 0, 0},           {"-.5", -0.5, 0},      {"5.", 5, 5},  {"+7", 7, 7},
        {" 3.25", 3.25, 3}, {"1e3", 1000, 1000},   {"1.5E+2x", 150, 150}, {"2e", 2, 2},  {"2e-", 2, 2},
        {"1,5", 1, 1},      {"0x10", 0, 0},        {"1e-400", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ZDK_DictionaryFile::stringToDouble(c.text), c.value) << c.text;
        EXPECT_EQ(ZDK_DictionaryFile::stringToInteger(c.text), c.integer) << c.text;
    }
    // A value too large for a double becomes infinity, whereas one too small, such as 1e-400
    // above, becomes 0.
    EXPECT_EQ(ZDK_DictionaryFile::stringToDouble("1e400"), std::numeric_limits<double>::infinity());
}

TEST(KeyValueNumbersTest, IntegersAreExactOverTheWhole64BitRange)
{
    CommaLocale comma;
    const qint64 min = std::numeric_limits<qint64>::min();
    const qint64 max = std::numeric_limits<qint64>::max();
    // 2 to the power of 53 plus 1 is the first positive whole number that a double cannot hold; a
    // detour through double would turn 9007199254740993 into 9007199254740992.
    const qint64 beyondDouble = (qint64(1) << 53) + 1;
    EXPECT_EQ(ZDK_DictionaryFile::integerToString(beyondDouble), "9007199254740993");
    EXPECT_EQ(ZDK_DictionaryFile::integerToString(min), "-9223372036854775808");
    EXPECT_EQ(ZDK_DictionaryFile::integerToString(1234567), "1234567") << "no digit grouping";
    for (const qint64 value :
         {qint64(0), qint64(5), qint64(-1), beyondDouble, -beyondDouble, min, max, max - 1})
        EXPECT_TRUE(ZDK_DictionaryFile::integerRoundTrip(value)) << value;
    // Beyond the range: clamped.
    EXPECT_EQ(ZDK_DictionaryFile::stringToInteger("99999999999999999999"), max);
    EXPECT_EQ(ZDK_DictionaryFile::stringToInteger("-99999999999999999999"), min);
    // This is one more than the largest value, the closest case in which an unchecked conversion
    // would wrap to a negative number.
    EXPECT_EQ(ZDK_DictionaryFile::stringToInteger("9223372036854775808"), max);
    EXPECT_EQ(ZDK_DictionaryFile::stringToInteger("1e30"), max);
    EXPECT_EQ(ZDK_DictionaryFile::stringToInteger("-1e30"), min);
}

TEST_F(KeyValueFileTest, TypedValuesThroughAFileUnderACommaLocale)
{
    CommaLocale comma;
    const qint64 big = (qint64(1) << 53) + 1;
    // Holds a point value, flags and a text with a comma, so a locale that slipped into the number
    // format would change the bytes compared below.
    const QVariantMap dictionary{{"int", 42},
                                 {"negative", -7},
                                 {"double", 2.75},
                                 {"big", big},
                                 {"min", std::numeric_limits<qint64>::min()},
                                 {"flag", true},
                                 {"off", false},
                                 {"text", "1,5"}};
    const QString file = mFolder.file("typed.verdoc");
    ZDK_DictionaryFile dictFile;
    ASSERT_TRUE(dictFile.save(dictionary, file, true));
    // The flags are written as True and False with a capital, and the text 1,5 stays as it is
    // because a comma needs no escape.
    EXPECT_EQ(readBytes(file), "big=9007199254740993\ndouble=2.75\nflag=True\nint=42\n"
                               "min=-9223372036854775808\nnegative=-7\noff=False\ntext=1,5\n");
    QVariantMap loaded;
    ASSERT_TRUE(dictFile.load(loaded, file));
    // Values come back from a file as text, so numbers have to be converted by the reader of the
    // map.
    EXPECT_EQ(ZDK_DictionaryFile::stringToInteger(loaded.value("big").toString()), big);
    EXPECT_EQ(ZDK_DictionaryFile::stringToDouble(loaded.value("double").toString()), 2.75);
    EXPECT_EQ(ZDK_DictionaryFile::stringToInteger(loaded.value("min").toString()),
              std::numeric_limits<qint64>::min());
}

TEST(KeyValueNumbersTest, SelfCheckPasses)
{
    TestResults results;
    ZDK_DictionaryFile::testSuite(results);
    // The count is checked as well, since a suite that ran nothing would also report no failures.
    EXPECT_EQ(results.countTests(), 5);
    EXPECT_EQ(results.countFailures(), 0) << qPrintable(results.failures().join("; "));
}

} // namespace

TEST(KeyValueParseTest, ReadingTheBytesMatchesDecodingEachLineFirstOnRandomInput)
{
    // Pieces that the byte-level reading looks at and pieces that could fool it: "=", escapes, the
    // bytes of U+FEFF whole and cut, characters of two to four bytes, stray and cut sequences.
    static const QByteArray pieces[] = {
        "a", "Z", "=", "\\", "\\n", "\\N", "\\e", "\\/", "\\q", "\n", "\r", "\r\n", "\xEF\xBB\xBF",
        "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", QByteArray("\0", 1),
        // Longer stretches of plain text, which are read a block at a time.
        "[01:02:03.04] Speaker: a line", "0123456789abcdef", "plain text of seventeen"};
    static const QByteArray badPieces[] = {"\xEF\xBB", "\xEF",         "\xC3",        "\xA9",
                                           "\xFF",     "\xED\xA0\x80", "\xF0\x9F\x98"};
    QRandomGenerator random(3737);
    int refused = 0;
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        // With count pieces there are count + 1 gaps, numbered 0 to count; -1 matches no gap and
        // leaves the input valid.
        const int count = random.bounded(40);
        // A third of the inputs hold one piece that is not UTF-8, somewhere.
        const int bad = random.bounded(3) == 0 ? random.bounded(count + 1) : -1;
        // Runs one step beyond the last good piece, so that the bad one can also fall at the very
        // end. With a count of 2 the gaps are 0, 1 and 2.
        for (int n = 0; n <= count; ++n) {
            if (n == bad)
                bytes += badPieces[random.bounded(int(std::size(badPieces)))];
            if (n < count)
                bytes += pieces[random.bounded(int(std::size(pieces)))];
        }
        // Holds no value where the reference refuses the input, and parse must then return false.
        const std::optional<QVariantMap> expected = referenceParse(bytes);
        // Starts with an entry of its own so that the comparison also shows parse adding to the
        // map instead of clearing it.
        QVariantMap actual{{"kept", "yes"}};
        ZDK_DictionaryFile reader;
        ASSERT_EQ(reader.parse(actual, bytes), expected.has_value()) << bytes.toHex().toStdString();
        if (!expected) {
            ++refused;
            continue;
        }
        QVariantMap wanted{{"kept", "yes"}};
        wanted.insert(*expected);
        ASSERT_EQ(actual, wanted) << bytes.toHex().toStdString();
    }
    // Guards the test itself: if nearly all inputs were refused, or hardly any, one of the two
    // outcomes would go untested.
    EXPECT_GT(refused, 100);
    EXPECT_LT(refused, 15000);
}

TEST(KeyValueParseTest, LongLinesReadInOnePassMatchDecodingEachLineFirst)
{
    // A value longer than the reader looks ahead for a line end (a transcript) is decoded up to
    // its line end on the way. Whatever stops it (line ends, a second "=", a U+FEFF, bytes that
    // are not UTF-8, the end of the file), and wherever that falls (before or after the look-ahead,
    // on any place in a block of the byte loop), the result is that of decoding each line first.
    static const QByteArray plain[] = {"a",
                                       "Z",
                                       " ",
                                       "\\",
                                       "\\n",
                                       "\\N",
                                       "\\e",
                                       "\\/",
                                       "\\r",
                                       "\\q",
                                       "\\\\n",
                                       "\t",
                                       "\xC3\xA9",
                                       "\xE2\x82\xAC",
                                       "\xF0\x9F\x98\x80",
                                       "\xEF\xBF\xBD",
                                       "\xEF\xB7\x90",
                                       QByteArray("\0", 1),
                                       "[01:02:03.04] Speaker: a line",
                                       "0123456789abcdef"};
    static const QByteArray stops[] = {"\n",           "\r",           "\r\n", "=",
                                       "\xEF\xBB\xBF", "\xC3",         "\xA9", "\xED\xA0\x80",
                                       "\xF0\x9F\x98", "\xE0\x80\x80", "\xFF"};
    QRandomGenerator random(4242);
    const qsizetype lookAhead = ZDK_DictionaryFile::kLineLookAhead;
    int refused = 0;
    int read = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes;
        // In about a quarter of the rounds the long line does not begin at byte 0, which shifts it
        // against the reader's blocks.
        if (random.bounded(4) == 0)
            bytes += "app=x\nfile.data=\\n\n";
        // The second key has a two-byte character and an escape, so the key, too, needs decoding
        // before the long value begins.
        bytes += random.bounded(2) == 0 ? "transcript=" : "\xC3\xA9t\\e=";
        // Lengths run from 64 below the look-ahead to almost twice its size, so some values end
        // before that limit and others well behind it.
        const qsizetype length = lookAhead - 64 + random.bounded(int(lookAhead));
        // Most rounds hold one stop, somewhere in the value.
        qsizetype stopAt = random.bounded(5) == 0 ? -1 : random.bounded(int(length));
        QByteArray value;
        while (value.size() < length) {
            // The stop goes in at the first border between pieces at or after the chosen place, so
            // it does not split a character or an escape. Setting the place to -1 afterwards keeps
            // it to one stop per value.
            if (stopAt >= 0 && value.size() >= stopAt) {
                value += stops[random.bounded(int(std::size(stops)))];
                stopAt = -1;
            }
            value += plain[random.bounded(int(std::size(plain)))];
        }
        bytes += value;
        // In the other half of the rounds the value runs up to the end of the bytes without a line
        // end.
        if (random.bounded(2) == 0)
            bytes += "\nwarned.fpsconflict=0\n";
        const std::optional<QVariantMap> expected = referenceParse(bytes);
        QVariantMap actual;
        ZDK_DictionaryFile reader;
        ASSERT_EQ(reader.parse(actual, bytes), expected.has_value()) << bytes.toHex().toStdString();
        if (!expected) {
            ++refused;
            continue;
        }
        ++read;
        ASSERT_EQ(actual, *expected) << bytes.toHex().toStdString();
        // The reader has to report the byte offsets of all line feeds in ascending order, counted
        // in the raw input. A \r on its own is not listed, although it ends a line.
        QList<qsizetype> feeds;
        for (qsizetype i = bytes.indexOf('\n'); i >= 0; i = bytes.indexOf('\n', i + 1))
            feeds.append(i);
        ASSERT_EQ(reader.lineFeeds(), feeds);
    }
    // Both outcomes must occur often enough, or the comparison above would say little about one of
    // them.
    EXPECT_GT(refused, 40);
    EXPECT_GT(read, 100);
}
