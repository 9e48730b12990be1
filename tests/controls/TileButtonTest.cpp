/*
 * Checks which tile of a picture strip the buttons draw for a given state, hover and enabled flag,
 * and how backdrops are set, switched and taken over. The usual path puts a strip whose pixels
 * encode their own position into a button, brings the button into a state, and lets expectCell
 * compare the rendered widget with the cell it should show. Other tests use solid colours or
 * record the signals of a click. Buttons are added before their window is shown, because showing
 * it raises their opening signal.
 */
#include "ButtonPictures.h"

#include "controls/FourTileButton.h"
#include "controls/FourTileStickyButton.h"
#include "controls/PictureButton.h"
#include "controls/ThreeTileButton.h"
#include "core/KeyNotFoundException.h"
#include "core/NilObjectException.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace buttonpictures;
namespace S = PictureButtonState;

namespace {

// A strip whose every pixel is different: red = x, green = y, so each drawn pixel tells where in
// the strip it was taken from.
QImage addressedStrip(int width, int height, int blue = 77)
{
    // Colour channels run from 0 to 255, so neither side may exceed 256 pixels; the tallest strip
    // here is 80. Blue is free to tell two strips of the same size apart.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x, y, blue));
    return image;
}

// Expects the widget to show, pixel for pixel and unscaled, the cell of the strip at (left, top).
void expectCell(QWidget& widget, const QImage& strip, int left, int top, const char* what)
{
    // The loops run over the rendered image, so the cell has the size of the widget. A failed
    // ASSERT leaves only this helper, at the first wrong pixel; the calling test goes on.
    const QImage image = rendered(widget);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixelColor(x, y), strip.pixelColor(left + x, top + y))
                << what << " at " << x << "," << y << " from cell " << left << "," << top;
}

struct Window
{
    QWidget window;
    Window() { window.resize(120, 120); }
    template <class T> T* add(int width, int height)
    {
        // The window is the parent and deletes the button, so the bare pointer is valid only while
        // the Window lives. Buttons of one window share the corner (5, 5) and may cover each
        // other, which does not matter because each is rendered by itself.
        auto* button = new T(&window);
        button->setGeometry(5, 5, width, height);
        return button;
    }
    void show()
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// Puts the button into a state, hover and enabled combination.
void present(PBCanvas& canvas, qint64 state, bool hover, bool enabled)
{
    // Starting enabled and unhovered clears what the previous case left. Disabling comes last, so
    // a case with hover but not enabled is a button that was hovered when it got disabled.
    canvas.setEnabled(true);
    sendLeave(canvas);
    canvas.setState(state);
    if (hover)
        sendEnter(canvas);
    canvas.setEnabled(enabled);
}

} // namespace

