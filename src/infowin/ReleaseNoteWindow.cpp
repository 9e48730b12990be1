/*
 * Decides whether the beta notes are due, fills in an HTML page and shows it in a window with a
 * "Don't Show Again" box. Notes are due while the number last seen, kept in the preferences, is
 * below that of the build, and ticking the box stores the build's number. showBetaWelcome does not
 * ask notesDue itself, so that check is up to its caller. Clicked links come to linkClicked, which
 * passes only web and mail addresses on to the desktop.
 */
#include "infowin/ReleaseNoteWindow.h"

#include "controls/ResourcelessTextDocument.h"
#include "core/Logger.h"
#include "infowin/ZDK_ReportBugDialog.h"
#include "settings/AppPreferences.h"
#include "settings/AppVersion.h"
#include "settings/InstalledPreferences.h"
#include "system/DesktopServices.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// VERSION_NUMBER and SUPPORT_ADDRESS are placeholders that betaWelcomePage fills in; they must not
// appear in the page for any other purpose. The title element becomes the window title through
// setContent.
const char* const NotesPage = R"(<!DOCTYPE html>
<html>
<head>
<title>Verbexa Beta Release Notes</title>
<meta charset="utf-8">
<style>
body { font-family: sans-serif; color: #333; background: #FDFDF7; line-height: 1.4em; margin: 0; }
h1 { color: #322700; background: #C4F745; padding: 1em 0.5em; }
p { padding: 0 1em; }
</style>
</head>
<body>
<h1>Welcome to the Verbexa VERSION_NUMBER Beta!</h1>
<p>This is a beta version of Verbexa: it may still have some rough edges. If you find a problem, please tell us by
email at <a href="mailto:SUPPORT_ADDRESS">SUPPORT_ADDRESS</a> or with the bug report command of the Help menu.</p>
<p>The user guide is in the Help menu, and more help waits on our <a href="https://www.verbexa.example/support/">support
web site</a>. You can always reach us at <a href="mailto:SUPPORT_ADDRESS">SUPPORT_ADDRESS</a>.</p>
<p>Thank you, test pilots! We hope you enjoy the new features.</p>
<p>&mdash; The Verbexa team at Zandrel</p>
</body>
</html>
)";

} // namespace

ProcessHook<std::function<ReleaseNoteWindow::Build()>>& ReleaseNoteWindow::build()
{
    static ProcessHook<std::function<Build()>> hook([] {
        return Build{AppVersion::isBeta(), AppVersion::nonReleaseVersion()};
    });
    return hook;
}

bool ReleaseNoteWindow::notesDue()
{
    // The first call fetches the installed function and the second runs it. The hook must
    // therefore not hold an empty function, which would throw when run.
    const Build current = build().get()();
    // With 40 last seen, build 41 makes the notes due; once 41 is stored they are not. A build
    // that is no beta never has notes due.
    return current.beta && InstalledPreferences::get().lastSeenBetaNotes() < current.nonReleaseVersion;
}

QString ReleaseNoteWindow::betaWelcomePage()
{
    // replace changes each occurrence, so the mail links and their visible text get the same
    // address.
    return QString::fromUtf8(NotesPage)
        .replace(QStringLiteral("VERSION_NUMBER"), AppVersion::getDottedVersion())
        .replace(QStringLiteral("SUPPORT_ADDRESS"), ZDK_ReportBugDialog::SupportAddress);
}

ReleaseNoteWindow* ReleaseNoteWindow::showBetaWelcome()
{
    auto* window = new ReleaseNoteWindow;
    // The window has no parent and deletes itself on close, so the returned pointer is good only
    // until then.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setContent(betaWelcomePage());
    window->show();
    return window;
}

ReleaseNoteWindow::ReleaseNoteWindow(QWidget* parent) : FloatingWindow(parent, Qt::Window)
{
    // Stays only if the content brings no title of its own.
    setWindowTitle(QStringLiteral("Untitled"));
    resize(700, 600);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    mHtmlContent = new QTextBrowser(this);
    // The viewer never follows a link itself: every link goes to the desktop.
    mHtmlContent->setOpenLinks(false);
    mHtmlContent->setOpenExternalLinks(false);
    // The page names what it shows; a plain document would read any local file it names.
    mHtmlContent->setDocument(new ResourcelessTextDocument(mHtmlContent));
    mDontShowAgainCheck = new QCheckBox(QStringLiteral("Don't Show Again"), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 3);
    layout->addWidget(mHtmlContent, 1);
    layout->addWidget(mDontShowAgainCheck);
    layout->setAlignment(mDontShowAgainCheck, Qt::AlignLeft);
    mDontShowAgainCheck->setContentsMargins(8, 0, 0, 0);

    // A shortcut works only once its action belongs to a widget, hence the addAction below.
    auto* close = new QAction(this);
    close->setShortcut(QKeySequence::Close);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);

    connect(mDontShowAgainCheck, &QCheckBox::toggled, this, &ReleaseNoteWindow::dontShowAgainChanged);
    connect(mHtmlContent, &QTextBrowser::anchorClicked, this, &ReleaseNoteWindow::linkClicked);
    // Remembered before the box can be ticked, so that unticking can put it back. Opened with 38
    // stored on build 41, ticking saves 41 and unticking saves 38 again.
    mLastSeenBeta = InstalledPreferences::get().lastSeenBetaNotes();
}

void ReleaseNoteWindow::setContent(const QString& html)
{
    mHtmlContent->setHtml(html);
    const QString title = mHtmlContent->documentTitle();
    // A page without a title leaves the present window title in place.
    if (!title.isEmpty())
        setWindowTitle(title);
}

void ReleaseNoteWindow::dontShowAgainChanged(bool checked)
{
    const Build current = build().get()();
    // Outside a beta the box can still be toggled, but the stored number stays untouched.
    if (!current.beta)
        return;
    AppPreferences& preferences = InstalledPreferences::get();
    preferences.setLastSeenBetaNotes(checked ? current.nonReleaseVersion : mLastSeenBeta);
    // Saved at each toggle, so the choice does not depend on how the window is closed.
    preferences.save();
}

void ReleaseNoteWindow::linkClicked(const QUrl& url)
{
    // A relative link has an empty scheme and is refused as well. The log entry names the scheme
    // only, not the address.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http") &&
        scheme != QLatin1String("mailto")) {
        Logger::warning(QStringLiteral("web"),
                        QStringLiteral("Refused to open a link of the scheme ") + scheme);
        return;
    }
    DesktopServices::open(url);
}
