/*
 * Holds one JSON object and gives typed access to it. Getters read through value() and fall back
 * when the stored kind does not fit; setters end in storeAndNotify(), which updates the store
 * before keyChanged() is called. A value may instead be registered as a function in mMadeOnRead,
 * and makeValue() turns it into an entry of mDict on first reading. Code that uses mDict as a
 * whole therefore calls makeValues() first, and code that replaces or drops content clears
 * mMadeOnRead along with it.
 */
#include "settings/TypedDictionary.h"

#include "core/DateUtilities.h"
#include "core/FileUtilities.h"
#include "core/IOException.h"
#include "core/Logger.h"
#include "core/NilObjectException.h"
#include "core/TextUtilities.h"
#include "core/TypeError.h"
#include "core/ValueError.h"
#include "settings/JSONException.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMetaType>

#include <cmath>
#include <limits>

namespace {

const QString kCategory = QStringLiteral("typedict");

// The stored value read as a 64-bit integer: whole numbers only.
std::optional<qint64> readInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger gives its default for anything but a whole number that fits;
    // two different defaults tell that case from a stored value equal to one of them.
    const qint64 a = value.toInteger(0);
    const qint64 b = value.toInteger(1);
    // A stored 2.5 gives 0 and 1 here and is refused; a stored 1 gives 1 both times, and 3.0 gives
    // 3, so a zero fraction still counts as whole.
    if (a != b)
        return std::nullopt;
    return a;
}

QString nativePathOf(const QFileInfo& file)
{
    return QDir::toNativeSeparators(file.absoluteFilePath());
}

} // namespace

TypedDictionary::TypedDictionary() = default;

// A copy holds every value made, so that it stays a plain snapshot that a worker may read while
// the original goes on.
TypedDictionary::TypedDictionary(const TypedDictionary& other) : mSendChangeEvents(other.mSendChangeEvents)
{
    // The copy takes over mDict alone, so keys whose functions have not run yet would otherwise be
    // absent from it.
    other.makeValues();
    mDict = other.mDict;
}

TypedDictionary& TypedDictionary::operator=(const TypedDictionary& other)
{
    // Self-assignment must do nothing: clearing mMadeOnRead would keep the content but make
    // holdsMadeOnRead() answer false from then on.
    if (this != &other) {
        // Made before anything here is touched, so an exception from one of those functions leaves
        // this dictionary unchanged.
        other.makeValues();
        mMadeOnRead.clear();
        mDict = other.mDict;
        mSendChangeEvents = other.mSendChangeEvents;
    }
    return *this;
}

TypedDictionary::~TypedDictionary() = default;

TypedDictionary TypedDictionary::clone() const
{
    return TypedDictionary(*this);
}

QJsonObject TypedDictionary::copyInternalDictionary() const
{
    makeValues();
    return mDict;
}

void TypedDictionary::setInternalDictionary(const QJsonObject& dict)
{
    // Functions left over from the old content must go too, or the next read would insert their
    // values into the new content.
    mMadeOnRead.clear();
    mDict = dict;
}

void TypedDictionary::resetDictionary()
{
    mMadeOnRead.clear();
    mDict = QJsonObject();
}

void TypedDictionary::disableChangeEvents()
{
    mSendChangeEvents = false;
}

void TypedDictionary::enableChangeEvents()
{
    mSendChangeEvents = true;
}

// A key waiting for its first reading is only in mMadeOnRead, so both places are asked. The value
// is not made just to answer this.
bool TypedDictionary::hasKey(const QString& key) const
{
    return mMadeOnRead.count(key) != 0 || mDict.contains(key);
}

void TypedDictionary::removeKey(const QString& key)
{
    // Dropped from both places: with only the mDict entry gone, a function that has not run would
    // bring the key back at the next read.
    mMadeOnRead.erase(key);
    mDict.remove(key);
}

QStringList TypedDictionary::keys() const
{
    makeValues();
    return mDict.keys();
}

// The typed getters all end up here, so a waiting value is made before its kind is looked at.
// Other waiting keys are left alone.
QJsonValue TypedDictionary::value(const QString& key) const
{
    makeValue(key);
    return mDict.value(key);
}

// ---- scalar getters ---------------------------------------------------------

