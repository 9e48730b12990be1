#pragma once

#include "DocumentFileSupport.h"
#include "PrivateHome.h"
#include "TestSupport.h"

#include "ScriptedDialogResponder.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "window/TranscriptWindow.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

using verbexa::test::PrivateHome;

// Opens the file into a real window whose media plays without a sound device; the window is shown.
std::unique_ptr<TranscriptWindow> openWindow(const QString& path, bool show = true);
std::unique_ptr<TranscriptWindow> newWindow(std::unique_ptr<TranscriptDocument> document, bool show = true);

// Waits until the pane's media is loaded (false on time-out).
bool waitLoaded(TranscriptWindow& window);
// Seeks and waits until the media reports the time (within one frame at 25 fps).
bool seekTo(TranscriptWindow& window, double seconds);
double mediaSeconds(const TranscriptWindow& window);

// The viewport point in the middle of the character (mode 1) of the field.
QPoint pointOfCharacter(TranscriptWindow& window, qint64 character);

// Windows over real media: a 3 s video (`video`) and a 2 s tone (`tone`) made by ffmpeg in `folder`,
// the standard dialogs answered by `responder` and the beep silenced.
class MediaWindowTest : public ::testing::Test
{
protected:
    void SetUp() override;

    verbexa::test::TempFolder folder;
    QString video;
    QString tone;
    std::shared_ptr<ScriptedDialogResponder> responder = std::make_shared<ScriptedDialogResponder>();
};
