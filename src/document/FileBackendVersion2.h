#pragma once

#include "document/FileBackend.h"

class MediaReference;
class VXDocument;

// The key=value ".verdoc" document file: every new document and every backup copy uses it. Each
// open and save goes through a fresh element store.
class FileBackendVersion2 : public FileBackend
{
public:
    using FileBackend::FileBackend;

    QString getExtension() const override;

protected:
    void openVersion(TranscriptDocument& document) override;
    void saveVersion(TranscriptDocument& document) override;

    MediaReference createMediaReference(const VXDocument& store) const;
    void saveMediaReference(MediaReference& reference, VXDocument& store) const;
};
