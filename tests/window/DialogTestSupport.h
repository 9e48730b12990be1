#pragma once

#include "ScriptedDialogResponder.h"
#include "document/TranscriptDocument.h"
#include "editing/TranscriptField.h"
#include "settings/AppPreferences.h"
#include "timecode/TimeCodeFormatter.h"
#include "transcript/TranscriptWindowInterface.h"
#include "window/AdjustTimecodesTarget.h"
#include "window/WindowPartHost.h"

#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A transcript field beside a real document whose timecode settings give the style, the way the
// transcript window offers them to its dialogs.
class DocumentFieldTarget : public AdjustTimecodesTarget, public TranscriptWindowInterface
{
public:
    DocumentFieldTarget();

    TranscriptField& adjustedField() override { return field; }
    const TranscriptWindowInterface& timecodeStyle() const override { return *this; }

    QString getTimeCodeFormat() const override { return document.timecodeFormat(); }
    bool getIncludeSourceName() const override { return document.timecodeIncludeSource(); }
    bool getOmitFrames() const override { return document.timecodeOmitFrames(); }
    std::unique_ptr<TranscriptParser> createTranscriptParser() const override;

    // The formatter the window builds from the document's settings.
    TimeCodeFormatter formatter() const;

    TranscriptDocument document;
    TranscriptField field;
};

// The same field and document as the window hands them to its parts, without a media pane: the
// media time is `now`, seeks are recorded, and the index is a parse of the field's text.
class DocumentFieldParts : public DocumentFieldTarget, public WindowPartHost
{
public:
    QWidget* dialogParent() override { return &field; }
    // The document, named as the parts ask for it (it hides the member of the same name).
    TranscriptDocument& document() override { return DocumentFieldTarget::document; }
    TranscriptField& transcriptField() override { return field; }
    const TranscriptWindowInterface& timecodeStyle() const override { return *this; }
    TimeCodeFormatter getTimeCodeFormatter() const override { return formatter(); }
    TimeCode getCurrentTime() override { return now; }
    void setCurrentTime(const TimeCode& time) override { seeks.push_back(time); }
    std::shared_ptr<const TranscriptDOM> timecodeIndex() const override;
    MediaContainer* mediaPane() const override { return nullptr; }
    void updateDocument() override;
    void rebuildMediaPane() override { ++rebuilds; }

    TimeCode now;
    std::vector<TimeCode> seeks;
    int rebuilds = 0;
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
