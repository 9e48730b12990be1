#pragma once

#include "formats/BaseTextFormat.h"

// Spruce STL subtitle scripts: the user's header commands ("variables"), then one line per record,
// "in,out,text", times hh:mm:ss:ff at the document's rate and line breaks as "|".
class STLFormat : public BaseTextFormat
{
public:
    const FormatFileType* getFileType() const override { return &FormatFileType::STLFile(); }
    QString getVariables() const { return getOption(QStringLiteral("variables")); }
    void setVariables(const QString& text) { setOption(QStringLiteral("variables"), text); }

protected:
    void configureDOM(CaptionsDOM& dom) override;
    void exportDOM(CaptionsDOM& dom) override;
    // Valid only while exporting (it reads the document's rate).
    virtual QString formatTime(const TimeCode& time) const;
};
