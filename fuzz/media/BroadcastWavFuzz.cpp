// Feeds arbitrary bytes to the Broadcast WAV reader, from memory and through a real file, and
// checks that whatever it answers is usable: a start time always has a positive base.
#include "media/BWF_Info.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryFile>

#include <cstdint>
#include <cstdlib>

namespace {

void check(const BWF_Info* info)
{
    if (info == nullptr) {
        return;
    }
    if (info->CodingHistory.size() > BWF_Info::kMaxCodingHistory) {
        std::abort();
    }
    const auto start = info->startTime();
    if (start.has_value() && (start->base() <= 0 || start->units() < 0)) {
        std::abort();
    }
    if (start.has_value() != info->hasStartTime()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const auto fromMemory = BWF_Info::parseWAV(buffer);
    check(fromMemory.get());

    // Now and then the same bytes through the file entry, which adds the file checks.
    if (size % 16 == 0) {
        QTemporaryFile file;
        file.setFileTemplate(QDir::tempPath() + QStringLiteral("/bwf_fuzz_XXXXXX.wav"));
        if (file.open()) {
            file.write(bytes);
            file.flush();
            const auto fromFile = BWF_Info::parseWAV(file.fileName());
            check(fromFile.get());
            if ((fromFile == nullptr) != (fromMemory == nullptr)) {
                std::abort();
            }
        }
    }
    return 0;
}
