/*
 * Fills in snippet references by cutting the text into alternating plain pieces and references,
 * replacing the references in place and joining the pieces again. One pattern decides what counts
 * as a reference; expand passes each unescaped match through parseVariableName to the provider.
 */
#include "commands/SnippetExpander.h"

#include "commands/SnippetVariableProvider.h"

#include <QRegularExpression>

namespace {

// The optional backslash is part of the match so that expand can see it. Arguments may hold only
// word characters, white space and - : + , . and so {$concat(a/b)} is no reference and stays plain
// text.
const QRegularExpression& variablePattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\\?{\$([\w]+)((\(([-:+,\.\w\s]*\)))?)})"));
    return pattern;
}

} // namespace

QStringList SnippetExpander::splitIncludingMatches(const QString& text)
{
    QStringList pieces;
    qsizetype from = 0;
    auto matches = variablePattern().globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        pieces << text.mid(from, match.capturedStart() - from) << match.captured(0);
        from = match.capturedEnd();
    }
    pieces << text.mid(from);
    return pieces;
}

QString SnippetExpander::expand(const QString& text, SnippetVariableProvider& provider) const
{
    QStringList pieces = splitIncludingMatches(text);
    // References sit at the odd indexes even when the text begins with one, as the plain piece
    // before it is then empty: {$time}x gives an empty piece, {$time} and x.
    for (qsizetype i = 1; i < pieces.size(); i += 2) {
        if (pieces.at(i).startsWith(QLatin1Char('\\')))
            continue;
        pieces[i] = provider.expandSnippetVariable(parseVariableName(pieces.at(i)));
    }
    return pieces.join(QString());
}

QStringList SnippetExpander::parseVariableName(const QString& match)
{
    const qsizetype open = match.indexOf(QLatin1Char('('));
    // Without arguments only {$ and } are cut off: {$time} has 7 characters, so 4 are taken from
    // index 2.
    if (open < 0)
        return QStringList{match.mid(2, match.size() - 3)};
    QStringList parts{match.mid(2, open - 2)};
    const qsizetype close = match.indexOf(QLatin1Char(')'), open);
    // Empty parentheses still yield one empty argument, so {$concat()} becomes concat followed by
    // an empty text.
    const QString arguments = match.mid(open + 1, (close < 0 ? match.size() : close) - open - 1);
    for (const QString& argument : arguments.split(QLatin1Char(',')))
        parts << argument.trimmed();
    return parts;
}

// The list does not limit expand, which passes names missing here to the provider as well.
QStringList SnippetExpander::variableNames()
{
    return {
        QStringLiteral("concat()"),      QStringLiteral("clock_long"),   QStringLiteral("clock_short"),
        QStringLiteral("date_abbrev"),   QStringLiteral("date_long"),    QStringLiteral("date_short"),
        QStringLiteral("doc_name"),      QStringLiteral("doc_path"),     QStringLiteral("media_name"),
        QStringLiteral("media_path"),    QStringLiteral("selection"),    QStringLiteral("time"),
        QStringLiteral("time_frames"),   QStringLiteral("time_hours"),   QStringLiteral("time_minutes"),
        QStringLiteral("time_offset()"), QStringLiteral("time_raw"),     QStringLiteral("time_raw_offset()"),
        QStringLiteral("time_reel"),     QStringLiteral("time_seconds"), QStringLiteral("version")};
}
