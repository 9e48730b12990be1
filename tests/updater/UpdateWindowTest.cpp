/*
 * Drives the update offer window with clicks, key events and pages from a local server, and checks
 * what it reports back. offer() hands an item and the fixture's updater to a new window; the
 * window's choice returns through updateWindowAction into a list the tests compare, 2 for a
 * download click and 3 for putting the offer off. The release notes tests write the page into the
 * served folder first, then open the offer and wait for text or a log line, since loading needs
 * the event loop. Windows delete themselves on close, so tests that look at one afterwards hold a
 * QPointer.
 */
#include "UpdaterSupport.h"

#include "updater/KelpAppcastItem.h"
#include "updater/KelpUpdateWindow.h"
#include "updater/ReleaseNotesBrowser.h"

#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextDocument>

using namespace verbexa::test;

namespace {

// An updater that only records the choices its offers report.
class RecordingUpdater : public KelpUpdater
{
public:
    // Does not call the base class, so a choice ends in this list and starts no download or other
    // follow-up.
    void updateWindowAction(const Item&, int action) override { actions.push_back(action); }
    std::vector<int> actions;
};

} // namespace

class UpdateWindowTest : public UpdaterTest
{
protected:
    // A shown offer of version 3.1 with the given release notes address.
    KelpUpdateWindow* offer(const QString& notes = QString())
    {
        auto item = std::make_shared<KelpAppcastItem>();
        item->version = "3.1.0.2";
        item->shortVersion = "3.1";
        item->noteURL = notes;
        auto* window = new KelpUpdateWindow;
        // Ownership passes to the window itself: once closed it is deleted through the event loop,
        // not at once, and a plain pointer to it must not be used after that.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->init(&updater, item);
        window->show();
        return window;
    }
    // Sends the press straight to the given widget and returns after it was handled. Focus plays
    // no part here, unlike in the last test of this file.
    void key(QWidget* window, int key, Qt::KeyboardModifiers modifiers, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(window, &press);
    }

    RecordingUpdater updater;
};

TEST_F(UpdateWindowTest, EveryWayOfEndingTheOfferReportsOneChoiceExactlyOnce)
{
    updater.appName = "Verbexa";
    const struct
    {
        const char* how;
        std::function<void(KelpUpdateWindow*)> end;
        // What has been reported right after the step; an empty list means the step must leave the
        // offer open and undecided.
        std::vector<int> actions;
    } cases[] = {
        {"download", [](KelpUpdateWindow* w) { w->downloadButton()->click(); }, {2}},
        {"remind", [](KelpUpdateWindow* w) { w->remindButton()->click(); }, {3}},
        {"close box", [](KelpUpdateWindow* w) { w->close(); }, {3}},
        {"escape", [this](KelpUpdateWindow* w) { key(w, Qt::Key_Escape, Qt::NoModifier); }, {3}},
        {"ctrl+w", [this](KelpUpdateWindow* w) { key(w, Qt::Key_W, Qt::ControlModifier, "w"); }, {3}},
        {"w alone", [this](KelpUpdateWindow* w) { key(w, Qt::Key_W, Qt::NoModifier, "w"); }, {}},
        {"return", [this](KelpUpdateWindow* w) { key(w, Qt::Key_Return, Qt::NoModifier); }, {}},
    };
    for (const auto& c : cases) {
        updater.actions.clear();
        QPointer<KelpUpdateWindow> window = offer();
        EXPECT_EQ(window->titleField()->text(), "A new version of Verbexa is available!");
        c.end(window);
        EXPECT_EQ(updater.actions, c.actions) << c.how;
        // Closing afterwards reports nothing more after a choice, and "remind me later" without one.
        if (window)
            window->close();
        EXPECT_EQ(updater.actions, c.actions.empty() ? std::vector<int>({3}) : c.actions) << c.how;
    }
}

TEST_F(UpdateWindowTest, QuittingTheApplicationEndsTheOfferWithoutAChoice)
{
    // With this hook answering true, the same close() that counts as 3 in the "close box" case has
    // to report nothing.
    KelpUpdateWindow::appQuitting().install([] { return true; });
    QPointer<KelpUpdateWindow> window = offer();
    window->close();
    EXPECT_TRUE(updater.actions.empty());
}

TEST_F(UpdateWindowTest, TheWindowGrowsButNotBelowItsSmallestSize)
{
    KelpUpdateWindow* window = offer();
    EXPECT_EQ(window->size(), QSize(600, 400));
    EXPECT_EQ(window->minimumSize(), QSize(600, 300));
    const int notesHeight = window->noteViewer()->height();
    window->resize(800, 600);
    // Lets pending resize and layout events run before the geometry is read.
    QCoreApplication::processEvents();
    EXPECT_GT(window->noteViewer()->height(), notesHeight);
    // The window starts 600 wide, so a right edge beyond 700 shows that the button moved along
    // with the growing window.
    EXPECT_GT(window->downloadButton()->geometry().right(), 700);
}

