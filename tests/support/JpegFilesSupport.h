#pragma once

#include <QByteArray>

#include <vector>

// Reading back how a JPEG file was written.
namespace JpegFiles {

// The first quantisation table of a JPEG file (in the order the file stores it); empty when the
// bytes hold none.
std::vector<int> firstQuantisationTable(const QByteArray& jpeg);

// libjpeg's standard luminance table scaled to quality 80, sorted (compare it with a sorted table:
// the order in the file does not matter here).
std::vector<int> quality80Luminance();

} // namespace JpegFiles