TEST(TileButtons, RowsServeTheLooksOfEachControl)
{
    struct Look
    {
        qint64 state;
        bool hover;
        bool enabled;
        int threeRow, fourRow, stickyRow; // counted from 1
    };
    // Hover counts only for an enabled button that is up. When disabled, the three-row control
    // stays on rows 1 and 3, the four-row one shows row 4 if up but keeps row 3 if down, and the
    // sticky one shows row 4 either way.
    const Look looks[] = {
        {S::up, false, true, 1, 1, 1},   {S::up, true, true, 2, 2, 2},    {S::up, false, false, 1, 4, 4},
        {S::down, false, true, 3, 3, 3}, {S::down, true, true, 3, 3, 3},  {S::down, false, false, 3, 3, 4},
        {S::up, true, false, 1, 4, 4},   {S::down, true, false, 3, 3, 4},
    };
    const int tile = 20;
    const QImage three = addressedStrip(tile, 3 * tile + 2); // two spare pixel rows are never shown
    const QImage four = addressedStrip(tile, 4 * tile);
    Window w;
    auto* threeButton = w.add<ThreeTileButton>(tile, tile);
    auto* fourButton = w.add<FourTileButton>(tile, tile);
    auto* stickyButton = w.add<FourTileStickyButton>(tile, tile);
    w.show();
    threeButton->setBackdrop(three);
    fourButton->setBackdrop(four);
    stickyButton->setBackdrop(four);
    EXPECT_EQ(threeButton->getButton()->behavior(), PictureButtonBehavior::springy);
    EXPECT_EQ(fourButton->getButton()->behavior(), PictureButtonBehavior::springy);
    EXPECT_EQ(stickyButton->getButton()->behavior(), PictureButtonBehavior::radio);
    for (const Look& look : looks) {
        // expectCell reports a line inside itself, so the trace is what names the failing look.
        SCOPED_TRACE(testing::Message()
                     << look.state << " hover " << look.hover << " enabled " << look.enabled);
        present(*threeButton, look.state, look.hover, look.enabled);
        present(*fourButton, look.state, look.hover, look.enabled);
        present(*stickyButton, look.state, look.hover, look.enabled);
        // Row 3 with tiles of 20 starts at y = (3 - 1) * 20 = 40.
        expectCell(*threeButton, three, 0, (look.threeRow - 1) * tile, "three");
        expectCell(*fourButton, four, 0, (look.fourRow - 1) * tile, "four");
        expectCell(*stickyButton, four, 0, (look.stickyRow - 1) * tile, "sticky");
    }
}

TEST(TileButtons, StripHeightsThatAreNoMultipleOfTheRowsTruncate)
{
    // 62 pixels in three rows: tiles of 20 at 0, 20 and 40, drawn scaled 1:1 into a 10 x 20 button.
    const QImage strip = addressedStrip(10, 62);
    Window w;
    auto* button = w.add<ThreeTileButton>(10, 20);
    w.show();
    button->setBackdrop(strip);
    expectCell(*button, strip, 0, 0, "normal");
    button->setState(S::down);
    // The tile height is truncated before it is multiplied: 2 * (62 / 3) = 40. Multiplying first
    // would give 124 / 3 = 41 and shift the picture by a pixel.
    expectCell(*button, strip, 0, 40, "pressed");
}

TEST(TileButtons, ColumnArgumentChoosesTheVariant)
{
    const QImage strip = addressedStrip(3 * 12, 3 * 10);
    Window w;
    auto* button = w.add<ThreeTileButton>(12, 10);
    auto* sticky = w.add<FourTileStickyButton>(12, 10);
    w.show();
    // Columns count from 1: column 3 of 3 in a strip 36 wide starts at (3 - 1) * 12 = 24.
    button->setBackdrop(strip, 3, 3);
    expectCell(*button, strip, 24, 0, "right-hand column");
    button->setBackdrop(strip, 2, 3);
    sendEnter(*button);
    expectCell(*button, strip, 12, 10, "middle column, hover");
    // Given a column, the sticky control is a three-row springy button.
    sticky->setBackdrop(strip, 1, 3);
    EXPECT_EQ(sticky->getButton()->behavior(), PictureButtonBehavior::springy);
    sticky->setState(S::down);
    // Three rows of 30 / 3 = 10 put the pressed tile at y = 20; read as four rows of 7 it would
    // start at 14.
    expectCell(*sticky, strip, 0, 20, "sticky as three rows");
}

TEST(TileButtons, ScaledIntoTheButtonRectangle)
{
    // Solid tiles give the same expected colour however scaling picks pixels within a tile.
    // rowColour counts from 0, so 2 is the pressed row.
    const QImage solidTiles = strip(3, 1, 2, 2); // solid 2 x 2 tiles
    Window w;
    auto* button = w.add<ThreeTileButton>(36, 30);
    w.show();
    button->setBackdrop(solidTiles);
    EXPECT_TRUE(allPixels(rendered(*button), rowColour(0)));
    button->setState(S::down);
    EXPECT_TRUE(allPixels(rendered(*button), rowColour(2)));
}

