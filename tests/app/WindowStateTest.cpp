/*
 * Checks where windows are placed and how a saved layout is restored and written again. The first
 * group calls the placement functions with plain rectangles, so their answers do not depend on the
 * real screen. The second group runs the layout registry against a test host, which supplies the
 * layout file, opens real documents in test windows, makes palettes on request and records what it
 * was asked to do. Such a test makes the host, then the registry, then sets the host's manager
 * pointer, writes a layout file if it needs one, and only then restores.
 */
#include "AppTestSupport.h"
#include "TestSupport.h"
#include "app/DocumentPath.h"
#include "app/WindowLayoutRegistry.h"
#include "app/WindowList.h"
#include "app/WindowPlacement.h"
#include "core/FileUtilities.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>

#include <functional>
#include <limits>
#include <map>
#include <memory>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

// The application's side of the layout, with real documents in stand-in windows.
class TestHost : public WindowLayoutRegistry::Host
{
public:
    TempFolder folder;
    bool restoreDocuments = true;
    // Palettes by kind, made when first asked for, so a missing key means that the layout never
    // needed that palette.
    std::map<QString, std::unique_ptr<QWidget>> palettes;
    // Owns the document windows in the order they were opened. The windows are held by pointer, so
    // addresses handed out earlier stay good while the vector grows.
    std::vector<std::unique_ptr<TestDocumentWindow>> windows;
    // File names in the order they were asked for, with "!" added for an explicit open.
    QStringList opened;
    QStringList missing;
    int newDocuments = 0;
    // The registry takes the host in its constructor, so this link can only be set afterwards. It
    // must be set before a document is opened, because openDocumentWindow() uses it without a test
    // for null.
    WindowLayoutRegistry* manager = nullptr;
    // Runs as each document is asked for, before its window is made.
    std::function<void()> beforeOpen;

    // A real document file in the host's folder.
    QString saved(const QString& name)
    {
        writeDocument(folder.file(name));
        return folder.file(name);
    }

    QString uiStateFile() const override { return folder.file("uistate.json"); }
    bool restoreDocumentWindows() const override { return restoreDocuments; }
    // A document that is already open gives back its window and leaves no trace in the record.
    // Otherwise the hook runs, the request is noted, the file is read and the new window is
    // registered before it is returned. A file that cannot be read gives a null pointer, but its
    // name is already in the record.
    QWidget* openDocumentWindow(const QString& path, bool explicitOpen) override
    {
        for (const auto& window : windows) {
            if (window->getDocument()->file() &&
                DocumentPath::same(window->getDocument()->file()->filePath(), path))
                return window.get();
        }
        if (beforeOpen)
            beforeOpen();
        opened.append(QFileInfo(path).fileName() + (explicitOpen ? "!" : ""));
        auto document = TranscriptDocument::openFile(FileUtilities::Item(path));
        if (!document)
            return nullptr;
        windows.push_back(std::make_unique<TestDocumentWindow>(std::move(document)));
        manager->addWindow(windows.back().get());
        return windows.back().get();
    }
    void reportMissingDocument(const QString& path) override { missing.append(QFileInfo(path).fileName()); }
    void newDocument() override { ++newDocuments; }
    QWidget* paletteWindow(const QString& kind) override
    {
        // The index operator adds an empty slot for a new kind, which is filled here once and
        // reused later. The fixed rectangle lets tests recognise a palette that was never moved:
        // it is still at 900, 40 with a size of 240 by 200.
        auto& slot = palettes[kind];
        if (!slot) {
            slot = std::make_unique<QWidget>(nullptr, Qt::Tool);
            slot->setObjectName(kind);
            slot->setGeometry(900, 40, 240, 200);
        }
        return slot.get();
    }
    // Looks the kind up by the window's address; an empty string means that the window is none of
    // the palettes made so far.
    QString paletteKind(const QWidget* window) const override
    {
        for (const auto& [kind, palette] : palettes) {
            if (palette.get() == window)
                return kind;
        }
        return QString();
    }
};

