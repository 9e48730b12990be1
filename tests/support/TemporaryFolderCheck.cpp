/*
 * Looks through one folder after each test, deletes what is there and fails the test with the
 * names found.
 */
#include "TemporaryFolderCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

TemporaryFolderCheck::TemporaryFolderCheck(const QString& folder) : mFolder(folder) {}

void TemporaryFolderCheck::OnTestEnd(const ::testing::TestInfo&)
{
    const QDir folder(mFolder);
    // Hidden and System are needed to list dot files, FIFOs and broken links too.
    const QStringList left =
        folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (left.isEmpty())
        return;
    for (const QString& name : left) {
        const QFileInfo entry(folder.filePath(name));
        // isDir() follows links, so a link to a folder is removed as a file and its target keeps
        // its contents.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    ADD_FAILURE() << "the test left in its temporary folder " << mFolder.toStdString() << ": "
                  << left.join(QStringLiteral(", ")).toStdString();
}
