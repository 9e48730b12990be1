/*
 * Encodes captions with an SCCEncoder and checks which of them an SCCRowLayout finds room for. A
 * case carries its captions and the expected answers, and one parameterised test runs the table,
 * sending a case's captions in order through one encoder and one layout. The layout keeps its
 * cursor between captions, so an answer can depend on the caption before it.
 */
#include "FormatsTestSupport.h"

#include "formats/SCCEncoder.h"
#include "formats/SCCRowLayout.h"

#include <gtest/gtest.h>

namespace {

// Exactly 32 characters, the most a row holds: FullRow passes with it and OneTooMany fails at the
// 33rd.
const QString kRow = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");

struct LayoutCase
{
    // Ends the test's name in the suite, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    int channel;
    QStringList captions; // entity texts, one caption each, placed in order
    QList<bool> fits;     // what place answers for each
};

class SCCRowLayouts : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(SCCRowLayouts, CaptionsFitTheirRowsOrNot)
{
    const SCCEncoder encoder(GetParam().channel, QString(), false);
    // One layout per case, not per caption: 20 characters and then 13 more make 33 columns only
    // because the cursor carries over.
    SCCRowLayout layout;
    QList<bool> fits;
    for (const QString& caption : GetParam().captions) {
        QStringList unknown;
        fits.append(layout.place(encoder.encodeText(caption, unknown)));
        // Nothing may be reported as unknown, or the answer above would be judged on other text
        // than the case means.
        EXPECT_TRUE(unknown.isEmpty()) << caption.toStdString();
    }
    EXPECT_EQ(fits, GetParam().fits);
}

// A mid-row code and 31 characters fill the 32 columns; with the whole of kRow it makes 33. The
// code 1528 leaves four columns, so ABCD fits and ABCDE does not. A backspace after a full row
// makes room for the exclamation mark: 32 - 1 + 1 = 32.
INSTANTIATE_TEST_SUITE_P(
    Cases, SCCRowLayouts,
    ::testing::Values(LayoutCase{"FullRow", 1, {QStringLiteral("{1500}") + kRow}, {true}},
                      LayoutCase{"OneTooMany", 1, {QStringLiteral("{1500}") + kRow + u'!'}, {false}},
                      // Decoders skip the second of a doubled code, so a doubled mid-row code is one column.
                      LayoutCase{"DoubledCodesCountOnce",
                                 1,
                                 {QStringLiteral("{RU2}{RU2}{CR}{CR}{1500}{1500}{I}{I}") + kRow.left(31)},
                                 {true}},
                      LayoutCase{"MidRowCodeTakesAColumn", 1, {QStringLiteral("{1500}{I}") + kRow}, {false}},
                      LayoutCase{"IndentedRow",
                                 2,
                                 {QStringLiteral("{1528}ABCD"), QStringLiteral("{1528}ABCDE")},
                                 {true, false}},
                      LayoutCase{"BackspaceGivesAColumnBack",
                                 1,
                                 {QStringLiteral("{1500}") + kRow + QStringLiteral("{BS}!")},
                                 {true}},
                      LayoutCase{"ExtendedCharacterTakesItsStandInsPlace",
                                 1,
                                 {QStringLiteral("{1500}") + kRow.left(31) + QStringLiteral("\u00C1")},
                                 {true}},
                      LayoutCase{"EachRowHasItsOwnColumns",
                                 1,
                                 {QStringLiteral("{1400}") + kRow + QStringLiteral("{1500}") + kRow},
                                 {true}},
                      // The cursor stays where the last caption left it until a code moves it.
                      LayoutCase{"ARowGoesOnIntoTheNextCaption",
                                 1,
                                 {QStringLiteral("{RU2}{CR}") + kRow.left(20), kRow.left(13)},
                                 {true, false}},
                      LayoutCase{"ACarriageReturnStartsANewRow",
                                 1,
                                 {QStringLiteral("{RU2}{CR}") + kRow.left(20), QStringLiteral("{CR}") + kRow},
                                 {true, true}},
                      LayoutCase{"RawWordsArePlacedToo",
                                 1,
                                 {QStringLiteral("{#9470}") + kRow + QStringLiteral("{#c180}")},
                                 {false}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

} // namespace
