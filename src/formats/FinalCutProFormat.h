#pragma once

#include "formats/BaseTextFormat.h"
#include "transcript/TimeRecord.h"

#include <pugixml.hpp>

// Final Cut Pro 7 XML subtitles made from a template: an xmeml sequence holding one Text generator
// clip, which is copied once per record onto its track at the record's frames, with the caption as
// the clip's Text value. Everything else in the template reaches the output unchanged, except the
// declaration, which names the encoding the file is written in.
class FinalCutProFormat : public BaseTextFormat
{
public:
    const FormatFileType* getFileType() const override { return &FormatFileType::XMLFile(); }
    QString getTemplate() const { return getOption(QStringLiteral("template")); }
    void setTemplate(const QString& text) { setOption(QStringLiteral("template"), text); }

    // The rate code of a clip's rate element (30 when there is none).
    static qint64 fcpRateToFPS(const pugi::xml_node& rate);

protected:
    void configureDOM(CaptionsDOM& dom) override;
    void exportDOM(CaptionsDOM& dom) override;
    // True when every record fits a sequence; otherwise false after setting the error for the
    // first one that does not.
    virtual bool validateDOM(const CaptionsDOM& dom);
    virtual void modifySequenceElement(pugi::xml_node sequence);

private:
    void modifyTemplateNode(pugi::xml_node clip, const TimeRecord& record) const;
    QString frameText(const TimeCode& time) const;

    qint64 mExportFPS = 0;
    qint64 mStartFrame = 0;
};
