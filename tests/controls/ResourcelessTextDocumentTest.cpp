#include "TestSupport.h"

#include "controls/ResourcelessTextDocument.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

using verbexa::test::TempFolder;

namespace {

// A page naming a red picture twice (as a file address and as a plain path) and a style sheet
// that makes its text red, all of them local files.
QString pageNamingLocalFiles(const TempFolder& folder)
{
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    EXPECT_TRUE(picture.save(folder.file("secret.png"), "PNG"));
    EXPECT_TRUE(verbexa::test::writeBytes(folder.file("style.css"), "p { color: #ff0000; }"));
    const QString picturePath = folder.file("secret.png");
    return "<html><head><link rel='stylesheet' href='" +
           QUrl::fromLocalFile(folder.file("style.css")).toString() +
           "'></head><body><p>Some words of the page</p><img src='" +
           QUrl::fromLocalFile(picturePath).toString() + "'><img src='" + picturePath + "'></body></html>";
}

int redPixels(QTextDocument& document)
{
    document.setTextWidth(300);
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter);
    painter.end();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                ++red;
        }
    return red;
}

} // namespace

// The rich-text layout reads a picture straight from its file when the document supplies none,
// so only a document that supplies a placeholder for every picture keeps local files out.
TEST(ResourcelessTextDocument, ShowsNoPictureOrStyleOfALocalFileThatAPlainDocumentWould)
{
    TempFolder folder;
    const QString page = pageNamingLocalFiles(folder);
    QTextDocument plain;
    plain.setHtml(page);
    EXPECT_GE(redPixels(plain), 2 * 60 * 40);

    ResourcelessTextDocument guarded;
    guarded.setHtml(page);
    EXPECT_EQ(redPixels(guarded), 0);
    EXPECT_TRUE(guarded.toPlainText().contains(QStringLiteral("Some words of the page")));
    EXPECT_TRUE(
        guarded.resource(QTextDocument::StyleSheetResource, QUrl::fromLocalFile(folder.file("style.css")))
            .isNull());
}
