#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "core/SafeFileSwapper.h"
#include "document/TranscriptDocument.h"
#include "timecode/TimeCode.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <iostream>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using Item = FileUtilities::Item;

// A child process saves a document over an older one and is killed on the way, at every step of
// the replacement and at random moments; the file must always be one of the two documents, whole.

namespace {

const char* kTargetVar = "VERBEXA_DOC_KILL_TARGET";
const char* kStepVar = "VERBEXA_DOC_KILL_STEP";

// Two documents of about two megabytes, so that a save takes long enough to be interrupted.
std::unique_ptr<TranscriptDocument> makeDocument(char variant)
{
    auto doc = std::make_unique<TranscriptDocument>();
    const QString line = QStringLiteral("[00:01:00.00] a line of variant %1 = \\ text\n").arg(QChar(variant));
    doc->setTranscript(TranscriptContent::fromString(line.repeated(40'000)));
    doc->setMedia(MediaReference::newURLReference(QStringLiteral("https://media.example/") + QChar(variant),
                                                  std::nullopt));
    doc->setTimecodeFPS(variant == 'A' ? TimeCode::kRate25 : TimeCode::kRate30);
    return doc;
}

class DocumentKillTest : public verbexa::test::DocumentTestBase
{
protected:
    // Runs this test program's child mode on the target.
    std::unique_ptr<QProcess> startChild(const QString& target, const QString& step)
    {
        return verbexa::test::startChildTest(QStringLiteral("DocumentKillTest.ChildSaver"),
                                             {{kTargetVar, target}, {kStepVar, step}}, childTemporary);
    }

    void writeOld(const QString& target)
    {
        auto a = makeDocument('A');
        a->backend().setFile(Item(target));
        ASSERT_EQ(a->save(), FileBackend::SaveResultSaved);
    }

    QByteArray expected(char variant)
    {
        const QString path = tmp.file(QStringLiteral("expected-%1.verdoc").arg(QChar(variant)));
        auto doc = makeDocument(variant);
        doc->backend().setFile(Item(path));
        EXPECT_EQ(doc->save(), FileBackend::SaveResultSaved);
        return readBytes(path);
    }

    TempFolder tmp;
    // The children's temporary folders.
    TempFolder childTemporary;
};

// The child side: saves B (then A, B, ...) over the target until it is killed. With a step given
// as "<step>,<occurrence>" it kills itself right at that point of the replacement.
TEST_F(DocumentKillTest, ChildSaver)
{
    const QString target = qEnvironmentVariable(kTargetVar);
    if (target.isEmpty())
        GTEST_SKIP() << "runs only as the child of the other tests";
    const QString step = qEnvironmentVariable(kStepVar);
    verbexa::test::killAtReplacementStep(step);
    // Two documents write the file by turns: each replaces the other's version on purpose.
    responder->setHandler(
        [](const DialogRequest&) { return DialogAnswer::pressed(DialogAnswer::Button::Alternate); });
    auto a = makeDocument('A');
    auto b = makeDocument('B');
    a->backend().setFile(Item(target));
    b->backend().setFile(Item(target));
    std::cout << "saving" << std::endl;
    for (int round = 0;; ++round) {
        TranscriptDocument& doc = round % 2 == 0 ? *b : *a;
        doc.setDirty(true, false);
        ASSERT_EQ(doc.save(), FileBackend::SaveResultSaved);
        if (!step.isEmpty())
            break; // the step never came: nothing to kill
    }
}

TEST_F(DocumentKillTest, KilledAtEveryStepOfTheReplacement)
{
    const QByteArray oldBytes = expected('A');
    const QByteArray newBytes = expected('B');
    ASSERT_NE(oldBytes, newBytes);
    const SafeFileSwapper::Step steps[] = {
        SafeFileSwapper::Step::CreateTemporary, SafeFileSwapper::Step::WriteChunk,
        SafeFileSwapper::Step::CopyPermissions, SafeFileSwapper::Step::SyncFile,
        SafeFileSwapper::Step::CloseFile,       SafeFileSwapper::Step::Rename,
        SafeFileSwapper::Step::SyncFolder};
    int killed = 0;
    for (const SafeFileSwapper::Step s : steps) {
        for (const int occurrence : {1, 3}) {
            if (occurrence > 1 && s != SafeFileSwapper::Step::WriteChunk)
                continue;
            const QString step = QStringLiteral("%1,%2").arg(static_cast<int>(s)).arg(occurrence);
            SCOPED_TRACE(step.toStdString());
            const QString target =
                tmp.file(QStringLiteral("step-%1-%2.verdoc").arg(static_cast<int>(s)).arg(occurrence));
            writeOld(target);
            auto child = startChild(target, step);
            ASSERT_TRUE(child->waitForFinished(60000));
            const QByteArray now = readBytes(target);
            EXPECT_TRUE(now == oldBytes || now == newBytes) << "size " << now.size();
            if (child->exitStatus() == QProcess::CrashExit) {
                ++killed;
                if (s <= SafeFileSwapper::Step::CloseFile) {
                    EXPECT_EQ(now, oldBytes) << "killed before the rename: the old document stays";
                }
            } else {
                EXPECT_EQ(now, newBytes);
            }
        }
    }
    EXPECT_GE(killed, 7) << "every step was reached at least once";
}

TEST_F(DocumentKillTest, KilledAtRandomMoments)
{
    const QByteArray oldBytes = expected('A');
    QElapsedTimer timer;
    timer.start();
    const QByteArray newBytes = expected('B');
    // Kills spread over about three saves, so that some land before, during and after one.
    const qint64 window = std::max<qint64>(20'000, timer.nsecsElapsed() / 1000 * 3);
    const QString target = tmp.file("random.verdoc");
    writeOld(target);
    QRandomGenerator random(20261219);
    int sawNew = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        auto child = startChild(target, QString());
        ASSERT_TRUE(child->waitForReadyRead(60000));
        QThread::usleep(static_cast<unsigned long>(random.bounded(static_cast<int>(window))));
        child->kill();
        ASSERT_TRUE(child->waitForFinished(10000));
        const QByteArray now = readBytes(target);
        ASSERT_TRUE(now == oldBytes || now == newBytes) << "size " << now.size();
        sawNew += now == newBytes ? 1 : 0;
    }
    // Whatever temporary files the killed writers left, the document is always whole.
    std::cout << "rounds ending with the new document: " << sawNew
              << " of 30; files in folder: " << QDir(tmp.path()).entryList(QDir::Files).size() << std::endl;
}

} // namespace
