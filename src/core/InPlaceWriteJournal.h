#pragma once

#include "system/FileStatus.h"
#include "system/PosixFile.h"
#include "system/ProcessHook.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

// A file whose folder cannot be written can only be replaced by writing over it in place, and a
// writer killed part-way (a crash, a forced quit, a power cut) would leave it neither old nor
// new. While such a write runs, a whole copy of the previous content is kept in a folder of the
// program's own that can be written (the backups folder), together with the new content and the
// file's identity; it goes once the new content is synced. At the next start,
// restoreInterrupted() looks at every copy left behind: a file that holds neither its previous
// nor its new content whole gets its previous content back, but only while it is still what the
// killed writer left. A file that another program wrote, renamed over or deleted since is left
// as it is; its previous content is then kept as a file of its own and the user is told where.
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

    // The new content of a write that was cut off is not lost with it: at the next start it is
    // handed to the keeper (the program's backups, for a document). savedAt is when it was being
    // written.
    struct Offer
    {
        // Whether the keeper keeps content of this kind; when not, nothing is said of it.
        bool wanted = false;
        // Where it was kept, in a sentence for the user; empty when it could not be kept, and then
        // problem says why.
        QString told;
        QString problem;
    };
    using NewContentKeeper =
        std::function<Offer(const QString& target, const QByteArray& content, const QDateTime& savedAt)>;
    static ProcessHook<NewContentKeeper>& newContentKeeper();

    // The extension of a copy in that folder; "<name>.previous.part" while it is written.
    static inline const QString Extension = QStringLiteral("previous");

    // Keeps a synced copy of the target's previous content (existed false: there was no file),
    // with what its new content will be and the status of the file about to be written over.
    // Throws IOException, naming the target, when no copy can be kept: the target must then not
    // be written.
    InPlaceWriteJournal(const QString& target, bool existed, const QByteArray& previous,
                        const QByteArray& next, const FileStatus& file = FileStatus());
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
    // its previous content when it holds one of them whole; else, when it is the same file and
    // holds only bytes of those two, as a killed writer leaves it, it gets its previous content
    // back (a file that did not exist before goes again). Any other file (changed, renamed over,
    // gone or unreadable) is left alone: its previous content is kept as "<name> (previous
    // version).<ext>" beside it, or in the copies' folder where its own cannot be written, and
    // the user is told through the DialogResponder. Then the copy goes. Pieces of copies that
    // were being written go too. Each case is logged. Answers how many files were put back.
    static int restoreInterrupted();

private:
    QString mCopyFile;
    PosixFile mLock;
    FileStatus mIdentity;
    bool mFinished = false;
};
