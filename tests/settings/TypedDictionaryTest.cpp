/*
 * Checks TypedDictionary, a store of JSON values with typed getters, setters that report changes,
 * and loading and saving as JSON files. Tests feed it JSON text or setter calls, read the result
 * through the getters, and follow side effects through two recorders: RecordingDictionary for the
 * reported keys and LogCapture for log entries. The getters answer a wrong or missing value with a
 * default, while file errors are logged and thrown and leave the content as it was. Copies are
 * independent of their source, and the thread test at the end relies on that.
 */
#include "PrefsTestSupport.h"
#include "TestSupport.h"

#include "core/IOException.h"
#include "core/NilObjectException.h"
#include "core/TypeError.h"
#include "settings/JSONException.h"
#include "settings/TypedDictionary.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

using prefs_test::LogCapture;
using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

// Records the keys its setters report.
class RecordingDictionary : public TypedDictionary
{
public:
    // Holds the keys in the order they were reported, repeats included. Tests clear it just before
    // the step they want to look at.
    QStringList changed;

protected:
    void keyChanged(const QString& key) override { changed.append(key); }
};

// The text is read up to its terminating zero, so the JSON passed in must not contain a zero byte.
TypedDictionary fromJson(const char* json)
{
    TypedDictionary d;
    d.loadJSONBytes(QByteArray(json), QStringLiteral("test"));
    return d;
}

} // namespace

TEST(TypedDictionaryGetters, ReadOwnKindAndGiveDefaultOtherwise)
{
    const TypedDictionary d = fromJson(R"({"b": true, "i": 42, "big": 9007199254740993, "d": 1.5,
        "s": "text", "o": {"x": 1}, "a": [1, 2], "n": null, "frac": 2.5, "whole": 7.0})");
    // Each row gives the answers of all four getters for one key, so it also shows what is not
    // converted: true is not a number and 42 is not text. A whole number written as 7.0 reads as
    // the integer 7, while 2.5 gives the default instead of being cut. The big value is 2 to the
    // power of 53 plus 1; it stays exact as an integer but becomes 9007199254740992 as a double.
    struct Case
    {
        const char* key;
        bool b;
        qint64 i;
        double dbl;
        const char* s;
    };
    // Defaults used below: false, -1, -1.0, "def".
    const Case cases[] = {
        {"b", true, -1, -1.0, "def"},
        {"i", false, 42, 42.0, "def"},
        {"big", false, 9007199254740993LL, 9007199254740992.0, "def"},
        {"d", false, -1, 1.5, "def"},
        {"s", false, -1, -1.0, "text"},
        {"o", false, -1, -1.0, "def"},
        {"a", false, -1, -1.0, "def"},
        {"n", false, -1, -1.0, "def"},
        {"frac", false, -1, 2.5, "def"},
        {"whole", false, 7, 7.0, "def"},
        {"missing", false, -1, -1.0, "def"},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        SCOPED_TRACE(c.key);
        EXPECT_EQ(d.getBoolean(key, false), c.b);
        EXPECT_EQ(d.getInteger(key, -1), c.i);
        EXPECT_EQ(d.getDouble(key, -1.0), c.dbl);
        EXPECT_EQ(d.getString(key, QStringLiteral("def")), QString::fromLatin1(c.s));
    }
    // The rows above always pass the same defaults. Other ones here show that the caller's value
    // comes back, not a fixed one.
    EXPECT_TRUE(d.getBoolean(QStringLiteral("missing"), true));
    EXPECT_EQ(d.getInteger(QStringLiteral("missing"), 7), 7);
}

