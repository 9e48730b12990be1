#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "core/Logger.h"
#include "core/StatusLogModel.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"

#include <QFile>

using verbexa::test::TempFolder;
using Item = FileUtilities::Item;

namespace {

const QString kSystemFile = QStringLiteral("it is a file of the system's own, not a file on a disk");

class PseudoFileSystemFileTest : public verbexa::test::DocumentTestBase
{
protected:
    void SetUp() override
    {
        DocumentTestBase::SetUp();
        Logger::resetForTesting();
        Logger::setLogWindow(&mLog);
    }
    void TearDown() override
    {
        Logger::resetForTesting();
        DocumentTestBase::TearDown();
    }

    QString logText() const
    {
        QStringList rows;
        for (int i = 0; i < mLog.rowCount(); ++i)
            rows << mLog.row(i).message;
        return rows.join(QLatin1Char('\n'));
    }

    StatusLogModel mLog;
    TempFolder mFolder;
};

} // namespace

// /proc/self/mem and its kind pass for regular files, but reading them reads the program itself
// or never ends: they are never taken as media, however a document names them.
TEST_F(PseudoFileSystemFileTest, FilesOfProcAndSysAreNoMedia)
{
    QStringList systemFiles{QStringLiteral("/proc/self/mem"), QStringLiteral("/proc/self/status")};
    if (QFileInfo(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")).isFile())
        systemFiles << QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled");
    const QString linked = mFolder.file(QStringLiteral("talk.mov"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), linked));
    systemFiles << linked;
    for (const QString& path : systemFiles) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(QFileInfo(path).isFile()) << "the system calls it a regular file";
        EXPECT_FALSE(MediaReference::validMediaFile(Item(path)));
        MediaReference media = MediaReference::newFileReference(Item(path), std::nullopt);
        EXPECT_FALSE(media.getFile().has_value());
        EXPECT_TRUE(media.getFileRefusal().endsWith(kSystemFile + QLatin1Char('.')))
            << media.getFileRefusal().toStdString();
    }
    // A real media file beside them still is one.
    const QString real = mFolder.file(QStringLiteral("real.mov"));
    ASSERT_TRUE(verbexa::test::writeBytes(real, "not checked here"));
    EXPECT_TRUE(MediaReference::validMediaFile(Item(real)));
    EXPECT_TRUE(MediaReference::newFileReference(Item(real), std::nullopt).getFile().has_value());
}

// A document name that leads to a file of /proc is not opened as a document: it is refused with
// its reason before anything of it is read.
TEST_F(PseudoFileSystemFileTest, DocumentsOnProcAreRefusedWithTheirReason)
{
    for (const char* name : {"talk.verdoc", "talk.verbexa3"}) {
        SCOPED_TRACE(name);
        mLog.clear();
        const QString path = mFolder.file(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/status"), path));
        EXPECT_EQ(TranscriptDocument::openFile(Item(path)), nullptr);
        EXPECT_TRUE(
            logText().contains(QStringLiteral("Could not open ") + path + QStringLiteral(": ") + kSystemFile))
            << logText().toStdString();
    }
}
