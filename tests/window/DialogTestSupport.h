#pragma once

#include "ScriptedDialogResponder.h"
#include "document/TranscriptDocument.h"
#include "editing/TranscriptField.h"
#include "settings/AppPreferences.h"
#include "timecode/TimeCodeFormatter.h"
#include "transcript/TranscriptWindowInterface.h"
#include "window/TranscriptWindowContext.h"

#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A transcript field beside a real document whose timecode settings give the style, the way the
// transcript window offers them to its dialogs.
class DocumentFieldTarget : public TranscriptWindowInterface
{
public:
    DocumentFieldTarget();

    QString getTimeCodeFormat() const override { return document.timecodeFormat(); }
    bool getIncludeSourceName() const override { return document.timecodeIncludeSource(); }
    bool getOmitFrames() const override { return document.timecodeOmitFrames(); }
    std::unique_ptr<TranscriptParser> createTranscriptParser() const override;

    // The formatter the window builds from the document's settings.
    TimeCodeFormatter formatter() const;

    TranscriptDocument document;
    TranscriptField field;
};

// The same field and document as the window hands them to its parts, in a context without a
// media pane: the media time is `now`, seeks are recorded, and the index is a parse of the
// field's text, published whenever the text changes.
class DocumentFieldParts : public DocumentFieldTarget
{
public:
    DocumentFieldParts();

    TimeCode now;
    std::vector<TimeCode> seeks;
    int rebuilds = 0;
    TranscriptWindowContext context;
};

// The viewport point in the middle of the character (mode 1) of the field.
QPoint pointOfCharacter(const TranscriptField& field, qint64 character);

// Preferences for the documents and a scripted responder for every standard dialog.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override;

    std::unique_ptr<AppPreferences> preferences;
    std::shared_ptr<ScriptedDialogResponder> responder = std::make_shared<ScriptedDialogResponder>();
    int beeps = 0;
};

// A grinning face: one character, two UTF-16 units, put before the text of interest so that a
// confusion of the two position units shows.
inline const QString kGrin = QString::fromUcs4(U"\U0001F600");