TEST(TypedDictionaryGetters, ColoursAndDates)
{
    const TypedDictionary d = fromJson(R"({"red": "#ff8000", "alpha": "#ff800020", "bad": "#ff80zz",
        "empty": "", "num": 5, "day": "2024-03-05", "short": "2024-3-5", "nodate": "2024-02-30"})");
    const QColor def(1, 2, 3);
    EXPECT_EQ(d.getColor(QStringLiteral("red"), def), QColor(255, 128, 0));
    // The fourth pair of digits is transparency, not opacity: 20 in hexadecimal is 32, which gives
    // an alpha of 255 - 32 = 223.
    EXPECT_EQ(d.getColor(QStringLiteral("alpha"), def), QColor(255, 128, 0, 255 - 32));
    // Text with bad digits gives black, not the default. The default is for empty text, values
    // that are not text and missing keys.
    EXPECT_EQ(d.getColor(QStringLiteral("bad"), def), QColor(0, 0, 0));
    EXPECT_EQ(d.getColor(QStringLiteral("empty"), def), def);
    EXPECT_EQ(d.getColor(QStringLiteral("num"), def), def);
    EXPECT_EQ(d.getColor(QStringLiteral("missing"), def), def);

    const QDateTime defDate(QDate(2000, 1, 1), QTime(0, 0));
    // A day is read as midnight local time. The form must be exact, with two digits for month and
    // day, and the day must exist, so 2024-3-5 and 30 February both give the default.
    EXPECT_EQ(d.getDate(QStringLiteral("day"), defDate),
              QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(d.getDate(QStringLiteral("short"), defDate), defDate);
    EXPECT_EQ(d.getDate(QStringLiteral("nodate"), defDate), defDate);
    EXPECT_EQ(d.getDate(QStringLiteral("missing"), defDate), defDate);
    EXPECT_FALSE(d.getDate(QStringLiteral("missing")).isValid());
}

TEST(TypedDictionaryGetters, StructuredValues)
{
    const TypedDictionary d =
        fromJson(R"({"p": {"x": 2}, "r": {"left": 1}, "s": {"width": 3, "height": "tall"},
        "text": "abc", "nested": {"k": "v"}})");
    // Inside an object, a member that is missing or is not a number counts as 0, so a partly
    // filled point, rectangle or size still gives a result. Only a value that is no object, or a
    // missing key, gives no result or the caller's default.
    EXPECT_EQ(d.getPoint(QStringLiteral("p")), QPointF(2, 0));
    EXPECT_EQ(d.getRect(QStringLiteral("r")), QRectF(1, 0, 0, 0));
    EXPECT_EQ(d.getSize(QStringLiteral("s")), QSizeF(3, 0));
    EXPECT_FALSE(d.getPoint(QStringLiteral("text")).has_value());
    EXPECT_EQ(d.getPoint(QStringLiteral("missing"), QPointF(5, 6)), QPointF(5, 6));
    EXPECT_FALSE(d.getDict(QStringLiteral("text")).has_value());
    // The getter with a default returns a plain dictionary, the one without returns an optional.
    // The marker key proves that this very default came back.
    TypedDictionary def;
    def.setString(QStringLiteral("default"), QStringLiteral("yes"));
    EXPECT_EQ(d.getDict(QStringLiteral("text"), def).getString(QStringLiteral("default"), {}),
              QStringLiteral("yes"));

    // A dictionary from a getter is a copy: changing it leaves the store alone.
    TypedDictionary nested = *d.getDict(QStringLiteral("nested"));
    nested.setString(QStringLiteral("k"), QStringLiteral("changed"));
    EXPECT_EQ(d.getDict(QStringLiteral("nested"))->getString(QStringLiteral("k"), {}), QStringLiteral("v"));
}

