// The palettes' stack down the right edge of the screen under a real X server with a window
// manager, which frames each window only once it is shown: the offscreen platform has no frames.
#include "app/WindowPlacement.h"

#include "TestSupport.h"
#include "WindowManagerProcess.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using verbexa::test::waitUntil;
using verbexa::test::WindowManagerProcess;

namespace {

bool framed(const QWidget& window)
{
    return window.frameGeometry().size() != window.size();
}

// The palettes' designed sizes: the snippet chooser, the quick reference and the tips window,
// then one that the screen's height below them cannot hold.
const QSize kSizes[] = {{240, 200}, {240, 200}, {240, 160}, {240, 500}};

TEST(PaletteStack, FramedPalettesNeitherOverlapNorLeaveTheScreen)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "no X server for this run (platform " << QGuiApplication::platformName().toStdString()
                     << ")";
    WindowManagerProcess manager;
    if (!manager.running())
        GTEST_SKIP() << "no window manager (openbox) to run";
    // The window manager is up once it frames a window.
    ASSERT_TRUE(manager.framesWindows()) << "the window manager frames nothing";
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
        10000));
    // The window manager's answers to the moves come in a little later: the stack settles once
    // each frame is known.
    const auto settled = [&] {
        for (size_t i = 1; i < 3; ++i) {
            if (palettes[i]->frameGeometry().top() != palettes[i - 1]->frameGeometry().bottom() + 1)
                return false;
        }
        for (const auto& palette : palettes) {
            if (palette->frameGeometry().right() != available.right() ||
                !available.contains(palette->frameGeometry()))
                return false;
        }
        return true;
    };
    waitUntil(settled, 5000);

    const int onScreen = 3; // the three palettes of a first start fit one above the other
    for (size_t i = 0; i < palettes.size(); ++i) {
        const QRect frame = palettes[i]->frameGeometry();
        SCOPED_TRACE(testing::Message() << "palette " << i + 1 << " frame " << frame.x() << "," << frame.y()
                                        << " " << frame.width() << "x" << frame.height());
        EXPECT_TRUE(available.contains(frame)) << "available " << available.x() << "," << available.y() << " "
                                               << available.width() << "x" << available.height();
        EXPECT_EQ(frame.right(), available.right());
        if (i > 0 && int(i) < onScreen) {
            const QRect above = palettes[i - 1]->frameGeometry();
            EXPECT_FALSE(frame.intersects(above)) << "overlaps the title or body of the one above";
            EXPECT_EQ(frame.top(), above.bottom() + 1);
        }
    }
    EXPECT_EQ(palettes[0]->frameGeometry().top(), available.top());
}

} // namespace
