#include "commands/RemoteDefinition.h"

#include "commands/VX_Shortcut.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

bool kindIs(const QString& kind, const char* name)
{
    return kind.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool isRateKind(const QString& kind)
{
    return kindIs(kind, "RATE") || kindIs(kind, "DELTA_RATE");
}

bool isWholeKind(const QString& kind)
{
    return kindIs(kind, "VOLUME") || kindIs(kind, "DELTA_VOLUME") || kindIs(kind, "SIZE");
}

double toDouble(const QVariant& value)
{
    // Text is read by the stored-form rules, with a period as separator. "SECONDS" only selects
    // the numeric path; any numeric kind would give the same number.
    if (value.typeId() == QMetaType::QString)
        return RemoteDefinition::stringUStoParam(value.toString(), QStringLiteral("SECONDS")).toDouble();
    return value.toDouble();
}

// The number patterns "0", "0.0", "0.#" and "0.###": fixed decimals, then, for the "#" patterns,
// the trailing zeros and a bare separator dropped. Digits are never grouped.
QString formatNumber(double value, int decimals, bool optionalDecimals, const QLocale& locale)
{
    // Infinity and NaN have no digits to print or trim, so they are written as 0.
    if (!std::isfinite(value))
        value = 0;
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = plain.toString(value, 'f', decimals);
    if (optionalDecimals && decimals > 0) {
        const QString separator = plain.decimalPoint();
        // With three decimals 1.5 goes from "1.500" to "1.5", and 2 from "2.000" through "2." to
        // "2". The check for a separator keeps the zeros of a whole number such as "100".
        if (text.contains(separator)) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(separator))
                text.chop(separator.size());
        }
    }
    const QString minus = plain.negativeSign();
    if (text.startsWith(minus)) {
        // A small negative value can round to zero: -0.04 with one decimal gives "-0.0". The sign
        // goes when no digit other than 0 is left, while "-0.1" keeps it.
        bool allZero = true;
        for (const QChar c : QStringView(text).mid(minus.size()))
            if (c.isDigit() && c != QLatin1Char('0'))
                allZero = false;
        if (allZero)
            text.remove(0, minus.size());
    }
    return text;
}

QString plainText(const QVariant& value)
{
    if (!value.isValid())
        return QString();
    return value.toString();
}

QString format(const QVariant& value, const QString& kind, const QLocale& locale, bool stored, QString* unit)
{
    if (isRateKind(kind)) {
        *unit = QStringLiteral("x");
        // A rate of 1 is stored as "1" but shown as "1.0"; 1.5 reads the same in both.
        return stored ? formatNumber(toDouble(value), 1, true, locale)
                      : formatNumber(toDouble(value), 1, false, locale);
    }
    if (isWholeKind(kind)) {
        *unit = QStringLiteral("%");
        // No decimals are kept, so 49.6 becomes "50", in the stored form too.
        return formatNumber(toDouble(value), 0, false, locale);
    }
    if (kindIs(kind, "SECONDS")) {
        *unit = QStringLiteral(" sec");
        return formatNumber(toDouble(value), 3, true, locale);
    }
    // Text and any unrecognised kind pass through unformatted and without a unit.
    unit->clear();
    return plainText(value);
}

} // namespace

RemoteDefinition::RemoteDefinition(qint64 id, const QString& description, bool backgroundSafe,
                                   const QString& paramType, const QVariant& paramDefault,
                                   const QString& helpText)
    : mID(id), mDescription(description), fBackgroundSafe(backgroundSafe), mParamType(paramType),
      mParamDefault(paramDefault), mHelpText(helpText)
{
}

QString RemoteDefinition::getAutoName(const VX_Shortcut& shortcut) const
{
    if (shortcut.isSnippet()) {
        // The pair "\r\n" is tried first, so that a Windows line end becomes one space and not
        // two.
        static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
        QString text = shortcut.getParam(0).toString();
        text.replace(lineEnd, QStringLiteral(" "));
        // A 40-character snippet gives its first 32 characters and three dots, 35 in all.
        if (text.size() > 32)
            text = text.left(32) + QStringLiteral("...");
        return text;
    }
    if (hasParam()) {
        // Through the stored form, so that the reading back never meets the user's separator.
        const QString stored = paramToStringUS(shortcut.getParam(0), mParamType);
        // The name therefore shows the value as rounded for storage: 1.23456 seconds is stored as
        // "1.235" and named with "1.235 sec".
        const QVariant value = stringUStoParam(stored, mParamType);
        return mDescription + QStringLiteral(" (") + paramToDisplayString(value, mParamType, true) +
               QStringLiteral(")");
    }
    return mDescription;
}

bool RemoteDefinition::hasParam() const
{
    return !kindIs(mParamType, "NONE");
}

bool RemoteDefinition::validateParam(const QVariant& value) const
{
    return validateParamType(value, mParamType);
}

QString RemoteDefinition::paramToDisplayString(const QVariant& value, const QString& kind, bool withUnits)
{
    QString unit;
    const QString text = format(value, kind, QLocale(), false, &unit);
    return withUnits ? text + unit : text;
}

QString RemoteDefinition::paramToStringUS(const QVariant& value, const QString& kind)
{
    QString unit;
    return format(value, kind, QLocale::c(), true, &unit);
}

QVariant RemoteDefinition::stringUStoParam(const QString& text, const QString& kind)
{
    if (!isNumericKind(kind))
        return text;
    // The leading decimal number, period as separator; a text that begins with none reads as 0.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    // Whatever follows the number is ignored: "1.5x" reads as 1.5, and "12,5" as 12 because a
    // comma ends the match.
    const auto match = number.match(text);
    if (!match.hasMatch())
        return 0.0;
    bool ok = false;
    const double value = QLocale::c().toDouble(match.captured(0).trimmed(), &ok);
    // A number too large for a double, such as "1e999", also reads as 0, so callers never receive
    // infinity.
    return ok && std::isfinite(value) ? value : 0.0;
}

bool RemoteDefinition::validateParamType(const QVariant& value, const QString& kind)
{
    // The value must already hold a number; the text "5" is refused here although stringUStoParam
    // could read it.
    if (isNumericKind(kind))
        return isNumber(value);
    if (kindIs(kind, "TEXT"))
        return value.typeId() == QMetaType::QString;
    // An action without a parameter accepts only an invalid variant; even an empty string is
    // refused.
    if (kindIs(kind, "NONE"))
        return !value.isValid();
    return true;
}

std::shared_ptr<RemoteDefinition> RemoteDefinition::unknownDefinition(qint64 id)
{
    // The id is kept, so the placeholder still answers to the action it stands in for, and the
    // kind "NONE" keeps a parameter out of its automatic name.
    return std::make_shared<RemoteDefinition>(
        id, QStringLiteral("Unknown action"), false, QStringLiteral("NONE"), QString(),
        QStringLiteral(
            "This version of Verbexa doesn't know what this command does. Triggering it will just emit a "
            "beep. It's possible you defined this command in a later version of Verbexa."));
}

bool RemoteDefinition::isNumericKind(const QString& kind)
{
    return isRateKind(kind) || isWholeKind(kind) || kindIs(kind, "SECONDS");
}

bool RemoteDefinition::isNumber(const QVariant& value)
{
    // The test is on the stored type, not on whether it converts: a bool falls to the default and
    // is no number.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}
