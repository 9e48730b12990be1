#include "controls/FileDialogFilters.h"

#include "platform/system/ProcessHook.h"

namespace {
ProcessHook<FileDialogFilters::Source>& sourceHook()
{
    static ProcessHook<FileDialogFilters::Source> hook;
    return hook;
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
    return {QStringLiteral("Verbexa Document (*.verdoc *.vdc)")};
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

QStringList anyFile()
{
    const Source current = source();
    return current.anyFile ? current.anyFile() : defaultAnyFile();
}

QStringList openFileTypes(bool any)
{
    const Source current = source();
    if (current.openFileTypes)
        return current.openFileTypes(any);
    return anyFile();
}

} // namespace FileDialogFilters
