// The palettes' stack down the right edge of the screen under a real X server with a window
// manager, which frames each window only once it is shown: the offscreen platform has no frames.
#include "app/WindowPlacement.h"

#include "TestSupport.h"
#include "WindowManagerProcess.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using verbexa::test::waitUntil;
using verbexa::test::WindowManagerProcess;

namespace {

// The frame as the window system has it now. A widget keeps the frame margins it read at its
// last move, which a window manager that frames it later leaves stale.
QRect frameOf(const QWidget& window)
{
    return window.windowHandle()->frameGeometry();
}

bool framed(const QWidget& window)
{
    return frameOf(window).size() != window.size();
}

// The palettes' designed sizes: the snippet chooser, the quick reference and the tips window,
// then one that the screen's height below them cannot hold as it is.
const QSize kSizes[] = {{240, 200}, {240, 200}, {240, 160}, {240, 500}};

// On the X server, with the window manager running for the test.
class PaletteStack : public testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no X server for this run (platform "
                         << QGuiApplication::platformName().toStdString() << ")";
        if (!mManager.running())
            GTEST_SKIP() << "no window manager (openbox) to run";
        // The window manager is up once it frames a window.
        ASSERT_TRUE(mManager.framesWindows()) << "the window manager frames nothing";
    }

    WindowManagerProcess mManager;
};

TEST_F(PaletteStack, FramedPalettesNeitherOverlapNorLeaveTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    WindowPlacement placement;
    std::vector<std::unique_ptr<QWidget>> palettes;
    for (const QSize& size : kSizes) {
        auto palette = std::make_unique<QWidget>();
        palette->setWindowTitle(QStringLiteral("Palette %1").arg(palettes.size() + 1));
        palette->resize(size);
        placement.placeFloatingWindow(palette.get(), available);
        palettes.push_back(std::move(palette));
    }
    // Shown one after another, as a first start shows them.
    for (auto& palette : palettes) {
        palette->show();
        QApplication::processEvents();
    }
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& palette : palettes) {
                if (!framed(*palette))
                    return false;
            }
            return true;
        },
        30000));
    // The window manager's answers to the moves come in a little later: the stack settles once
    // each frame is known.
    const auto settled = [&] {
        for (size_t i = 1; i < palettes.size(); ++i) {
            if (frameOf(*palettes[i]).top() != frameOf(*palettes[i - 1]).bottom() + 1)
                return false;
        }
        for (const auto& palette : palettes) {
            if (frameOf(*palette).right() != available.right() || !available.contains(frameOf(*palette)))
                return false;
        }
        return true;
    };
    waitUntil(settled, 30000);

    // All fit one below the other: those that do not fit as they are are made lower.
    for (size_t i = 0; i < palettes.size(); ++i) {
        const QRect frame = frameOf(*palettes[i]);
        SCOPED_TRACE(testing::Message() << "palette " << i + 1 << " frame " << frame.x() << "," << frame.y()
                                        << " " << frame.width() << "x" << frame.height());
        EXPECT_TRUE(available.contains(frame)) << "available " << available.x() << "," << available.y() << " "
                                               << available.width() << "x" << available.height();
        EXPECT_EQ(frame.right(), available.right());
        if (i > 0) {
            const QRect above = frameOf(*palettes[i - 1]);
            EXPECT_FALSE(frame.intersects(above)) << "overlaps the title or body of the one above";
            EXPECT_EQ(frame.top(), above.bottom() + 1);
        }
    }
    EXPECT_EQ(frameOf(*palettes[0]).top(), available.top());
}

} // namespace

namespace {

QString run(const QString& script)
{
    QProcess shell;
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    if (!shell.waitForFinished(30000))
        shell.kill();
    shell.waitForFinished();
    return QString::fromUtf8(shell.readAllStandardOutput());
}

bool stackedIn(const std::vector<std::unique_ptr<QWidget>>& palettes, const QRect& area)
{
    int top = area.top();
    for (const auto& palette : palettes) {
        const QRect frame = frameOf(*palette);
        if (!framed(*palette) || frame.top() != top || frame.right() != area.right() || !area.contains(frame))
            return false;
        top = frame.bottom() + 1;
    }
    return true;
}

std::string describe(const std::vector<std::unique_ptr<QWidget>>& palettes, const QRect& area)
{
    std::string text = "area " + std::to_string(area.x()) + "," + std::to_string(area.y()) + " " +
                       std::to_string(area.width()) + "x" + std::to_string(area.height());
    for (const auto& palette : palettes) {
        const QRect frame = frameOf(*palette);
        text += "\n  frame " + std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " +
                std::to_string(frame.width()) + "x" + std::to_string(frame.height());
    }
    return text;
}

} // namespace

