#pragma once

#include "controls/FloatingWindow.h"
#include "system/ProcessHook.h"

#include <functional>

class QCheckBox;
class QTextBrowser;

// The notes a pre-release build greets its user with: a built-in page and "Don't Show Again",
// which records this build's non-release number so the notes stay away until a later pre-release.
// Links on the page open outside the program; the viewer keeps showing the notes.
class ReleaseNoteWindow : public FloatingWindow
{
    Q_OBJECT

public:
    struct Build
    {
        bool beta = false;
        qint64 nonReleaseVersion = 0;
    };
    // What this build is (the version data; tests stand in other builds).
    static ProcessHook<std::function<Build()>>& build();

    // True when the notes are due at the end of start-up: a pre-release whose number is above
    // the one "notes.last_beta" holds.
    static bool notesDue();
    // Makes the window with the built-in page and shows it; the caller decides whether it is due.
    static ReleaseNoteWindow* showBetaWelcome();
    // The built-in page with this build's dotted version in its heading.
    static QString betaWelcomePage();

    explicit ReleaseNoteWindow(QWidget* parent = nullptr);

    void setContent(const QString& html);

    QTextBrowser* htmlContent() const { return mHtmlContent; }
    QCheckBox* dontShowAgainCheck() const { return mDontShowAgainCheck; }
    qint64 lastSeenBeta() const { return mLastSeenBeta; }

protected:
    // The window is made anew each time the notes are due: a close ends it.
    bool quitting() const override { return true; }

private:
    void dontShowAgainChanged(bool checked);
    void linkClicked(const QUrl& url);

    qint64 mLastSeenBeta = 0;
    QTextBrowser* mHtmlContent = nullptr;
    QCheckBox* mDontShowAgainCheck = nullptr;
};
