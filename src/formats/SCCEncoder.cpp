#include "formats/SCCEncoder.h"

#include "formats/SCCCodeTables.h"
#include "transcript/TimeRecord.h"

namespace {

const QString kNoPrefix = QStringLiteral("{NOP}");
// Empty braces name no code: imports of lines that ended in a space used to leave them in the
// text, and written as the pound sign they would show a character nobody typed.
const QString kNoCode = QStringLiteral("{}");

void addUnknown(QStringList& unknown, const QString& value)
{
    if (!unknown.contains(value))
        unknown.append(value);
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The word of a raw code "{#xxxx}": exactly four hexadecimal digits, written in lower case like
// every other word. Anything else in that form is no raw word: copied as typed, a space, a tab or
// a line break would break the line apart.
QString rawWord(const QString& entity)
{
    if (entity.size() != 7 || !entity.startsWith(QStringLiteral("{#")))
        return QString();
    const QString digits = entity.mid(2, 4);
    for (QChar c : digits) {
        if (!isHexDigit(c))
            return QString();
    }
    return digits.toLower();
}

// Packs the words as they come: single bytes two to a word, a lone byte before a two-byte code or
// at the end padded with the null byte.
class WordPacker
{
public:
    void add(const QString& code)
    {
        if (code.size() == 2) {
            mPending += code;
            if (mPending.size() == 4) {
                mWords.append(mPending);
                mPending.clear();
            }
        } else {
            flush();
            mWords.append(code);
        }
    }
    QStringList finish()
    {
        flush();
        return mWords;
    }

private:
    void flush()
    {
        if (!mPending.isEmpty())
            mWords.append(mPending + QStringLiteral("80"));
        mPending.clear();
    }

    QStringList mWords;
    QString mPending;
};

} // namespace

SCCEncoder::SCCEncoder(int channel, QString prefix, bool dropFrame)
    : mChannel(channel), mPrefix(std::move(prefix)), mDropFrame(dropFrame)
{
}

QString SCCEncoder::fileHeader()
{
    return QStringLiteral("Scenarist_SCC V1.0\n\n");
}

QString SCCEncoder::formatTime(const TimeCode& time) const
{
    if (mDropFrame)
        return time.toString(TimeCode::kRate2997Drop, false, false, QStringLiteral("."));
    return time.toString(TimeCode::kRate2997, false, false, QStringLiteral(":"));
}

QString SCCEncoder::exportTimeRecord(const TimeRecord& record, QStringList& unknown) const
{
    return captionLine(record, captionWords(record, unknown));
}

QStringList SCCEncoder::captionWords(const TimeRecord& record, QStringList& unknown) const
{
    QString text = record.text.trimmed();
    if (!text.contains(kNoPrefix, Qt::CaseInsensitive))
        text.prepend(mPrefix.trimmed());
    return encodeText(text, unknown);
}

QString SCCEncoder::captionLine(const TimeRecord& record, const QStringList& words) const
{
    return formatTime(record.timeIN.value_or(TimeCode())) + QLatin1Char('\t') + words.join(QLatin1Char(' '));
}

QStringList SCCEncoder::encodeText(const QString& text, QStringList& unknown) const
{
    const SCCCodeTables& tables = SCCCodeTables::shared();
    WordPacker packer;
    // An extended character replaces the character before it, so decoders without the extended
    // set show a stand-in: the stand-in goes first and the extended character takes its place.
    const auto addEntityWord = [&](const QString& entity) {
        const QString word = tables.wordFor(entity, mChannel);
        if (word.isEmpty()) {
            addUnknown(unknown, entity);
            packer.add(tables.poundWord(mChannel));
            return;
        }
        const QString fallback = tables.extendedFallback(entity);
        if (!fallback.isEmpty())
            packer.add(tables.wordFor(fallback, mChannel));
        packer.add(word);
    };
    QString entity;
    bool entityOpen = false;
    for (const uint codePoint : text.toUcs4()) {
        const char32_t ucs4 = codePoint;
        const QString character = QString::fromUcs4(&ucs4, 1);
        if (entityOpen) {
            entity += character;
            if (character != u"}")
                continue;
            entityOpen = false;
            const QString raw = rawWord(entity);
            if (!raw.isEmpty())
                packer.add(raw);
            else if (entity.compare(kNoPrefix, Qt::CaseInsensitive) != 0 && entity != kNoCode)
                addEntityWord(entity);
            entity.clear();
        } else if (character == u"{") {
            entityOpen = true;
            entity = character;
        } else {
            addEntityWord(character);
        }
    }
    // An entity the text ends inside writes nothing.
    if (entityOpen)
        addUnknown(unknown, entity);
    return packer.finish();
}

QString SCCEncoder::displayUnknownEntity(const QString& value)
{
    if (value.isEmpty())
        return value;
    const uint first = value.toUcs4().first();
    switch (first) {
    case 9:
        return QStringLiteral("Tab");
    case 10:
        return QStringLiteral("Line break (LF)");
    case 13:
        return QStringLiteral("Line break (CR)");
    default:
        break;
    }
    if (first >= 32)
        return value;
    return QStringLiteral("0x") + QString::number(first, 16).toUpper();
}
