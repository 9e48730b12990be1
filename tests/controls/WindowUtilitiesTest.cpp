/*
 * Pins down the geometry and title rules of the window helpers. The screen lookup is tried on
 * made-up rectangles, where edges and overlaps can be chosen freely, and then on the real primary
 * screen. The frame tests compare the helpers with what Qt reports for a window that is already
 * exposed, since the platform may settle the frame only then. The title tests check that adding
 * and removing the modified mark undo each other and agree with Qt's own reading of it.
 */
#include "controls/WindowUtilities.h"
#include "core/NilObjectException.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

TEST(WindowUtilities, ScreenRuleIsHalfOpenAndTheLowerIndexWins)
{
    // Screen 0 covers x from 0 to 1919, screen 1 from 1000 to 2279 with 56 fewer rows, and screen
    // 2 lies left of the origin. So (1500, 1079) is on screen 0 alone, and (1500, 1080) is on
    // none.
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1000, 0, 1280, 1024),
                               QRect(-1280, 0, 1280, 1024)};
    const struct
    {
        qint64 x, y;
        // Index into the screen list, or -1 when no rectangle holds the point.
        qsizetype expected;
    } cases[] = {
        {0, 0, 0},       {1919, 1079, 0},  {1920, 0, 1}, // right edge belongs to the next screen
        {1500, 500, 0},                                  // overlap: the lower index
        {1500, 1079, 0}, {1500, 1080, -1}, {2000, 1023, 1}, {2000, 1024, -1}, {2279, 1023, 1},
        {2280, 0, -1},   {-1, 10, 2},      {-1281, 10, -1}, {10, -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowUtilities::screenIndexContaining(screens, c.x, c.y), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(WindowUtilities::screenIndexContaining({}, 0, 0), -1);
}

TEST(WindowUtilities, RealScreensFollowTheSameRule)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const QRect g = primary->geometry();
    EXPECT_EQ(WindowUtilities::getScreenContaining(g.x(), g.y()), primary);
    // The last pixel inside is at x + width - 1, as the far edge itself is excluded.
    EXPECT_EQ(WindowUtilities::getScreenContaining(g.x() + g.width() - 1, g.y() + g.height() - 1), primary);
    EXPECT_EQ(WindowUtilities::getScreenContaining(-100000, -100000), nullptr);
}

TEST(WindowUtilities, WindowPositionText)
{
    QWidget window;
    window.setGeometry(100, 60, 800, 600);
    // The last two numbers are width and height, not the right and bottom edges.
    EXPECT_EQ(WindowUtilities::getWindowPosition(&window), "100,60,800,600");
    window.setGeometry(-20, -5, 300, 200);
    EXPECT_EQ(WindowUtilities::getWindowPosition(&window), "-20,-5,300,200");
}

