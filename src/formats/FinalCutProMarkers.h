#pragma once

#include "formats/ForeignDataPlugin.h"

// Final Cut Pro 7 markers: an xmeml sequence with one marker per caption, named by the caption's
// text and placed at its frames counted from the media's start. It has no import.
class FinalCutProMarkers : public ForeignDataPlugin
{
public:
    void doExport(ForeignDataContext& context) override;
    QString getID() const override { return QStringLiteral("fcpmarker"); }
    QString getName() const override { return QStringLiteral("Final Cut Pro 7 Markers"); }
};
