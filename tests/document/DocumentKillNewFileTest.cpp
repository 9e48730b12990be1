// A child process saves a document for the first time, to a file that does not exist yet, and is
// killed on the way: at every step of the write and at random moments. Afterwards there is either
// no document file at all or the whole new document, never a part of one.
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "core/SafeFileSwapper.h"
#include "document/TranscriptDocument.h"
#include "timecode/TimeCode.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <iostream>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using Item = FileUtilities::Item;

namespace {

const char* kTargetVar = "VERBEXA_DOC_NEW_KILL_TARGET";
const char* kStepVar = "VERBEXA_DOC_NEW_KILL_STEP";

std::unique_ptr<TranscriptDocument> makeDocument()
{
    auto doc = std::make_unique<TranscriptDocument>();
    doc->setTranscript(TranscriptContent::fromString(
        QStringLiteral("[00:02:00.00] the first save of a new document = \\ text\n").repeated(40'000)));
    doc->setTimecodeFPS(TimeCode::kRate25);
    return doc;
}

class DocumentKillNewFileTest : public verbexa::test::DocumentTestBase
{
protected:
    std::unique_ptr<QProcess> startChild(const QString& target, const QString& step)
    {
        return verbexa::test::startChildTest(QStringLiteral("DocumentKillNewFileTest.ChildSaver"),
                                             {{kTargetVar, target}, {kStepVar, step}}, childTemporary);
    }

    QByteArray expected()
    {
        const QString path = tmp.file("expected.verdoc");
        auto doc = makeDocument();
        doc->backend().setFile(Item(path));
        EXPECT_EQ(doc->save(), FileBackend::SaveResultSaved);
        return readBytes(path);
    }

    TempFolder tmp;
    // The children's temporary folders.
    TempFolder childTemporary;
};

// The child side: one first save of the document; with "<step>,<occurrence>" it kills itself
// right at that point.
TEST_F(DocumentKillNewFileTest, ChildSaver)
{
    const QString target = qEnvironmentVariable(kTargetVar);
    if (target.isEmpty())
        GTEST_SKIP() << "runs only as the child of the other tests";
    verbexa::test::killAtReplacementStep(qEnvironmentVariable(kStepVar));
    auto doc = makeDocument();
    doc->backend().setFile(Item(target));
    std::cout << "saving" << std::endl;
    ASSERT_EQ(doc->save(), FileBackend::SaveResultSaved);
}

TEST_F(DocumentKillNewFileTest, KilledAtEveryStepOfTheFirstSave)
{
    const QByteArray whole = expected();
    using Step = SafeFileSwapper::Step;
    const Step steps[] = {Step::CreateTemporary, Step::WriteChunk, Step::CopyPermissions, Step::SyncFile,
                          Step::CloseFile,       Step::Rename,     Step::SyncFolder};
    int killed = 0;
    int n = 0;
    for (const Step s : steps) {
        for (const int occurrence : {1, 2}) {
            if (occurrence > 1 && s != Step::WriteChunk)
                continue;
            SCOPED_TRACE(static_cast<int>(s));
            const QString target = tmp.file(QStringLiteral("new-%1.verdoc").arg(++n));
            auto child = startChild(target, QStringLiteral("%1,%2").arg(static_cast<int>(s)).arg(occurrence));
            ASSERT_TRUE(child->waitForFinished(60000));
            const bool crashed = child->exitStatus() == QProcess::CrashExit;
            killed += crashed ? 1 : 0;
            if (QFileInfo::exists(target)) {
                EXPECT_EQ(readBytes(target), whole) << "a document file that exists is whole";
            }
            if (crashed && s <= Step::CloseFile) {
                EXPECT_FALSE(QFileInfo::exists(target)) << "killed before the rename: no document yet";
            }
            if (!crashed) {
                EXPECT_EQ(readBytes(target), whole);
            }
        }
    }
    EXPECT_GE(killed, 7) << "every step was reached";
}

TEST_F(DocumentKillNewFileTest, KilledAtRandomMoments)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray whole = expected();
    // Kills spread over about two saves, so that some land before, during and after the write.
    const int window = static_cast<int>(std::max<qint64>(20'000, timer.nsecsElapsed() / 1000 * 2));
    QRandomGenerator random(4711);
    int complete = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const QString target = tmp.file(QStringLiteral("random-%1.verdoc").arg(round));
        auto child = startChild(target, QString());
        ASSERT_TRUE(child->waitForReadyRead(60000));
        QThread::usleep(static_cast<unsigned long>(random.bounded(window)));
        child->kill();
        ASSERT_TRUE(child->waitForFinished(10000));
        if (QFileInfo::exists(target)) {
            ASSERT_EQ(readBytes(target), whole) << "size " << QFileInfo(target).size();
            ++complete;
        }
    }
    std::cout << "rounds that ended with the whole document: " << complete << " of 20" << std::endl;
}

} // namespace