TEST(WindowUtilities, OuterFrameHoldsTheContentArea)
{
    QWidget window;
    window.setGeometry(100, 60, 400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    qint64 left = 0, top = 0, right = 0, bottom = 0;
    WindowUtilities::GetWindowRect(&window, left, top, right, bottom);
    const QRect frame = window.frameGeometry();
    EXPECT_EQ(left, frame.x());
    EXPECT_EQ(top, frame.y());
    // Right and bottom lie one past the last pixel; QRect::right() and QRect::bottom() would give
    // one less.
    EXPECT_EQ(right, frame.x() + frame.width());
    EXPECT_EQ(bottom, frame.y() + frame.height());
    // These are inequalities because a platform may draw no frame, and then the edges coincide.
    EXPECT_LE(WindowUtilities::StructureLeft(&window), window.x());
    EXPECT_LE(WindowUtilities::StructureTop(&window), window.geometry().y());
    EXPECT_GE(WindowUtilities::StructureBottom(&window), window.geometry().y() + window.height());
}

TEST(WindowUtilities, MissingWindowRaises)
{
    qint64 l, t, r, b;
    EXPECT_THROW(WindowUtilities::getWindowPosition(nullptr), NilObjectException);
    EXPECT_THROW(WindowUtilities::GetWindowRect(nullptr, l, t, r, b), NilObjectException);
    EXPECT_THROW(WindowUtilities::StructureLeft(nullptr), NilObjectException);
    EXPECT_THROW(WindowUtilities::StructureTop(nullptr), NilObjectException);
    EXPECT_THROW(WindowUtilities::StructureBottom(nullptr), NilObjectException);
    EXPECT_THROW(WindowUtilities::outerFrame(nullptr), NilObjectException);
    EXPECT_THROW(WindowUtilities::moveOuterFrame(nullptr, QPoint()), NilObjectException);
    EXPECT_THROW(WindowUtilities::frameMargins(nullptr), NilObjectException);
    EXPECT_THROW(WindowUtilities::isFramed(nullptr), NilObjectException);
}

// A move of the outer frame puts the frame where it is asked; a widget inside another has no frame
// and keeps its place in it.
TEST(WindowUtilities, TheOuterFrameMovesWhereItIsAsked)
{
    QWidget window;
    window.setGeometry(100, 60, 400, 300);
    // Declared after its parent, so it is destroyed first and detaches itself; otherwise the
    // parent would try to delete an object on the stack.
    QWidget inside(&window);
    inside.setGeometry(10, 20, 50, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(WindowUtilities::outerFrame(&window), window.frameGeometry());
    EXPECT_EQ(WindowUtilities::outerFrame(&inside), QRect(10, 20, 50, 40));
    // Content area plus margins must equal the outer frame, which ties the two helpers together
    // whatever frame the platform draws.
    EXPECT_EQ(window.geometry().marginsAdded(WindowUtilities::frameMargins(&window)),
              WindowUtilities::outerFrame(&window));
    EXPECT_TRUE(WindowUtilities::frameMargins(&inside).isNull());
    EXPECT_FALSE(WindowUtilities::isFramed(&inside));
    WindowUtilities::moveOuterFrame(&window, QPoint(150, 90));
    // A window manager may carry out the move later, so the test waits for the position instead of
    // reading it at once.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return WindowUtilities::outerFrame(&window).topLeft() == QPoint(150, 90); }));
    EXPECT_EQ(window.size(), QSize(400, 300));
    // For a widget inside another the point is in the parent's coordinates, and the size stays the
    // same.
    WindowUtilities::moveOuterFrame(&inside, QPoint(5, 6));
    EXPECT_EQ(inside.geometry(), QRect(5, 6, 50, 40));
}

TEST(WindowUtilities, TheModifiedMarkIsLeftOutOfListedTitles)
{
    // Marks are read in pairs from the left: each pair leaves one literal mark, and a single one
    // left over disappears. A run of three thus gives one, a run of four gives two, and an
    // unfinished "[*" is plain text.
    const struct
    {
        QString windowTitle;
        QString listed;
    } cases[] = {
        {"untitled[*]", "untitled"},
        {"untitled", "untitled"},
        {"[*]notes.verdoc", "notes.verdoc"},
        {"a[*][*]b", "a[*]b"},
        {"a[*][*][*]", "a[*]"},
        {"a[*][*][*][*]", "a[*][*]"},
        {"[*", "[*"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowUtilities::titleWithoutModifiedMark(c.windowTitle), c.listed)
            << c.windowTitle.toStdString();
    // Any text survives the way there and back, marks in it included.
    for (const QString text : {"untitled 2", "notes [*].verdoc", "[*]", "[*][*]x", "😀 talk.verdoc [Locked]"})
        EXPECT_EQ(WindowUtilities::titleWithoutModifiedMark(WindowUtilities::titleWithModifiedMark(text)),
                  text)
            << text.toStdString();
}

// Qt shows the window modified by the same mark, and the text shown exactly.
TEST(WindowUtilities, QtReadsTheMarkTheSameWay)
{
    QWidget window;
    window.setWindowTitle(WindowUtilities::titleWithModifiedMark("notes [*].verdoc"));
    window.setWindowModified(true);
    window.show();
    // The native window exists only once the widget is shown, and it is dereferenced next, so the
    // test must stop here if it is null.
    ASSERT_NE(window.windowHandle(), nullptr);
    // The mark in the middle stays text, while the added one at the end turns into the asterisk
    // and vanishes again when the flag is cleared.
    EXPECT_EQ(window.windowHandle()->title(), "notes [*].verdoc*");
    window.setWindowModified(false);
    EXPECT_EQ(window.windowHandle()->title(), "notes [*].verdoc");
}
