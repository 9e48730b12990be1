/*
 * Describes file types by a name and one ";"-separated extension text, from which the default
 * extension and the dialog filter are derived on demand. The predefined types are function-local
 * statics, so each exists once, is built at first use and can be referred to by address.
 */
#include "formats/FormatFileType.h"

#include <QStringList>

FormatFileType::FormatFileType(QString name, QString extensions)
    : mName(std::move(name)), mExtensions(std::move(extensions))
{
}

QString FormatFileType::preferredExtension() const
{
    // For ".txt;.ascii;.text" this gives ".txt"; an empty list gives an empty text.
    return mExtensions.section(u';', 0, 0).trimmed();
}

QString FormatFileType::dialogFilter() const
{
    QStringList patterns;
    // Empty entries are skipped, so a stray ";" adds no bare "*" that would match every file. The
    // text type becomes "Text File (*.txt *.ascii *.text)".
    for (const QString& extension : mExtensions.split(u';', Qt::SkipEmptyParts))
        patterns.append(u'*' + extension.trimmed());
    return mName + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

const FormatFileType& FormatFileType::TextFile()
{
    static const FormatFileType type(QStringLiteral("Text File"), QStringLiteral(".txt;.ascii;.text"));
    return type;
}

const FormatFileType& FormatFileType::HTMLFile()
{
    static const FormatFileType type(QStringLiteral("HTML Files"), QStringLiteral(".html;.htm"));
    return type;
}

const FormatFileType& FormatFileType::XMLFile()
{
    static const FormatFileType type(QStringLiteral("XML Files"), QStringLiteral(".xml"));
    return type;
}

const FormatFileType& FormatFileType::SubripFile()
{
    static const FormatFileType type(QStringLiteral("Subrip Files"), QStringLiteral(".srt"));
    return type;
}

const FormatFileType& FormatFileType::STLFile()
{
    static const FormatFileType type(QStringLiteral("STL Files"), QStringLiteral(".stl"));
    return type;
}

const FormatFileType& FormatFileType::WebVTTFile()
{
    static const FormatFileType type(QStringLiteral("WebVTT Files"), QStringLiteral(".vtt"));
    return type;
}

const FormatFileType& FormatFileType::SCCFile()
{
    static const FormatFileType type(QStringLiteral("SCC Files"), QStringLiteral(".scc"));
    return type;
}

const std::vector<const FormatFileType*>& FormatFileType::all()
{
    // Holds pointers to the statics above, which live until the program ends; callers must not
    // delete them. Building the list constructs any type not used before.
    static const std::vector<const FormatFileType*> types{
        &TextFile(), &HTMLFile(), &XMLFile(), &SubripFile(), &STLFile(), &SCCFile(), &WebVTTFile()};
    return types;
}
