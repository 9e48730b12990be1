#include "MediaInfoTestSupport.h"
#include "MediaTestSupport.h"
#include "RealMediaSupport.h"
#include "TestSupport.h"

#include "controls/ExportableListBox.h"
#include "controls/MenuItemNames.h"
#include "mediainfo/MediaInfoWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>

#include <gtest/gtest.h>

using verbexa::test::TempFolder;

namespace {

QStringList topCaptions(const ExportableListBox* list)
{
    QStringList captions;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        captions << list->topLevelItem(i)->text(0);
    return captions;
}

std::shared_ptr<AttributeProvider> clockProvider()
{
    auto provider = std::make_shared<AttributeProvider>(std::make_shared<MediaReference>(
        MediaReference::newOfflineReference(MediaReference::MethodClock, std::nullopt)));
    provider->endTime = TimeCode(24 * 3600 * 600, 600);
    return provider;
}

struct WindowGuard
{
    ~WindowGuard()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<MediaInfoWindow*>(w))
                delete w;
    }
};

TEST(MediaInfoWindowTest, AnUnboundWindowHasNoRows)
{
    WindowGuard guard;
    auto* window = new MediaInfoWindow;
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Media: Info"));
    EXPECT_EQ(window->attributeList()->topLevelItemCount(), 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(540, 320));
}

TEST(MediaInfoWindowTest, OneInspectorPerProviderWithItsCategories)
{
    WindowGuard guard;
    QList<std::pair<QWidget*, bool>> registry;
    MediaInfoWindow::windowRegistrar().install([&](QWidget* w, bool opened) {
        registry.append({w, opened});
    });

    auto clock = clockProvider();
    MediaInfoWindow* first = MediaInfoWindow::getWindow(clock);
    first->show();
    EXPECT_EQ(first->windowTitle(), QStringLiteral("About Time of Day"));
    EXPECT_EQ(topCaptions(first->attributeList()),
              (QStringList{QStringLiteral("General"), QStringLiteral("Features")}));
    EXPECT_EQ(MediaInfoWindow::getWindow(clock), first);
    ASSERT_EQ(registry.size(), 1);

    auto full = std::make_shared<AttributeProvider>(std::make_shared<MediaReference>(
        MediaReference::newOfflineReference(MediaReference::MethodStopwatch, std::nullopt)));
    full->attributes().hasAudio = true;
    full->attributes().hasVideo = true;
    full->attributes().extraAttributes.insert(QStringLiteral("BWF Version"), 1);
    MediaInfoWindow* second = MediaInfoWindow::getWindow(full);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->windowTitle(), QStringLiteral("About Stopwatch"));
    EXPECT_EQ(topCaptions(second->attributeList()),
              (QStringList{QStringLiteral("General"), QStringLiteral("Features"), QStringLiteral("Audio"),
                           QStringLiteral("Video"), QStringLiteral("Miscellaneous")}));

    // General is open, the rest closed; names grey and bold with ":".
    ExportableListBox* list = first->attributeList();
    QTreeWidgetItem* general = list->topLevelItem(0);
    QTreeWidgetItem* features = list->topLevelItem(1);
    EXPECT_TRUE(general->isExpanded());
    EXPECT_FALSE(features->isExpanded());
    EXPECT_TRUE(general->font(0).bold());
    ASSERT_EQ(general->childCount(), 4);
    EXPECT_EQ(general->child(0)->text(0), QStringLiteral("Name:"));
    EXPECT_EQ(general->child(0)->text(1), QStringLiteral("Time of Day"));
    EXPECT_EQ(general->child(1)->text(1), QStringLiteral("24:00:00.000"));
    EXPECT_EQ(general->child(0)->foreground(0).color(), QColor(0x99, 0x99, 0x99));
    EXPECT_TRUE(general->child(0)->font(0).bold());
    EXPECT_EQ(general->child(0)->textAlignment(0) & Qt::AlignRight, int(Qt::AlignRight));

    // Expanding Features inserts its rows; collapsing and expanding again gives the same rows,
    // even after the provider's state changed.
    features->setExpanded(true);
    ASSERT_EQ(features->childCount(), 6);
    EXPECT_EQ(features->child(0)->text(0), QStringLiteral("Precise Timing:"));
    clock->attributes().hasPreciseTiming = false;
    features->setExpanded(false);
    EXPECT_EQ(features->childCount(), 0);
    features->setExpanded(true);
    ASSERT_EQ(features->childCount(), 6);
    EXPECT_EQ(features->child(0)->text(1), QStringLiteral("Yes"));

    // Copying: an attribute row, a category row, several rows in order.
    list->clearSelection();
    general->child(0)->setSelected(true);
    EXPECT_EQ(list->selectedRowsText(), QStringLiteral("Name:\tTime of Day"));
    features->setSelected(true);
    EXPECT_EQ(list->selectedRowsText(), QStringLiteral("Name:\tTime of Day\nFeatures\t"));
    ASSERT_TRUE(list->doCopy());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Name:\tTime of Day\nFeatures\t"));

    // File > Close closes it and takes it out of the registry.
    EXPECT_TRUE(first->isMenuItemEnabled(MenuItemNames::FileClose));
    QPointer<MediaInfoWindow> closing(first);
    EXPECT_TRUE(first->handleMenuItem(MenuItemNames::FileClose));
    ASSERT_EQ(registry.size(), 3);
    EXPECT_EQ(registry.last(), (std::pair<QWidget*, bool>{first, false}));
    ASSERT_TRUE(verbexa::test::waitUntil([&] { return closing.isNull(); }));
    EXPECT_NE(MediaInfoWindow::getWindow(clock), nullptr);
}

// The inspector keeps its provider: the media pane may let it go, the inspector still works.
TEST(MediaInfoWindowTest, TheInspectorOutlivesTheProvidersOwner)
{
    WindowGuard guard;
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("talk.mp4"));
    ASSERT_TRUE(MediaFiles::makeVideo(path, 2.0));
    FakeCanvas canvas;
    auto player = RealMedia::quietPlayer();
    QPointer<MediaInfoWindow> window;
    {
        auto provider =
            std::make_shared<MpvMediaProvider>(RealMedia::fileReference(path), player.get(), &canvas);
        ASSERT_EQ(RealMedia::loadUntilSettled(*provider, kRealMediaLoadMs), MediaProvider::LoadStateReady);
        window = MediaInfoWindow::getWindow(provider);
        window->show();
        // What the media pane does when its transcript window closes.
        provider->prepareForRelease();
    }
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("About talk.mp4"));
    EXPECT_EQ(window->getProvider().use_count(), 1);
    ExportableListBox* list = window->attributeList();
    ASSERT_EQ(topCaptions(list), (QStringList{QStringLiteral("General"), QStringLiteral("Features"),
                                              QStringLiteral("Audio"), QStringLiteral("Video")}));
    QTreeWidgetItem* video = list->topLevelItem(3);
    video->setExpanded(true);
    ASSERT_EQ(video->childCount(), 4);
    EXPECT_EQ(video->child(0)->text(1), QStringLiteral("H.264"));
    EXPECT_EQ(video->child(1)->text(1), QStringLiteral("160 x 120"));
    video->child(1)->setSelected(true);
    EXPECT_EQ(list->selectedRowsText(), QStringLiteral("Resolution:\t160 x 120"));
    window->close();
    ASSERT_TRUE(verbexa::test::waitUntil([&] { return window.isNull(); }));
}

} // namespace
