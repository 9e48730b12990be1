#pragma once

#include <QString>

#include <vector>

// The kind of file a format writes: the name a save dialog shows as its filter and the extensions,
// ";"-separated with their dots, the preferred one first. The program's table of text and subtitle
// types, which the dialogs above this layer look up by name, is made from these.
class FormatFileType
{
public:
    FormatFileType(QString name, QString extensions);

    const QString& name() const { return mName; }
    const QString& extensions() const { return mExtensions; }
    // The text before the first ";", dot kept (".txt").
    QString preferredExtension() const;
    // The name filter a file dialog shows: "SCC Files (*.scc)".
    QString dialogFilter() const;

    static const FormatFileType& TextFile();
    static const FormatFileType& HTMLFile();
    static const FormatFileType& XMLFile();
    static const FormatFileType& SubripFile();
    static const FormatFileType& STLFile();
    static const FormatFileType& WebVTTFile();
    static const FormatFileType& SCCFile();
    // Every type above, in the order of that table: a new format's type is added here alone.
    static const std::vector<const FormatFileType*>& all();

private:
    QString mName;
    QString mExtensions;
};
