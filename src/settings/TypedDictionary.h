#pragma once

#include <QColor>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <map>
#include <optional>

// A JSON-backed key/value store: one JSON object in memory, typed getters that
// return the caller's default for a missing key or a value of an unusable kind,
// setters that store a value only when it differs from the stored one (array
// setters always store) and then report the key through keyChanged(), and whole
// stores read from and written to JSON files. Every JSON settings file of the
// program is the content of one typed dictionary.
//
// Values leave and enter the store as copies: a TypedDictionary returned by a
// getter is independent of the store until it is handed back to a setter.
// Copying a TypedDictionary (or a class derived from it) gives a plain
// TypedDictionary with the same content and event switch and no change handler.
//
// Text comparisons in the change tests are exact: a text that differs from the
// stored one only in letter case is a change, so such an edit is kept.
//
// Threads: a dictionary is used on one thread only (the main thread for the
// preferences and the documents) and has no lock. A worker is handed a snapshot
// instead: clone() (or a plain copy) taken on the main thread, read-only on the
// worker. The copy shares its content with the original until the original
// changes (Qt's implicit sharing counts its users atomically), so taking it is
// cheap and the main thread may go on changing the original meanwhile. Of a
// TranscriptDocument the copy holds the document's own keys only, not the
// preferences it falls back to: such a worker is given the values it needs.
//
// JSON forms: colour "#rrggbb" or "#rrggbbaa" (alpha only when the colour is not
// opaque; alpha counts transparency, Qt's alpha 255 is written as 00), date
// "YYYY-MM-DD", point {"x","y"}, size {"width","height"}, rectangle
// {"top","left","width","height"}.
class TypedDictionary
{
public:
    TypedDictionary();
    // A plain copy: the content and the event switch, never the derived class's handler. Values
    // still to be made are made first, in the original.
    TypedDictionary(const TypedDictionary& other);
    TypedDictionary& operator=(const TypedDictionary& other);
    virtual ~TypedDictionary();

    // A new plain TypedDictionary with a copy of the content and the same event switch.
    TypedDictionary clone() const;
    // A copy of the content.
    QJsonObject copyInternalDictionary() const;
    // Replaces the content by a copy of dict; no event.
    void setInternalDictionary(const QJsonObject& dict);
    // Empties the content; no event.
    void resetDictionary();

    void disableChangeEvents();
    void enableChangeEvents();
    bool changeEventsEnabled() const { return mSendChangeEvents; }

    bool hasKey(const QString& key) const;
    // Removes the key when present; no event.
    void removeKey(const QString& key);
    QStringList keys() const;
    // The stored JSON value, or an undefined value when the key is missing.
    QJsonValue value(const QString& key) const;

    // Scalar getters: the stored value of the getter's kind, else the default.
    // getDouble also reads integers; getInteger reads whole numbers only.
    bool getBoolean(const QString& key, bool defaultValue) const;
    qint64 getInteger(const QString& key, qint64 defaultValue) const;
    double getDouble(const QString& key, double defaultValue) const;
    QString getString(const QString& key, const QString& defaultValue) const;

    // Missing key or empty text: the default; text that is no colour: opaque black.
    QColor getColor(const QString& key, const QColor& defaultValue) const;
    // Midnight (local time) of the stored day; the default (an invalid QDateTime
    // stands for none) when the key is missing or its text is no date.
    QDateTime getDate(const QString& key, const QDateTime& defaultValue = QDateTime()) const;

    // Structured getters: a missing member or one that is no number reads as 0.
    std::optional<QPointF> getPoint(const QString& key) const;
    QPointF getPoint(const QString& key, const QPointF& defaultValue) const;
    std::optional<QSizeF> getSize(const QString& key) const;
    QSizeF getSize(const QString& key, const QSizeF& defaultValue) const;
    std::optional<QRectF> getRect(const QString& key) const;
    QRectF getRect(const QString& key, const QRectF& defaultValue) const;

    // A copy of the nested object, or none (or the default) when the key is
    // missing or holds anything but an object.
    std::optional<TypedDictionary> getDict(const QString& key) const;
    TypedDictionary getDict(const QString& key, const TypedDictionary& defaultValue) const;

    // Empty when the key is missing; empty and logged ("typedict") when the
    // value is not an array of objects (or of texts).
    QList<TypedDictionary> getDictArray(const QString& key) const;
    QStringList getStringArray(const QString& key) const;

