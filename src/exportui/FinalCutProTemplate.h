#pragma once

#include <QString>

// The Final Cut Pro 7 XML document that serves as the template of subtitle exports when the user
// has none of their own: one NTSC DV sequence holding a single Text generator clip.
namespace FinalCutProTemplate {

// Lines ended by carriage returns, one element to a line, indented by tabs below the sequence.
QString defaultTemplate();

} // namespace FinalCutProTemplate
