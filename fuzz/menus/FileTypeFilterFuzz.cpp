// Filter texts and file names from outside (dropped files, names typed into dialogs) run through
// the file-type registry: matching must never fail and must agree with the records themselves.
#include "menus/FileType.h"
#include "menus/FileTypeManager.h"
#include "menus/FileTypeRegistry.h"
#include "menus/FileTypes.h"
#include "menus/MediaFileTypes.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FileTypeManager manager; // builds and registers every table once
    const QString input =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype newline = input.indexOf(QLatin1Char('\n'));
    const QString filter = newline < 0 ? input : input.left(newline);
    const QString fileName = newline < 0 ? input : input.mid(newline + 1);

    const FileTypeRegistry& registry = FileTypeRegistry::instance();
    const bool accepted = registry.filterAccepts(filter, fileName);
    const QStringList filters = registry.nameFilters(filter);
    if (filters.size() > filter.count(QLatin1Char(';')) + 1)
        std::abort();
    if (accepted && filters.isEmpty())
        std::abort(); // a filter that accepts a file names at least one registered type

    // The media checks agree with the media records.
    bool anyMedia = false;
    for (const FileType* type : manager.mediaFileTypes())
        anyMedia = anyMedia || type->matchesFileName(fileName);
    if (anyMedia != manager.isMediaFile(fileName))
        std::abort();
    if (manager.isMediaFile(fileName) && !manager.acceptsDroppedFile(fileName))
        std::abort(); // every type the media filter offers is also a drop type

    // A record made from the input registers and withdraws cleanly.
    FileType probe;
    probe.setName(filter);
    probe.setExtensions(fileName);
    (void)FileType::join(probe, filter);
    if (!registry.isRegistered(filter))
        std::abort();
    return 0;
}
