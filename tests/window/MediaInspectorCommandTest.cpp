/*
 * Opens media inspectors through the window's menu command and checks what they show and how long
 * they live. The helpers find the inspectors among the application's top level windows and read
 * their attribute tree by caption and name, so the tests compare what a user would see. One test
 * asks twice for the same provider and expects one inspector; the other changes the media and then
 * destroys the window, and expects the inspectors to go on working. The fixture closes what is
 * left after each test.
 */
#include "WindowTestSupport.h"

#include "TestSupport.h"

#include "controls/ExportableListBox.h"
#include "media/MediaProvider.h"
#include "mediainfo/MediaInfoWindow.h"
#include "mediapane/MediaContainer.h"
#include "window/MediaSourceCommands.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <algorithm>

using namespace verbexa::test;

namespace {

// The inspectors on screen, oldest first.
QList<MediaInfoWindow*> inspectors()
{
    QList<MediaInfoWindow*> found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* inspector = qobject_cast<MediaInfoWindow*>(window);
        // A closed inspector that is not yet deleted may still be listed as a top level widget, so
        // hidden ones are left out.
        if (inspector && inspector->isVisible())
            found.append(inspector);
    }
    return found;
}

// Finds the top row whose first column is the caption, or gives null when there is none, so a
// caller that uses the row must check it or know that it is there.
QTreeWidgetItem* category(MediaInfoWindow& inspector, const QString& caption)
{
    ExportableListBox* list = inspector.attributeList();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == caption)
            return list->topLevelItem(i);
    }
    return nullptr;
}

// The value beside the attribute name (without its ":") under the category, expanding it first;
// empty when there is no such row.
QString valueOf(MediaInfoWindow& inspector, const QString& caption, const QString& name)
{
    QTreeWidgetItem* row = category(inspector, caption);
    if (!row)
        return QString();
    row->setExpanded(true);
    for (int i = 0; i < row->childCount(); ++i) {
        if (row->child(i)->text(0) == name + u':')
            return row->child(i)->text(1);
    }
    return QString();
}

QStringList captions(MediaInfoWindow& inspector)
{
    QStringList result;
    ExportableListBox* list = inspector.attributeList();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        result.append(list->topLevelItem(i)->text(0));
    return result;
}

class MediaInspectorCommand : public MediaWindowTest
{
protected:
    void TearDown() override
    {
        // An inspector holds its provider: each goes here, and ASan sees the provider go after
        // the pane that played it.
        QList<QPointer<MediaInfoWindow>> open;
        // The pointers are gathered before the first close, because inspectors() builds its list
        // anew on each call and leaves out what has been closed. A QPointer turns null when its
        // window is deleted, which is what the wait looks for; with no inspector open it ends at
        // once.
        for (MediaInfoWindow* inspector : inspectors())
            open.append(inspector);
        for (const QPointer<MediaInfoWindow>& inspector : open)
            inspector->close();
        EXPECT_TRUE(waitUntil([&] {
            return std::all_of(open.begin(), open.end(),
                               [](const auto& inspector) { return inspector.isNull(); });
        }));
    }

    std::unique_ptr<TranscriptWindow> windowWithVideo()
    {
        // The document has its media before the window is made, so the tests need no media command
        // to begin with.
        auto document = std::make_unique<TranscriptDocument>();
        document->setMedia(MediaReference::newFileReference(QFileInfo(video), std::nullopt));
        return newWindow(std::move(document));
    }
};

