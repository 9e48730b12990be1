/*
 * Gathers the window's media time, document settings and selection into one record and expands a
 * snippet's variables from it. insertSnippet stores the record and hands itself to the expander as
 * variable provider; expandSnippetVariable answers from the store while it is filled. The finished
 * text then goes into the field.
 */
#include "window/SnippetInsertion.h"

#include "commands/SnippetExpander.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "editing/TranscriptField.h"
#include "settings/AppVersion.h"
#include "shortcutui/EnterSnippetWindow.h"
#include "window/TranscriptWindowContext.h"
#include "window/WindowServices.h"

#include <QDateTime>

SnippetVariables::Moment SnippetInsertion::snippetMoment() const
{
    const TranscriptDocument& document = *mContext.document;
    SnippetVariables::Moment moment;
    moment.time = mContext.labelTime();
    moment.now = QDateTime::currentDateTime();
    moment.frameRate = document.timecodeFPS();
    moment.wrapper = document.timecodeFormat();
    moment.includeSource = document.timecodeIncludeSource();
    moment.omitFrames = document.timecodeOmitFrames();
    moment.documentTitle = document.title();
    if (const auto file = document.file())
        moment.documentPath = FileUtilities::nativePath(*file);
    const MediaReference media = document.media();
    moment.mediaName = media.getName();
    // Only a local file has a path; a URL, a clock or no media give none rather than an error.
    if (media.isType(MediaReference::TypeFile)) {
        // A path that cannot be had leaves the variable empty instead of stopping the whole
        // snippet.
        try {
            moment.mediaPath = media.getFileDisplayPath();
        } catch (const std::exception&) {
            moment.mediaPath.clear();
        }
    }
    moment.selection = mContext.field->selectedText();
    moment.version = AppVersion::getDottedVersion();
    return moment;
}

QString SnippetInsertion::expandSnippetVariable(const QStringList& parts)
{
    if (mSnippetMoment)
        return mSnippetMoment->expandSnippetVariable(parts);
    // Outside an insertion nothing is stored, so each call reads the window afresh.
    SnippetVariables variables(snippetMoment());
    return variables.expandSnippetVariable(parts);
}

void SnippetInsertion::insertSnippet(const QString& text, const QString& name)
{
    (void)name;
    // One moment for the whole snippet: every reference reads the same media time and clock.
    mSnippetMoment.emplace(snippetMoment());
    QString expanded;
    try {
        expanded = SnippetExpander().expand(text, *this);
    } catch (...) {
        // Left in place, the stored moment would answer later calls with an old time and
        // selection.
        mSnippetMoment.reset();
        throw;
    }
    // Emptied before the field changes, so a lookup made during the insertion reads current
    // values.
    mSnippetMoment.reset();
    mContext.field->insert(expanded);
}

void SnippetInsertion::doInsertSnippet()
{
    // The cast gives null for a missing window or another class; then nothing happens.
    if (auto* snippets = qobject_cast<EnterSnippetWindow*>(WindowServices::snippetsWindow(true)))
        snippets->invoke(getSnippetPrefix());
}