bool TypedDictionary::getBoolean(const QString& key, bool defaultValue) const
{
    const QJsonValue v = value(key);
    // Kinds are not converted: a stored 1 or "true" gives the default, not true.
    return v.isBool() ? v.toBool() : defaultValue;
}

qint64 TypedDictionary::getInteger(const QString& key, qint64 defaultValue) const
{
    return readInteger(value(key)).value_or(defaultValue);
}

double TypedDictionary::getDouble(const QString& key, double defaultValue) const
{
    const QJsonValue v = value(key);
    return v.isDouble() ? v.toDouble() : defaultValue;
}

QString TypedDictionary::getString(const QString& key, const QString& defaultValue) const
{
    const QJsonValue v = value(key);
    return v.isString() ? v.toString() : defaultValue;
}

QColor TypedDictionary::getColor(const QString& key, const QColor& defaultValue) const
{
    const QString text = getString(key, QString());
    if (text.isEmpty())
        return defaultValue;
    return TextUtilities::textToColor(text);
}

QDateTime TypedDictionary::getDate(const QString& key, const QDateTime& defaultValue) const
{
    const QString text = getString(key, QString());
    if (text.isEmpty())
        return defaultValue;
    // An exception and an invalid date from the parser both end in the default, so an unreadable
    // entry does not stop the caller.
    try {
        const QDateTime date = DateUtilities::fromISODate(text);
        return date.isValid() ? date : defaultValue;
    } catch (const std::exception&) {
        return defaultValue;
    }
}

// ---- structured getters -----------------------------------------------------

std::optional<QPointF> TypedDictionary::getPoint(const QString& key) const
{
    // A missing key gives none, but an object that lacks a member still gives a point: {"x": 3}
    // reads as (3, 0).
    const std::optional<TypedDictionary> d = getDict(key);
    if (!d)
        return std::nullopt;
    return QPointF(d->getDouble(QStringLiteral("x"), 0), d->getDouble(QStringLiteral("y"), 0));
}

QPointF TypedDictionary::getPoint(const QString& key, const QPointF& defaultValue) const
{
    return getPoint(key).value_or(defaultValue);
}

std::optional<QSizeF> TypedDictionary::getSize(const QString& key) const
{
    const std::optional<TypedDictionary> d = getDict(key);
    if (!d)
        return std::nullopt;
    return QSizeF(d->getDouble(QStringLiteral("width"), 0), d->getDouble(QStringLiteral("height"), 0));
}

QSizeF TypedDictionary::getSize(const QString& key, const QSizeF& defaultValue) const
{
    return getSize(key).value_or(defaultValue);
}

std::optional<QRectF> TypedDictionary::getRect(const QString& key) const
{
    const std::optional<TypedDictionary> d = getDict(key);
    if (!d)
        return std::nullopt;
    // QRectF takes left before top, then the extent, not the opposite corner: left 10 and width 30
    // put the right edge at 40.
    return QRectF(d->getDouble(QStringLiteral("left"), 0), d->getDouble(QStringLiteral("top"), 0),
                  d->getDouble(QStringLiteral("width"), 0), d->getDouble(QStringLiteral("height"), 0));
}

QRectF TypedDictionary::getRect(const QString& key, const QRectF& defaultValue) const
{
    return getRect(key).value_or(defaultValue);
}

std::optional<TypedDictionary> TypedDictionary::getDict(const QString& key) const
{
    const QJsonValue v = value(key);
    if (!v.isObject())
        return std::nullopt;
    // The result starts with its events on, whatever this dictionary's switch says, but as a plain
    // TypedDictionary it has a keyChanged() that does nothing.
    return CoreDictToTypedDict(v.toObject());
}

TypedDictionary TypedDictionary::getDict(const QString& key, const TypedDictionary& defaultValue) const
{
    std::optional<TypedDictionary> d = getDict(key);
    return d ? *d : defaultValue;
}

// ---- array getters ----------------------------------------------------------

QList<TypedDictionary> TypedDictionary::getDictArray(const QString& key) const
{
    const QJsonValue v = value(key);
    // Only a missing key is silent. A stored null is not undefined, so it goes on, fails the array
    // test and is logged.
    if (v.isUndefined())
        return {};
    QList<TypedDictionary> result;
    bool ok = v.isArray();
    if (ok) {
        const QJsonArray array = v.toArray();
        result.reserve(array.size());
        for (const QJsonValue& element : array) {
            // One wrong element rejects the whole array: [{}, {}, 3] yields an empty list, not the
            // two objects before the 3.
            if (!element.isObject()) {
                ok = false;
                break;
            }
            result.append(CoreDictToTypedDict(element.toObject()));
        }
    }
    if (!ok) {
        Logger::error(kCategory, QStringLiteral("Error getting dict array for key: ") + key);
        return {};
    }
    return result;
}

