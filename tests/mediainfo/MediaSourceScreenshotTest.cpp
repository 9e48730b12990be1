#include "MediaInfoTestSupport.h"
#include "TestSupport.h"

#include "controls/ExportableListBox.h"
#include "document/TranscriptDocument.h"
#include "mediainfo/DefineMediaDialog.h"
#include "mediainfo/MediaInfoWindow.h"
#include "timecode/TimeCodeFormatter.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The dialog on its three pages and the inspector, saved for a person to look at.
TEST(MediaSourceScreenshotTest, TheDialogAndTheInspector)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(VERBEXA_SCREENSHOT_DIR)));
    TranscriptDocument document;
    MediaReference media =
        MediaReference::newURLReference(QStringLiteral("https://media.example.com/talk.mp4"), std::nullopt);
    media.useEmbeddedTimecode = false;
    media.start = 3600;
    media.description = QStringLiteral("Keynote, second half");
    document.setMedia(media);
    TimeCodeFormatter formatter(TimeCode::kRate30, false);
    formatter.defaultTemplate(false);
    DefineMediaDialog dialog;
    dialog.setDocument(&document, formatter);
    dialog.show();
    const char* pages[] = {"file", "url", "offline"};
    for (int page = 0; page < 3; ++page) {
        dialog.showPanel(page);
        QTest::qWait(50);
        const QString name =
            QStringLiteral(VERBEXA_SCREENSHOT_DIR "/define-media-%1.png").arg(QLatin1String(pages[page]));
        EXPECT_TRUE(dialog.grab().save(name));
    }

    auto provider = std::make_shared<AttributeProvider>(std::make_shared<MediaReference>(media));
    MediaAttributes& a = provider->attributes();
    a.hasAudio = true;
    a.hasVideo = true;
    a.audioFormat = QStringLiteral("AAC");
    a.audioHertz = 48000;
    a.audioRate = 128000;
    a.videoFormat = QStringLiteral("H.264");
    a.width = 1920;
    a.height = 1080;
    a.videoFrameRate = 25;
    a.videoRate = 4.5 * 1048576;
    a.dataSize = 123456789;
    a.hasEmbeddedTimecode = true;
    a.embeddedFrameRate = 25;
    a.embeddedStartTime = TimeCode(3600 * 600, 600);
    std::unique_ptr<MediaInfoWindow> window(MediaInfoWindow::getWindow(provider));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    window->attributeList()->topLevelItem(2)->setExpanded(true);
    QTest::qWait(50);
    EXPECT_TRUE(window->grab().save(QStringLiteral(VERBEXA_SCREENSHOT_DIR "/media-inspector.png")));
}

} // namespace
