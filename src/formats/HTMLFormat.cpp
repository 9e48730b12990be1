/*
 * Writes caption records as an HTML page with one table row per record. exportDOM reads the chosen
 * fields, builds a row template and a page template from the same flags, fills the row once per
 * record, and then fills the page with the joined rows. Escaping happens on the values before they
 * enter a template, since renderTemplate inserts them as they are. textToHTML is a separate path
 * that turns plain text into paragraphs.
 */
#include "formats/HTMLFormat.h"

#include "formats/CaptionText.h"
#include "transcript/CaptionsDOM.h"

namespace {

// Starts a placeholder in the templates; the capital letters that follow it form the key.
const QString kPlaceholder = QStringLiteral("__$");

// The pre-line rule makes the line breaks inside the prologue and the cells visible, as the export
// writes them as plain newlines without break tags.
QStringList styleBlock()
{
    return {QStringLiteral("<style>"),
            QStringLiteral("  th, td {"),
            QStringLiteral("  \tpadding-right: 1em;"),
            QStringLiteral("  \ttext-align: left;"),
            QStringLiteral("  \tvertical-align: top;"),
            QStringLiteral("  }"),
            QStringLiteral("  .prologue, td {"),
            QStringLiteral("  \twhite-space: pre-line;"),
            QStringLiteral("  }"),
            QStringLiteral("</style>")};
}

} // namespace

