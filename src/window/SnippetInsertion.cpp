#include "window/SnippetInsertion.h"

#include "commands/SnippetExpander.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "editing/TranscriptField.h"
#include "settings/AppVersion.h"
#include "shortcutui/EnterSnippetWindow.h"
#include "window/TranscriptWindow.h"
#include "window/WindowServices.h"

#include <QDateTime>

SnippetVariables::Moment SnippetInsertion::snippetMoment() const
{
    SnippetVariables::Moment moment;
    moment.time = mWindow.getCurrentTime();
    moment.now = QDateTime::currentDateTime();
    moment.frameRate = mWindow.getFPS();
    moment.wrapper = mWindow.getTimeCodeFormat();
    moment.includeSource = mWindow.getIncludeSourceName();
    moment.omitFrames = mWindow.getOmitFrames();
    moment.documentTitle = mWindow.getDocument()->title();
    if (const auto file = mWindow.getDocument()->file())
        moment.documentPath = FileUtilities::nativePath(*file);
    const MediaReference media = mWindow.getMedia();
    moment.mediaName = media.getName();
    // Only a local file has a path; a URL, a clock or no media give none rather than an error.
    if (media.isType(MediaReference::TypeFile)) {
        try {
            moment.mediaPath = media.getFileDisplayPath();
        } catch (const std::exception&) {
            moment.mediaPath.clear();
        }
    }
    moment.selection = mWindow.transcriptField()->selectedText();
    moment.version = AppVersion::getDottedVersion();
    return moment;
}

QString SnippetInsertion::expandSnippetVariable(const QStringList& parts)
{
    if (mSnippetMoment)
        return mSnippetMoment->expandSnippetVariable(parts);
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
        expanded = SnippetExpander().expand(text, mWindow);
    } catch (...) {
        mSnippetMoment.reset();
        throw;
    }
    mSnippetMoment.reset();
    mWindow.insertSnippetText(expanded);
}

void SnippetInsertion::doInsertSnippet()
{
    if (auto* snippets = qobject_cast<EnterSnippetWindow*>(WindowServices::snippetsWindow(true)))
        snippets->invoke(mWindow.getSnippetPrefix());
}
