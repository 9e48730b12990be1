// Documents cut short, as an interrupted copy, a sync that stopped or a full disk leave them: the
// first part of a file the program wrote must not open as a shorter transcript, while every file
// the program and other systems wrote whole opens as before.
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "document/TranscriptDocument.h"
#include "settings/VideoAspectRatio.h"
#include "timecode/TimeCode.h"

#include <QDir>
#include <QFile>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;
using Item = FileUtilities::Item;

namespace {

const QString kCutInLine = QStringLiteral("The file is damaged: it was cut short (it ends in the middle of a "
                                          "line), for instance by a copy that stopped or a full disk.");
const QString kCutAtLine =
    QStringLiteral("The file is damaged: it was cut short (its last lines are missing), "
                   "for instance by a copy that stopped or a full disk.");

class CutDocumentTest : public verbexa::test::DocumentTestBase
{
protected:
    void SetUp() override
    {
        DocumentTestBase::SetUp();
        ASSERT_TRUE(QDir().mkpath(tmp.file("Media")));
        ASSERT_TRUE(writeBytes(tmp.file("Media/clip.mov"), "media"));
    }

    // The documents the program writes, of every media type, short and long, and a backup.
    std::vector<std::pair<QString, QByteArray>> writtenDocuments()
    {
        std::vector<std::pair<QString, QByteArray>> written;
        const auto save = [&](const QString& name, TranscriptDocument& doc, bool backup) {
            const QString path = tmp.file(name);
            doc.backend().setFile(Item(path));
            doc.backend().setBackup(backup);
            EXPECT_EQ(doc.save(), FileBackend::SaveResultSaved) << name.toStdString();
            written.emplace_back(name, readBytes(path));
            QFile::remove(path);
        };
        {
            TranscriptDocument doc;
            MediaReference media =
                MediaReference::newFileReference(Item(tmp.file("Media/clip.mov")), std::nullopt);
            media.description = QStringLiteral("Main camera");
            media.aspectRatio = &VideoAspectRatio::fromDouble(16.0 / 9.0);
            doc.setMedia(media);
            doc.setTimecodeFPS(TimeCode::kRate25);
            doc.setTranscript(TranscriptContent::fromString(
                QStringLiteral("[00:00:01.05] Speaker = A\\B said:\r\nline two \U0001F600\n").repeated(300)));
            save(QStringLiteral("file.verdoc"), doc, false);
        }
        {
            TranscriptDocument doc;
            doc.setMedia(MediaReference::newURLReference(QStringLiteral("https://media.example/talk.mp4"),
                                                         std::nullopt));
            doc.setTranscript(TranscriptContent::fromString(QStringLiteral("Short.")));
            save(QStringLiteral("url.verdoc"), doc, false);
        }
        {
            TranscriptDocument doc;
            doc.setTranscript(TranscriptContent::fromString(QStringLiteral("Untitled work, no media.\n")));
            save(QStringLiteral("none.verdoc"), doc, false);
        }
        {
            TranscriptDocument doc;
            doc.setTranscript(TranscriptContent::fromString(QStringLiteral("Backed up work.")));
            save(QStringLiteral("backup.verdoc"), doc, true);
        }
        return written;
    }

    // Opens the bytes as a document: whether it opened, and the one alert shown when it did not.
    std::pair<bool, QString> open(const QByteArray& bytes)
    {
        const QString path = tmp.file("cut.verdoc");
        EXPECT_TRUE(writeBytes(path, bytes));
        responder->clear();
        const std::unique_ptr<TranscriptDocument> doc = TranscriptDocument::openFile(Item(path));
        EXPECT_EQ(readBytes(path), bytes) << "opening writes nothing";
        QFile::remove(path);
        const QStringList shown = alerts();
        return {doc != nullptr, shown.isEmpty() ? QString() : shown.join(u'\n')};
    }