// Works character by character in one pass, so the "&" of an inserted entity is never escaped
// again: a<b & c becomes a&lt;b &amp; c. Single quotes pass through unchanged, so the result does
// not suit an attribute in single quotes.
QString HTMLFormat::escapeHTML(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            result += QStringLiteral("&amp;");
            break;
        case u'<':
            result += QStringLiteral("&lt;");
            break;
        case u'>':
            result += QStringLiteral("&gt;");
            break;
        case u'"':
            result += QStringLiteral("&quot;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

// Copies the template and swaps each known placeholder for its value. In "<td>__$IN</td>" the
// marker is at 4 and the name ends at 9, so the key is "in"; "<td>" is copied, the value added,
// and the search resumes at 9. Only the template is searched, never an inserted value, so a
// caption that contains "__$OUT" appears literally.
QString HTMLFormat::renderTemplate(const QString& templateText, const QMap<QString, QString>& values)
{
    QString result;
    result.reserve(templateText.size());
    qsizetype from = 0;
    while (true) {
        const qsizetype at = templateText.indexOf(kPlaceholder, from);
        if (at < 0)
            break;
        qsizetype end = at + kPlaceholder.size();
        // Takes the longest run of A to Z, so a placeholder needs some other character after it:
        // "__$INX" would be read as the key "inx" and not as "in" followed by X.
        while (end < templateText.size() && templateText.at(end) >= u'A' && templateText.at(end) <= u'Z')
            ++end;
        const QString key =
            templateText.mid(at + kPlaceholder.size(), end - at - kPlaceholder.size()).toLower();
        result.append(QStringView(templateText).mid(from, at - from));
        const auto found = values.constFind(key);
        // An unknown name, or a marker with no capitals after it, is copied unchanged. The map's
        // keys must be lowercase to be found.
        if (found != values.constEnd() && !key.isEmpty())
            result.append(*found);
        else
            result.append(QStringView(templateText).mid(at, end - at));
        from = end;
    }
    result.append(QStringView(templateText).mid(from));
    return result;
}

// The two openings differ in more than the speaker column: only the one without speakers has a
// doctype, and it places the style block inside the head. The rest is shared.
QString HTMLFormat::pageTemplate(bool in, bool out, bool speaker)
{
    QStringList lines;
    if (speaker) {
        lines << QStringLiteral("<html>") << QString() << styleBlock() << QString()
              << QStringLiteral("<head>") << QStringLiteral("<title>__$FILENAME</title>")
              << QStringLiteral("</head>") << QString() << QStringLiteral("<body>");
    } else {
        lines << QStringLiteral("<!DOCTYPE html>") << QStringLiteral("<html>") << QString()
              << QStringLiteral("<head>") << QStringLiteral("<title>__$FILENAME</title>") << QString()
              << styleBlock() << QString() << QStringLiteral("</head>") << QStringLiteral("<body>");
    }
    lines << QString() << QStringLiteral("<h1>__$FILENAME</h1>") << QString() << QStringLiteral("__$PROLOGUE")
          << QString() << QStringLiteral("<table>") << QStringLiteral("  <thead>")
          << QStringLiteral("\t<tr>");
    if (in)
        lines << QStringLiteral("\t\t<th>IN</th>");
    if (out)
        lines << QStringLiteral("\t\t<th>OUT</th>");
    if (speaker)
        lines << QStringLiteral("\t\t<th>SPEAKER</th>");
    lines << QStringLiteral("\t\t<th>TEXT</th>") << QStringLiteral("\t</tr>") << QStringLiteral("  </thead>")
          << QStringLiteral("  <tbody>") << QStringLiteral("\t\t__$ROWS") << QStringLiteral("  </tbody>")
          << QStringLiteral("</table>") << QString() << QStringLiteral("</body>")
          << QStringLiteral("</html>");
    return lines.join(u'\n');
}

// The cells must follow the same order as the headings in pageTemplate (in, out, speaker, text),
// or values would stand under the wrong heading.
QString HTMLFormat::rowTemplate(bool in, bool out, bool speaker)
{
    QStringList lines{QStringLiteral("<tr>")};
    if (in)
        lines << QStringLiteral("<td>__$IN</td>");
    if (out)
        lines << QStringLiteral("<td>__$OUT</td>");
    if (speaker)
        lines << QStringLiteral("<td>__$SPEAKER</td>");
    lines << QStringLiteral("<td>__$TEXT</td>") << QStringLiteral("</tr>");
    return lines.join(u'\n');
}

void HTMLFormat::exportDOM(CaptionsDOM& dom)
{
    const bool in = getInField();
    const bool out = getOutField();
    const bool speaker = getSpeakerField();
    QMap<QString, QString> page;
    page.insert(QStringLiteral("filename"), escapeHTML(mExportFile ? mExportFile->fileName() : QString()));
    const QString prologue = dom.getPrologue();
    // The key is inserted even without a prologue: an empty value removes the placeholder, whereas
    // a missing key would leave "__$PROLOGUE" readable in the page.
    page.insert(QStringLiteral("prologue"), prologue.isEmpty()
                                                ? QString()
                                                : QStringLiteral("<p class=\"prologue\">") +
                                                      escapeHTML(prologue) + QStringLiteral("</p>"));
    const QString row = rowTemplate(in, out, speaker);
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(dom.recordCount()));
    QMap<QString, QString> values;
    // Records are numbered from 1, so the count itself is a valid index. With no records the loop
    // is skipped and the table body stays empty.
    for (qint64 n = 1; n <= dom.recordCount(); ++n) {
        const TimeRecord& record = dom.getNthRecord(n);
        values.clear();
        // Both times are supplied even when their column is off; the row template then has no
        // placeholder for them and they go unused.
        values.insert(QStringLiteral("in"), escapeHTML(rawTime(record.timeIN)));
        values.insert(QStringLiteral("out"), escapeHTML(rawTime(record.timeOUT)));
        if (speaker)
            values.insert(QStringLiteral("speaker"), escapeHTML(record.speaker));
        values.insert(QStringLiteral("text"), escapeHTML(record.text.trimmed()));
        rows.append(renderTemplate(row, values));
    }
    // The rows are finished markup with their values already escaped; escaping them here would
    // show the tags as text.
    page.insert(QStringLiteral("rows"), rows.join(u'\n'));
    saveAs(renderTemplate(pageTemplate(in, out, speaker), page), mExportFile);
}

// Makes one paragraph per line. Lines of nothing but white space are dropped, while the others
// keep their leading and trailing blanks.
QString HTMLFormat::textToHTML(const QString& text) const
{
    QStringList paragraphs;
    for (const QString& line : CaptionText::splitLines(text)) {
        if (!line.trimmed().isEmpty())
            paragraphs.append(QStringLiteral("<p>") + escapeHTML(line) + QStringLiteral("</p>"));
    }
    return paragraphs.join(u'\n');
}