TEST(TypedDictionaryGetters, ArraysGiveEmptyAndLogOnWrongContent)
{
    LogCapture log;
    // An array is taken whole or not at all: the one wrong element in "mixed" also costs the valid
    // dictionary before it.
    const TypedDictionary d = fromJson(R"({"dicts": [{"a": 1}, {"a": 2}], "mixed": [{"a": 1}, "x"],
        "strings": ["a", "b"], "badstrings": ["a", 3], "scalar": 5})");
    const QList<TypedDictionary> dicts = d.getDictArray(QStringLiteral("dicts"));
    ASSERT_EQ(dicts.size(), 2);
    EXPECT_EQ(dicts[1].getInteger(QStringLiteral("a"), 0), 2);
    EXPECT_EQ(d.getStringArray(QStringLiteral("strings")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    EXPECT_TRUE(d.getDictArray(QStringLiteral("missing")).isEmpty());
    EXPECT_TRUE(d.getStringArray(QStringLiteral("missing")).isEmpty());
    // A missing key is a normal case and stays silent. Only wrong content is logged, so the log is
    // what tells the two empty results apart.
    EXPECT_TRUE(log.lines().isEmpty());

    EXPECT_TRUE(d.getDictArray(QStringLiteral("mixed")).isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("[typedict] Error getting dict array for key: mixed")), 1);
    EXPECT_TRUE(d.getDictArray(QStringLiteral("scalar")).isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("[typedict] Error getting dict array for key: scalar")), 1);
    EXPECT_TRUE(d.getStringArray(QStringLiteral("badstrings")).isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("[typedict] Error getting string array for key: badstrings")), 1);
}

