/*
 * Lets the dialogs and parts of a transcript window ask it questions and have it take steps, by
 * handing each call on to one window held by reference. Answers are read from the window at the
 * moment of the call and nothing is cached here, so a rebuilt media pane or changed setting shows
 * in the next answer. Calls go either to the window's own methods or straight to its private
 * members, so those controls must be built before a call that needs them.
 */
#include "window/TranscriptWindowDialogHost.h"

#include "controls/SmartSplitter.h"
#include "document/TranscriptDocument.h"
#include "editing/TranscriptField.h"
#include "media/MediaProvider.h"
#include "transcript/TranscriptDOMHolder.h"
#include "window/SnippetInsertion.h"
#include "window/TranscriptWindow.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

// ---- Adjust Timecodes ----------------------------------------------------------------------

TranscriptField& TranscriptWindowDialogHost::adjustedField()
{
    return *mWindow.mTranscript;
}

const TranscriptWindowInterface& TranscriptWindowDialogHost::timecodeStyle() const
{
    return mWindow;
}

// ---- Set Size ------------------------------------------------------------------------------

qint64 TranscriptWindowDialogHost::naturalMediaWidth() const
{
    // Zero stands for no pane, so a caller must rule it out before dividing by this width or
    // scaling from it.
    return mWindow.mMediaContainer ? mWindow.mMediaContainer->naturalMediaWidth() : 0;
}

qint64 TranscriptWindowDialogHost::mediaPaneWidth() const
{
    return mWindow.getCurrentContainer().width();
}

qint64 TranscriptWindowDialogHost::transcriptWidth() const
{
    return mWindow.mTranscript->width();
}

QRect TranscriptWindowDialogHost::windowGeometry() const
{
    // The area inside the window's frame, in the same desktop coordinates as the rectangles from
    // screenGeometries.
    return mWindow.geometry();
}

QList<QRect> TranscriptWindowDialogHost::screenGeometries() const
{
    QList<QRect> screens;
    // Whole screens, including space that task bars or menu bars take up.
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    return screens;
}

void TranscriptWindowDialogHost::setWindowWidth(qint64 width)
{
    // Clamped while still 64 bits wide, because narrowing first could wrap: 5000000000 becomes
    // 32000 and -40 becomes 0. The height stays as it is, and Qt still applies the window's
    // minimum and maximum size.
    mWindow.resize(int(std::clamp<qint64>(width, 0, 32000)), mWindow.height());
}

void TranscriptWindowDialogHost::moveSplitter(qint64 distance)
{
    mWindow.mSplitter->moveDistance(distance, true);
}

bool TranscriptWindowDialogHost::splitterDisablesLiveDrag() const
{
    return mWindow.mSplitter->DisableLiveDrag;
}

void TranscriptWindowDialogHost::adjustLeftColumn()
{
    mWindow.adjustLeftColumn();
}

void TranscriptWindowDialogHost::requestRedraw()
{
    // Only schedules a paint; requests made before control returns to the event loop are merged.
    mWindow.update();
}

// ---- Set Transcript Width ------------------------------------------------------------------

QWidget* TranscriptWindowDialogHost::sheetParent()
{
    return &mWindow;
}

qint64 TranscriptWindowDialogHost::windowWidth() const
{
    // Excludes the frame, as resize does, so this value can be given back to setWindowWidth.
    return mWindow.width();
}

// ---- Current frame -------------------------------------------------------------------------

QImage TranscriptWindowDialogHost::getCurrentFrame()
{
    MediaProvider* provider = mWindow.mMediaContainer ? mWindow.mMediaContainer->getProvider() : nullptr;
    // Without a pane or a provider the result is a null image, so test isNull before saving it.
    return provider ? provider->getCurrentFrame() : QImage();
}

TimeCode TranscriptWindowDialogHost::getCurrentTime()
{
    return mWindow.getCurrentTime();
}

qint64 TranscriptWindowDialogHost::getFPS() const
{
    return mWindow.getFPS();
}

bool TranscriptWindowDialogHost::getOmitFrames() const
{
    return mWindow.getOmitFrames();
}

FileUtilities::OptionalItem TranscriptWindowDialogHost::documentFile() const
{
    return mWindow.mDocument->file();
}

// ---- Go to Time ----------------------------------------------------------------------------

QWidget* TranscriptWindowDialogHost::dialogParent()
{
    return &mWindow;
}

void TranscriptWindowDialogHost::updateDOM()
{
    mWindow.updateDOM();
}

std::shared_ptr<const TranscriptDOM> TranscriptWindowDialogHost::currentDOM() const
{
    return mWindow.mDomHolder->current();
}

TimeCodeFormatter TranscriptWindowDialogHost::getTimeCodeFormatter() const
{
    return mWindow.getTimeCodeFormatter();
}

void TranscriptWindowDialogHost::setCurrentTime(const TimeCode& time)
{
    mWindow.setCurrentTime(time);
}

void TranscriptWindowDialogHost::scrollFieldTo(const TimeCode& time)
{
    mWindow.scrollFieldTo(time);
}

// ---- The window's parts --------------------------------------------------------------------

TranscriptDocument& TranscriptWindowDialogHost::document()
{
    return *mWindow.mDocument;
}

TranscriptField& TranscriptWindowDialogHost::transcriptField()
{
    return *mWindow.mTranscript;
}

std::shared_ptr<const TranscriptDOM> TranscriptWindowDialogHost::timecodeIndex() const
{
    // Looked up at the document's present timecode rate. The shared pointer keeps this index alive
    // for its reader even after a newer one is published.
    return mWindow.dom();
}

MediaContainer* TranscriptWindowDialogHost::mediaPane() const
{
    // The window keeps ownership and may replace the pane, so ask again at each use instead of
    // storing the pointer; it can be null.
    return mWindow.mMediaContainer.get();
}

void TranscriptWindowDialogHost::updateDocument()
{
    mWindow.updateDocument();
}

void TranscriptWindowDialogHost::rebuildMediaPane()
{
    // Reads the media from the document, so a new media reference must be stored there before this
    // call.
    mWindow.updateMediaContainer(mWindow.mDocument->media(), true);
}

// ---- Saving --------------------------------------------------------------------------------

void TranscriptWindowDialogHost::updateTitle()
{
    mWindow.updateTitle();
}

// ---- Remote commands -----------------------------------------------------------------------

void TranscriptWindowDialogHost::insertCurrentTime()
{
    mWindow.insertCurrentTime();
}

void TranscriptWindowDialogHost::setMediaSize(const QString& text)
{
    mWindow.setMediaSize(text);
}

void TranscriptWindowDialogHost::insertSnippet(const QString& text, const QString& name)
{
    mWindow.insertSnippet(text, name);
}

void TranscriptWindowDialogHost::selectSnippet()
{
    mWindow.mSnippets->doInsertSnippet();
}

void TranscriptWindowDialogHost::selectNextPrevTime(bool next)
{
    mWindow.selectNextPrevTime(next);
}

void TranscriptWindowDialogHost::goNextPrevTime(bool next)
{
    mWindow.goNextPrevTime(next);
}

MediaContainer* TranscriptWindowDialogHost::commandPane()
{
    // The same pointer as mediaPane, with the same limits on null and lifetime.
    return mWindow.mMediaContainer.get();
}
