#pragma once

#include "document/MediaReference.h"
#include "media/MediaProvider.h"
#include "mediainfo/MediaInformation.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

// A provider whose attribute record the test fills by hand; it keeps the base provider's end of
// one hour unless given another.
class AttributeProvider : public MediaProvider
{
public:
    explicit AttributeProvider(std::shared_ptr<MediaReference> media = {});
    MediaAttributes& attributes() { return mutableAttrs(); }
    TimeCode rawEndTime() override;
    std::optional<TimeCode> endTime;
};

// The rows of a section a report should have: each name exactly, each value as a whole-text
// regular expression.
struct ExpectedRow
{
    const char* name;
    const char* valuePattern;
};

// Compares the section's rows with the expected ones, row by row; empty when they agree, else
// what differs.
std::string sectionDifferences(const MediaInformation& report, const QString& section,
                               const std::vector<ExpectedRow>& expected);

// How long a test lets the real player open a medium. Opening takes well under a second on an idle
// machine, but the sanitizers and a machine busy with parallel builds and tests slow the player's
// threads many times over; a report built before the medium is ready lacks its rows.
constexpr int kRealMediaLoadMs = 60000;

// Runs python3 -m json.tool on the text; empty when it parses, else what it said.
std::string jsonToolProblem(const QString& json);

// The top-level member names of a JSON object text, in the order they appear (python keeps it).
QStringList jsonMemberOrder(const QString& json);