TEST(TypedDictionarySetters, StoreAndReportOnlyRealChanges)
{
    RecordingDictionary d;
    const QString k = QStringLiteral("k");
    struct Step
    {
        const char* what;
        std::function<void()> set;
        bool reported;
    };
    // The steps share one key and run in order, each starting from the value the last one left, so
    // moving a row changes what is expected of its neighbours. Numbers are compared by value: 5
    // and 5.0 are the same, 5.5 is not. A change of kind is always reported. The array setters
    // report every call, even when the content is equal.
    const std::vector<Step> steps = {
        {"integer on absent key", [&] { d.setInteger(k, 5); }, true},
        {"same integer", [&] { d.setInteger(k, 5); }, false},
        {"same value as a double", [&] { d.setDouble(k, 5.0); }, false},
        {"other double", [&] { d.setDouble(k, 5.5); }, true},
        {"integer over a fraction", [&] { d.setInteger(k, 5); }, true},
        {"boolean over a number", [&] { d.setBoolean(k, false); }, true},
        {"same boolean", [&] { d.setBoolean(k, false); }, false},
        {"string over a boolean", [&] { d.setString(k, QStringLiteral("helvetica")); }, true},
        {"same string", [&] { d.setString(k, QStringLiteral("helvetica")); }, false},
        // Letter case counts: the user's edit must not be lost.
        {"string differing in case", [&] { d.setString(k, QStringLiteral("Helvetica")); }, true},
        {"rect over a string", [&] { d.setRect(k, QRectF(1, 2, 3, 4)); }, true},
        {"equal rect", [&] { d.setRect(k, QRectF(1, 2, 3, 4)); }, false},
        {"other rect", [&] { d.setRect(k, QRectF(1, 2, 3, 5)); }, true},
        {"string array, equal or not", [&] { d.setStringArray(k, {QStringLiteral("a")}); }, true},
        {"same string array", [&] { d.setStringArray(k, {QStringLiteral("a")}); }, true},
        {"same dict array", [&] { d.setDictArray(k, {}); }, true},
        {"same dict array again", [&] { d.setDictArray(k, {}); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        d.changed.clear();
        step.set();
        EXPECT_EQ(d.changed, step.reported ? QStringList{k} : QStringList{});
    }
    EXPECT_EQ(d.value(k).toArray().size(), 0);
}

// An absent flag and a stored false can read the same through getBoolean() with a false default.
// The setter has to tell them apart, or the first choice of false would never be stored.
TEST(TypedDictionarySetters, FirstBooleanFalseIsStoredAndReported)
{
    RecordingDictionary d;
    d.setBoolean(QStringLiteral("flag"), false);
    EXPECT_EQ(d.changed, QStringList{QStringLiteral("flag")});
    EXPECT_TRUE(d.hasKey(QStringLiteral("flag")));
}

TEST(TypedDictionarySetters, CaseOnlyEditsReachTheStoreAndNestedDicts)
{
    RecordingDictionary d;
    d.setString(QStringLiteral("font"), QStringLiteral("helvetica"));
    d.setString(QStringLiteral("font"), QStringLiteral("Helvetica"));
    EXPECT_EQ(d.getString(QStringLiteral("font"), {}), QStringLiteral("Helvetica"));

    TypedDictionary inner;
    inner.setString(QStringLiteral("path"), QStringLiteral("/media/a.mov"));
    d.setDict(QStringLiteral("media"), inner);
    // Changing inner after setDict() must not reach into the store. If it did, the second
    // setDict() would find equal content and report nothing. The report also shows that nested
    // dictionaries are compared with letter case.
    inner.setString(QStringLiteral("path"), QStringLiteral("/media/A.mov"));
    d.changed.clear();
    d.setDict(QStringLiteral("media"), inner);
    EXPECT_EQ(d.changed, QStringList{QStringLiteral("media")});
    EXPECT_EQ(d.getDict(QStringLiteral("media"))->getString(QStringLiteral("path"), {}),
              QStringLiteral("/media/A.mov"));
}

TEST(TypedDictionarySetters, ColourAndDateTexts)
{
    TypedDictionary d;
    d.setColor(QStringLiteral("opaque"), QColor(255, 128, 0));
    // Alpha is written as transparency, 255 - 254 = 1, hence the last pair 01. An opaque colour
    // leaves the pair out, and reading turns the value back into alpha 254.
    d.setColor(QStringLiteral("clear"), QColor(255, 128, 0, 254));
    EXPECT_EQ(d.getString(QStringLiteral("opaque"), {}), QStringLiteral("#ff8000"));
    EXPECT_EQ(d.getString(QStringLiteral("clear"), {}), QStringLiteral("#ff800001"));
    EXPECT_EQ(d.getColor(QStringLiteral("clear"), {}), QColor(255, 128, 0, 254));

    // Only the day is kept; the 17:30 is lost on saving.
    d.setDate(QStringLiteral("day"), QDateTime(QDate(2024, 3, 5), QTime(17, 30)));
    EXPECT_EQ(d.getString(QStringLiteral("day"), {}), QStringLiteral("2024-03-05"));
    // An invalid date is refused before anything is stored, so the key does not appear.
    EXPECT_THROW(d.setDate(QStringLiteral("none"), QDateTime()), NilObjectException);
    EXPECT_FALSE(d.hasKey(QStringLiteral("none")));
}

TEST(TypedDictionarySetters, VariantArrayConvertsOrFailsWhole)
{
    RecordingDictionary d;
    // One value of each accepted kind. 2 to the power of 40 does not fit into 32 bits, so it shows
    // that integers are not narrowed, and 1.5 has an exact binary form, so the float equals the
    // double it is compared with.
    d.setVariantArray(QStringLiteral("v"), {QVariant(1), QVariant(qint64(1) << 40), QVariant(1.5f),
                                            QVariant(2.25), QVariant(QStringLiteral("t")), QVariant(true)});
    const QJsonArray stored = d.value(QStringLiteral("v")).toArray();
    ASSERT_EQ(stored.size(), 6);
    EXPECT_EQ(stored[1].toInteger(), qint64(1) << 40);
    EXPECT_EQ(stored[2].toDouble(), 1.5);
    EXPECT_EQ(stored[4].toString(), QStringLiteral("t"));
    EXPECT_TRUE(stored[5].toBool());

    d.changed.clear();
    // The first element could be converted, the date cannot. The call must fail before it touches
    // the store: the old six elements stay and no change is reported.
    EXPECT_THROW(d.setVariantArray(QStringLiteral("v"), {QVariant(1), QVariant(QDate(2024, 1, 1))}),
                 TypeError);
    EXPECT_TRUE(d.changed.isEmpty());
    EXPECT_EQ(d.value(QStringLiteral("v")).toArray().size(), 6);
}

// JSON has no form for NaN or infinity. Such a number is dropped with a log entry and without an
// exception, so a caller that needs to know has to check the value itself.
TEST(TypedDictionarySetters, NonFiniteNumbersAreRefused)
{
    LogCapture log;
    RecordingDictionary d;
    d.setDouble(QStringLiteral("n"), std::nan(""));
    d.setDouble(QStringLiteral("n"), HUGE_VAL);
    EXPECT_FALSE(d.hasKey(QStringLiteral("n")));
    EXPECT_TRUE(d.changed.isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("[typedict] Cannot store a number that is not finite for key: n")), 2);
}

TEST(TypedDictionaryEvents, SwitchRemoveResetCopy)
{
    RecordingDictionary d;
    // Switching events off silences only the reports; the setter still stores. Switching them on
    // again does not deliver what was missed.
    d.disableChangeEvents();
    d.setInteger(QStringLiteral("a"), 1);
    d.enableChangeEvents();
    EXPECT_TRUE(d.changed.isEmpty());
    EXPECT_EQ(d.getInteger(QStringLiteral("a"), 0), 1);

    d.removeKey(QStringLiteral("a"));
    // Removing a key that was never there is allowed and does nothing to the store.
    d.removeKey(QStringLiteral("never"));
    EXPECT_FALSE(d.hasKey(QStringLiteral("a")));
    d.setInteger(QStringLiteral("b"), 2);
    d.changed.clear();
    // A reset empties the store without reporting the keys that go.
    d.resetDictionary();
    EXPECT_TRUE(d.keys().isEmpty());
    EXPECT_TRUE(d.changed.isEmpty());

    d.setString(QStringLiteral("s"), QStringLiteral("v"));
    d.disableChangeEvents();
    // A clone takes over the on/off state of the events along with the content. From then on the
    // two are separate, as the changed text below shows.
    TypedDictionary copy = d.clone();
    EXPECT_FALSE(copy.changeEventsEnabled());
    EXPECT_EQ(copy.toJSONString(), d.toJSONString());
    copy.setString(QStringLiteral("s"), QStringLiteral("other"));
    EXPECT_EQ(d.getString(QStringLiteral("s"), {}), QStringLiteral("v"));
    d.enableChangeEvents();
    d.changed.clear();
    // A copy has no handler: its changes are not the source's.
    TypedDictionary plain = d;
    plain.setString(QStringLiteral("s"), QStringLiteral("third"));
    EXPECT_TRUE(d.changed.isEmpty());
}

TEST(TypedDictionaryEquality, ExactTexts)
{
    TypedDictionary a;
    TypedDictionary b;
    // Two null pointers count as equal, a null and an empty dictionary do not.
    EXPECT_TRUE(TypedDictionary::AreEqual(nullptr, nullptr));
    EXPECT_FALSE(TypedDictionary::AreEqual(&a, nullptr));
    EXPECT_TRUE(TypedDictionary::AreEqual(&a, &b));
    a.setString(QStringLiteral("s"), QStringLiteral("Text"));
    b.setString(QStringLiteral("s"), QStringLiteral("text"));
    EXPECT_TRUE(TypedDictionary::AreDifferent(&a, &b));
    b.setString(QStringLiteral("s"), QStringLiteral("Text"));
    EXPECT_TRUE(TypedDictionary::AreEqual(&a, &b));
}

TEST(TypedDictionaryFiles, RoundTripKeepsEveryValue)
{
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("round.json"));
    TypedDictionary d;
    d.setBoolean(QStringLiteral("b"), true);
    // The values are picked to break a careless writer: an integer that a double cannot hold, a
    // fraction that needs all its digits, a character outside the 16-bit range and quotes that
    // must be escaped.
    d.setInteger(QStringLiteral("big"), 9007199254740993LL);
    d.setDouble(QStringLiteral("ratio"), 16.0 / 9.0);
    d.setString(QStringLiteral("text"), QStringLiteral("Zoë \u00e9 \U0001F600 \"quoted\""));
    d.setRect(QStringLiteral("rect"), QRectF(1, 1, 0.5, 0));
    d.setStringArray(QStringLiteral("list"), {QStringLiteral("x"), QStringLiteral("y")});
    d.toJSONFile(path);
    // The file is indented by four spaces, so a change to compact output fails here.
    EXPECT_TRUE(readBytes(path).contains("\n    \"b\": true"));

    TypedDictionary back;
    // Loading replaces the content, so a key that is not in the file has to disappear.
    back.setString(QStringLiteral("old"), QStringLiteral("gone"));
    back.loadJSONFile(path);
    EXPECT_FALSE(back.hasKey(QStringLiteral("old")));
    EXPECT_EQ(back.toJSONString(), d.toJSONString());
    EXPECT_EQ(back.getInteger(QStringLiteral("big"), 0), 9007199254740993LL);
    // Compared without tolerance: the written digits must give back the identical double.
    EXPECT_EQ(back.getDouble(QStringLiteral("ratio"), 0), 16.0 / 9.0);

    // Writing again replaces the file.
    d.setInteger(QStringLiteral("big"), 1);
    d.toJSONFile(path);
    EXPECT_EQ(TypedDictionary::CreateFromJSONFile(path)->getInteger(QStringLiteral("big"), 0), 1);
}

