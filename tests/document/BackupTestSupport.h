#pragma once

// Shared by the backup store tests and the backups window tests: a private settings folder per
// test, captured log lines and dialogs, and an installed backup store with a tick clock the test
// drives.

#include "DocumentTestSupport.h"
#include "PrivateHome.h"
#include "TestSupport.h"

#include "ScriptedDialogResponder.h"
#include "core/DialogResponder.h"
#include "core/Logger.h"
#include "core/StatusLogModel.h"
#include "document/BackupManager.h"
#include "document/TranscriptDocument.h"
#include "settings/AppLocations.h"
#include "transcript/TranscriptContent.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <array>
#include <memory>

namespace verbexa::test {

class BackupTestBase : public DocumentTestBase
{
protected:
    void SetUp() override
    {
        DocumentTestBase::SetUp();
        mPrivateHome = std::make_unique<PrivateHome>(home);
        Logger::setLogWindow(&logModel);
        manager = BackupManager::install(QDateTime::currentDateTime());
        manager->setTickClock([this] { return tick; });
    }

    void TearDown() override
    {
        manager.reset();
        Logger::resetForTesting();
        mPrivateHome.reset();
        DocumentTestBase::TearDown();
    }

    // Where the store keeps its backups in this test's settings folder.
    QString backupFolder() const { return home.file(".local/share/Verbexa/Backups"); }
    QString backupPath(const QString& name) const { return backupFolder() + u'/' + name; }

    // The names in the backup folder (every file, in name order).
    QStringList backupNames() const { return QDir(backupFolder()).entryList(QDir::Files, QDir::Name); }

    // A document with unsaved changes.
    static std::unique_ptr<TranscriptDocument> dirtyDocument(const QString& text)
    {
        auto document = std::make_unique<TranscriptDocument>();
        document->setTranscript(TranscriptContent::fromString(text));
        return document;
    }

    // Dates a file back, as if an earlier run had written it.
    static bool age(const QString& path, int seconds = 3600)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return false;
        return file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                                QFileDevice::FileModificationTime);
    }

    // Simulates the next start of the program: whatever the previous run left in the folder is
    // dated an hour back, and a new store starts (a few seconds ago, so that the coarse clock of
    // the file system cannot date this run's writes before its start).
    bool restartProgram()
    {
        bool aged = true;
        for (const QString& name : backupNames())
            aged = age(backupPath(name)) && aged;
        manager = BackupManager::install(QDateTime::currentDateTime().addSecs(-5));
        manager->setTickClock([this] { return tick; });
        return aged;
    }

    QString logText() const
    {
        QStringList lines;
        for (int i = 0; i < logModel.rowCount(); ++i)
            lines.append(logModel.row(i).message);
        return lines.join(u'\n');
    }

    // Anything a user would have seen: the dialogs since the responder was last cleared and every
    // notice of the test. The documents' save dialogs that set a test up do not count.
    qsizetype dialogsShown() const
    {
        qsizetype shown = notices().size();
        for (const DialogRequest& request : responder->requests()) {
            if (!isNotice(request) && !request.documentFile)
                ++shown;
        }
        return shown;
    }

    // The notices (a message with only its OK button) shown in this test: "title: message".
    QStringList notices() const
    {
        QStringList shown;
        for (const DialogRequest& request : responder->history()) {
            if (isNotice(request))
                shown.append(request.title + QStringLiteral(": ") + request.message);
        }
        return shown;
    }

    static bool isNotice(const DialogRequest& request)
    {
        return request.kind == DialogRequest::Kind::Message && !request.cancel.visible &&
               !request.alternate.visible;
    }

    TempFolder home;
    StatusLogModel logModel;
    std::shared_ptr<BackupManager> manager;
    qint64 tick = 5000;

private:
    std::unique_ptr<PrivateHome> mPrivateHome;
};

} // namespace verbexa::test