QStringList TypedDictionary::getStringArray(const QString& key) const
{
    const QJsonValue v = value(key);
    if (v.isUndefined())
        return {};
    QStringList result;
    bool ok = v.isArray();
    if (ok) {
        const QJsonArray array = v.toArray();
        result.reserve(array.size());
        for (const QJsonValue& element : array) {
            if (!element.isString()) {
                ok = false;
                break;
            }
            result.append(element.toString());
        }
    }
    if (!ok) {
        Logger::error(kCategory, QStringLiteral("Error getting string array for key: ") + key);
        return {};
    }
    return result;
}

// ---- scalar setters ---------------------------------------------------------

void TypedDictionary::setBoolean(const QString& key, bool value)
{
    // The parameter hides the method value(), hence this->. The kind is checked as well because
    // toBool() gives false for a text or a number, and setting false over one would then pass as
    // unchanged.
    const QJsonValue old = this->value(key);
    if (old.isBool() && old.toBool() == value)
        return;
    storeAndNotify(key, QJsonValue(value));
}

void TypedDictionary::setInteger(const QString& key, qint64 value)
{
    // A stored 3.0 equals 3 and is left alone; a stored 2.5 or a text reads as none and is
    // replaced.
    const std::optional<qint64> old = readInteger(this->value(key));
    if (old && *old == value)
        return;
    storeAndNotify(key, QJsonValue(value));
}

void TypedDictionary::setDouble(const QString& key, double value)
{
    if (!std::isfinite(value)) {
        Logger::error(kCategory, QStringLiteral("Cannot store a number that is not finite for key: ") + key);
        return;
    }
    const QJsonValue old = this->value(key);
    // QJsonValue counts integers as doubles, so setting 3.0 over a stored 3 stores nothing.
    if (old.isDouble() && old.toDouble() == value)
        return;
    storeAndNotify(key, QJsonValue(value));
}

void TypedDictionary::setString(const QString& key, const QString& value)
{
    // Exact comparison: an edit that only changes letter case is still an edit.
    const QJsonValue old = this->value(key);
    if (old.isString() && old.toString() == value)
        return;
    storeAndNotify(key, QJsonValue(value));
}

void TypedDictionary::setColor(const QString& key, const QColor& value)
{
    // Opaque colours keep the short form that older files use.
    const QColor rgb = value.toRgb();
    setString(key,
              rgb.alpha() == 255 ? TextUtilities::colorToTextRGB(rgb) : TextUtilities::colorToTextRGBA(rgb));
}

void TypedDictionary::setDate(const QString& key, const QDateTime& value)
{
    if (!value.isValid())
        throw NilObjectException(QStringLiteral("setDate needs a date for key: ") + key);
    // The time of day is dropped, so setting a second time on the same day gives the same text and
    // reports nothing.
    setString(key, DateUtilities::toISODate(value.date()));
}

void TypedDictionary::setDate(const QString& key, const QDate& value)
{
    if (!value.isValid())
        throw NilObjectException(QStringLiteral("setDate needs a date for key: ") + key);
    setString(key, DateUtilities::toISODate(value));
}

void TypedDictionary::setPoint(const QString& key, const QPointF& value)
{
    // The members are set on a scratch dictionary whose events reach nobody; the outer key is
    // reported once, by setDict(), and only if something differs. A coordinate that is not finite
    // is refused by setDouble(), so it is absent from the stored object and reads back as 0.
    TypedDictionary d;
    d.setDouble(QStringLiteral("x"), value.x());
    d.setDouble(QStringLiteral("y"), value.y());
    setDict(key, d);
}

void TypedDictionary::SetSize(const QString& key, const QSizeF& value)
{
    TypedDictionary d;
    d.setDouble(QStringLiteral("width"), value.width());
    d.setDouble(QStringLiteral("height"), value.height());
    setDict(key, d);
}

