/*
 * Works on the numbers that set a JPEG's quality: one function walks the file's segments to its
 * stored table, the other computes the table expected for quality 80.
 */
#include "JpegFilesSupport.h"

#include <algorithm>

namespace JpegFiles {

std::vector<int> firstQuantisationTable(const QByteArray& jpeg)
{
    // Starts after the two bytes of the start marker. The length counts its own two bytes but not
    // the marker's, hence the step of 2 + length.
    for (qsizetype i = 2; i + 4 < jpeg.size();) {
        if (static_cast<unsigned char>(jpeg[i]) != 0xFF)
            return {};
        const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
        const int length =
            (static_cast<unsigned char>(jpeg[i + 2]) << 8) | static_cast<unsigned char>(jpeg[i + 3]);
        if (marker == 0xDB) {
            std::vector<int> table;
            for (int k = 0; k < 64 && i + 5 + k < jpeg.size(); ++k)
                table.push_back(static_cast<unsigned char>(jpeg[i + 5 + k]));
            return table;
        }
        i += 2 + length;
    }
    return {};
}

std::vector<int> quality80Luminance()
{
    const int standard[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                              14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                              18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                              49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
    std::vector<int> scaled;
    // Quality 80 scales by 200 - 2 * 80 = 40 percent, rounded: 16 gives 690 / 100 = 6.
    for (const int value : standard)
        scaled.push_back(std::clamp((value * 40 + 50) / 100, 1, 255));
    std::sort(scaled.begin(), scaled.end());
    return scaled;
}

} // namespace JpegFiles
