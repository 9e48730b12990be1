/*
 * Checks how FontInfo carries a font between its own fields, a QFont and a QPainter. The defaults
 * are compared first, then one set of values is written to a painter and read back through the
 * painter constructor, so both directions are held to the same numbers. The copies are tested for
 * independence, for copying an object onto itself, and for a null painter, which must raise
 * NilObjectException.
 */
#include "controls/FontInfo.h"
#include "core/NilObjectException.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(FontInfo, StartsAsTheSystemFontAtTwelvePointsInBlack)
{
    const FontInfo info;
    EXPECT_EQ(info.mName, "System");
    EXPECT_EQ(info.mSize, 12);
    EXPECT_FALSE(info.mBold);
    EXPECT_FALSE(info.mItalic);
    EXPECT_FALSE(info.mUnderline);
    EXPECT_EQ(info.mColor, QColor(0, 0, 0));
    // Though mName holds "System", the resulting QFont is expected to carry the application's
    // default family.
    const QFont font = info.toFont();
    EXPECT_EQ(font.family(), QGuiApplication::font().family());
    EXPECT_EQ(font.pointSize(), 12);
}

TEST(FontInfo, CopiesToAndFromAPainter)
{
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    FontInfo info;
    info.mName = "DejaVu Serif";
    info.mSize = 17;
    info.mBold = true;
    info.mItalic = true;
    info.mUnderline = true;
    info.mColor = QColor(10, 20, 30);
    info.copyTo(&painter);
    EXPECT_EQ(painter.font().pointSize(), 17);
    EXPECT_TRUE(painter.font().bold());
    EXPECT_TRUE(painter.font().underline());
    EXPECT_EQ(painter.pen().color(), QColor(10, 20, 30));

    QFont fractional = painter.font();
    // 13.8 tells truncation from rounding: rounding would read back 14.
    fractional.setPointSizeF(13.8);
    painter.setFont(fractional);
    const FontInfo read(&painter);
    EXPECT_EQ(read.mSize, 13); // truncated
    EXPECT_TRUE(read.mBold);
    EXPECT_TRUE(read.mItalic);
    EXPECT_TRUE(read.mUnderline);
    EXPECT_EQ(read.mColor, QColor(10, 20, 30));
    EXPECT_EQ(read.mName, fractional.family());

    FontInfo copy;
    copy.copyFrom(read);
    EXPECT_EQ(copy.mSize, 13);
    copy.copyFrom(copy); // the same object: nothing happens
    EXPECT_EQ(copy.mColor, QColor(10, 20, 30));

    // The cast gives the null its pointer type, so that the painter constructor is the one chosen.
    EXPECT_THROW(FontInfo(static_cast<const QPainter*>(nullptr)), NilObjectException);
    EXPECT_THROW(copy.copyTo(nullptr), NilObjectException);
}

TEST(FontInfo, ACloneIsEqualAndChangesOnItsOwn)
{
    FontInfo original;
    original.mName = QStringLiteral("DejaVu Sans");
    original.mSize = 9;
    original.mItalic = true;
    original.mColor = QColor(0x00, 0x00, 0xB0);
    FontInfo copy = original.clone();
    EXPECT_EQ(copy.mName, original.mName);
    EXPECT_EQ(copy.mSize, original.mSize);
    EXPECT_EQ(copy.mItalic, original.mItalic);
    EXPECT_EQ(copy.mColor, original.mColor);
    // Changing the clone after the comparison shows that it shares no state with the original.
    copy.mSize = 30;
    copy.mName = QStringLiteral("Other");
    EXPECT_EQ(original.mSize, 9);
    EXPECT_EQ(original.mName, QStringLiteral("DejaVu Sans"));
    original.copyFrom(original);
    EXPECT_EQ(original.mSize, 9);
}