void TypedDictionary::setRect(const QString& key, const QRectF& value)
{
    TypedDictionary d;
    d.setDouble(QStringLiteral("top"), value.top());
    d.setDouble(QStringLiteral("left"), value.left());
    d.setDouble(QStringLiteral("width"), value.width());
    d.setDouble(QStringLiteral("height"), value.height());
    setDict(key, d);
}

void TypedDictionary::setDict(const QString& key, const TypedDictionary& value)
{
    // The stored object is wrapped so that AreEqual() can compare the two JSON texts. A missing
    // key or a value of another kind gives none here and counts as a change, even when the new
    // dictionary is empty.
    const std::optional<TypedDictionary> stored = getDict(key);
    if (stored && AreEqual(&*stored, &value))
        return;
    storeAndNotify(key, value.copyInternalDictionary());
}

// ---- array setters ----------------------------------------------------------

QJsonArray TypedDictionary::dictArrayValue(const QList<TypedDictionary>& value)
{
    QJsonArray array;
    for (const TypedDictionary& element : value)
        array.append(element.copyInternalDictionary());
    return array;
}

void TypedDictionary::setDictArray(const QString& key, const QList<TypedDictionary>& value)
{
    storeAndNotify(key, dictArrayValue(value));
}

void TypedDictionary::setStringArray(const QString& key, const QStringList& value)
{
    setAutoArray(key, QJsonArray::fromStringList(value));
}

void TypedDictionary::setVariantArray(const QString& key, const QVariantList& value)
{
    QJsonArray array;
    for (const QVariant& element : value) {
        switch (element.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
            // A qint64 holds the full range of UInt, so 4294967295 stays positive. ULongLong is
            // not listed and ends in the default branch.
            array.append(QJsonValue(element.toLongLong()));
            break;
        case QMetaType::Float:
        case QMetaType::Double: {
            const double d = element.toDouble();
            // Unlike setDouble(), which logs and returns, this rejects the whole call; skipping
            // the element would shift the ones after it.
            if (!std::isfinite(d))
                throw TypeError(QStringLiteral("setVariantArray: a number that is not finite for key: ") +
                                key);
            array.append(QJsonValue(d));
            break;
        }
        case QMetaType::QString:
            array.append(QJsonValue(element.toString()));
            break;
        case QMetaType::Bool:
            array.append(QJsonValue(element.toBool()));
            break;
        default:
            throw TypeError(QStringLiteral("setVariantArray: unsupported element of type ") +
                            QString::fromLatin1(element.typeName() ? element.typeName() : "none") +
                            QStringLiteral(" for key: ") + key);
        }
    }
    setAutoArray(key, array);
}

void TypedDictionary::setAutoArray(const QString& key, const QJsonArray& value)
{
    storeAndNotify(key, value);
}

// ---- JSON text and files ----------------------------------------------------

QByteArray TypedDictionary::toJSONBytes() const
{
    // QJsonObject keeps its keys sorted, so dictionaries filled in a different order give the same
    // bytes. AreEqual() depends on this.
    makeValues();
    return QJsonDocument(mDict).toJson(QJsonDocument::Indented);
}

QString TypedDictionary::toJSONString() const
{
    return QString::fromUtf8(toJSONBytes());
}

void TypedDictionary::toJSONFile(const QString& filePath) const
{
    const QString text = toJSONString();
    const QFileInfo file(filePath);
    try {
        FileUtilities::saveAsText(text, file, QStringConverter::Utf8);
    } catch (const IOException& e) {
        Logger::error(kCategory, QStringLiteral("Unable to write JSON to ") + nativePathOf(file) +
                                     QStringLiteral(": ") + e.message());
        throw;
    }
}

void TypedDictionary::loadJSONFile(const QString& filePath)
{
    const QFileInfo file(filePath);
    QString text;
    try {
        text = FileUtilities::openTextFile(file, QStringConverter::Utf8, MaxJSONFileSize);
    } catch (const IOException& e) {
        Logger::error(kCategory, QStringLiteral("Error loading JSON from ") + nativePathOf(file) +
                                     QStringLiteral(": ") + e.message());
        throw;
    }
    // Parse failures are logged by loadJSONBytes() itself, so nothing is caught here. An error
    // offset counts bytes of this UTF-8 text, not characters.
    loadJSONBytes(text.toUtf8(), nativePathOf(file));
}

