#pragma once

#include "formats/FieldBasedFormat.h"

#include <QMap>

// An HTML page with the export file's name as title and heading, the prologue as a paragraph and a
// table of the records (IN, OUT, SPEAKER when on, TEXT). Every value from the transcript or the
// file name is escaped, so no text becomes markup.
class HTMLFormat : public FieldBasedFormat
{
public:
    const FormatFileType* getFileType() const override { return &FormatFileType::HTMLFile(); }

    // "&", "<", ">" and the double quote as character references.
    static QString escapeHTML(const QString& text);
    // The template with each placeholder "__$KEY" whose key (lower case) has a value replaced by
    // it, in one pass from left to right: an inserted value is never scanned again, so a caption
    // that reads like a placeholder stays text.
    static QString renderTemplate(const QString& templateText, const QMap<QString, QString>& values);
    // The page template for the columns that are on.
    static QString pageTemplate(bool in, bool out, bool speaker);
    static QString rowTemplate(bool in, bool out, bool speaker);

protected:
    void exportDOM(CaptionsDOM& dom) override;
    // The text as paragraphs, blank lines dropped, every line escaped.
    virtual QString textToHTML(const QString& text) const;
};
