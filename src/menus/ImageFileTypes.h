#pragma once

#include <vector>

class FileType;

// Picture types; the save dialog of a video frame names the JPEG type.
namespace ImageFileTypes {

const FileType* BMPFiles();
const FileType* PICTFiles();
const FileType* JPEGFiles();
const std::vector<const FileType*>& pAllFileTypes();
void Initialize();

} // namespace ImageFileTypes