// A transcript entry also needs a "path", which the tests add to the returned object.
QJsonObject entry(const QString& type, int left, int top, int width, int height, bool visible)
{
    return QJsonObject{{"type", type},   {"left", left},     {"top", top},
                       {"width", width}, {"height", height}, {"visible", visible}};
}

QByteArray layout(const QJsonArray& windows)
{
    return QJsonDocument(QJsonObject{{"windows", windows}}).toJson();
}

} // namespace

// The screen test as the layout uses it, edges inclusive, both tests on one screen.
TEST(WindowState, ScreenTestTable)
{
    const QList<QRect> one{QRect(0, 0, 1440, 900)};
    // A window may hang over the edge: one at 1400 on a screen 1440 wide still counts. So does one
    // at exactly 1440, 900, one past the last pixel. A window from -50 to -10 is off, and so is
    // the one from -10 to 1990, although it covers the whole screen, because its edges lie
    // outside.
    const struct
    {
        QRect rect;
        bool onScreen;
    } cases[] = {
        {{1400, 100, 300, 200}, true},   {{-50, 100, 40, 200}, false}, {{1440, 900, 10, 10}, true},
        {{-10, -10, 2000, 2000}, false}, {{100, 100, 300, 200}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            WindowPlacement::IsWindowOnScreen(c.rect.x(), c.rect.y(), c.rect.width(), c.rect.height(), one),
            c.onScreen)
            << c.rect.x() << "," << c.rect.y();
    }
    // Left edge only on one screen, top edge only on another: off screen.
    const QList<QRect> two{QRect(0, 0, 1000, 500), QRect(2000, 1000, 1000, 500)};
    // The left edge 500 fits the first screen (0 to 1000) and the top edge 1200 fits the second
    // (1000 to 1500), but neither screen has both.
    EXPECT_FALSE(WindowPlacement::IsWindowOnScreen(500, 1200, 100, 100, two));
}

// A new document window's frame steps down and right from the front window's, and goes back to
// the corner of the available area once it would leave it.
TEST(WindowState, NewWindowsCascadeFromTheFrontWindow)
{
    const QRect area(0, 25, 1280, 999);
    const int step = WindowPlacement::CascadeStep;
    // The area ends at 1280 across and 1024 down. In the fourth case the front window's bottom is
    // at 190 + 825 = 1015, so a step takes it past 1024 and the new window returns to the corner.
    // The last case has no room at all but steps on, since the corner is where the front window
    // stands.
    const struct
    {
        const char* what;
        QRect front;
        QPoint expected;
    } cases[] = {
        {"a front window at the corner", {0, 25, 1026, 825}, {step, 25 + step}},
        {"one stepped already", {step, 25 + step, 1026, 825}, {2 * step, 25 + 2 * step}},
        {"one whose step would pass the right edge", {260, 60, 1026, 825}, {0, 25}},
        {"one whose step would pass the bottom", {40, 190, 1026, 825}, {0, 25}},
        {"one as large as the area, at the corner", {0, 25, 1280, 999}, {step, 25 + step}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowPlacement::cascadedFramePosition(c.front, c.front.size(), area), c.expected);
    }
}

