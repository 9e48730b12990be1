/*
 * Maps format ids to the objects that do the work and gives those objects their common behaviour.
 * One static table answers every look-up by id: create builds a format from its row, while the
 * name, option page and note are read from the row without building anything. An export runs
 * through exportDocument, which resets the error, sets the document for the duration, lets the
 * subclass adjust the parse settings, parses, and hands the records to the subclass. Failures are
 * left in the error state for the caller to ask about.
 */
#include "formats/ForeignDataFormat.h"

#include "document/TranscriptDocument.h"
#include "formats/FinalCutProFormat.h"
#include "formats/HTMLFormat.h"
#include "formats/PlainTextFormat.h"
#include "formats/QuickTimeFormat.h"
#include "formats/SAMIFormat.h"
#include "formats/STLFormat.h"
#include "formats/SubripFormat.h"
#include "formats/TabDelimitedFormat.h"
#include "formats/TranscriptImporter.h"
#include "formats/WebVTTFormat.h"
#include "formats/XMLFormat.h"
#include "transcript/CaptionsDOM.h"

#include <functional>

namespace {

// One row of the registry. The table below fills rows by position, so the order of these fields
// and the order of the values there must change together. The texts are non-null literals, with ""
// where a format has no note.
struct Registration
{
    const char* id;
    const char* displayName;
    std::function<std::shared_ptr<ForeignDataFormat>()> make;
    ForeignDataFormat::ExportOptions exportOptions;
    const char* exportNote;
};

// Gives every format class the same signature, so that its address fits the row's make field. The
// class must be constructible without arguments; create sets the id afterwards.
template <typename Format> std::shared_ptr<ForeignDataFormat> make()
{
    return std::make_shared<Format>();
}

// Built on the first call and never changed after that, so pointers to its rows stay valid until
// the program ends.
const std::vector<Registration>& registrations()
{
    using Options = ForeignDataFormat::ExportOptions;
    // The order here does not affect the menus, which have their own lists. A row alone makes a
    // format available to create(): "sami" and "quicktime" are found by id although neither menu
    // list offers them.
    static const std::vector<Registration> table{
        {"html", "HTML", make<HTMLFormat>, Options::Fields, ""},
        {"text", "Plain Text", make<PlainTextFormat>, Options::PlainText, ""},
        {"tabbed", "Tab-delimited Text", make<TabDelimitedFormat>, Options::Fields, ""},
        {"xml", "XML", make<XMLFormat>, Options::Fields, ""},
        {"fcp", "Final Cut Pro 7 XML", make<FinalCutProFormat>, Options::FinalCutPro, ""},
        {"stl", "Spruce STL", make<STLFormat>, Options::STL, ""},
        {"subrip", "SubRip", make<SubripFormat>, Options::Note, "Export to SubRip format."},
        {"vtt", "WebVTT", make<WebVTTFormat>, Options::Note, "Export to WebVTT format."},
        {"sami", "Subtitled Windows Media File (SAMI)", make<SAMIFormat>, Options::None, ""},
        {"quicktime", "Subtitled QuickTime Movie", make<QuickTimeFormat>, Options::None, ""},
    };
    return table;
}

// Searches the rows from the top, ignoring letter case, so "HTML" finds the "html" row. Null means
// the id is unknown, and each caller turns that into its own fallback.
const Registration* findRegistration(const QString& id)
{
    for (const Registration& entry : registrations()) {
        if (id.compare(QLatin1String(entry.id), Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

// Clears the document when the export ends, also by an exception.
class DocumentScope
{
public:
    DocumentScope(TranscriptDocument*& slot, TranscriptDocument& document) : mSlot(slot)
    {
        mSlot = &document;
    }
    ~DocumentScope() { mSlot = nullptr; }
    DocumentScope(const DocumentScope&) = delete;
    DocumentScope& operator=(const DocumentScope&) = delete;

private:
    TranscriptDocument*& mSlot;
};

} // namespace

std::shared_ptr<ForeignDataFormat> ForeignDataFormat::create(const QString& id)
{
    const Registration* entry = findRegistration(id);
    if (entry == nullptr)
        return nullptr;
    std::shared_ptr<ForeignDataFormat> format = entry->make();
    // Keeps the caller's spelling: create("VTT") gives a format whose id() is "VTT". Cloning still
    // works with it, because the look-up ignores case.
    format->mId = id;
    return format;
}

QString ForeignDataFormat::displayName(const QString& id)
{
    const Registration* entry = findRegistration(id);
    return entry == nullptr ? QStringLiteral("UNKNOWN") : QString::fromUtf8(entry->displayName);
}

ForeignDataFormat::ExportOptions ForeignDataFormat::exportOptions(const QString& id)
{
    const Registration* entry = findRegistration(id);
    return entry == nullptr ? ExportOptions::None : entry->exportOptions;
}

QString ForeignDataFormat::exportNote(const QString& id)
{
    const Registration* entry = findRegistration(id);
    return entry == nullptr ? QString() : QString::fromUtf8(entry->exportNote);
}

QStringList ForeignDataFormat::exportMenuList()
{
    // The "-" is a menu separator and not an id, so code walking this list must handle it before
    // calling create(), which returns null for it.
    return {QStringLiteral("html"), QStringLiteral("text"),   QStringLiteral("tabbed"),
            QStringLiteral("xml"),  QStringLiteral("-"),      QStringLiteral("fcp"),
            QStringLiteral("stl"),  QStringLiteral("subrip"), QStringLiteral("vtt")};
}

QStringList ForeignDataFormat::importMenuList()
{
    return {QStringLiteral("text"), QStringLiteral("tabbed"), QStringLiteral("xml")};
}

std::shared_ptr<DocumentDataFormat> ForeignDataFormat::clone() const
{
    return cloneFormat();
}

// Goes back through the registry by id to get an object of the right class. A format constructed
// directly and not by create() has an empty id, matches no row, and so clones to null.
std::shared_ptr<ForeignDataFormat> ForeignDataFormat::cloneFormat() const
{
    std::shared_ptr<ForeignDataFormat> copy = create(mId);
    if (copy)
        copyOptions(*copy);
    return copy;
}

void ForeignDataFormat::copyOptions(ForeignDataFormat& target) const
{
    target.mOptions = mOptions;
    target.mExportFile.reset();
    // Builds a new item from the path, so the copy gets an item of its own. Without an export file
    // the target is left with none, whatever it held before.
    if (mExportFile)
        target.mExportFile = FileUtilities::Item(mExportFile->filePath());
}

void ForeignDataFormat::clearError()
{
    mError = false;
    mErrorStr.clear();
}

// A later error overwrites an earlier one, so only the last one reported during a run can be read
// afterwards.
void ForeignDataFormat::setError(const QString& message, const QString& explanation)
{
    mError = true;
    mErrorStr = message;
    mErrorExplanation = explanation;
}

bool ForeignDataFormat::getBooleanOption(const QString& key, bool defaultValue) const
{
    const auto found = mOptions.constFind(key);
    if (found == mOptions.constEnd())
        return defaultValue;
    return *found == u"1";
}

void ForeignDataFormat::setBooleanOption(const QString& key, bool value)
{
    mOptions.insert(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString ForeignDataFormat::getOption(const QString& key, const QString& defaultValue) const
{
    return mOptions.value(key, defaultValue);
}

void ForeignDataFormat::exportDocument(TranscriptDocument& document, const std::optional<TimeCode>& endTime)
{
    clearError();
    // Opened before the subclass hooks run, because mDocument is set only from here until this
    // function is left. A hook must not keep the pointer for later.
    DocumentScope scope(mDocument, document);
    CaptionsDOM dom;
    dom.setParseOutPoints(true);
    dom.setParseSpeakers(false);
    dom.setSpeakerDelimiter(QStringLiteral(":"));
    dom.setSourceFPS(document.timecodeFPS());
    dom.setTargetFPS(document.timecodeFPS());
    // Called after the defaults and before the parse: an override can replace any setting above,
    // such as turning speakers on, and changes made after the parse would come too late to shape
    // it.
    configureDOM(dom);
    dom.parse(document.transcript().toString(), document.timecodeAllowUnbracketed(), endTime);
    exportDOM(dom);
}

QString ForeignDataFormat::importTranscript(TranscriptImporter&)
{
    return QString();
}

// Empty on purpose, as is exportDOM, so that a format overrides only the step it needs.
void ForeignDataFormat::configureDOM(CaptionsDOM&) {}

void ForeignDataFormat::exportDOM(CaptionsDOM&) {}

const FormatFileType* ForeignDataFormat::getFileType() const
{
    return &FormatFileType::TextFile();
}

QString ForeignDataFormat::getPreferredExtension() const
{
    // An override may return null or a type without extensions; both end in ".txt".
    const FormatFileType* type = getFileType();
    const QString extension = type == nullptr ? QString() : type->preferredExtension();
    return extension.isEmpty() ? QStringLiteral(".txt") : extension;
}

QString ForeignDataFormat::getImportDescription() const
{
    return QString();
}

// An empty file and a failed read stay distinct: the first returns an engaged optional holding "",
// the second returns nullopt with the error set. Callers must test the optional and not the text.
std::optional<QString> ForeignDataFormat::readImportFile(TranscriptImporter& importer)
{
    bool isError = false;
    QString message;
    QString explanation;
    QString text = importer.getEncodedText(isError, message, explanation);
    if (isError) {
        setError(message, explanation);
        return std::nullopt;
    }
    return text;
}
