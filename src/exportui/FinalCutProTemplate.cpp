/*
 * Builds, as one string, a ready-made xmeml sequence document that holds a single text generator
 * clip on a video track, plus empty audio tracks. One writer object carries the growing text and
 * the current indentation; it is handed by reference through the video and audio steps, so the
 * order of the calls is the order of the elements in the result. Opening and closing calls must
 * pair up with the same name, because the writer keeps only a depth and no stack of open elements.
 * Nothing is read from outside, so each call yields the same text.
 */
#include "exportui/FinalCutProTemplate.h"

#include <QStringList>

#include <initializer_list>
#include <utility>

namespace {

// Writes the document line by line: the depth counts tabs; the declaration, the document type,
// xmeml and sequence stand at the margin.
class TemplateWriter
{
public:
    // Lines end in a carriage return alone, with no line feed, the last line included. Code that
    // splits this text must look for that character.
    void line(const QString& text) { mText += QString(mDepth, QLatin1Char('\t')) + text + QLatin1Char('\r'); }
    // Attributes are appended directly to the name, so a non-empty value has to bring its own
    // leading space, as " id=\"Text\"" does.
    void open(const QString& name, const QString& attributes = QString())
    {
        line(QLatin1Char('<') + name + attributes + QLatin1Char('>'));
        ++mDepth;
    }
    void close(const QString& name)
    {
        // The depth drops before the line is written, so the end tag gets as many tabs as its
        // start tag, which was written before the depth rose.
        --mDepth;
        line(QStringLiteral("</") + name + QLatin1Char('>'));
    }
    void leaf(const QString& name, const QString& value)
    {
        // The value goes in unescaped: text with an ampersand or an angle bracket must arrive
        // already escaped, or the document stops being well-formed.
        line(QLatin1Char('<') + name + QLatin1Char('>') + value + QStringLiteral("</") + name +
             QLatin1Char('>'));
    }
    void leaves(std::initializer_list<std::pair<const char*, const char*>> items)
    {
        for (const auto& [name, value] : items)
            leaf(QString::fromLatin1(name), QString::fromUtf8(value));
    }
    // The start and end tags stand on two lines at the same depth, unlike a leaf with an empty
    // value, which would take one.
    void empty(const QString& name)
    {
        line(QLatin1Char('<') + name + QLatin1Char('>'));
        line(QStringLiteral("</") + name + QLatin1Char('>'));
    }
    // Timebase 30 with the ntsc flag means 30000/1001 frames a second. The sequence, its timecode,
    // the video format and the generator clip all take their rate from here, so their frame counts
    // stay comparable.
    void rate()
    {
        open(QStringLiteral("rate"));
        leaves({{"ntsc", "TRUE"}, {"timebase", "30"}});
        close(QStringLiteral("rate"));
    }
    void appIdentity()
    {
        leaves({{"appname", "Final Cut Pro"},
                {"appmanufacturer", "Apple Computer, Inc."},
                {"appversion", "5.0"}});
    }
    // Needed where tags are written with line(), which leaves the depth alone.
    void setDepth(int depth) { mDepth = depth; }
    QString text() const { return mText; }

private:
    QString mText;
    int mDepth = 0;
};

struct Parameter
{
    // The pointers are not owned; the table below fills them with string literals.
    const char* id;
    const char* name;
    // Null when the parameter has no range. Only this one is tested, so a minimum must come with a
    // maximum.
    const char* minimum;
    const char* maximum;
    // The labels in menu order; a label's position, counted from 1, is the number that stands for
    // it in the value.
    QStringList choices;
    // Null for the color and the origin, whose values are nested elements written by
    // writeParameter instead.
    const char* value;
};

void writeParameter(TemplateWriter& w, const Parameter& p)
{
    w.open(QStringLiteral("parameter"));
    w.leaves({{"parameterid", p.id}, {"name", p.name}});
    if (p.minimum != nullptr)
        w.leaves({{"valuemin", p.minimum}, {"valuemax", p.maximum}});
    if (!p.choices.isEmpty()) {
        w.open(QStringLiteral("valuelist"));
        for (qsizetype i = 0; i < p.choices.size(); ++i) {
            w.open(QStringLiteral("valueentry"));
            w.leaf(QStringLiteral("name"), p.choices[i]);
            // Numbering starts at 1 to match the ranges: the four styles run from Plain = 1 to
            // Bold/Italic = 4, within the minimum 1 and maximum 4. Adding a choice means raising
            // the maximum too.
            w.leaf(QStringLiteral("value"), QString::number(i + 1));
            w.close(QStringLiteral("valueentry"));
        }
        w.close(QStringLiteral("valuelist"));
    }
    // These two ids are matched by content and get a compound value; a value set in their table
    // row would be ignored.
    if (QLatin1String(p.id) == QLatin1String("fontcolor")) {
        w.open(QStringLiteral("value"));
        w.leaves({{"alpha", "255"}, {"red", "255"}, {"green", "255"}, {"blue", "255"}});
        w.close(QStringLiteral("value"));
    } else if (QLatin1String(p.id) == QLatin1String("origin")) {
        w.open(QStringLiteral("value"));
        w.leaves({{"horiz", "0"}, {"vert", "0.324385"}});
        w.close(QStringLiteral("value"));
    } else {
        w.leaf(QStringLiteral("value"), QString::fromLatin1(p.value));
    }
    w.close(QStringLiteral("parameter"));
}

void writeVideo(TemplateWriter& w)
{
    w.open(QStringLiteral("video"));
    w.open(QStringLiteral("format"));
    w.open(QStringLiteral("samplecharacteristics"));
    w.leaves({{"width", "720"},
              {"height", "480"},
              {"anamorphic", "FALSE"},
              {"pixelaspectratio", "NTSC-601"},
              {"fielddominance", "lower"}});
    w.rate();
    w.leaf(QStringLiteral("colordepth"), QStringLiteral("24"));
    w.open(QStringLiteral("codec"));
    w.leaf(QStringLiteral("name"), QStringLiteral("Apple DV - NTSC"));
    w.open(QStringLiteral("appspecificdata"));
    w.appIdentity();
    w.open(QStringLiteral("data"));
    w.open(QStringLiteral("qtcodec"));
    // The blank at the end of "dvc " belongs to the value, making it four characters long like the
    // vendor code.
    w.leaves({{"codecname", "Apple DV - NTSC"},
              {"codectypename", "DV - NTSC"},
              {"codectypecode", "dvc "},
              {"codecvendorcode", "appl"},
              {"spatialquality", "1023"},
              {"temporalquality", "0"},
              {"keyframerate", "0"},
              {"datarate", "0"}});
    w.close(QStringLiteral("qtcodec"));
    w.close(QStringLiteral("data"));
    w.close(QStringLiteral("appspecificdata"));
    w.close(QStringLiteral("codec"));
    w.close(QStringLiteral("samplecharacteristics"));
    w.open(QStringLiteral("appspecificdata"));
    w.appIdentity();
    w.open(QStringLiteral("data"));
    w.open(QStringLiteral("fcpimageprocessing"));
    w.leaves({{"useyuv", "TRUE"}, {"usesuperwhite", "FALSE"}, {"rendermode", "YUV8BPP"}});
    w.close(QStringLiteral("fcpimageprocessing"));
    w.close(QStringLiteral("data"));
    w.close(QStringLiteral("appspecificdata"));
    w.close(QStringLiteral("format"));

    // This first track holds no clip; the text clip goes on the second one.
    w.open(QStringLiteral("track"));
    w.leaves({{"enabled", "TRUE"}, {"locked", "FALSE"}});
    w.close(QStringLiteral("track"));

    w.open(QStringLiteral("track"));
    w.open(QStringLiteral("generatoritem"), QStringLiteral(" id=\"Text\""));
    w.leaves({{"name", "Text"}, {"duration", "3600"}});
    w.rate();
    // The clip's source range and its place in the sequence must span the same length: 1950 - 1650
    // = 300 frames, equal to 300 - 0 and to the sequence's duration. The range also lies within
    // the generator's own 3600 frames.
    w.leaves({{"in", "1650"},
              {"out", "1950"},
              {"start", "0"},
              {"end", "300"},
              {"enabled", "TRUE"},
              {"anamorphic", "FALSE"},
              {"alphatype", "black"}});
    w.open(QStringLiteral("logginginfo"));
    w.empty(QStringLiteral("scene"));
    w.empty(QStringLiteral("shottake"));
    w.empty(QStringLiteral("lognote"));
    w.leaf(QStringLiteral("good"), QStringLiteral("FALSE"));
    w.close(QStringLiteral("logginginfo"));
    w.open(QStringLiteral("labels"));
    w.empty(QStringLiteral("label2"));
    w.close(QStringLiteral("labels"));
    w.open(QStringLiteral("comments"));
    for (int i = 1; i <= 4; ++i)
        w.empty(QStringLiteral("mastercomment") + QString::number(i));
    w.close(QStringLiteral("comments"));
    w.open(QStringLiteral("effect"));
    w.leaves({{"name", "Text"},
              {"effectid", "Text"},
              {"effectcategory", "Text"},
              {"effecttype", "generator"},
              {"mediatype", "video"}});
    const QStringList styles{QStringLiteral("Plain"), QStringLiteral("Bold"), QStringLiteral("Italic"),
                             QStringLiteral("Bold/Italic")};
    const QStringList alignments{QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")};
    // Rows are written in this order. Values of rows with choices are positions in the list: style
    // "1" is Plain, alignment "2" is Center.
    const Parameter parameters[] = {
        {"str", "Text", nullptr, nullptr, {}, "Sample text"},
        {"fontname", "Font", nullptr, nullptr, {}, "Lucida Grande"},
        {"fontsize", "Size", "0", "1000", {}, "30"},
        {"fontstyle", "Style", "1", "4", styles, "1"},
        {"fontalign", "Alignment", "1", "3", alignments, "2"},
        {"fontcolor", "Font Color", nullptr, nullptr, {}, nullptr},
        {"origin", "Origin", nullptr, nullptr, {}, nullptr},
        {"fonttrack", "Tracking", "-200", "200", {}, "1"},
        {"leading", "Leading", "-100", "100", {}, "0"},
        {"aspect", "Aspect", "0.1", "5", {}, "1"},
        {"autokern", "Auto Kerning", nullptr, nullptr, {}, "TRUE"},
        {"subpixel", "Use Subpixel", nullptr, nullptr, {}, "TRUE"},
    };
    for (const Parameter& parameter : parameters)
        writeParameter(w, parameter);
    w.close(QStringLiteral("effect"));
    w.open(QStringLiteral("sourcetrack"));
    w.leaf(QStringLiteral("mediatype"), QStringLiteral("video"));
    w.close(QStringLiteral("sourcetrack"));
    w.close(QStringLiteral("generatoritem"));
    w.leaves({{"enabled", "TRUE"}, {"locked", "FALSE"}});
    w.close(QStringLiteral("track"));
    w.close(QStringLiteral("video"));
}

void writeAudio(TemplateWriter& w)
{
    w.open(QStringLiteral("audio"));
    w.open(QStringLiteral("format"));
    w.open(QStringLiteral("samplecharacteristics"));
    w.leaves({{"depth", "16"}, {"samplerate", "48000"}});
    w.close(QStringLiteral("samplecharacteristics"));
    w.close(QStringLiteral("format"));
    w.open(QStringLiteral("outputs"));
    w.open(QStringLiteral("group"));
    w.leaves({{"index", "1"}, {"numchannels", "2"}, {"downmix", "0"}});
    // One channel element for each of the two channels the group declares in numchannels; the
    // indexes are what the tracks below refer to.
    for (const char* index : {"1", "2"}) {
        w.open(QStringLiteral("channel"));
        w.leaf(QStringLiteral("index"), QString::fromLatin1(index));
        w.close(QStringLiteral("channel"));
    }
    w.close(QStringLiteral("group"));
    w.close(QStringLiteral("outputs"));
    w.leaves({{"in", "-1"}, {"out", "-1"}});
    // Four clipless tracks, routed in turn to output channels 1 and 2, which makes two
    // left-to-right pairs over the same outputs.
    for (const char* channel : {"1", "2", "1", "2"}) {
        w.open(QStringLiteral("track"));
        w.leaves({{"enabled", "TRUE"}, {"locked", "FALSE"}, {"outputchannelindex", channel}});
        w.close(QStringLiteral("track"));
    }
    w.close(QStringLiteral("audio"));
}

} // namespace

namespace FinalCutProTemplate {

QString defaultTemplate()
{
    TemplateWriter w;
    w.line(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    w.line(QStringLiteral("<!DOCTYPE xmeml>"));
    w.line(QStringLiteral("<xmeml version=\"1\">"));
    w.line(QStringLiteral("<sequence id=\"Template\">"));
    // xmeml and sequence were written at the margin without raising the depth, so the sequence's
    // children are set to one tab by hand.
    w.setDepth(1);
    w.leaves({{"name", "Template"}, {"duration", "300"}});
    w.rate();
    w.open(QStringLiteral("timecode"));
    w.rate();
    // The frame number is the drop-frame count for the timecode string: an hour at 30 is 108000
    // frames, less 2 numbers skipped in 54 of the 60 minutes, so 108000 - 108 = 107892. Change
    // both together.
    w.leaves({{"string", "01:00:00;00"}, {"frame", "107892"}, {"source", "source"}, {"displayformat", "DF"}});
    w.close(QStringLiteral("timecode"));
    w.leaves({{"in", "-1"}, {"out", "-1"}});
    w.open(QStringLiteral("media"));
    writeVideo(w);
    writeAudio(w);
    w.close(QStringLiteral("media"));
    // The balanced calls above have brought the depth back to 1; the two end tags need 0 to line
    // up with their start tags.
    w.setDepth(0);
    w.line(QStringLiteral("</sequence>"));
    w.line(QStringLiteral("</xmeml>"));
    return w.text();
}

} // namespace FinalCutProTemplate
