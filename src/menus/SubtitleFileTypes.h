#pragma once

#include <vector>

class FileType;

// Text and subtitle types: the file kinds of the import and export formats, and "Any File".
namespace SubtitleFileTypes {

const FileType* TextFile();
const FileType* AnyFile();
const FileType* HTMLFile();
const FileType* XMLFile();
const FileType* SubripFile();
const FileType* STLFile();
const FileType* SCCFile();
const FileType* WebVTTFile();
const std::vector<const FileType*>& pAllFileTypes();
void Initialize();

} // namespace SubtitleFileTypes
