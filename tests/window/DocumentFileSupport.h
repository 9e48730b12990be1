#pragma once

#include "PrivateHome.h"

#include <QString>

class MediaReference;

// The Backups folder of the settings folder in a private home.
inline QString backupFolder(const verbexa::test::PrivateHome& home)
{
    return home.file(QStringLiteral(".local/share/Verbexa/Backups"));
}

// A document file on disk with the text (and media), written through the document's own Save As.
void writeTranscript(const QString& path, const QString& text, const MediaReference* media = nullptr);
