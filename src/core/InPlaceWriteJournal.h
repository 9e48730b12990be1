#pragma once

#include "system/FileStatus.h"
#include "system/PosixFile.h"
#include "system/ProcessHook.h"

#include <QByteArray>
#include <QString>

#include <functional>

// A file whose folder cannot be written can only be replaced by writing over it in place, and a
// writer killed part-way (a crash, a forced quit, a power cut) would leave it neither old nor
// new. While such a write runs, a whole copy of the previous content is kept in a folder of the
// program's own that can be written (the backups folder), together with the size and digest of
// the new content; it goes once the new content is synced. At the next start,
// restoreInterrupted() looks at every copy left behind: a file that holds neither its previous
// nor its new content whole gets its previous content back.
//
// Use (SafeFileSwapper does this):
//     InPlaceWriteJournal journal(target, existed, previous, next); // throws IOException
//     ... overwrite the target with next, sync it ...
//     journal.finish();
// Without finish() the copy stays, for the next start.
//
// The copy is written to a temporary name, synced and renamed into place, so a copy that is found
// is always whole; the writer holds it locked while it lives, so that a second running copy of
// the program never takes it for a killed writer's.
class InPlaceWriteJournal
{
public:
    // Where the copies go; the program installs its backups folder at start-up. Without a folder
    // (the default) a write in place is refused, since it could not be made safe.
    using FolderSource = std::function<QString()>;
    static ProcessHook<FolderSource>& folderSource();

    // The extension of a copy in that folder; "<name>.previous.part" while it is written.
    static inline const QString Extension = QStringLiteral("previous");

    // Keeps a synced copy of the target's previous content (existed false: there was no file),
    // with what its new content will be. Throws IOException, naming the target, when no copy can
    // be kept: the target must then not be written.
    InPlaceWriteJournal(const QString& target, bool existed, const QByteArray& previous,
                        const QByteArray& next);
    // Leaves the copy in the folder unless finish() was called.
    ~InPlaceWriteJournal();
    InPlaceWriteJournal(const InPlaceWriteJournal&) = delete;
    InPlaceWriteJournal& operator=(const InPlaceWriteJournal&) = delete;

    // The target holds a whole content again (the new one, synced, or the previous one put
    // back): the copy goes.
    void finish();
    // The copy in the folder.
    QString copyFile() const { return mCopyFile; }

    // Start-up: for every copy that no live writer holds, the file it belongs to keeps its new or
    // its previous content when it holds one of them whole, else gets its previous content back
    // (a file that did not exist before goes again); then the copy goes. Pieces of copies that
    // were being written go too. Each file put back is logged. Answers how many were put back.
    static int restoreInterrupted();

private:
    QString mCopyFile;
    PosixFile mLock;
    FileStatus mIdentity;
    bool mFinished = false;
};
