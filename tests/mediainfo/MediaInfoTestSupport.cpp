/*
 * Supplies helpers for the media information tests: a provider whose end time can be set, a
 * comparison of one report section with expected rows, and two JSON checks that run Python. The
 * comparison and the syntax check return an empty string on success and a readable description
 * otherwise, so a test can compare with an empty string and print the rest. Both JSON checks go
 * through runPython(), so python3 must be on the path.
 */
#include "MediaInfoTestSupport.h"

#include "TestSupport.h"

#include <QProcess>
#include <QRegularExpression>

AttributeProvider::AttributeProvider(std::shared_ptr<MediaReference> media) : MediaProvider(std::move(media))
{
}

// Without a set end time the base class answers, so a test overrides just the value it cares
// about.
TimeCode AttributeProvider::rawEndTime()
{
    return endTime ? *endTime : MediaProvider::rawEndTime();
}

std::string sectionDifferences(const MediaInformation& report, const QString& section,
                               const std::vector<ExpectedRow>& expected)
{
    if (!report.hasSection(section))
        return QString(QStringLiteral("no section ") + section).toStdString();
    const MediaInformation::Rows& rows = report.getSection(section);
    QStringList problems;
    // Runs to the longer of the two lists, so both missing and surplus rows are reported. With 2
    // rows and 3 expected, row 2 reads "got (none)".
    const qsizetype count = std::max<qsizetype>(rows.size(), qsizetype(expected.size()));
    for (qsizetype i = 0; i < count; ++i) {
        const QString actual = i < rows.size() ? rows.at(i).first + QStringLiteral(" = ") + rows.at(i).second
                                               : QStringLiteral("(none)");
        if (i >= qsizetype(expected.size())) {
            problems << QStringLiteral("row %1: unexpected %2").arg(i).arg(actual);
            continue;
        }
        const ExpectedRow& want = expected[size_t(i)];
        // Anchoring makes the pattern cover the whole value: "30" doesn't match "30 fps".
        const QRegularExpression pattern(
            QRegularExpression::anchoredPattern(QString::fromUtf8(want.valuePattern)));
        // The size test comes first, because at(i) past the end is out of range. In the message
        // the last three texts go in with a single arg() call, so a "%1" inside a pattern or value
        // isn't taken for a placeholder.
        if (i >= rows.size() || rows.at(i).first != QString::fromUtf8(want.name) ||
            !pattern.match(rows.at(i).second).hasMatch())
            problems << QStringLiteral("row %1: expected %2 = /%3/, got %4")
                            .arg(i)
                            .arg(QString::fromUtf8(want.name), QString::fromUtf8(want.valuePattern), actual);
    }
    return problems.join(QLatin1Char('\n')).toStdString();
}

namespace {

// Sends the input to a Python process and returns its output followed by its errors. ok is true
// only for a normal exit with code 0 within 30 seconds.
QString runPython(const QStringList& arguments, const QString& input, bool* ok)
{
    QProcess python;
    python.start(QStringLiteral("python3"), arguments);
    python.write(input.toUtf8());
    // Signals the end of the input; a script that reads all of stdin would otherwise keep waiting
    // until the timeout.
    python.closeWriteChannel();
    *ok = python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit &&
          python.exitCode() == 0;
    return QString::fromUtf8(python.readAllStandardOutput()) +
           QString::fromUtf8(python.readAllStandardError());
}

} // namespace

std::string jsonToolProblem(const QString& json)
{
    bool ok = false;
    const QString said = runPython({QStringLiteral("-m"), QStringLiteral("json.tool")}, json, &ok);
    return ok ? std::string() : QString(QStringLiteral("json.tool: ") + said).toStdString();
}

// Lists the top-level names in the order they stand in the text, which Python's dict preserves. On
// failure the list holds one "failed: " entry, so a comparison shows the cause.
QStringList jsonMemberOrder(const QString& json)
{
    bool ok = false;
    const QString said =
        runPython({QStringLiteral("-c"),
                   QStringLiteral("import json,sys; print('\\n'.join(json.load(sys.stdin).keys()))")},
                  json, &ok);
    // Trimming removes the newline print() adds, which would otherwise become an extra empty name.
    return ok ? said.trimmed().split(QLatin1Char('\n')) : QStringList{QStringLiteral("failed: ") + said};
}
