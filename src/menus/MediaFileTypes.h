#pragma once

#include <QString>

#include <vector>

class FileType;

// The audio and video types that the program opens as media. Each type is named by a MIME-like
// text ("video/quicktime"), which is also how filters and drop lists refer to it.
namespace MediaFileTypes {

const FileType* VideoQuicktime();
const FileType* VideoMpeg();
const FileType* VideoMpg();
const FileType* AudioMp3();
const FileType* AudioAiff();
const FileType* AudioWav();
const FileType* VideoAvi();
const FileType* VideoMp4();
const FileType* AudioM4a();
const FileType* AudioM4p();
const FileType* ApplicationSmil();
const FileType* VideoXDv();
const FileType* VideoXMsWmv();
const FileType* AudioCda();
const FileType* Video3gpp();
const FileType* AudioAac();
const FileType* VideoXM4v();
const FileType* AudioMpeg();
const FileType* VideoMP2T();

// The records in build order; empty before the build.
const std::vector<const FileType*>& pAllFileTypes();
// The nineteen type names joined by ";" in table order; a constant, available before the build.
QString All();
// Builds and registers the nineteen records; the start-up's file-type step calls it once.
void Initialize();

} // namespace MediaFileTypes