void TypedDictionary::loadJSONBytes(const QByteArray& bytes, const QString& origin)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        const QString message = QStringLiteral("Invalid JSON file ") + origin + QStringLiteral(": ") +
                                error.errorString() + QStringLiteral(" at offset ") +
                                QString::number(error.offset);
        Logger::error(kCategory, message);
        throw JSONException(message);
    }
    if (!document.isObject()) {
        // Said aloud: a file whose top level is an array or a bare value would
        // otherwise leave its reader on defaults without a word in the log.
        const QString message = QStringLiteral("Invalid JSON file ") + origin +
                                QStringLiteral(": the top level is not an object");
        Logger::error(kCategory, message);
        throw TypeError(message);
    }
    // Reached only after both checks, which is what keeps the old content intact on failure.
    // Waiting functions belong to that content and go with it.
    mMadeOnRead.clear();
    mDict = document.object();
}

// ---- class-level operations -------------------------------------------------

bool TypedDictionary::AreEqual(const TypedDictionary* a, const TypedDictionary* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    if (a == b)
        return true;
    return a->toJSONBytes() == b->toJSONBytes();
}

bool TypedDictionary::AreDifferent(const TypedDictionary* a, const TypedDictionary* b)
{
    return !AreEqual(a, b);
}

TypedDictionary TypedDictionary::CoreDictToTypedDict(const QJsonObject& dict)
{
    TypedDictionary result;
    result.setInternalDictionary(dict);
    return result;
}

QJsonObject TypedDictionary::TypedDictToCoreDict(const TypedDictionary& dict)
{
    return dict.copyInternalDictionary();
}

std::optional<TypedDictionary> TypedDictionary::CreateFromJSONFile(const QString& filePath)
{
    TypedDictionary result;
    try {
        result.loadJSONFile(filePath);
    } catch (const std::exception&) {
        // loadJSONFile has logged what went wrong.
        return std::nullopt;
    }
    return result;
}

// ---- change events ----------------------------------------------------------

void TypedDictionary::keyChanged(const QString& /*key*/) {}

void TypedDictionary::notifyKeyChange(const QString& key)
{
    if (mSendChangeEvents)
        keyChanged(key);
}

void TypedDictionary::store(const QString& key, const QJsonValue& value)
{
    // Left in place, a waiting function would overwrite the new value at the next read. For a
    // value already made, the erase turns holdsMadeOnRead() false, since the key now holds
    // something else.
    mMadeOnRead.erase(key);
    mDict.insert(key, value);
}

void TypedDictionary::storeAndNotify(const QString& key, const QJsonValue& value)
{
    // Stored before the report, so that a handler reading the key sees the new value.
    store(key, value);
    notifyKeyChange(key);
}

// ---- values made on first reading -------------------------------------------

void TypedDictionary::storeMadeOnReadAndNotify(const QString& key, std::function<QJsonValue()> make)
{
    // The key's old value goes at once, so that nothing can read it meanwhile.
    mDict.remove(key);
    // The old value is not compared, as that would need make() to run now. A function already
    // waiting under this key is replaced.
    mMadeOnRead[key] = MadeOnRead{std::move(make)};
    notifyKeyChange(key);
}

bool TypedDictionary::holdsMadeOnRead(const QString& key) const
{
    // The entry outlives its function: makeValue() empties make but keeps the entry, so the answer
    // stays true after a read.
    return mMadeOnRead.count(key) != 0;
}

void TypedDictionary::makeValue(const QString& key) const
{
    if (mMadeOnRead.empty())
        return;
    const auto found = mMadeOnRead.find(key);
    // An entry with an empty make has its value in mDict already and is not made again.
    if (found == mMadeOnRead.end() || !found->second.make)
        return;
    // If make() throws, nothing is inserted and the function stays, so the next read tries again.
    // Because it is still in place while it runs, it must not read its own key from this
    // dictionary: that would call it again without end.
    mDict.insert(key, found->second.make());
    // What it holds (the text, for a transcript) is no longer needed.
    found->second.make = nullptr;
}

void TypedDictionary::makeValues() const
{
    // makeValue() alters an entry but does not add or remove one, so the loop over the map stays
    // valid.
    for (const auto& entry : mMadeOnRead)
        makeValue(entry.first);
}