// The window manager learns of a dock's struts only after the palettes were stacked (as when the
// desktop's panel comes up after the program): the screen's available area shrinks, and the stack
// moves with it, back inside the area, rather than being left under the dock or off the screen.
TEST_F(PaletteStack, TheStackFollowsTheAvailableAreaWhenStrutsArriveLate)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect before = screen->availableGeometry();
    WindowPlacement placement;
    std::vector<std::unique_ptr<QWidget>> palettes;
    for (const QSize& size : {QSize(240, 200), QSize(240, 200), QSize(240, 160)}) {
        auto palette = std::make_unique<QWidget>(nullptr, Qt::Tool);
        palette->setWindowTitle(QStringLiteral("Palette %1").arg(palettes.size() + 1));
        palette->resize(size);
        placement.placeFloatingWindow(palette.get(), before);
        palettes.push_back(std::move(palette));
    }
    for (auto& palette : palettes) {
        palette->show();
        QApplication::processEvents();
    }
    ASSERT_TRUE(waitUntil([&] { return stackedIn(palettes, before); }, 30000)) << describe(palettes, before);

    // A dock along the right edge, 300 wide, and one along the top, 40 high, tell their struts.
    QWidget dock(nullptr, Qt::Tool);
    dock.setWindowTitle(QStringLiteral("Dock"));
    dock.setGeometry(before.right() - 299, before.top() + 300, 300, 100);
    dock.show();
    ASSERT_TRUE(waitUntil([&] { return framed(dock); }, 30000));
    run(QStringLiteral("xprop -id %1 -f _NET_WM_STRUT 32c -set _NET_WM_STRUT '0, 300, 40, 0'")
            .arg(dock.winId()));
    ASSERT_TRUE(waitUntil([&] { return screen->availableGeometry() != before; }, 30000))
        << "the window manager did not take the dock's struts";
    const QRect after = screen->availableGeometry();
    EXPECT_TRUE(waitUntil([&] { return stackedIn(palettes, after); }, 30000)) << describe(palettes, after);
}

// A window manager that answers an earlier request only after the stack's while for late answers
// is over (seconds late on a busy machine) puts back a height or a place the stack took a palette
// from: the palette is stacked again, however late the answer. A height or a place the user gives
// a palette, which is none of those, stays.
TEST_F(PaletteStack, ALateAnswerThatPutsBackAnEarlierHeightOrPlaceIsStackedAgain)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    WindowPlacement placement;
    std::vector<std::unique_ptr<QWidget>> palettes;
    const QPoint madeAt(100, 100);
    for (const QSize& size : kSizes) {
        auto palette = std::make_unique<QWidget>(nullptr, Qt::Tool);
        palette->setWindowTitle(QStringLiteral("Palette %1").arg(palettes.size() + 1));
        palette->resize(size);
        palette->move(madeAt);
        placement.placeFloatingWindow(palette.get(), available);
        palettes.push_back(std::move(palette));
    }
    for (auto& palette : palettes) {
        palette->show();
        QApplication::processEvents();
    }
    ASSERT_TRUE(waitUntil([&] { return stackedIn(palettes, available); }, 30000))
        << describe(palettes, available);
    QWidget& last = *palettes.back();
    const int fitted = last.height();
    ASSERT_LT(fitted, kSizes[std::size(kSizes) - 1].height()) << "the last palette was not made lower";
    // Past the while in which any other height or place is taken for a late answer.
    waitUntil([] { return false; }, WindowPlacement::ResizeAnswerMs + 1000);

    last.resize(last.width(), kSizes[std::size(kSizes) - 1].height());
    ASSERT_TRUE(waitUntil([&] { return !stackedIn(palettes, available); }, 30000));
    EXPECT_TRUE(waitUntil([&] { return stackedIn(palettes, available) && last.height() == fitted; }, 30000))
        << "the earlier height stayed: " << describe(palettes, available);

    waitUntil([] { return false; }, WindowPlacement::ResizeAnswerMs + 1000);
    QWidget& second = *palettes[1];
    second.move(madeAt);
    ASSERT_TRUE(waitUntil([&] { return !stackedIn(palettes, available); }, 30000));
    EXPECT_TRUE(waitUntil([&] { return stackedIn(palettes, available); }, 30000))
        << "the earlier place stayed: " << describe(palettes, available);

    // The user's own height and place stay.
    waitUntil([] { return false; }, WindowPlacement::ResizeAnswerMs + 1000);
    last.resize(last.width(), fitted - 30);
    const QPoint usersPlace(available.left() + 200, available.top() + 150);
    second.move(usersPlace);
    ASSERT_TRUE(waitUntil(
        [&] { return last.height() == fitted - 30 && frameOf(second).topLeft() == usersPlace; }, 30000))
        << describe(palettes, available);
    waitUntil([] { return false; }, 2000);
    EXPECT_EQ(last.height(), fitted - 30) << describe(palettes, available);
    EXPECT_EQ(frameOf(second).topLeft(), usersPlace) << describe(palettes, available);
}