TEST_F(UpdateWindowTest, ReleaseNotesComeOnlyOverHttpsAndShowNothingLocal)
{
    QImage secret(60, 40, QImage::Format_RGB32);
    secret.fill(Qt::red);
    ASSERT_TRUE(secret.save(folder.file("secret.png"), "PNG"));
    // The page names the same local picture twice, as a file address and as a bare path, because
    // the two forms are resolved differently: the bare path is taken relative to the page's own
    // address.
    serve("notes.html", ("<html><head><title>Notes</title><link rel='stylesheet' href='file://" +
                         folder.file("style.css") + "'></head><body><h1>Verbexa 3.1</h1><img src='file://" +
                         folder.file("secret.png") + "'><img src='" + folder.file("secret.png") +
                         "'><img src='pic.png'><a href='more.html'>more</a></body></html>")
                            .toUtf8());
    KelpUpdateWindow* window = offer(server->url("notes.html"));
    ReleaseNotesBrowser* notes = window->noteViewer();
    // The minute is an upper limit; the wait ends as soon as the heading has arrived.
    ASSERT_TRUE(waitUntil([&] { return notes->toPlainText().contains("Verbexa 3.1"); }, 60000));
    for (const QString& resource :
         {QUrl::fromLocalFile(folder.file("secret.png")).toString(), server->url("pic.png")})
        EXPECT_FALSE(notes->loadResource(QTextDocument::ImageResource, QUrl(resource)).isValid());
    EXPECT_FALSE(
        notes->loadResource(QTextDocument::StyleSheetResource, QUrl::fromLocalFile(folder.file("style.css")))
            .isValid());
    // The local picture is not drawn: a placeholder stands in for it.
    // The whole page, also what lies below the view.
    QTextDocument* page = notes->document();
    // A page without any extent would give a null image, which cannot be painted on, so at least
    // one pixel is kept.
    QImage shown(page->size().toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    shown.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&shown);
        page->drawContents(&painter);
    }
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            // Counts strongly red pixels: the picture's 255, 0, 0 qualifies, while the white
            // background fails on its green of 255.
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
        }
    EXPECT_EQ(red, 0);

    QList<QUrl> opened;
    desktopServices->opener = [&](const QUrl& url) {
        opened.append(url);
        return true;
    };
    // Emitting the signal stands in for a click. The relative link must come out resolved against
    // the page's address, and the file and javascript links must not reach the desktop at all.
    for (const char* link : {"more.html", "mailto:help@example.com", "file:///etc/passwd",
                             "javascript:alert(1)", "http://www.example.com/"})
        Q_EMIT notes->anchorClicked(QUrl(QString::fromLatin1(link)));
    EXPECT_EQ(opened, QList<QUrl>({QUrl(server->url("more.html")), QUrl("mailto:help@example.com"),
                                   QUrl("http://www.example.com/")}));
}

TEST_F(UpdateWindowTest, NotesThatCannotBeLoadedAreLoggedAndTheOfferStaysUsable)
{
    // Serves the same folder without TLS, so notes.html does exist there and the scheme is what
    // has to keep it from loading.
    HttpFileServer plain(folder.path());
    serve("notes.html", "<p>plain</p>");
    for (const QString& url :
         {plain.url("notes.html"), QUrl::fromLocalFile(folder.file("notes.html")).toString(),
          server->url("missing.html")}) {
        // Without this, the error line of the previous round would end the wait before the new
        // address had failed.
        log.clear();
        KelpUpdateWindow* window = offer(url);
        ASSERT_TRUE(
            waitUntil([&] { return logged("ERROR [update] HTML error getting update notes ("); }, 60000))
            << url.toStdString();
        EXPECT_FALSE(window->noteViewer()->toPlainText().contains("plain"));
        window->downloadButton()->click();
    }
    // Zero requests means the plain address was turned down before any contact, not after an
    // answer. The actions below are not cleared between rounds, hence three downloads.
    EXPECT_EQ(plain.requestCount(), 0);
    EXPECT_EQ(updater.actions, std::vector<int>({2, 2, 2}));
}

TEST_F(UpdateWindowTest, TheApplicationIconFillsTheBadge)
{
    KelpUpdateWindow* window = offer();
    const QImage bare = window->grab().toImage();
    QPixmap icon(128, 128);
    icon.fill(QColor(200, 10, 10));
    // Set after the window was built and grabbed once, so the second grab passes only if painting
    // looks the icon up anew.
    updater.appIcon = icon;
    const QImage painted = window->grab().toImage();
    // The point is (52, 46) in window coordinates. A grabbed image counts device pixels, so at a
    // ratio of 2 the pixel read is (104, 92).
    const QPoint inside(20 + 32, 14 + 32);
    EXPECT_EQ(painted.pixelColor(inside * painted.devicePixelRatio()), QColor(200, 10, 10));
    EXPECT_NE(bare.pixelColor(inside * bare.devicePixelRatio()), QColor(200, 10, 10));
}

TEST_F(UpdateWindowTest, TheKeysReachTheWindowAlsoFromTheReleaseNotes)
{
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Escape, Qt::KeyboardModifiers(Qt::NoModifier)},
                                         std::pair{Qt::Key_W, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        updater.actions.clear();
        QPointer<KelpUpdateWindow> window = offer();
        window->noteViewer()->setFocus();
        // The key goes to the notes browser, not to the window, so the choice is reported only if
        // the press finds its way up from the child.
        QTest::keyClick(window->noteViewer(), key, modifiers);
        EXPECT_EQ(updater.actions, std::vector<int>({3})) << key;
        // Deletion may still be pending at this point, so a hidden window counts as closed just
        // like a deleted one.
        EXPECT_TRUE(!window || !window->isVisible());
    }
}
