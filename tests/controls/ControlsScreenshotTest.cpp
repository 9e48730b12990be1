// Renders one window with the program's own controls side by side into a PNG file in the build
// folder, so that a person can look at how they draw together. The checks below make sure the
// picture really shows each control and not an empty window.

#include "controls/ExportableListBox.h"
#include "controls/FourTileButton.h"
#include "controls/FourTileStickyButton.h"
#include "controls/LayeredButton.h"
#include "controls/SmartSplitter.h"
#include "controls/ThreeTileButton.h"
#include "controls/ThreeTileLayer.h"
#include "controls/ZanLabel.h"
#include "timecode/TimeCode.h"
#include "timecode/TimeCodeFormatter.h"
#include "timecode/ui/TimeCodeField.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTreeWidgetItem>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A strip of solid tiles, one colour per row: the look of each state is easy to tell apart.
QImage tileStrip(int rows, int tile, const QList<QColor>& colours)
{
    QImage image(tile, rows * tile, QImage::Format_ARGB32);
    QPainter painter(&image);
    for (int r = 0; r < rows; ++r) {
        painter.fillRect(0, r * tile, tile, tile, colours.at(r));
        painter.setPen(Qt::black);
        painter.drawRect(0, r * tile, tile - 1, tile - 1);
    }
    return image;
}

QImage render(QWidget& window)
{
    QImage image(window.size(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(1);
    image.fill(Qt::white);
    window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QPoint centreOf(const QWidget* w, const QWidget* window)
{
    return w->mapTo(window, w->rect().center());
}

} // namespace

TEST(ControlsScreenshot, OneWindowWithEveryKindOfControl)
{
    const QColor threeUp(90, 160, 230);
    const QColor fourUp(120, 200, 120);
    const QColor stickyDown(230, 150, 60);
    const QColor layerUp(200, 90, 200);
    const int tile = 32;

    QWidget window;
    window.setObjectName(QStringLiteral("ScreenshotWindow"));
    window.resize(640, 400);
    window.setAutoFillBackground(true);

    // Left column: the buttons, a label and two timecode fields; right: a list. The splitter
    // between them attaches both when the window opens.
    auto* left = new QWidget(&window);
    left->setObjectName(QStringLiteral("Controls"));
    left->setGeometry(0, 0, 300, 400);
    auto* bar = new SmartSplitter(&window);
    bar->setObjectName(QStringLiteral("Split"));
    bar->setGeometry(300, 0, 10, 400);
    auto* list = new ExportableListBox(&window);
    list->setObjectName(QStringLiteral("List"));
    list->setGeometry(310, 0, 330, 400);

    auto* three = new ThreeTileButton(left);
    three->setGeometry(10, 10, tile, tile);
    auto* four = new FourTileButton(left);
    four->setGeometry(52, 10, tile, tile);
    auto* sticky = new FourTileStickyButton(left);
    sticky->setGeometry(94, 10, tile, tile);
    auto* layered = new LayeredButton(left);
    layered->setGeometry(136, 10, tile, tile);
    auto layer = std::make_shared<ThreeTileLayer>();
    layer->tiles = tileStrip(3, tile, {layerUp, layerUp.darker(), layerUp.lighter()});
    layered->addLayer(layer);

    auto* label = new ZanLabel(left);
    label->setGeometry(10, 60, 200, 20);
    label->setCompleteText(QStringLiteral("A label whose text is longer than the room it has"));

    TimeCodeFormatter formatter(30, false);
    formatter.defaultTemplate(false);
    formatter.setWrapper(QString());
    auto* validField = new TimeCodeField(left);
    validField->setGeometry(10, 100, 160, 24);
    validField->setFormatter(formatter);
    TimeCode time;
    time.setTime(QStringLiteral("01:02:03.04"), 30);
    validField->setTime(time);
    auto* invalidField = new TimeCodeField(left);
    invalidField->setGeometry(10, 140, 160, 24);
    invalidField->setFormatter(formatter);
    invalidField->setTime(time);

    list->setColumnCount(3);
    list->setHeaderLabels({QStringLiteral("Time"), QStringLiteral("Level"), QStringLiteral("Message")});
    for (int i = 0; i < 8; ++i)
        new QTreeWidgetItem(list, {QStringLiteral("00:00:%1").arg(i, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("Info"), QStringLiteral("Row %1").arg(i)});
    list->topLevelItem(2)->setSelected(true);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    three->setBackdrop(tileStrip(3, tile, {threeUp, threeUp.lighter(), threeUp.darker()}));
    four->setBackdrop(tileStrip(4, tile, {fourUp, fourUp.lighter(), fourUp.darker(), Qt::gray}));
    sticky->setBackdrop(tileStrip(4, tile, {Qt::lightGray, Qt::white, stickyDown, Qt::gray}));
    sticky->setState(101); // down
    // Typing something that is no time turns the second field's background to its warning colour.
    invalidField->setFocus(Qt::OtherFocusReason);
    invalidField->selectAll();
    QTest::keyClicks(invalidField, QStringLiteral("1-2"));
    // The bar moves the list and the left column as a drag would.
    bar->moveDistance(20, false);
    QApplication::processEvents();

    const QImage image = render(window);
    const QString folder = QStringLiteral(VERBEXA_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("controls.png"));
    ASSERT_TRUE(image.save(file, "PNG")) << file.toStdString();
    const QImage saved(file);
    ASSERT_EQ(saved.size(), QSize(640, 400));

    // The bar's move reached the controls it attached.
    EXPECT_EQ(left->width(), 320);
    EXPECT_EQ(list->geometry(), QRect(330, 0, 310, 400));
    // Each button shows its own picture.
    EXPECT_EQ(saved.pixelColor(centreOf(three, &window)), threeUp);
    EXPECT_EQ(saved.pixelColor(centreOf(four, &window)), fourUp);
    EXPECT_EQ(saved.pixelColor(centreOf(sticky, &window)), stickyDown);
    EXPECT_EQ(saved.pixelColor(centreOf(layered, &window)), layerUp);
    // The invalid field draws its warning colour, the valid one stays white.
    const QPoint invalidCorner = invalidField->mapTo(&window, QPoint(3, 3));
    const QPoint validCorner = validField->mapTo(&window, QPoint(3, 3));
    EXPECT_EQ(saved.pixelColor(invalidCorner), TimeCodeField::InvalidColor);
    EXPECT_EQ(saved.pixelColor(validCorner), TimeCodeField::ValidColor);
    EXPECT_NE(label->text(), label->completeText());
    // The list area is not one flat colour: its rows are drawn.
    const QRect listRect = list->geometry();
    QSet<QRgb> colours;
    for (int y = listRect.top(); y < listRect.bottom(); y += 2)
        for (int x = listRect.left(); x < listRect.right(); x += 2)
            colours.insert(saved.pixel(x, y));
    EXPECT_GT(colours.size(), 3);
}