TEST(TileButtons, StickyClicksOnceAndStaysDownUntilTheProgramPutsItUp)
{
    Window w;
    auto* button = w.add<FourTileStickyButton>(20, 20);
    button->setBackdrop(strip(4, 1, 20, 20));
    QStringList events;
    QObject::connect(button, &PBCanvas::pbClick, [&] { events << "click"; });
    QObject::connect(button, &PBCanvas::pbMouseDown, [&] { events << "down"; });
    QObject::connect(button, &PBCanvas::pbMouseUp, [&] { events << "up"; });
    w.show();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
    // A click comes only with the press that takes the button from up to down, so three mouse
    // clicks give 3 + 2 + 2 = 7 entries.
    EXPECT_EQ(events, (QStringList{"down", "click", "up", "down", "up", "down", "up"}));
    EXPECT_EQ(button->getButton()->state(), S::down);
    button->setState(S::up);
    events.clear();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(events, (QStringList{"down", "click", "up"}));
}

TEST(TileButtons, DesignTimeBackdropIsTakenOverWhenTheControlOpens)
{
    Window w;
    auto* button = w.add<FourTileButton>(20, 20);
    const QImage four = addressedStrip(20, 80);
    button->setCanvasBackdrop(four);
    bool backdropGoneAtOpening = false;
    // The flag is read inside the signal, which proves that the takeover is finished before
    // handlers of opening run, not just when show returns.
    QObject::connect(button, &ThreeTileButton::opening,
                     [&] { backdropGoneAtOpening = !button->hasCanvasBackdrop(); });
    w.show();
    EXPECT_TRUE(backdropGoneAtOpening);
    EXPECT_FALSE(button->hasCanvasBackdrop());
    sendLeave(*button); // the pointer may rest over the new window
    // The whole strip is no longer painted behind the button: only the normal tile shows.
    expectCell(*button, four, 0, 0, "normal");
    EXPECT_TRUE(button->getBackdropList().isEmpty());
}

TEST(TileButtons, AlternativeBackdropsSwitchLooksAndKeepTheState)
{
    // The strips differ only in blue, so a match proves both the right tile and the right strip.
    const QImage light = addressedStrip(20, 60, 10);
    const QImage dark = addressedStrip(20, 60, 200);
    Window w;
    auto* button = w.add<ThreeTileButton>(20, 20);
    QObject::connect(button, &ThreeTileButton::opening, [&] {
        button->addAlternativeBackdrop("light", light);
        button->addAlternativeBackdrop("dark", dark);
        button->setAlternativeBackdrop("light");
    });
    w.show();
    sendLeave(*button); // the pointer may rest over the new window
    expectCell(*button, light, 0, 0, "light normal");
    // The button is held down across the switch, so the new strip must appear with its third row,
    // at y = 40.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(3, 3));
    button->setAlternativeBackdrop("dark");
    expectCell(*button, dark, 0, 40, "dark pressed");
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(3, 3));
    expectCell(*button, dark, 0, 0, "dark normal");

    // Both calls throw and leave the current picture as it was, which the next comparison
    // confirms.
    EXPECT_THROW(button->setAlternativeBackdrop("sepia"), KeyNotFoundException);
    EXPECT_THROW(button->setBackdrop(QImage()), NilObjectException);
    expectCell(*button, dark, 0, 0, "dark kept");
    // Adding under a name already in use replaces the picture instead of failing.
    button->addAlternativeBackdrop("dark", light);
    button->setAlternativeBackdrop("dark");
    expectCell(*button, light, 0, 0, "replaced under its name");
}

TEST(TileButtons, WithoutBackdropTheButtonPaintsNothing)
{
    Window w;
    auto* button = w.add<FourTileButton>(20, 20);
    bool opened = false;
    QObject::connect(button, &ThreeTileButton::opening, [&] { opened = true; });
    w.show();
    // The signal is raised even when there is no picture to take over.
    EXPECT_TRUE(opened);
    EXPECT_TRUE(allPixels(rendered(*button), background()));
}