TEST(TypedDictionaryFiles, NumbersDoNotFollowTheLocale)
{
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("locale.json"));
    // Puts the earlier locales back when the test ends, also after a failure.
    prefs_test::CommaDecimalLocale german;
    // Proves that the switch took effect for Qt. Without a comma locale the checks below would
    // pass without testing anything.
    EXPECT_EQ(QLocale().toString(1.5), QStringLiteral("1,5"));
    TypedDictionary d;
    d.setDouble(QStringLiteral("ratio"), 2.35);
    d.setRect(QStringLiteral("margins"), QRectF(0.75, 1.25, 0.5, 0));
    d.toJSONFile(path);
    const QByteArray bytes = readBytes(path);
    EXPECT_TRUE(bytes.contains("2.35")) << bytes.constData();
    EXPECT_FALSE(bytes.contains("2,35"));
    // Reading must take the point as the decimal sign too. The digits written here are enough to
    // give exactly the double of 16.0 / 9.0.
    writeBytes(path, R"({"ratio": 1.7777777777777777, "margins": {"left": 0.75}})");
    TypedDictionary back;
    back.loadJSONFile(path);
    EXPECT_EQ(back.getDouble(QStringLiteral("ratio"), 0), 16.0 / 9.0);
    EXPECT_EQ(back.getRect(QStringLiteral("margins"))->left(), 0.75);
}

