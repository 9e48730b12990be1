/*
 * Checks how a SmartSplitter finds its orientation, the controls it drags along and its limits, by
 * building small windows and reading the splitter's fields directly. A test places a bar and its
 * neighbours, and showing the window or calling initializeSmartSplitter() then runs the one-time
 * setup. That setup fixes the orientation, emits opened, and attaches nearby controls itself only
 * when the handler attached none. Properties, neighbours and handlers that should influence the
 * setup must therefore be in place before it runs. What is known about an attached control sits in
 * parallel lists, so an index from attachedIndexOf() is valid in the attachedControl... lists
 * alike.
 */
#include "SplitterTestWindow.h"

#include "controls/ControlLocks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using splitter_test::Window;

namespace {

// A bar taller than wide is vertical, any other shape is horizontal, and SwapOrientation inverts
// that result. So 10x600 gives vertical and, swapped, horizontal, while a 10x10 square gives
// horizontal and, swapped, vertical.
TEST(SmartSplitterAttach, OrientationFollowsTheShape)
{
    struct Case
    {
        QRect bar;
        bool swap;
        bool vertical;
    } cases[] = {
        {{100, 0, 10, 600}, false, true},   {{0, 100, 600, 10}, false, false},
        {{100, 100, 10, 10}, false, false}, // square: horizontal
        {{100, 100, 10, 10}, true, true},   {{100, 0, 10, 600}, true, false},
    };
    for (const Case& c : cases) {
        Window window;
        SmartSplitter* bar = window.splitter(c.bar);
        // Set before show(), because the setup that runs there reads it to decide isVertical and
        // does not run a second time.
        bar->SwapOrientation = c.swap;
        window.show();
        EXPECT_TRUE(bar->initializedSmartSplitter);
        EXPECT_EQ(bar->isVertical, c.vertical)
            << c.bar.width() << "x" << c.bar.height() << " swap " << c.swap;
    }
}

// Two conditions must both hold: a facing edge less than 5 px from the bar's edge, and a vertical
// span that reaches the bar's span with the same tolerance. The bar covers x 248 to 258 and y 100
// to 500, so a control starting at y 504 still counts and one starting at 505 does not.
TEST(SmartSplitterAttach, AutomaticAttachmentNeedsTouchingAndOverlapping)
{
    // A vertical bar 10 px wide at Left 248, Top 100, 400 tall.
    struct Case
    {
        QRect control;
        bool attached;
        // True when the control lies on the low side of the bar, here to its left. It is only
        // compared for rows that attach.
        bool behind;
    } cases[] = {
        {{144, 100, 100, 400}, true, true},   // right edge at 244: 4 px away
        {{143, 100, 100, 400}, false, false}, // right edge at 243: 5 px away
        {{262, 100, 100, 400}, true, false},  // 4 px right of the bar's right edge
        {{263, 100, 100, 400}, false, false},
        {{258, 95, 100, 205}, true, false},  // top 5 px above, bottom inside the bar's span
        {{258, 505, 100, 50}, false, false}, // starts 5 px below the bar's end
        {{258, 504, 100, 50}, true, false},
        {{258, 50, 100, 500}, true, false},  // spans the bar
        {{248, 100, 10, 400}, false, false}, // lies on the bar: neither edge is near
    };
    for (const Case& c : cases) {
        Window window;
        SmartSplitter* bar = window.splitter({248, 100, 10, 400});
        QWidget* control = window.add<QFrame>(c.control, QStringLiteral("C"));
        window.show();
        const qsizetype i = bar->attachedIndexOf(control);
        EXPECT_EQ(i >= 0, c.attached) << c.control.x() << "," << c.control.y();
        // attachedIndexOf() gives -1 for a control that is not attached, and at() must not be
        // called with that.
        if (i >= 0) {
            EXPECT_EQ(bar->attachedControlBehind.at(i), c.behind);
        }
    }
}

// The same rules turned by 90 degrees: the bar covers y 300 to 310, the low side is above it, and
// the recorded sizes are heights instead of widths.
TEST(SmartSplitterAttach, AutomaticAttachmentOfAHorizontalBar)
{
    Window window;
    SmartSplitter* bar = window.splitter({0, 300, 800, 10});
    // Ends at y 296, 4 px short of the bar, which is the widest gap that still attaches.
    QWidget* above = window.add<QFrame>({0, 0, 800, 296}, QStringLiteral("Above"));
    QWidget* below = window.add<QFrame>({0, 310, 800, 290}, QStringLiteral("Below"));
    // Starts 10 px below the bar's lower edge at 310, so it stays out although it spans the same
    // width as the bar.
    QWidget* far = window.add<QFrame>({0, 320, 800, 100}, QStringLiteral("Far"));
    window.show();
    ASSERT_EQ(bar->attachedControl.size(), 2);
    EXPECT_EQ(bar->attachedControl.at(0).data(), above);
    EXPECT_EQ(bar->attachedControl.at(1).data(), below);
    EXPECT_TRUE(bar->attachedControlBehind.at(0));
    EXPECT_FALSE(bar->attachedControlBehind.at(1));
    EXPECT_EQ(bar->attachedIndexOf(far), -1);
    EXPECT_EQ(bar->attachedControlSize.at(0), 296);
    EXPECT_EQ(bar->attachedControlSize.at(1), 290);
    EXPECT_EQ(bar->minAttachedControl.data(), above);
    EXPECT_EQ(bar->maxAttachedControl.data(), below);
}

// Both frames touch the bar, so the automatic pass would take both. With attachOne the handler
// attaches only the right one, and the left one staying out shows that the pass was skipped.
// Without it the handler attaches nothing and the pass runs as usual.
TEST(SmartSplitterAttach, AnOpenHandlerThatAttachesSwitchesTheAutomaticAttachmentOff)
{
    for (bool attachOne : {true, false}) {
        Window window;
        SmartSplitter* bar = window.splitter({248, 0, 10, 600});
        QWidget* left = window.add<QFrame>({0, 0, 248, 600}, QStringLiteral("Left"));
        QWidget* right = window.add<QFrame>({258, 0, 542, 600}, QStringLiteral("Right"));
        // Connected before show(), since opened is emitted during the setup and a later connection
        // would miss it. The lambda captures locals by reference, which is fine because window,
        // bar and attachOne last for the whole loop pass.
        QObject::connect(bar, &SmartSplitter::opened, bar, [&]() {
            // During the handler the splitter knows its orientation but holds no control yet.
            EXPECT_TRUE(bar->isVertical);
            EXPECT_TRUE(bar->attachedControl.isEmpty());
            if (attachOne)
                bar->attach(right);
        });
        window.show();
        if (attachOne) {
            ASSERT_EQ(bar->attachedControl.size(), 1);
            EXPECT_EQ(bar->attachedControl.at(0).data(), right);
        } else {
            ASSERT_EQ(bar->attachedControl.size(), 2);
            EXPECT_EQ(bar->attachedControl.at(0).data(), left);
            EXPECT_EQ(bar->attachedControl.at(1).data(), right);
        }
    }
}

TEST(SmartSplitterAttach, AttachingTwiceChangesNothingAndWarnsOnlyWhenAsked)
{
    // Records the messages that would otherwise appear as dialogs. It is declared before the
    // window and so outlives it, because locals are destroyed in reverse order.
    splitter_test::Dialogs dialogs;
    Window window;
    SmartSplitter* bar = window.splitter({248, 0, 10, 600}, QStringLiteral("VSplit"));
    QWidget* right = window.add<QFrame>({258, 0, 542, 600}, QStringLiteral("Right"));
    bar->showWarningsDialogs = true; // initialisation clears it
    window.show();
    ASSERT_EQ(bar->attachedControl.size(), 1);
    // The flag set above was cleared again by show(), so this repeated attach is ignored without a
    // message.
    bar->attach(right);
    EXPECT_EQ(bar->attachedControl.size(), 1);
    EXPECT_EQ(dialogs.responder->count(), 0);

    // Only a value set after the setup lasts, so this time the repeated attach reports itself.
    bar->showWarningsDialogs = true;
    bar->attach(right);
    EXPECT_EQ(bar->attachedControl.size(), 1);
    // A duplicate must not lengthen the parallel lists either, or their indexes would no longer
    // match attachedControl.
    EXPECT_EQ(bar->attachedControlShouldMove.size(), 1);
    ASSERT_EQ(dialogs.responder->count(), 1);
    EXPECT_EQ(
        dialogs.responder->last().message,
        QStringLiteral("The control 'Right' is already attached to smartSplitter 'VSplit'.   This attach "
                       "request will be ignored."));
}

// These three are refused whether they come from the automatic pass or from an explicit attach()
// call, and the refusal leaves the list empty.
TEST(SmartSplitterAttach, NilTheSplitterItselfAndLinesAreNotAttached)
{
    Window window;
    SmartSplitter* bar = window.splitter({248, 0, 10, 600});
    // It starts exactly at the bar's right edge, 258, and runs along its full height, so by
    // position alone it would be attached. Only its kind keeps it out.
    QWidget* line = window.add<QWidget>({258, 0, 1, 600}, QStringLiteral("Line"));
    // The kind is read from this property, so it must be set before show() starts the automatic
    // pass.
    line->setProperty("controlKind", QStringLiteral("Line"));
    window.show();
    bar->attach(nullptr);
    bar->attach(bar);
    bar->attach(line);
    EXPECT_TRUE(bar->attachedControl.isEmpty());
}

// Attaching a container also attaches the controls inside it, directly behind it in the list.
// Being near the bar is required of the container only: Inside ends at x 60 and Footer starts 12
// px past the bar, yet both come along.
TEST(SmartSplitterAttach, AContainerBringsItsInnerControlsInWindowOrder)
{
    Window window;
    SmartSplitter* bar = window.splitter({248, 0, 10, 600});
    // Positions are given in window coordinates even for controls with a parent, so AlongEdge ends
    // at x 246, 2 px from the bar at 248.
    auto* leftBox = window.add<QFrame>({0, 0, 248, 600}, QStringLiteral("LeftBox"));
    QWidget* alongEdge =
        window.add<QWidget>({100, 10, 146, 50}, QStringLiteral("AlongEdge"), leftBox); // 2 px
    QWidget* inside = window.add<QWidget>({10, 10, 50, 50}, QStringLiteral("Inside"), leftBox);
    auto* toolbar = window.add<QFrame>({258, 0, 542, 28}, QStringLiteral("Toolbar"));
    QWidget* footer = window.add<QLabel>({270, 4, 200, 20}, QStringLiteral("Footer"), toolbar);
    QWidget* button = window.add<QPushButton>({760, 2, 24, 24}, QStringLiteral("Button"), toolbar);
    window.show();

    ASSERT_EQ(bar->attachedControl.size(), 6);
    const QWidget* expected[] = {leftBox, alongEdge, inside, toolbar, footer, button};
    // The order matters as well as the content, because the checks below address the parallel
    // lists by these fixed indexes: 0 to 2 for the left side and 3 to 5 for the right.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bar->attachedControl.at(i).data(), expected[i]) << i;
    // Min side: the container resizes; an inner control only when it runs along the far edge.
    EXPECT_TRUE(bar->attachedControlShouldResize.at(0));
    EXPECT_TRUE(bar->attachedControlShouldResize.at(1));
    EXPECT_FALSE(bar->attachedControlShouldResize.at(2));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(bar->attachedControlShouldMove.at(i));
    // Max side: the container moves and resizes, its inner controls travel with it.
    EXPECT_TRUE(bar->attachedControlShouldMove.at(3));
    EXPECT_TRUE(bar->attachedControlShouldResize.at(3));
    // If these moved on their own as well, they would be shifted twice, once with the toolbar and
    // once by themselves.
    for (int i = 4; i < 6; ++i) {
        EXPECT_FALSE(bar->attachedControlShouldMove.at(i));
        EXPECT_FALSE(bar->attachedControlShouldResize.at(i));
    }
    EXPECT_EQ(bar->minAttachedControl.data(), leftBox);
    EXPECT_EQ(bar->maxAttachedControl.data(), toolbar);

    // With embedded attachment switched off only the container comes.
    Window other;
    SmartSplitter* bar2 = other.splitter({248, 0, 10, 600});
    auto* box2 = other.add<QFrame>({258, 0, 542, 28}, QStringLiteral("Box"));
    other.add<QLabel>({270, 4, 200, 20}, QStringLiteral("Inner"), box2);
    QObject::connect(bar2, &SmartSplitter::opened, bar2, [&]() {
        // Has to precede attach(), which consults the flag when it decides whether to go into the
        // container.
        bar2->doNotAttachEmbeddedControls = true;
        bar2->attach(box2);
    });
    other.show();
    EXPECT_EQ(bar2->attachedControl.size(), 1);
}

// Touching the bar is not enough: a control must also share the bar's container and, in a tab or
// page panel, the same page. Each excluded neighbour here touches the bar exactly, so its place in
// the widget tree is what rules it out.
TEST(SmartSplitterAttach, ControlsOnOtherPagesOrInOtherContainersStayOut)
{
    Window window;
    auto* tabs = window.add<QTabWidget>({0, 0, 800, 600}, QStringLiteral("Tabs"));
    auto* page0 = new QWidget;
    auto* page1 = new QWidget;
    tabs->addTab(page0, QStringLiteral("One"));
    tabs->addTab(page1, QStringLiteral("Two"));
    tabs->show();
    // Lets pending layout events run before page 0's origin is read, since the positions below are
    // computed from it.
    QApplication::processEvents();
    // Place everything relative to page 0's origin, which both pages share.
    const QPoint origin = page0->mapTo(window.widget(), QPoint(0, 0));
    auto at = [&](int x, int y, int w, int h) { return QRect(origin + QPoint(x, y), QSize(w, h)); };
    SmartSplitter* bar = window.splitter(at(200, 0, 10, 300), QStringLiteral("Split"), page0);
    QWidget* samePage = window.add<QFrame>(at(210, 0, 100, 300), QStringLiteral("Same"), page0);
    // Its right edge falls at 200 from the page origin, exactly on the bar's left edge, but it
    // belongs to the second page.
    QWidget* otherPage = window.add<QFrame>(at(100, 0, 100, 300), QStringLiteral("Other"), page1);
    window.show();
    // controlParent() reports the tab widget and not the page widget in between. Controls on
    // different pages therefore have the same parent, and panelIndex() is needed to tell them
    // apart.
    EXPECT_EQ(ControlKinds::controlParent(bar), tabs);
    EXPECT_EQ(ControlKinds::panelIndex(otherPage), 1);
    EXPECT_GE(bar->attachedIndexOf(samePage), 0);
    EXPECT_EQ(bar->attachedIndexOf(otherPage), -1);

    // The same on a page panel.
    Window stacked;
    auto* pages = stacked.add<QStackedWidget>({0, 0, 800, 600}, QStringLiteral("Pages"));
    auto* first = new QWidget;
    auto* secondPage = new QWidget;
    pages->addWidget(first);
    pages->addWidget(secondPage);
    SmartSplitter* bar3 = stacked.splitter({200, 0, 10, 300}, QStringLiteral("Split"), first);
    QWidget* here = stacked.add<QFrame>({210, 0, 100, 300}, QStringLiteral("Here"), first);
    // Ends at x 200, where the bar begins, so again only the page separates the two.
    QWidget* there = stacked.add<QFrame>({100, 0, 100, 300}, QStringLiteral("There"), secondPage);
    stacked.show();
    EXPECT_EQ(ControlKinds::controlParent(bar3), pages);
    EXPECT_GE(bar3->attachedIndexOf(here), 0);
    EXPECT_EQ(bar3->attachedIndexOf(there), -1);

    // A control that touches the bar from a different container is left alone.
    Window second;
    auto* box = second.add<QGroupBox>({0, 0, 400, 600}, QStringLiteral("Box"));
    SmartSplitter* bar2 = second.splitter({248, 0, 10, 600}, QStringLiteral("Split"), box);
    QWidget* inBox = second.add<QFrame>({100, 0, 148, 600}, QStringLiteral("InBox"), box);
    QWidget* onWindow = second.add<QFrame>({258, 0, 300, 600}, QStringLiteral("OnWindow"));
    second.show();
    EXPECT_EQ(ControlKinds::controlParent(bar2), box);
    EXPECT_GE(bar2->attachedIndexOf(inBox), 0);
    EXPECT_EQ(bar2->attachedIndexOf(onWindow), -1);
    // The group box that holds the bar is its container, not a neighbour, and must not be dragged
    // by it.
    EXPECT_EQ(bar2->attachedIndexOf(box), -1);
}

// An offset left at 0 is filled from the suggestions for the attached controls, while one set
// beforehand is kept. The suggested numbers are those of the table in SuggestionsByKindOfControl.
TEST(SmartSplitterAttach, LayoutOffsetsAndTheSuggestedOffsets)
{
    {
        // An offset of 0 in the layout grows with every attachment on its side.
        Window window;
        SmartSplitter* bar = window.splitter({300, 0, 10, 600});
        window.add<QTabWidget>({0, 0, 300, 600}, QStringLiteral("Tabs"));
        window.add<QLabel>({310, 0, 100, 600}, QStringLiteral("Label"));
        window.show();
        // The tab panel on the left suggests 140 and the label on the right 40 for a vertical bar.
        EXPECT_EQ(bar->MinLimitOffset, 140);
        EXPECT_EQ(bar->MaxLimitOffset, 40);
        EXPECT_FALSE(bar->minLimitOffsetPropSet);
    }
    {
        // A negative offset counts as given: it becomes 0 and stays there.
        Window window;
        SmartSplitter* bar = window.splitter({300, 0, 10, 600});
        // Any value other than 0 marks the offset as given. The -5 is raised to 0, and the tab
        // panel's 140 is not added to it, nor the label's 40 to the 7 below.
        bar->MinLimitOffset = -5;
        bar->MaxLimitOffset = 7;
        window.add<QTabWidget>({0, 0, 300, 600}, QStringLiteral("Tabs"));
        window.add<QLabel>({310, 0, 100, 600}, QStringLiteral("Label"));
        window.show();
        EXPECT_TRUE(bar->minLimitOffsetPropSet);
        EXPECT_EQ(bar->MinLimitOffset, 0);
        EXPECT_EQ(bar->MaxLimitOffset, 7);
    }
}

// While opened is being emitted, a MinLimit that was never set reads 9999, so a handler can tell
// it from a real limit. After the setup, with nothing attached, it becomes 0.
TEST(SmartSplitterAttach, UnsetMinLimitReadsAsTheMarkerDuringOpen)
{
    Window window;
    SmartSplitter* bar = window.splitter({300, 0, 10, 600});
    // Starts at a value other than the expected ones, so the checks fail if the handler never ran.
    qint64 seen = 0;
    qint64 seenMax = 0;
    QObject::connect(bar, &SmartSplitter::opened, bar, [&]() {
        seen = bar->MinLimit;
        seenMax = bar->MaxLimit;
    });
    window.show();
    EXPECT_EQ(seen, 9999);
    EXPECT_EQ(seenMax, 790); // window width − bar width
    EXPECT_EQ(bar->MinLimit, 0);
}

// The transcript window's splitter between the media column and the transcript.
TEST(SmartSplitterAttach, TheTranscriptWindowLayout)
{
    Window window;
    SmartSplitter* split = window.splitter({248, 0, 10, 600}, QStringLiteral("VSplit"));
    // The first and third flags are the left and right locks, the second and fourth the top and
    // bottom ones. This bar is thus locked at top and bottom only.
    ControlLocks::setLocks(split, false, true, false, true);
    split->MinLimit = 254;
    split->MaxLimitOffset = 120;
    split->StopAtMinOffset = true;
    split->StopAtMaxOffset = true;
    // Touches the bar at x 248, yet stays out because the handler below attaches controls itself
    // and so turns the automatic pass off.
    QWidget* media = window.add<QWidget>({0, 0, 248, 600}, QStringLiteral("MediaColumn"));
    auto* toolbar = window.add<QFrame>({258, 0, 542, 28}, QStringLiteral("TranscriptToolbar"));
    QWidget* footer = window.add<QLabel>({262, 4, 400, 20}, QStringLiteral("TranscriptFooter"), toolbar);
    QWidget* settings = window.add<QPushButton>({770, 2, 24, 24}, QStringLiteral("SettingsButton"), toolbar);
    auto* transcript = window.add<QPlainTextEdit>({258, 28, 542, 572}, QStringLiteral("MyTranscript"));
    ControlLocks::setLocks(toolbar, true, true, true, false);
    // The left and right locks matter here: a text area without them is not resized by a vertical
    // bar.
    ControlLocks::setLocks(transcript, true, true, true, true);
    QObject::connect(split, &SmartSplitter::opened, split, [&]() {
        // Replaces the 254 set before the window opened. Having been set then, the limit counts as
        // given, so the handler's value survives the rest of the setup.
        split->MinLimit = 245;
        // Does not last: the right edge of the attached controls, 258 + 542 = 800, takes its
        // place.
        split->MaxLimit = 240;
        // Brings its label and button along at once, which puts them at indexes 1 and 2, ahead of
        // the transcript at 3.
        split->attach(toolbar);
        split->attach(transcript);
        split->setHandleType(-1);
    });
    window.show();

    ASSERT_EQ(split->attachedControl.size(), 4);
    EXPECT_EQ(split->attachedControl.at(0).data(), toolbar);
    EXPECT_EQ(split->attachedControl.at(1).data(), footer);
    EXPECT_EQ(split->attachedControl.at(2).data(), settings);
    EXPECT_EQ(split->attachedControl.at(3).data(), transcript);
    EXPECT_EQ(split->attachedIndexOf(media), -1);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(split->attachedControlBehind.at(i));
    for (int i : {0, 3}) {
        EXPECT_TRUE(split->attachedControlShouldMove.at(i));
        EXPECT_TRUE(split->attachedControlShouldResize.at(i));
    }
    for (int i : {1, 2}) {
        EXPECT_FALSE(split->attachedControlShouldMove.at(i));
        EXPECT_FALSE(split->attachedControlShouldResize.at(i));
    }
    EXPECT_EQ(split->MaxLimitOffset, 120);
    EXPECT_EQ(split->MinLimitOffset, 0);
    // Nothing was attached on the left, which is also why MinLimitOffset stays at 0.
    EXPECT_TRUE(split->minAttachedControl.isNull());
    EXPECT_EQ(split->maxAttachedControl.data(), toolbar);
    EXPECT_EQ(split->MinLimit, 245); // given in the layout, so kept
    EXPECT_EQ(split->MaxLimit, 800); // derived from the max-side controls
    EXPECT_EQ(split->handleCount, 0);
    EXPECT_EQ(split->proportionMax, 800);
    EXPECT_EQ(split->proportionMin, 0);
    // The bar's left edge at 248 within the range 0 to 800 gives 0.31.
    EXPECT_DOUBLE_EQ(split->proportionAtOpen, 248.0 / 800.0);
    EXPECT_EQ(split->attachedControlMinSizeVisible.at(3), 2);
    EXPECT_EQ(split->suggestOffsetSizeForControl(transcript), 30);
}

// One row of expected answers for one kind of control. Fields ending in V hold the answer of a
// vertical bar, which changes widths, and those ending in H that of a horizontal bar, which
// changes heights.
struct SuggestionCase
{
    const char* name;
    // Builds a fresh widget under the given parent, so no row sees properties or locks left by
    // another.
    std::function<QWidget*(QWidget*)> make;
    bool resizeV, resizeH;
    qint64 minV, minH;
    qint64 offsetV, offsetH;
    // Whether such a control usually holds others. It is asked of the vertical bar only.
    bool embedded;
};

// Returns the widget it was given so that calls can be nested or used in a return statement. A
// name the class does not declare becomes a dynamic property, found again only under exactly the
// same name.
QWidget* withProperty(QWidget* w, const char* name, const QVariant& value)
{
    w->setProperty(name, value);
    return w;
}

TEST(SmartSplitterAttach, SuggestionsByKindOfControl)
{
    const SuggestionCase cases[] = {
        {"list", [](QWidget* p) { return new QTreeWidget(p); }, true, true, 20, 20, 86, 66, true},
        {"list without horizontal bar",
         [](QWidget* p) {
             auto* list = new QTreeWidget(p);
             // Without the horizontal scroll bar the offset for a horizontal bar drops from 66 to
             // 30, while the one for a vertical bar stays at 86.
             list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             return list;
         },
         true, true, 20, 20, 86, 30, true},
        {"check box", [](QWidget* p) { return new QCheckBox(p); }, false, false, 18, 2, 60, 30, false},
        {"radio button", [](QWidget* p) { return new QRadioButton(p); }, false, false, 18, 2, 60, 30, false},
        {"popup", [](QWidget* p) { return new QComboBox(p); }, true, false, 18, 2, 40, 30, false},
        {"group box", [](QWidget* p) { return new QGroupBox(p); }, true, true, 28, 28, 100, 100, true},
        {"tab panel", [](QWidget* p) { return new QTabWidget(p); }, true, true, 28, 28, 140, 140, true},
        {"page panel", [](QWidget* p) { return new QStackedWidget(p); }, true, true, 28, 28, 100, 100, true},
        {"label", [](QWidget* p) { return new QLabel(p); }, false, false, 2, 2, 40, 30, false},
        {"wrapping label",
         [](QWidget* p) {
             auto* label = new QLabel(p);
             // Wrapping makes the label resize with a horizontal bar, and only with that one; its
             // sizes and offsets stay those of a plain label.
             label->setWordWrap(true);
             return label;
         },
         false, true, 2, 2, 40, 30, false},
        {"text area", [](QWidget* p) { return new QPlainTextEdit(p); }, false, false, 2, 2, 30, 30, false},
        {"text area locked left and right",
         [](QWidget* p) {
             auto* area = new QPlainTextEdit(p);
             // Locks on two opposite sides let a text area resize along that axis: left and right
             // for a vertical bar, top and bottom in the next row for a horizontal one.
             ControlLocks::setLocks(area, true, false, true, false);
             return area;
         },
         true, false, 2, 2, 30, 30, false},
        {"text area locked top and bottom",
         [](QWidget* p) {
             auto* area = new QPlainTextEdit(p);
             ControlLocks::setLocks(area, false, true, false, true);
             return area;
         },
         false, true, 2, 2, 30, 30, false},
        {"text field", [](QWidget* p) { return new QLineEdit(p); }, false, false, 2, 2, 30, 30, false},
        {"rectangle", [](QWidget* p) { return new QFrame(p); }, true, true, 2, 2, 30, 30, true},
        {"separator",
         [](QWidget* p) {
             auto* line = new QFrame(p);
             // The line shape turns the frame from a rectangle into a separator. The numbers stay
             // the same, but it no longer counts as a holder of other controls.
             line->setFrameShape(QFrame::HLine);
             return line;
         },
         true, true, 2, 2, 30, 30, false},
        {"push button", [](QWidget* p) { return new QPushButton(p); }, false, false, 2, 2, 30, 30, false},
        {"canvas", [](QWidget* p) { return new QWidget(p); }, true, true, 2, 2, 30, 30, true},
        {"image well",
         [](QWidget* p) { return withProperty(new QWidget(p), "controlKind", QStringLiteral("ImageWell")); },
         true, true, 2, 2, 30, 30, false},
        {"edit field",
         [](QWidget* p) { return withProperty(new QWidget(p), "controlKind", QStringLiteral("EditField")); },
         true, false, 20, 2, 60, 30, true},
        {"edit field with vertical bar",
         [](QWidget* p) {
             QWidget* w = withProperty(new QWidget(p), "controlKind", QStringLiteral("EditField"));
             // The vertical scroll bar raises the vertical bar's offset from 60 to 80 and leaves
             // the horizontal bar's at 30.
             return withProperty(w, "scrollBarVertical", true);
         },
         true, false, 20, 2, 80, 30, true},
        {"multi-line edit field with horizontal bar",
         [](QWidget* p) {
             QWidget* w = withProperty(new QWidget(p), "controlKind", QStringLiteral("EditField"));
             withProperty(w, "multiLine", true);
             // Compared with the plain edit field, the horizontal bar's offset goes from 30 to 46
             // and the field now resizes with that bar too.
             return withProperty(w, "scrollBarHorizontal", true);
         },
         true, true, 20, 2, 60, 46, true},
    };
    Window window;
    SmartSplitter* vertical = window.splitter({300, 0, 10, 600}, QStringLiteral("V"));
    SmartSplitter* horizontal = window.splitter({0, 300, 800, 10}, QStringLiteral("H"));
    // The window is never shown here, so the setup is started by hand. The answers depend on
    // isVertical, which is only settled by it.
    vertical->initializeSmartSplitter();
    horizontal->initializeSmartSplitter();
    ASSERT_TRUE(vertical->isVertical);
    ASSERT_FALSE(horizontal->isVertical);
    for (const SuggestionCase& c : cases) {
        QWidget* w = c.make(window.widget());
        w->setGeometry(500, 500, 10, 10);
        EXPECT_EQ(vertical->suggestWhetherControlShouldResize(w), c.resizeV) << c.name;
        EXPECT_EQ(horizontal->suggestWhetherControlShouldResize(w), c.resizeH) << c.name;
        EXPECT_EQ(vertical->suggestMinSizeControlShouldBeVisible(w), c.minV) << c.name;
        EXPECT_EQ(horizontal->suggestMinSizeControlShouldBeVisible(w), c.minH) << c.name;
        EXPECT_EQ(vertical->suggestOffsetSizeForControl(w), c.offsetV) << c.name;
        EXPECT_EQ(horizontal->suggestOffsetSizeForControl(w), c.offsetH) << c.name;
        EXPECT_EQ(vertical->controlCommonlyHasEmbeddedControls(w), c.embedded) << c.name;
        // Deleting a child also removes it from its parent, so the window will not delete it again
        // and the next row starts without it.
        delete w;
    }
    // A parallel splitter never resizes; a crossing one is a canvas like any other.
    auto* parallel = window.add<SmartSplitter>({600, 0, 10, 300}, QStringLiteral("P"));
    auto* crossing = window.add<SmartSplitter>({400, 200, 300, 10}, QStringLiteral("X"));
    EXPECT_FALSE(vertical->suggestWhetherControlShouldResize(parallel));
    EXPECT_TRUE(vertical->suggestWhetherControlShouldResize(crossing));
    EXPECT_TRUE(vertical->controlCommonlyHasEmbeddedControls(crossing));
}

TEST(SmartSplitterAttach, ColoursAndDimpleTablesAfterOpen)
{
    Window window;
    SmartSplitter* bar = window.splitter({300, 0, 10, 600});
    window.show();
    EXPECT_TRUE(bar->backgroundDark);
    // Exact comparison works because both sides come from the same conversion with the same
    // arguments; the separate check on red() further down allows for rounding.
    EXPECT_EQ(bar->colorLight, QColor::fromHsvF(0, 0, 0.58f));
    EXPECT_EQ(bar->colorLightDisabled, QColor::fromHsvF(0, 0, 0.63f));
    EXPECT_EQ(bar->colorMedium, QColor::fromHsvF(0, 0, 0.50f));
    EXPECT_EQ(bar->colorMediumDisabled, QColor::fromHsvF(0, 0, 0.55f));
    EXPECT_EQ(bar->colorDark, QColor::fromHsvF(0, 0, 0.42f));
    EXPECT_EQ(bar->colorDarkDisabled, QColor::fromHsvF(0, 0, 0.50f));
    // 0.42 * 255 is 107.1, so a stored 107 passes.
    EXPECT_NEAR(bar->colorDark.red(), 0.42 * 255, 1.0);
    // (column, row), counted from 1; row 0 and column 0 stay empty.
    EXPECT_DOUBLE_EQ(bar->dimplePixelValue[1][1], -0.01);
    EXPECT_DOUBLE_EQ(bar->dimplePixelValue[3][1], 0.09);
    EXPECT_DOUBLE_EQ(bar->dimplePixelValue[3][4], 1.0);
    EXPECT_DOUBLE_EQ(bar->dimplePixelValue[1][3], 0.11);
    EXPECT_DOUBLE_EQ(bar->dimplePixelValue[4][5], 0.84);
    EXPECT_DOUBLE_EQ(bar->dimplePixelValueDisabled[2][1], 0.62);
    EXPECT_DOUBLE_EQ(bar->dimplePixelValueDisabled[5][2], 0.65);
    EXPECT_DOUBLE_EQ(bar->dimplePixelValueDisabled[5][5], -0.01);
    // Runs to 5 inclusive, so both dimensions of the table need six entries, of which index 0 is
    // the unused border.
    for (int i = 0; i <= 5; ++i) {
        EXPECT_DOUBLE_EQ(bar->dimplePixelValue[0][i], 0.0);
        EXPECT_DOUBLE_EQ(bar->dimplePixelValue[i][0], 0.0);
    }
}

// Whatever comes first, a call from code or the opening of the window, starts the setup, and later
// triggers leave it alone. Otherwise opened would be emitted again and its handlers would repeat
// their work.
TEST(SmartSplitterAttach, InitialisationRunsOnceAndOnFirstUse)
{
    Window window;
    SmartSplitter* bar = window.splitter({300, 0, 10, 600});
    window.add<QFrame>({310, 0, 490, 600}, QStringLiteral("Right"));
    int opens = 0;
    // Must be connected before the first call on the bar, because that call already emits the
    // signal.
    QObject::connect(bar, &SmartSplitter::opened, bar, [&]() { ++opens; });
    // Used from code before the window opens: initialised then.
    bar->setMinLimitOffset(5);
    EXPECT_TRUE(bar->initializedSmartSplitter);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(bar->attachedControl.size(), 1);
    window.show();
    bar->initializeSmartSplitter();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(bar->attachedControl.size(), 1);
    // Attaching nearby controls again adds only new ones.
    window.add<QFrame>({0, 0, 300, 600}, QStringLiteral("Left"));
    // Searches the surroundings again: Right is already in the list and is skipped, Left ends at
    // the bar's edge at 300 and is added, so the count goes from 1 to 2.
    bar->attachNearbyControls();
    EXPECT_EQ(bar->attachedControl.size(), 2);
}

// In a main window, positions and sizes refer to the central widget, since menus, tool bars or a
// status bar may take up part of the window itself.
TEST(SmartSplitterAttach, AMainWindowMeasuresFromItsCentralWidget)
{
    QMainWindow main;
    main.resize(800, 600);
    auto* central = new QWidget;
    main.setCentralWidget(central);
    main.show();
    QApplication::processEvents();
    // Read only after showing and processing events, when the layout has given the central widget
    // its size. The expected values are derived from it instead of a fixed 800.
    const QSize content = central->size();
    auto* bar = new SmartSplitter(central);
    bar->setGeometry(300, 0, 10, content.height());
    auto* left = new QFrame(central);
    left->setGeometry(0, 0, 300, content.height());
    // The window is already open, so its opening can no longer trigger the setup. The frame was
    // added to a visible parent and never shown, yet it is attached by its position.
    bar->initializeSmartSplitter();
    EXPECT_EQ(ControlKinds::contentRoot(bar), central);
    EXPECT_EQ(bar->windowSize(), content.width());
    EXPECT_EQ(bar->MaxLimit, content.width() - 10);
    ASSERT_EQ(bar->attachedControl.size(), 1);
    EXPECT_EQ(bar->attachedControl.at(0).data(), left);
    // A control placed directly on the central widget has no container, which is reported as null
    // rather than as the central widget.
    EXPECT_EQ(ControlKinds::controlParent(left), nullptr);
}

// With no parent and nothing attached, the usual operations must still run through. The bar serves
// as its own frame of reference.
TEST(SmartSplitterAttach, ASplitterWithoutAWindowIsItsOwnWindow)
{
    SmartSplitter bar;
    bar.resize(10, 100);
    bar.initializeSmartSplitter();
    EXPECT_TRUE(bar.isVertical);
    EXPECT_TRUE(bar.attachedControl.isEmpty());
    bar.behave();
    bar.setPosition(50);
    bar.moveDistance(20, true);
    // Fails for infinity and NaN, which a division by an empty range of movement would produce.
    EXPECT_TRUE(std::isfinite(bar.proportion()));
}

} // namespace
