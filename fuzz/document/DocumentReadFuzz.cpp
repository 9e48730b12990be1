// Feeds arbitrary bytes to the document reader as a ".verdoc" file. Opening must never crash or
// throw anything but the documented errors, and a document it accepts must save and open back
// with the same transcript text and media type.
#include "ScriptedDialogResponder.h"
#include "core/DialogResponder.h"
#include "core/Logger.h"
#include "document/DocumentEnvironment.h"
#include "document/TranscriptDocument.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

struct Setup
{
    Setup() { Logger::setLevel(Logger::LevelCritical); }
    // Saves sync to disk; a memory file system keeps the runs fast where there is one.
    QTemporaryDir folder{QDir(QStringLiteral("/dev/shm")).exists()
                             ? QStringLiteral("/dev/shm/verbexa-docfuzz-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/verbexa-docfuzz-XXXXXX")};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    // Alerts are answered silently; a fresh script per input keeps its record from growing.
    DialogResponder::install(std::make_shared<ScriptedDialogResponder>());
    const QString input = setup.folder.filePath(QStringLiteral("input.verdoc"));
    const QString output = setup.folder.filePath(QStringLiteral("output.verdoc"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }

    std::unique_ptr<TranscriptDocument> doc = TranscriptDocument::openFile(FileUtilities::Item(input));
    if (!doc)
        return 0;
    if (doc->isDirty())
        std::abort();
    MediaReference media = doc->media();
    (void)media.getName();
    (void)media.hashKey();
    (void)media.getFile();

    doc->backend().setFile(FileUtilities::Item(output));
    doc->setDirty(true, false);
    if (doc->save() != FileBackend::SaveResultSaved)
        std::abort();
    std::unique_ptr<TranscriptDocument> back = TranscriptDocument::openFile(FileUtilities::Item(output));
    if (!back)
        std::abort();
    if (back->transcript().toString() != doc->transcript().toString())
        std::abort();
    if (back->media().type != doc->media().type)
        std::abort();
    QFile::remove(output);
    return 0;
}