TEST(TypedDictionaryFiles, FailuresLogThrowAndKeepTheContent)
{
    TempFolder tmp;
    struct Case
    {
        const char* name;
        const char* bytes; // nullptr: no file at all
        int length;        // -1: up to the terminating zero
        const char* logged;
        int kind; // 0 IOException, 1 JSONException, 2 TypeError
    };
    // The garbage row starts with a zero byte, so its length has to be given: three bytes and the
    // seven characters of " binary" make 10. Valid JSON whose top level is an array is a
    // TypeError, not a syntax error, so callers can tell a damaged file from one of the wrong
    // shape.
    const Case cases[] = {
        {"missing.json", nullptr, -1, "[typedict] Error loading JSON from ", 0},
        {"syntax.json", "{\"a\": 1,", -1, "[typedict] Invalid JSON file ", 1},
        {"garbage.json", "\x00\xff\xfe binary", 10, "[typedict] Invalid JSON file ", 1},
        {"empty.json", "", -1, "[typedict] Invalid JSON file ", 1},
        {"array.json", "[1,2]", -1, "the top level is not an object", 2},
        // Qt reads a bare top-level value as a syntax error.
        {"scalar.json", "42", -1, "[typedict] Invalid JSON file ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so the count below starts from zero.
        LogCapture log;
        const QString path = tmp.file(QString::fromLatin1(c.name));
        if (c.bytes != nullptr) {
            ASSERT_TRUE(writeBytes(path, QByteArray(c.bytes, c.length)));
        }
        TypedDictionary d;
        // Stored before the load to show that a failed one leaves the old content in place, unlike
        // a successful load, which replaces it.
        d.setString(QStringLiteral("kept"), QStringLiteral("yes"));
        // EXPECT_THROW takes the exception as a type, which a table cannot hold, so the row's
        // number picks the check.
        switch (c.kind) {
        case 0:
            EXPECT_THROW(d.loadJSONFile(path), IOException);
            break;
        case 1:
            EXPECT_THROW(d.loadJSONFile(path), JSONException);
            break;
        default:
            EXPECT_THROW(d.loadJSONFile(path), TypeError);
            break;
        }
        EXPECT_EQ(d.getString(QStringLiteral("kept"), {}), QStringLiteral("yes"));
        EXPECT_EQ(log.count(QString::fromLatin1(c.logged)), 1)
            << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(log.contains(path));
        // The static loader turns every one of these errors into an empty optional. It runs after
        // the log checks, so entries it may add cannot disturb the count.
        EXPECT_FALSE(TypedDictionary::CreateFromJSONFile(path).has_value());
    }
}

TEST(TypedDictionaryFiles, FailedWriteIsLoggedAndThrown)
{
    TempFolder tmp;
    LogCapture log;
    TypedDictionary d;
    d.setInteger(QStringLiteral("a"), 1);
    // The parent folder does not exist, and writing does not create it.
    const QString path = tmp.file(QStringLiteral("no-such-folder/out.json"));
    EXPECT_THROW(d.toJSONFile(path), IOException);
    EXPECT_EQ(log.count(QStringLiteral("[typedict] Unable to write JSON to ") + path), 1);
}

// A worker never reads the live store: it is handed a copy taken on the main thread, and reads
// that copy while the main thread goes on changing the original.
TEST(TypedDictionaryThreads, AWorkerReadsItsSnapshotWhileTheMainThreadChangesTheOriginal)
{
    TypedDictionary d;
    d.setInteger(QStringLiteral("n"), 7);
    d.setBoolean(QStringLiteral("b"), true);
    d.setString(QStringLiteral("s"), QStringLiteral("before"));
    // Taken before the thread starts and const from then on, so the worker only reads it. The main
    // thread is the only one to touch d.
    const TypedDictionary snapshot = d.clone();
    std::atomic<bool> stop{false};
    std::atomic<qint64> reads{0};
    std::atomic<qint64> unexpected{0};
    // Captures the locals by reference, which holds because join() comes before any of them goes
    // out of scope.
    std::thread reader([&] {
        qint64 sum = 0;
        // The second condition forces at least one pass. Without it, a thread that starts after
        // the main loop has ended would see stop already set and read nothing, and the check on
        // reads would fail.
        while (!stop.load() || reads.load() == 0) {
            const qint64 n = snapshot.getInteger(QStringLiteral("n"), 0);
            const bool b = snapshot.getBoolean(QStringLiteral("b"), false);
            const QString s = snapshot.getString(QStringLiteral("s"), QString());
            // Mismatches are only counted here and checked once after the join, so a broken copy
            // gives one failure and not thousands. The three keys must stay three although the
            // original gains more.
            if (n != 7 || !b || s != QLatin1String("before") || snapshot.keys().size() != 3)
                ++unexpected;
            sum += n + (b ? 1 : 0);
            ++reads;
        }
        EXPECT_GE(sum, 0);
    });
    // Every pass changes the values the snapshot shares by name, and every thousandth adds a key,
    // 20 in all, so the original also grows while the worker reads.
    for (int i = 0; i < 20000; ++i) {
        d.setInteger(QStringLiteral("n"), i);
        d.setBoolean(QStringLiteral("b"), (i & 1) != 0);
        d.setString(QStringLiteral("s"), QString::number(i));
        if (i % 1000 == 0)
            d.setInteger(QStringLiteral("extra.%1").arg(i), i);
    }
    stop = true;
    // The join must come before the checks, so that the counters are final, and before reader is
    // destroyed, since destroying a thread that is still joinable ends the program.
    reader.join();
    EXPECT_EQ(d.getInteger(QStringLiteral("n"), 0), 19999);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(unexpected.load(), 0);
    EXPECT_EQ(snapshot.getInteger(QStringLiteral("n"), 0), 7);
}