    TempFolder tmp;
};

TEST_F(CutDocumentTest, ADocumentCutAtAnyTenthIsRefusedByName)
{
    for (const auto& [name, bytes] : writtenDocuments()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(open(bytes).first) << "the whole file opens";
        for (int tenth = 1; tenth <= 9; ++tenth) {
            SCOPED_TRACE(tenth);
            const QByteArray cut = bytes.left(bytes.size() * tenth / 10);
            const auto [opened, alert] = open(cut);
            EXPECT_FALSE(opened);
            const QString reason = cut.endsWith('\n') ? kCutAtLine : kCutInLine;
            EXPECT_EQ(alert, QStringLiteral("There was a problem opening file 'cut.verdoc'. | ") + reason)
                << alert.toStdString();
        }
        // The last byte alone, the line break of the last line.
        EXPECT_EQ(open(bytes.chopped(1)).second,
                  QStringLiteral("There was a problem opening file 'cut.verdoc'. | ") + kCutInLine);
    }
}

TEST_F(CutDocumentTest, ACutJustAfterALineBreakIsSeenFromTheFontOn)
{
    // The writer's lines are in key order, "app" first and "warned.fpsconflict" last: a cut after
    // a whole line shows once the file has come as far as "font.name" (the third line or so).
    for (const auto& [name, bytes] : writtenDocuments()) {
        SCOPED_TRACE(name.toStdString());
        const qsizetype font = bytes.indexOf("\nfont.name=");
        ASSERT_GT(font, 0);
        const qsizetype firstSeen = bytes.indexOf('\n', font + 1) + 1;
        int cuts = 0;
        for (qsizetype end = bytes.indexOf('\n', firstSeen - 1); end >= 0 && end + 1 < bytes.size();
             end = bytes.indexOf('\n', end + 1)) {
            SCOPED_TRACE(bytes.mid(end + 1, 20).toStdString());
            const auto [opened, alert] = open(bytes.left(end + 1));
            EXPECT_FALSE(opened);
            EXPECT_EQ(alert,
                      QStringLiteral("There was a problem opening file 'cut.verdoc'. | ") + kCutAtLine);
            ++cuts;
        }
        EXPECT_GE(cuts, 10);
    }
}

TEST_F(CutDocumentTest, WholeFilesOfEveryFormStillOpen)
{
    std::vector<std::pair<QString, QByteArray>> files;
    for (const char* fixture :
         {"backup.verdoc", "mac_file_v11.verdoc", "stopwatch.verdoc", "url_no_flag.verdoc", "v10_file.verdoc",
          "v10_offline.verdoc", "win_file_v11.verdoc"}) {
        QFile file(QStringLiteral(VERBEXA_FIXTURES "/") + QLatin1String(fixture));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        files.emplace_back(QLatin1String(fixture), bytes);
        // The same lines as other systems end them.
        QByteArray crlf = bytes;
        crlf.replace("\n", "\r\n");
        files.emplace_back(QLatin1String(fixture) + QStringLiteral(" CRLF"), crlf);
        QByteArray cr = bytes;
        cr.replace('\n', '\r');
        files.emplace_back(QLatin1String(fixture) + QStringLiteral(" CR"), cr);
    }
    for (const auto& [name, bytes] : writtenDocuments()) {
        files.emplace_back(name, bytes);
        QByteArray crlf = bytes;
        crlf.replace("\n", "\r\n");
        files.emplace_back(name + QStringLiteral(" CRLF"), crlf);
    }
    // Hand-made files in key order that hold fewer keys than the writer writes.
    files.emplace_back(QStringLiteral("bare"), "app=Verbexa\ntext=bare\n");
    files.emplace_back(QStringLiteral("url"),
                       "app=Verbexa\ntimecode.fps=25\ntype=url\nurl=HTTP://Host/A.mp4\n");
    files.emplace_back(QStringLiteral("app only"), "app=Verbexa\n");
    // And one in another order whose last line has no line break.
    files.emplace_back(QStringLiteral("unended"), "app=Verbexa\ntype=none\ntext=no line break");
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        const auto [opened, alert] = open(bytes);
        EXPECT_TRUE(opened) << alert.toStdString();
    }
}

} // namespace
