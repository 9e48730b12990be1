#pragma once

// The start-up step that builds every file-type table before any dialog or window needs one.
namespace FileTypes {

// Builds the image, document, media and subtitle tables, in that order. Only the first call
// builds; later calls keep the records that dialogs and drop targets already hold.
void InitFileTypes();
bool isInitialized();

} // namespace FileTypes