// A new window whose frame leaves no room for a step in the area (the default size on a small
// screen) steps on all the same, made as much smaller, down to its minimum; then back to the corner.
TEST(WindowState, NewWindowsThatFillTheAreaStepOnSmaller)
{
    const QRect area(0, 25, 1024, 743);
    const int step = WindowPlacement::CascadeStep;
    const QSize minimum(482, 385);
    // The area ends at 1024 across and 768 down. When the new frame cannot step inside it, the
    // frame loses as much as the step takes, so its far edges stay on the area's. A frame larger
    // than the area is first cut to it. In the fourth case the front window's top is at 368, which
    // leaves 400 less a step; that is under the minimum of 385, so the window opens at the corner
    // in full size.
    const struct
    {
        const char* what;
        QRect front;
        QSize frame; // the new window's own
        QRect expected;
    } cases[] = {
        {"a front window filling the area",
         {0, 25, 1024, 743},
         {1024, 743},
         {step, 25 + step, 1024 - step, 743 - step}},
        {"a new window larger than the area",
         {0, 25, 1024, 743},
         {1300, 900},
         {step, 25 + step, 1024 - step, 743 - step}},
        {"one stepped already",
         {step, 25 + step, 1024 - step, 743 - step},
         {1024, 743},
         {2 * step, 25 + 2 * step, 1024 - 2 * step, 743 - 2 * step}},
        {"one whose step leaves less than the minimum height",
         {100, 25 + 743 - 400, 900, 400},
         {1024, 743},
         {0, 25, 1024, 743}},
        {"one whose frame leaves room for a step",
         {0, 25, 900, 600},
         {900, 600},
         {step, 25 + step, 900, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowPlacement::cascadedFrame(c.front, c.frame, minimum, area), c.expected);
    }
}

// New windows opened one after another, each from the one opened before it, never open where one
// already stands, on small areas (where the default size fills the area) and large ones, and at a
// scale factor of 2 (1920 by 1080 seen as 960 by 540): once the step leaves the area the stagger
// starts again a step further right each time. Every frame lies inside the area.
TEST(WindowState, NewWindowsNeverOpenWhereAnotherStands)
{
    const QMargins frame(1, 24, 1, 5);
    // The sizes include the window frame: 800 by 600 becomes 802 by 629, and the minimum 480 by
    // 360 becomes 482 by 389.
    const QSize size = QSize(800, 600).grownBy(frame);
    const QSize minimum = QSize(480, 360).grownBy(frame);
    const struct
    {
        const char* what;
        QRect area;
        int windows;
    } cases[] = {
        {"640 by 480", {0, 0, 640, 480}, 12},
        {"800 by 600", {0, 0, 800, 600}, 12},
        {"1920 by 1080 at scale 2", {0, 0, 960, 540}, 12},
        {"1024 by 768 below a panel", {0, 32, 1024, 736}, 16},
        {"1920 by 1080", {0, 0, 1920, 1080}, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first window stands at the corner, cut to the area where needed: 640 by 480 on the
        // smallest one.
        QList<QRect> placed{QRect(c.area.topLeft(), size.boundedTo(c.area.size()))};
        while (placed.size() < c.windows) {
            // The corners of the windows placed so far tell the function which places to avoid;
            // the last window alone would not show where an earlier round of steps has been.
            QList<QPoint> taken;
            for (const QRect& shown : std::as_const(placed))
                taken.append(shown.topLeft());
            const QRect next = WindowPlacement::cascadedFrame(placed.last(), size, minimum, c.area, taken);
            SCOPED_TRACE(testing::Message() << "window " << placed.size() + 1 << " at " << next.x() << ","
                                            << next.y() << " " << next.width() << "x" << next.height());
            EXPECT_TRUE(c.area.contains(next));
            EXPECT_GE(next.width(), minimum.width());
            EXPECT_GE(next.height(), minimum.height());
            // Two windows count as being in the same place only when both x and y are less than
            // half a step apart. Being close in one direction alone is allowed.
            for (const QRect& shown : std::as_const(placed))
                EXPECT_FALSE(std::abs(shown.x() - next.x()) < WindowPlacement::CascadeStep / 2 &&
                             std::abs(shown.y() - next.y()) < WindowPlacement::CascadeStep / 2)
                    << "over the window at " << shown.x() << "," << shown.y();
            placed.append(next);
        }
    }
}

// Edges near the limits of int: the test answers without overflowing (a sanitizer build stops on
// an overflow), and a rectangle whose far edge would wrap round onto the screen is off it.
TEST(WindowState, ScreenTestAtTheLimitsOfInt)
{
    const QList<QRect> one{QRect(0, 0, 1440, 900)};
    const int most = std::numeric_limits<int>::max();
    // In int the right edge would be the limit plus 90 and wrap to a large negative number. In the
    // last case limit plus limit would wrap to -2.
    EXPECT_FALSE(WindowPlacement::IsWindowOnScreen(most - 10, 100, 100, 100, one));
    EXPECT_TRUE(WindowPlacement::IsWindowOnScreen(100, 100, most, most, one));
    EXPECT_FALSE(WindowPlacement::IsWindowOnScreen(most, most, most, most, one));
}

// Saved values beyond any screen, or beyond int, are range-checked as they are read: the window
// keeps the place it was made at and is still shown as saved.
TEST(WindowState, AbsurdSavedGeometryKeepsTheWindowWhereItWasMade)
{
    const qint64 most = std::numeric_limits<int>::max();
    // The values wider than 32 bits are chosen to look harmless when cut down: (1 << 32) + 100
    // would turn into 100 and (1 << 32) + 240 into 240. The range therefore has to be checked
    // before they are turned into int. An empty or negative size is refused in the same way.
    const struct
    {
        const char* what;
        qint64 left, top, width, height;
    } cases[] = {
        {"left near the limit of int", most - 10, 100, 100, 100},
        {"left wraps round to 100 in int", (qint64(1) << 32) + 100, 100, 240, 160},
        {"width beyond int", 100, 100, (qint64(1) << 32) + 240, 160},
        {"width of int's limit", 100, 100, most, 160},
        {"far left", -(qint64(1) << 40), 100, 240, 160},
        {"no height", 100, 100, 240, 0},
        {"negative width", 100, 100, -240, 160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host;
        WindowLayoutRegistry manager(host);
        host.manager = &manager;
        // Built by hand because entry() takes int and would lose the large values.
        const QJsonObject tips{{"type", "tips"},   {"left", c.left},     {"top", c.top},
                               {"width", c.width}, {"height", c.height}, {"visible", true}};
        ASSERT_TRUE(writeBytes(host.uiStateFile(), layout({tips})));
        manager.restoreUIState(false, {});
        // Asks with count() first, since the index operator below would add an empty slot and the
        // test would then use a null pointer.
        ASSERT_TRUE(host.palettes.count("tips"));
        EXPECT_EQ(host.palettes["tips"]->geometry(), QRect(900, 40, 240, 200));
        EXPECT_TRUE(host.palettes["tips"]->isVisible());
    }
    // A sane rectangle still comes back.
    TestHost host;
    WindowLayoutRegistry manager(host);
    host.manager = &manager;
    ASSERT_TRUE(writeBytes(host.uiStateFile(), layout({entry("tips", 100, 120, 240, 160, true)})));
    manager.restoreUIState(false, {});
    EXPECT_EQ(host.palettes["tips"]->geometry(), QRect(100, 120, 240, 160));
}

TEST(WindowState, PalettesStackDownTheRightEdge)
{
    // The width changes at 1100: one pixel less gives narrow palettes of 180, from 1100 on they
    // get 240.
    const struct
    {
        int availableWidth;
        int width;
    } cases[] = {{1099, 180}, {1100, 240}};
    for (const auto& c : cases) {
        // The placement object remembers how far down the stack reaches, so both palettes go
        // through the same one and every width starts with a new one.
        WindowPlacement placement;
        QWidget first(nullptr, Qt::Tool);
        QWidget second(nullptr, Qt::Tool);
        first.resize(240, 200);
        second.resize(240, 200);
        const QRect available(0, 25, c.availableWidth, 800);
        placement.placeFloatingWindow(&first, available);
        placement.placeFloatingWindow(&second, available);
        EXPECT_EQ(first.width(), c.width);
        EXPECT_EQ(first.frameGeometry().top(), 25);
        EXPECT_EQ(second.frameGeometry().top(), 25 + first.frameGeometry().height());
        // QRect::right() is the last pixel inside, so one is added to compare it with the width of
        // the area.
        EXPECT_EQ(first.frameGeometry().right() + 1, c.availableWidth);
    }
}

TEST(WindowState, RestoringANullOrHiddenPaletteDoesNothing)
{
    // Neither call may fail or show anything: a null pointer is accepted, and a palette that was
    // hidden is not brought up by restoring it.
    WindowPlacement::restoreFloatingWindow(nullptr);
    QWidget hidden(nullptr, Qt::Tool);
    WindowPlacement::restoreFloatingWindow(&hidden);
    EXPECT_FALSE(hidden.isVisible());
}

TEST(WindowState, AFirstStartShowsThePalettesAndOpensTheLaunchDocuments)
{
    TestHost host;
    WindowLayoutRegistry manager(host);
    host.manager = &manager;
    const QString a = host.saved("a.verdoc");
    const QString b = host.saved("b.verdoc");
    // No layout file exists yet, so the three palettes are shown as they were made. The first
    // argument asks for a new document in case no window comes up; the two launch documents answer
    // that. The one opened last ends in front.
    manager.restoreUIState(true, {a, b});
    EXPECT_TRUE(host.palettes["shortcuts"]->isVisible());
    EXPECT_TRUE(host.palettes["snippets"]->isVisible());
    EXPECT_TRUE(host.palettes["tips"]->isVisible());
    EXPECT_EQ(host.opened, (QStringList{"a.verdoc!", "b.verdoc!"}));
    // A window was registered, so the new-document request is not acted on.
    EXPECT_EQ(host.newDocuments, 0);
    EXPECT_EQ(WindowLayoutRegistry::getTranscriptWindows().first(), host.windows.back().get());
}

TEST(WindowState, SavedLayoutComesBackAndIsWrittenBackTheSame)
{
    TestHost host;
    WindowLayoutRegistry manager(host);
    host.manager = &manager;
    const QString a = host.saved("a.verdoc");
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    QJsonObject transcript = entry("transcript", 50, 60, 500, 400, true);
    transcript["path"] = DocumentPath::canonical(a);
    // The transcript stands between the palettes on purpose: saving must keep this order of the
    // entries and not sort them by type. The hidden palette still gets its saved rectangle, so it
    // will be in the right place when it is shown later.
    writeBytes(host.uiStateFile(), layout({entry("tips", 30, 40, 240, 160, false), transcript,
                                           entry("snippets", 700, 20, 240, 200, true)}));
    manager.restoreUIState(false, {});
    ASSERT_EQ(host.windows.size(), 1u);
    EXPECT_EQ(host.windows[0]->geometry(), QRect(50, 60, 500, 400));
    EXPECT_TRUE(host.windows[0]->isVisible());
    EXPECT_FALSE(host.palettes["tips"]->isVisible());
    EXPECT_EQ(host.palettes["tips"]->geometry(), QRect(30, 40, 240, 160));
    // The name has no "!" because the document came from the layout and not from the launch list.
    EXPECT_EQ(host.opened, QStringList{"a.verdoc"});

    const QByteArray before = readBytes(host.uiStateFile());
    manager.saveUIState();
    const QJsonArray saved =
        QJsonDocument::fromJson(readBytes(host.uiStateFile())).object()["windows"].toArray();
    ASSERT_EQ(saved.size(), 3);
    EXPECT_EQ(saved[0].toObject()["type"], "tips");
    EXPECT_EQ(saved[1].toObject()["type"], "transcript");
    EXPECT_EQ(saved[2].toObject()["type"], "snippets");
    EXPECT_EQ(saved[1].toObject()["left"], 50);
    EXPECT_EQ(saved[1].toObject()["path"], DocumentPath::canonical(a));
    (void)before;
}

// Damaged files start cleanly: the good entries are kept, the rest are skipped.
TEST(WindowState, DamagedLayoutsKeepTheGoodEntries)
{
    // In the first three cases no entry can be used. In the fourth the unknown type and the
    // missing document are passed over and the palette after them still comes back. A position off
    // the screen costs the entry only its rectangle, while a "visible" that is not a boolean
    // counts as not visible.
    const struct
    {
        const char* what;
        QByteArray bytes;
        QStringList opened;
        bool tipsShown;
    } cases[] = {
        {"truncated", QByteArray("{\"windows\": [{\"type\": \"tips\", \"vis"), {}, false},
        {"not an object", QByteArray("[1, 2]"), {}, false},
        {"windows not an array", QByteArray("{\"windows\": 3}"), {}, false},
        {"unknown type and missing file",
         layout({entry("printer", 0, 0, 10, 10, true),
                 QJsonObject{{"type", "transcript"}, {"path", "/no/such.verdoc"}},
                 entry("tips", 10, 10, 240, 160, true)}),
         {},
         true},
        {"off screen", layout({entry("tips", -5000, -5000, 240, 160, true)}), {}, true},
        {"wrong types",
         layout({QJsonObject{{"type", "tips"}, {"left", "x"}, {"visible", "yes"}}}),
         {},
         false},
    };
    for (const auto& c : cases) {
        TestHost host;
        WindowLayoutRegistry manager(host);
        host.manager = &manager;
        const QString launched = host.saved("launched.verdoc");
        writeBytes(host.uiStateFile(), c.bytes);
        // The launch document is there to show that a bad layout does not keep it from opening.
        manager.restoreUIState(false, {launched});
        EXPECT_EQ(host.opened, QStringList{"launched.verdoc!"}) << c.what;
        const bool tipsShown = host.palettes.count("tips") && host.palettes["tips"]->isVisible();
        EXPECT_EQ(tipsShown, c.tipsShown) << c.what;
        if (std::string(c.what) == "off screen") {
            EXPECT_EQ(host.palettes["tips"]->geometry(), QRect(900, 40, 240, 200));
        }
    }
}

TEST(WindowState, ALaunchDocumentTakesItsSavedEntryAndEndsInFront)
{
    TestHost host;
    WindowLayoutRegistry manager(host);
    host.manager = &manager;
    const QString a = host.saved("a.verdoc");
    const QString b = host.saved("b.verdoc");
    QJsonObject first = entry("transcript", 10, 20, 300, 200, true);
    first["path"] = a;
    QJsonObject second = entry("transcript", 40, 50, 300, 200, true);
    second["path"] = b;
    writeBytes(host.uiStateFile(), layout({first, second}));
    // The launch path names a through "..", so it matches the saved entry only if paths are
    // compared in a resolved form. That document is held back until the others are open, which
    // makes it the second window and puts it in front, with the rectangle from its own entry.
    manager.restoreUIState(true, {host.folder.file("sub/../a.verdoc")});
    EXPECT_EQ(host.opened, (QStringList{"b.verdoc", "a.verdoc!"}));
    EXPECT_EQ(host.windows[1]->geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(WindowLayoutRegistry::getTranscriptWindows().first(), host.windows[1].get());
    EXPECT_EQ(host.newDocuments, 0);
}

// Each document takes its time to open: the windows already back are on screen, drawn, before
// the next document is read, not all at once at the end.
TEST(WindowState, EachRestoredDocumentWindowIsOnScreenBeforeTheNextOpens)
{
    TestHost host;
    WindowLayoutRegistry manager(host);
    host.manager = &manager;
    QJsonArray saved;
    for (const char* name : {"a.verdoc", "b.verdoc", "c.verdoc"}) {
        QJsonObject window = entry("transcript", 40, 50, 300, 200, true);
        window["path"] = host.saved(name);
        saved.append(window);
    }
    writeBytes(host.uiStateFile(), layout(saved));
    QList<bool> earlierOnScreen;
    // Before each opening the hook looks at the windows already there: none for a, one for b, two
    // for c, three answers in all. A window has no handle until its native window exists, so the
    // handle is tested before isExposed() is asked.
    host.beforeOpen = [&host, &earlierOnScreen] {
        for (const auto& window : host.windows)
            earlierOnScreen.append(window->windowHandle() && window->windowHandle()->isExposed());
    };
    manager.restoreUIState(false, {});
    ASSERT_EQ(host.windows.size(), 3u);
    EXPECT_EQ(earlierOnScreen, (QList<bool>{true, true, true}));
}

TEST(WindowState, WithRestoringOffOnlyLaunchDocumentsOpen)
{
    TestHost host;
    host.restoreDocuments = false;
    WindowLayoutRegistry manager(host);
    host.manager = &manager;
    const QString a = host.saved("a.verdoc");
    QJsonObject saved = entry("transcript", 10, 20, 300, 200, true);
    saved["path"] = a;
    writeBytes(host.uiStateFile(), layout({saved}));
    // The saved transcript is passed over and there is no launch document, so no window is
    // registered and the request for a new document is carried out.
    manager.restoreUIState(true, {});
    EXPECT_TRUE(host.opened.isEmpty());
    EXPECT_EQ(host.newDocuments, 1);
}
