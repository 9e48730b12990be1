#pragma once

#include "formats/ForeignDataPlugin.h"
#include "transcript/TimeRecord.h"

#include <pugixml.hpp>

#include <QtGlobal>

#include <memory>

// Final Cut Pro 7 markers: an xmeml sequence with one marker per caption, named by the caption's
// text and placed at its frames counted from the media's start. Unlike the subtitle format it needs
// no template and checks nothing: an out before its in or an overlap is written as it comes. It has
// no import.
class FinalCutProMarkers : public ForeignDataPlugin
{
public:
    // Builds the markers, then asks where to save them; a cancelled dialog ends quietly, a failed
    // write is reported to the context and leaves no file behind.
    void doExport(ForeignDataContext& context) override;
    QString getID() const override { return QStringLiteral("fcpmarker"); }
    QString getName() const override { return QStringLiteral("Final Cut Pro 7 Markers"); }

    // The document the last export built, until the next one replaces it; null before any.
    const pugi::xml_document* markerDocument() const { return mDoc.get(); }

protected:
    // Builds the whole marker document from the context's document into mDoc.
    virtual void buildMarkerXML();
    // The marker's name, in and out, its frames counted from the media's start.
    virtual void setMarker(pugi::xml_node marker, const TimeRecord& record);
    // The rate element's ntsc and timebase for mRate.
    virtual void setRate(pugi::xml_node rate);

private:
    // Set for the length of one export only: the plugin serves every window.
    ForeignDataContext* mContext = nullptr;
    std::unique_ptr<pugi::xml_document> mDoc;
    qint64 mRate = 0;
    qint64 mStartFrame = 0;
};
