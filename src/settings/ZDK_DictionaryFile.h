#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class TestResults;

// Reads and writes a dictionary as a key=value line file: UTF-8, one entry per line, key and
// value escaped (StorageUtilities::dfEncode), every line ended by LF. This is the encoding of the
// document file.
//
// Values come back as text; numbers are stored in forms that never depend on the locale
// (integerToString, doubleToString) and read back with stringToInteger and stringToDouble.
//
// One instance serves one load or save; after a false result errorString() tells why.
class ZDK_DictionaryFile
{
public:
    virtual ~ZDK_DictionaryFile() = default;

    // dfDecode of the text.
    virtual QString decode(const QString& text) const;
    // The text without any U+FEFF, then dfEncode.
    virtual QString encode(const QString& text) const;

    // Adds the file's entries to the dictionary (entries the file does not name keep their
    // values; a later line with the same key wins). False when the file is missing, cannot be
    // read, is not UTF-8 or is too large; the dictionary is then unchanged. An empty path is a
    // caller error (NilObjectException).
    virtual bool load(QVariantMap& dictionary, const QString& file);

    // Writes every entry, sorted by key without regard to letter case when asked, replacing the
    // file as a whole: the file holds either its previous content or all of the new lines, never
    // a part. False when it cannot be written. An empty path is a caller error.
    virtual bool save(const QVariantMap& dictionary, const QString& file, bool sorted);

    // The written form of a key or value: a 32-bit integer by integerToString, a double by
    // doubleToString, a Boolean as "True" or "False", anything else as its ordinary text.
    virtual QString toString(const QVariant& value) const;

    // The line-file reading and writing without the file itself. parse() fails (false, with the
    // dictionary unchanged) only for text that is not UTF-8.
    bool parse(QVariantMap& dictionary, const QByteArray& bytes);
    QByteArray toBytes(const QVariantMap& dictionary, bool sorted) const;
    // What save() does with the bytes of toBytes(): replaces the file with them as a whole.
    bool saveBytes(const QByteArray& bytes, const QString& file);

    QString errorString() const { return mError; }
    // After a parse() that succeeded: the offset of every LF byte in the bytes, in order.
    const QList<qsizetype>& lineFeeds() const { return mLineFeeds; }
    // After a failed saveBytes: the errno value of the failure, or 0 when there was none.
    int errorNumber() const { return mErrorNumber; }

    // Exact decimal digits with "-" before negative values.
    static QString integerToString(qint64 value);
    // At most six fraction digits, rounded, no trailing zeros, no grouping, always "." as the
    // decimal point ("-100.25", "0.333333", "123456").
    static QString doubleToString(double value);
    // The decimal separator of the current locale (QLocale's default).
    static QString localeDecimal();
    // Lenient: leading blanks, optional sign, digits, optional "." and fraction, optional
    // exponent; stops at the first character that does not fit; 0 when no number starts the text.
    static double stringToDouble(const QString& text);
    // The same syntax, truncated toward zero; integers are read exactly, values beyond the 64-bit
    // range are clamped to it.
    static qint64 stringToInteger(const QString& text);
    static bool doubleRoundTrip(double value);
    static bool integerRoundTrip(qint64 value);

    // The built-in self-check of the number forms.
    static void testSuite(TestResults& results);

    // Larger files are refused rather than read into memory.
    static constexpr qint64 MaxFileSize = 256 * 1024 * 1024;
    // How far ahead parse() looks for a line's end before it reads the line as a long one, whose
    // value is then decoded into room for all the bytes left (a transcript is nearly all of them).
    static constexpr qsizetype kLineLookAhead = 64 * 1024;

private:
    QString mError;
    int mErrorNumber = 0;
    QList<qsizetype> mLineFeeds;
};
