#pragma once

#include <vector>

class FileType;

// The program's own document type: what the open and save dialogs for transcripts offer.
namespace DocFileTypes {

// "Verbexa Document" (".verdoc;.vdc"); null before the build.
const FileType* Vell2Transcript();
const std::vector<const FileType*>& pAllFileTypes();
// Builds and registers the record; the start-up's file-type step calls it once.
void Initialize();

} // namespace DocFileTypes