TEST_F(MediaInspectorCommand, ShowsTheFactsOfTheCurrentMediaOnceForEachProvider)
{
    std::unique_ptr<TranscriptWindow> window = windowWithVideo();
    ASSERT_TRUE(waitLoaded(*window));
    EXPECT_TRUE(window->hasMenuHandler(QStringLiteral("MediaMediaInspector")));

    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("MediaMediaInspector")));
    // The size is asserted before first() is used, which must not be called on an empty list.
    ASSERT_EQ(inspectors().size(), 1);
    MediaInfoWindow& inspector = *inspectors().first();
    EXPECT_EQ(inspector.getProvider().get(), window->mediaContainer()->getProvider());
    EXPECT_EQ(inspector.windowTitle(), QStringLiteral("About clip.mp4"));
    EXPECT_EQ(captions(inspector), (QStringList{QStringLiteral("General"), QStringLiteral("Features"),
                                                QStringLiteral("Audio"), QStringLiteral("Video")}));
    EXPECT_TRUE(category(inspector, QStringLiteral("General"))->isExpanded());
    EXPECT_EQ(valueOf(inspector, QStringLiteral("General"), QStringLiteral("Name")),
              QStringLiteral("clip.mp4"));
    EXPECT_EQ(valueOf(inspector, QStringLiteral("Video"), QStringLiteral("Resolution")),
              QStringLiteral("160 x 120"));
    EXPECT_EQ(valueOf(inspector, QStringLiteral("Features"), QStringLiteral("Set Position")),
              QStringLiteral("Yes"));

    // Asked again for the same provider: the same window, its rows as they were.
    const int rows = category(inspector, QStringLiteral("Video"))->childCount();
    // valueOf has unfolded Video above, so the count is of filled rows, and rows added again by
    // this second command would show as a larger one.
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("MediaMediaInspector")));
    ASSERT_EQ(inspectors().size(), 1);
    EXPECT_EQ(inspectors().first(), &inspector);
    EXPECT_EQ(category(inspector, QStringLiteral("Video"))->childCount(), rows);
    EXPECT_EQ(responder->count(), 0);
}

TEST_F(MediaInspectorCommand, AnInspectorOutlivesItsPaneAndItsWindow)
{
    std::unique_ptr<TranscriptWindow> window = windowWithVideo();
    ASSERT_TRUE(waitLoaded(*window));
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("MediaMediaInspector")));
    ASSERT_EQ(inspectors().size(), 1);
    QPointer<MediaInfoWindow> first = inspectors().first();

    // New media: a new pane and provider. The first inspector keeps its report of the video;
    // the command now opens a second one for the sound.
    QPointer<MediaContainer> oldPane = window->mediaContainer();
    window->mediaSource().defineMediaFile(QFileInfo(tone));
    ASSERT_TRUE(waitLoaded(*window));
    // The old pane must be gone before the first inspector is read, so that its report cannot be
    // resting on that pane.
    ASSERT_TRUE(waitUntil([&] { return oldPane.isNull(); }));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("About clip.mp4"));
    EXPECT_EQ(valueOf(*first, QStringLiteral("Video"), QStringLiteral("Resolution")),
              QStringLiteral("160 x 120"));
    EXPECT_NE(first->getProvider().get(), window->mediaContainer()->getProvider());

    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("MediaMediaInspector")));
    ASSERT_EQ(inspectors().size(), 2);
    // Takes whichever of the two is not the first inspector, so the order of the list does not
    // matter.
    MediaInfoWindow* second = inspectors().first() == first ? inspectors().last() : inspectors().first();
    EXPECT_EQ(second->windowTitle(), QStringLiteral("About tone.wav"));
    EXPECT_FALSE(captions(*second).contains(QStringLiteral("Video")));
    EXPECT_EQ(second->getProvider().get(), window->mediaContainer()->getProvider());

    // The window goes; both inspectors stay usable: their rows unfold and copy.
    window.reset();
    QApplication::processEvents();
    ASSERT_EQ(inspectors().size(), 2);
    QTreeWidgetItem* features = category(*second, QStringLiteral("Features"));
    ASSERT_NE(features, nullptr);
    // Folding first makes the next call a real unfolding; on a row already open it would do
    // nothing.
    features->setExpanded(false);
    features->setExpanded(true);
    ASSERT_GT(features->childCount(), 0);
    // The selection is cleared so that the copied text is that one row: its two columns with a tab
    // between.
    second->attributeList()->clearSelection();
    features->child(0)->setSelected(true);
    EXPECT_EQ(second->attributeList()->selectedRowsText(),
              features->child(0)->text(0) + u'\t' + features->child(0)->text(1));
    EXPECT_EQ(valueOf(*first, QStringLiteral("General"), QStringLiteral("Name")), QStringLiteral("clip.mp4"));
    EXPECT_EQ(responder->count(), 0);
}

} // namespace
