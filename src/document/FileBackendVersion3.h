#pragma once

#include "document/FileBackend.h"

// The ".verbexa3" document file: the document's own typed content as one JSON object, tagged
// with "__type__" "transcript" and "__schema__" 30 like the settings files. Only the document's
// known keys are read back, each only with the JSON kind it is written with; a file with another
// tag or schema is refused rather than half read.
class FileBackendVersion3 : public FileBackend
{
public:
    using FileBackend::FileBackend;

    static constexpr qint64 Schema = 30;
    static inline const QString TypeName = QStringLiteral("transcript");

    QString getExtension() const override;

protected:
    void openVersion(TranscriptDocument& document) override;
    void saveVersion(TranscriptDocument& document) override;
};
