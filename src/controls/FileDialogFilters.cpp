/*
 * Supplies the file dialogs' name filters from one process-wide Source, with built-in lists behind
 * it. Each query fetches the source anew, so installing or resetting one takes effect at the next
 * call. A Source may be filled in part: a function left empty falls back on its own.
 */
#include "controls/FileDialogFilters.h"

#include "system/ProcessHook.h"

namespace {
ProcessHook<FileDialogFilters::Source>& sourceHook()
{
    // Never destroyed: the file-type manager that installs the source lives until the program's
    // last static goes, and takes the source back then.
    static auto* hook = new ProcessHook<FileDialogFilters::Source>;
    return *hook;
}
FileDialogFilters::Source source()
{
    return sourceHook().get();
}
} // namespace

namespace FileDialogFilters {

void setSource(const Source& newSource)
{
    sourceHook().install(newSource);
}

void resetSource()
{
    sourceHook().reset();
}

QStringList defaultDocument()
{
    return {QStringLiteral("Verbexa Document (*.verdoc *.verbexa3)")};
}

QStringList defaultSavedDocument()
{
    return {QStringLiteral("Verbexa Document (*.verdoc)")};
}

QStringList defaultAnyFile()
{
    return {QStringLiteral("Any File (*)")};
}

QStringList document()
{
    const Source current = source();
    return current.document ? current.document() : defaultDocument();
}

QStringList savedDocument()
{
    const Source current = source();
    return current.savedDocument ? current.savedDocument() : defaultSavedDocument();
}

QStringList anyFile()
{
    const Source current = source();
    return current.anyFile ? current.anyFile() : defaultAnyFile();
}

QStringList openFileTypes(bool any)
{
    const Source current = source();
    // Without an openFileTypes function the flag has no effect: openFileTypes(false) gives what
    // anyFile() gives, which is the built-in "Any File (*)" if that function is empty too.
    if (current.openFileTypes)
        return current.openFileTypes(any);
    return anyFile();
}

} // namespace FileDialogFilters
