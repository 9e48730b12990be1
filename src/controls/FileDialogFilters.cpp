#include "controls/FileDialogFilters.h"

namespace {
FileDialogFilters::Source& source()
{
    static FileDialogFilters::Source theSource;
    return theSource;
}
} // namespace

namespace FileDialogFilters {

void setSource(const Source& newSource)
{
    source() = newSource;
}

void resetSource()
{
    source() = Source();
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
    return source().document ? source().document() : defaultDocument();
}

QStringList anyFile()
{
    return source().anyFile ? source().anyFile() : defaultAnyFile();
}

QStringList openFileTypes(bool any)
{
    if (source().openFileTypes)
        return source().openFileTypes(any);
    return anyFile();
}

} // namespace FileDialogFilters