    // Scalar setters store and report only a real change; a stored value of
    // another kind counts as a change.
    void setBoolean(const QString& key, bool value);
    void setInteger(const QString& key, qint64 value);
    // JSON has no NaN or infinity: such a value is refused with a log line.
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void setColor(const QString& key, const QColor& value);
    // Throws NilObjectException for an invalid date.
    void setDate(const QString& key, const QDateTime& value);
    void setDate(const QString& key, const QDate& value);
    void setPoint(const QString& key, const QPointF& value);
    void SetSize(const QString& key, const QSizeF& value);
    void setSize(const QString& key, const QSizeF& value) { SetSize(key, value); }
    void setRect(const QString& key, const QRectF& value);
    // Stores a copy of the content when it differs from the stored object.
    void setDict(const QString& key, const TypedDictionary& value);

    // Array setters store and report every time.
    void setDictArray(const QString& key, const QList<TypedDictionary>& value);
    void setStringArray(const QString& key, const QStringList& value);
    // Integers, numbers, texts and Booleans only; any other element throws
    // TypeError before anything is stored.
    void setVariantArray(const QString& key, const QVariantList& value);
    void setAutoArray(const QString& key, const QJsonArray& value);

    // The content as indented JSON (UTF-8); the same content always gives the same text.
    QString toJSONString() const;
    QByteArray toJSONBytes() const;
    // Writes the JSON text through safe file replacement. A failure is logged
    // ("typedict") and thrown again (IOException).
    void toJSONFile(const QString& filePath) const;
    // Replaces the whole content by the file's JSON object; no event. On any
    // failure the content is left as it was, the failure is logged ("typedict")
    // and thrown: IOException (unreadable, no regular file, or larger than
    // MaxJSONFileSize), JSONException (not JSON), TypeError (JSON whose top level
    // is not an object).
    void loadJSONFile(const QString& filePath);
    // Settings, shortcuts and window states are a few kilobytes; a file far
    // larger than any of them is refused rather than read into memory.
    static constexpr qint64 MaxJSONFileSize = 64 * 1024 * 1024;
    // The same for JSON bytes already in memory; origin names them in log lines.
    void loadJSONBytes(const QByteArray& bytes, const QString& origin);

    // Equal when both are none, or when their JSON texts are identical.
    static bool AreEqual(const TypedDictionary* a, const TypedDictionary* b);
    static bool AreDifferent(const TypedDictionary* a, const TypedDictionary* b);
    static TypedDictionary CoreDictToTypedDict(const QJsonObject& dict);
    static QJsonObject TypedDictToCoreDict(const TypedDictionary& dict);
    // None when the file is missing, unreadable or not a JSON object (logged).
    static std::optional<TypedDictionary> CreateFromJSONFile(const QString& filePath);

protected:
    // Called after a setter stored a value while change events are on. The base
    // class does nothing; derived classes announce or record the change. An
    // exception thrown here reaches the setter's caller; the value stays stored.
    virtual void keyChanged(const QString& key);

    // The array that setDictArray stores.
    static QJsonArray dictArrayValue(const QList<TypedDictionary>& value);

    // Stores the value that make() gives, as the setters do, and reports the key; make() is
    // called only when the stored value is first read, copied out or written as JSON (a document's
    // transcript of many megabytes would otherwise be copied twice on the way into its JSON form,
    // for nothing more than being read back). Everything that reads the content sees what it
    // would see had the value been stored at once. make() must give the same value whenever it is
    // called, on whatever copy of the dictionary.
    void storeMadeOnReadAndNotify(const QString& key, std::function<QJsonValue()> make);
    // Whether the key still holds the value last stored with storeMadeOnReadAndNotify, made since
    // or not: nothing has stored the key again or removed it, or replaced the whole content.
    bool holdsMadeOnRead(const QString& key) const;

private:
    void notifyKeyChange(const QString& key);
    void store(const QString& key, const QJsonValue& value);
    void storeAndNotify(const QString& key, const QJsonValue& value);
    // Makes the stored value of the key, or of every key, that is still to be made.
    void makeValue(const QString& key) const;
    void makeValues() const;

    // Values stored to be made on first reading: empty, but for a document's transcript.
    struct MadeOnRead
    {
        std::function<QJsonValue()> make; // empty once made
    };

    // What the accessors show is mDict with the values of mMadeOnRead put in; making them changes
    // nothing that can be seen, so it happens in const accessors as well.
    mutable QJsonObject mDict;
    mutable std::map<QString, MadeOnRead> mMadeOnRead;
    bool mSendChangeEvents = true;
};
