#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A file or folder name the program cannot open a file by. The toolkit reads and writes every file
// name as UTF-8; the bytes of a name that are not UTF-8 reach the program replaced by U+FFFD, and
// the text then names no file. Such a name is found again by listing the folder that holds it, so
// that the user is told which name it is and what is wrong with it, rather than that the file does
// not exist.
class UndecodableFileName
{
public:
    // For a path that names nothing: the first part of it (a folder on the way, or the file's own
    // name) that stands for a name on disk whose bytes are not UTF-8. None when the path names
    // something, or names nothing for another reason (no part holds U+FFFD, or no name on disk
    // reads as that part).
    static std::optional<UndecodableFileName> find(const QString& path);

    // Bytes as the user reads them: what is UTF-8 as its letters, every other byte as \xHH.
    static QString shown(const QByteArray& bytes);

    // The path with the undecodable part as shown() gives it and the parts after it as given.
    QString shownPath() const { return mShownPath; }
    // What is wrong with the name and what the user can do, as a message's explanation.
    QString reason() const;

private:
    QString mShownPath;
    QString mShownName;
    QString mFolder;     // the folder that holds the name
    bool mIsFile = true; // the name is the file's own, not a folder's on the way to it
    QString mBadBytes;   // the bytes that are not UTF-8, as shown() shows them
};
