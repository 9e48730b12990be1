/*
 * A draggable bar that moves, resizes, centres, hides and shows the controls attached on either
 * side of it. The first show, or an earlier call that needs it, runs initializeSmartSplitter,
 * which settles the direction, the limits and the attached controls. Drags, setPosition,
 * setProportion and behave then all go through moveDistance, which picks the permitted place for
 * the bar and hands the distance really moved to adjustAttachedControls. The attached lists run in
 * parallel, one entry per control at the same index. Positions are 64-bit window coordinates kept
 * in mShadows, which can hold values that a widget cannot.
 */
#include "controls/SmartSplitter.h"

#include "controls/Graphic_Utilities.h"

#include "controls/CanvasSmartSplitterDebugger.h"
#include "controls/ControlKind.h"
#include "controls/ControlLocks.h"
#include "controls/DialogUtilities.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The marker MinLimit holds while no minimum has been assigned yet.
constexpr qint64 kUnsetMinLimit = 9999;

// Qt keeps widget coordinates in int and sizes below QWIDGETSIZE_MAX.
constexpr qint64 kWidgetLimit = QWIDGETSIZE_MAX;

// A pixel count from a computed measure, truncated toward zero. Measures beyond any screen are
// held at a bound far outside every window so that no conversion overflows; an undefined
// measure counts as 0.
qint64 truncatePixels(double value)
{
    // A NaN compares false with both bounds, so std::clamp would pass it on, and casting it to an
    // integer is undefined.
    if (std::isnan(value))
        return 0;
    constexpr double bound = 4.0e15;
    return static_cast<qint64>(std::clamp(value, -bound, bound));
}

// a + b without overflow, held at the int64 range.
qint64 addPixels(qint64 a, qint64 b)
{
    qint64 sum = 0;
    // A sum can overflow only when both numbers have the same sign, so the sign of b tells which
    // end was passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

qint64 subtractPixels(qint64 a, qint64 b)
{
    qint64 difference = 0;
    // A difference overflows only when the signs differ: taking away a negative b passes the upper
    // end, a positive one the lower.
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return difference;
}

// The share of range that offset stands for, kept within 0..1. An empty range has no share to
// give: a bar beyond its single position counts as at the far end, any other as at the start.
double clampedProportion(qint64 offset, qint64 range)
{
    double value = 0.0;
    if (range == 0)
        value = offset > 0 ? 1.0 : 0.0;
    else
        value = static_cast<double>(offset) / static_cast<double>(range);
    value = std::max(0.0, value);
    return std::min(1.0, value);
}

QColor grey(double level)
{
    // The level is held in range because callers scale it or add to it, and fromHsvF accepts
    // components from 0 to 1 only.
    return QColor::fromHsvF(0.0f, 0.0f, static_cast<float>(std::clamp(level, 0.0, 1.0)));
}

// Framework-style pixel drawing: lines include both end points, rectangles are outlines of
// exactly width x height pixels.
void fillPixels(QPainter& g, qint64 x, qint64 y, qint64 w, qint64 h, const QColor& colour)
{
    if (w <= 0 || h <= 0)
        return;
    g.fillRect(QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)),
               colour);
}

void drawPixelLine(QPainter& g, qint64 x1, qint64 y1, qint64 x2, qint64 y2, const QColor& colour)
{
    // Straight lines are drawn as one filled strip. The added 1 counts both ends: from y 2 to y 12
    // is 11 pixels.
    if (x1 == x2) {
        fillPixels(g, x1, std::min(y1, y2), 1, std::abs(y2 - y1) + 1, colour);
        return;
    }
    if (y1 == y2) {
        fillPixels(g, std::min(x1, x2), y1, std::abs(x2 - x1) + 1, 1, colour);
        return;
    }
    Graphic_Utilities::forEachLinePixel(x1, y1, x2, y2,
                                        [&](qint64 x, qint64 y) { fillPixels(g, x, y, 1, 1, colour); });
}

void drawPixelRect(QPainter& g, qint64 x, qint64 y, qint64 w, qint64 h, const QColor& colour)
{
    if (w <= 0 || h <= 0)
        return;
    fillPixels(g, x, y, w, 1, colour);
    fillPixels(g, x, y + h - 1, w, 1, colour);
    fillPixels(g, x, y, 1, h, colour);
    fillPixels(g, x + w - 1, y, 1, h, colour);
}

// Reads up to 25 comma-separated percentages row by row into a table whose indexes start at 1. The
// 7th number goes to column 2, row 2, since 6 % 5 + 1 = 2 and 6 / 5 + 1 = 2. A negative number
// stays negative, which drawDimple takes as a pixel to leave out. Places the text gives no number
// for stay 0.
void fillDimpleTable(SmartSplitter::DimpleTable& table, const QString& text, double scale)
{
    for (auto& column : table)
        column.fill(0.0);
    const QStringList numbers = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (qsizetype n = 1; n <= std::min<qsizetype>(25, numbers.size()); ++n) {
        const double value = numbers.at(n - 1).trimmed().toDouble();
        const auto column = static_cast<size_t>(((n - 1) % 5) + 1);
        const auto row = static_cast<size_t>(((n - 1) / 5) + 1);
        table[column][row] = value / 100.0 * scale;
    }
}

} // namespace

SmartSplitter::SmartSplitter(QWidget* parent) : QWidget(parent)
{
    // The bar draws only its grip: whatever lies under it shows through.
    setAutoFillBackground(false);
}

SmartSplitter::~SmartSplitter()
{
    handleClose();
}

// ---------------------------------------------------------------------------------------------
// Geometry kept by the splitter

SmartSplitter::Shadow& SmartSplitter::shadowFor(const QWidget* control) const
{
    auto it = mShadows.find(control);
    // The map is keyed by address, and a new widget may get the address of a destroyed one. The
    // QPointer in the old entry is then null, so the entry is replaced and the new widget does not
    // inherit a stale geometry.
    if (it == mShadows.end() || it->widget.data() != control) {
        Shadow fresh;
        fresh.widget = const_cast<QWidget*>(control);
        it = mShadows.insert(control, fresh);
    }
    return it.value();
}

// Gives the geometry the splitter reckons with, which may differ from the widget's own. A 40 pixel
// wide control squeezed by 70 is kept as -30 while its widget gets 0; moving back by 70 then
// returns it to exactly 40. Without this record, every squeeze past zero would leave the control
// too large afterwards.
SmartSplitter::Geometry SmartSplitter::geometryOf(const QWidget* control) const
{
    if (control == nullptr)
        return Geometry();
    Shadow& shadow = shadowFor(control);
    const QRect actual = ControlKinds::windowRect(control);
    // Someone else moved or resized the control: its widget is the truth again.
    if (actual != shadow.applied) {
        shadow.logical = Geometry{actual.x(), actual.y(), actual.width(), actual.height()};
        shadow.applied = actual;
    }
    return shadow.logical;
}

void SmartSplitter::writeGeometry(QWidget* control, const Geometry& geometry)
{
    Shadow& shadow = shadowFor(control);
    shadow.logical = geometry;
    const auto left = static_cast<int>(std::clamp(geometry.left, -kWidgetLimit, kWidgetLimit));
    const auto top = static_cast<int>(std::clamp(geometry.top, -kWidgetLimit, kWidgetLimit));
    const auto width = static_cast<int>(std::clamp<qint64>(geometry.width, 0, kWidgetLimit));
    const auto height = static_cast<int>(std::clamp<qint64>(geometry.height, 0, kWidgetLimit));
    QPoint origin(0, 0);
    QWidget* root = ControlKinds::contentRoot(control);
    QWidget* parent = control->parentWidget();
    // Logical positions count from the content root, but setGeometry counts from the parent. For a
    // parent standing at 100, a control at 130 has to be given 30.
    if (parent != nullptr && root != nullptr && parent != root && root->isAncestorOf(parent))
        origin = parent->mapTo(root, QPoint(0, 0));
    control->setGeometry(QRect(QPoint(left, top) - origin, QSize(width, height)));
    // Read back and not taken from the request, since Qt may bound the size by the widget's
    // minimum or maximum. geometryOf would otherwise take that difference for a change made by
    // someone else and drop the logical values.
    shadow.applied = ControlKinds::windowRect(control);
}

// This and the next helpers work along the axis the bar moves on: left and width for a vertical
// bar, top and height for a horizontal one.
qint64 SmartSplitter::startOf(const QWidget* control) const
{
    const Geometry g = geometryOf(control);
    return isVertical ? g.left : g.top;
}

qint64 SmartSplitter::sizeOf(const QWidget* control) const
{
    const Geometry g = geometryOf(control);
    return isVertical ? g.width : g.height;
}

qint64 SmartSplitter::farEdgeOf(const QWidget* control) const
{
    const Geometry g = geometryOf(control);
    // One past the last pixel, unlike QRect::right: a control at 10 with width 50 has its far edge
    // at 60.
    return isVertical ? addPixels(g.left, g.width) : addPixels(g.top, g.height);
}

void SmartSplitter::setStartOf(QWidget* control, qint64 start)
{
    Geometry g = geometryOf(control);
    (isVertical ? g.left : g.top) = start;
    writeGeometry(control, g);
}

void SmartSplitter::setSizeOf(QWidget* control, qint64 size)
{
    Geometry g = geometryOf(control);
    (isVertical ? g.width : g.height) = size;
    writeGeometry(control, g);
}

qint64 SmartSplitter::windowSize() const
{
    const QWidget* root = ControlKinds::contentRoot(this);
    if (root == nullptr)
        return 0;
    return isVertical ? root->width() : root->height();
}

qsizetype SmartSplitter::attachedIndexOf(const QWidget* control) const
{
    // A destroyed control leaves a null QPointer in the list, and a null argument would match it.
    if (control == nullptr)
        return -1;
    for (qsizetype i = 0; i < attachedControl.size(); ++i) {
        if (attachedControl.at(i).data() == control)
            return i;
    }
    return -1;
}

bool SmartSplitter::windowIsActive() const
{
    const QWidget* w = window();
    return w != nullptr && w->isActiveWindow();
}

QString SmartSplitter::controlName(const QWidget* control) const
{
    return control == nullptr ? QString() : control->objectName();
}

// ---------------------------------------------------------------------------------------------
// Initialisation and attachment

void SmartSplitter::initializeSmartSplitter()
{
    // Much of what is called below starts by calling this method again. The second flag makes
    // those calls return at once while the first run is still under way.
    if (initializedSmartSplitter || initializingSmartSplitter)
        return;
    initializingSmartSplitter = true;

    // The shape decides the direction: taller than wide is vertical, while a square bar counts as
    // horizontal.
    isVertical = width() < height();
    // These flags record which values were given before opening, so they must be read before the
    // defaults below fill the same fields. A value of 0 counts as not given. Later the flags keep
    // assignLimits and attach from replacing a value that was given.
    maxLimitPropSet = MaxLimit != 0;
    minLimitPropSet = MinLimit != 0;
    maxLimitOffsetPropSet = MaxLimitOffset != 0;
    minLimitOffsetPropSet = MinLimitOffset != 0;
    if (Debug)
        setDebug(true);
    if (SwapOrientation)
        isVertical = !isVertical;
    // resetPosition returns to this position and uses the window size beside it to allow for a
    // window that has since grown or shrunk.
    positionAtOpen = position();
    windowSizeAtOpen = windowSize();
    windowSizeLast = windowSizeAtOpen;
    // The bar never takes the keyboard focus, so it never shows a focus ring.
    setFocusPolicy(Qt::NoFocus);
    showWarningsDialogs = false;
    MaxLimitOffset = std::max<qint64>(0, MaxLimitOffset);
    MinLimitOffset = std::max<qint64>(0, MinLimitOffset);
    atMaxLimit = false;
    atMinLimit = false;
    doNotAttachEmbeddedControls = false;
    if (!minLimitPropSet)
        MinLimit = kUnsetMinLimit;

    backgroundDark = true;
    colorLight = grey(0.58);
    colorLightDisabled = grey(0.63);
    colorMedium = grey(0.50);
    colorMediumDisabled = grey(0.55);
    colorDark = grey(0.42);
    colorDarkDisabled = grey(0.50);

    assignCursor();
    // The furthest start at which the whole bar still fits: 592 for a bar 8 wide in a window 600
    // wide.
    if (!maxLimitPropSet)
        MaxLimit = windowSize() - (isVertical ? width() : height());
    setHandleType(HandleType);

    const double scale = backgroundDark ? 1.0 : 1.1;
    fillDimpleTable(
        dimplePixelValue,
        QStringLiteral("-1,49, 9,48,-1,48, 2,22,29,56,11,37,64,75,65,57,64,100,100,83,-1,75,96,84,-1"),
        scale);
    fillDimpleTable(
        dimplePixelValueDisabled,
        QStringLiteral("-1,62,42,62,-1,61,38,48,51,65,44,57,71,76,72,67,70,88,89,80,-1,77,87,81,-1"), scale);

    // The lists are emptied before opened() is emitted, so a handler of that signal can attach
    // controls of its own choice. The neighbours are searched for only when no handler attached
    // anything.
    unAttachAllControls();
    Q_EMIT opened();
    if (attachedControl.isEmpty())
        attachNearbyControls();
    // Has to run after attaching and before the proportion is worked out, because it derives
    // proportionMin and proportionMax from the outermost attached controls. A bar at 200 between 0
    // and 800 opens with the proportion 0.25.
    assignLimits();
    // Opening keeps the true proportion, even of a bar outside its range; an empty range has
    // none, and the bar then counts as at one of its ends.
    if (proportionMax != proportionMin)
        proportionValue = static_cast<double>(position() - proportionMin) /
                          static_cast<double>(proportionMax - proportionMin);
    else
        proportionValue = clampedProportion(position() - proportionMin, 0);
    proportionAtOpen = proportionValue;

    initializedSmartSplitter = true;
    initializingSmartSplitter = false;
}

// Attaches the controls that touch the bar. A candidate must have the same parent and, on a page
// panel, stand on the same page. It must also share a stretch of the bar's length, with 5 pixels
// of slack, and have an edge less than 5 pixels from one of the bar's long sides. For a vertical
// bar at 200, a control ending at 196 qualifies and one ending at 195 does not.
void SmartSplitter::attachNearbyControls()
{
    initializeSmartSplitter();
    const QWidget* root = ControlKinds::contentRoot(this);
    const QWidget* myParent = ControlKinds::controlParent(this);
    const bool onPanel = myParent != nullptr && ControlKinds::isA(myParent, ControlKind::PagePanel);
    const int myPage = ControlKinds::panelIndex(this);
    const Geometry s = geometryOf(this);
    const QList<QWidget*> controls = ControlKinds::windowControls(root);
    for (QWidget* control : controls) {
        if (ControlKinds::controlParent(control) != myParent)
            continue;
        if (onPanel && ControlKinds::panelIndex(control) != myPage)
            continue;
        const Geometry c = geometryOf(control);
        bool overlaps = false;
        bool adjacent = false;
        if (!isVertical) {
            // Three ways to share a stretch: the control starts within the bar's length, ends
            // within it, or reaches past the bar at both ends.
            overlaps = (s.left - 5 < c.left && c.left < s.left + s.width + 5) ||
                       (s.left - 5 < c.left + c.width && c.left + c.width < s.left + s.width + 5) ||
                       (c.left - 5 < s.left && s.left + s.width < c.left + c.width + 5);
            adjacent = std::abs(s.top - (c.top + c.height)) < 5 || std::abs(s.top + s.height - c.top) < 5;
        } else {
            overlaps = (s.top - 5 < c.top && c.top < s.top + s.height + 5) ||
                       (s.top - 5 < c.top + c.height && c.top + c.height < s.top + s.height + 5) ||
                       (c.top - 5 < s.top && s.top + s.height < c.top + c.height + 5);
            adjacent = std::abs(s.left - (c.left + c.width)) < 5 || std::abs(s.left + s.width - c.left) < 5;
        }
        if (overlaps && adjacent)
            attach(control);
    }
}

// Adds a control, with its settings guessed from its kind and locks, and then the controls
// embedded in it. Null, the splitter itself, line controls and controls already attached are
// ignored. If this is the first call on the splitter, initialization runs first and may already
// have attached the neighbours, this control among them.
void SmartSplitter::attach(QWidget* control)
{
    initializeSmartSplitter();
    if (control == nullptr || control == this || ControlKinds::isA(control, ControlKind::Line))
        return;
    QWidget* parent = ControlKinds::controlParent(control);
    bool parentAttached = false;
    for (const QPointer<QWidget>& attached : std::as_const(attachedControl)) {
        if (attached.isNull())
            continue;
        if (parent != nullptr && parent == attached.data())
            parentAttached = true;
        if (control == attached.data()) {
            if (showWarningsDialogs)
                showMessage(QStringLiteral("The control '") + controlName(control) +
                            QStringLiteral("' is already attached to smartSplitter '") + objectName() +
                            QStringLiteral("'.   This attach request will be ignored."));
            return;
        }
    }

    // From here on the control must get one entry in each of the eight lists. An early return
    // before the last append would shift the settings of every control attached later.
    attachedControl.append(control);
    // A control hidden at this moment is recorded as not normally visible, so
    // adjustAttachedControls will not show it until setAttachedControlNormallyVisible says
    // otherwise.
    attachedControlNormallyVisible.append(ControlKinds::isControlVisible(control));
    attachedControlShouldCenter.append(false);
    attachedControlMinSizeVisible.append(suggestMinSizeControlShouldBeVisible(control));
    attachedControlSize.append(sizeOf(control));
    // Behind means left of a vertical bar or above a horizontal one. Where the two start at the
    // same pixel, the control counts as ahead.
    const bool behind = startOf(control) < startOf(this);

    bool shouldMove = false;
    bool shouldResize = false;
    if (behind) {
        // A control behind the bar keeps its start and can at most change size. One embedded in an
        // attached control does so only if its far edge lies within 5 pixels of its container's,
        // so that the two edges stay together.
        if (!parentAttached)
            shouldResize = suggestWhetherControlShouldResize(control);
        else if (std::abs(farEdgeOf(parent) - farEdgeOf(control)) < 5)
            shouldResize = suggestWhetherControlShouldResize(control);
        setMinAttachedControl(control, true);
    } else {
        // A control ahead moves with the bar and may give up or gain size. Inside an attached
        // container it gets neither setting, as the container is the one adjusted.
        if (!parentAttached) {
            shouldResize = suggestWhetherControlShouldResize(control);
            shouldMove = true;
        }
        setMaxAttachedControl(control, true);
    }
    attachedControlBehind.append(behind);
    attachedControlShouldMove.append(shouldMove);
    attachedControlShouldResize.append(shouldResize);

    // The offset grows to the largest suggestion on that side. Beside a vertical bar, a list box
    // asking for 86 and a check box asking for 60 give 86.
    const qint64 offset = suggestOffsetSizeForControl(control);
    if (behind && !minLimitOffsetPropSet)
        MinLimitOffset = std::max(MinLimitOffset, offset);
    if (!behind && !maxLimitOffsetPropSet)
        MaxLimitOffset = std::max(MaxLimitOffset, offset);

    if (doNotAttachEmbeddedControls || !controlCommonlyHasEmbeddedControls(control))
        return;
    const QList<QWidget*> controls = ControlKinds::windowControls(ControlKinds::contentRoot(this));
    // The container is in the list by now, so each embedded control finds its parent attached and
    // is treated as embedded.
    for (QWidget* inner : controls) {
        if (ControlKinds::controlParent(inner) == control)
            attach(inner);
    }
}

// Guesses whether a control should change size along the bar's axis. The tests run in order and
// the first match decides; a control that matches none keeps its size.
bool SmartSplitter::suggestWhetherControlShouldResize(const QWidget* control) const
{
    using ControlKinds::isA;
    if (auto* splitter = qobject_cast<const SmartSplitter*>(control)) {
        // A splitter moving on the same axis keeps its thickness. One lying across falls through
        // to the lock tests, since its length may have to follow.
        if ((splitter->width() < splitter->height()) == isVertical)
            return false;
    }
    if (isVertical && ControlLocks::lockLeft(control) && ControlLocks::lockRight(control))
        return true;
    if (!isVertical && ControlLocks::lockTop(control) && ControlLocks::lockBottom(control))
        return true;
    if (isA(control, ControlKind::Separator) || isA(control, ControlKind::Rectangle))
        return true;
    if (isA(control, ControlKind::ImageWell) || isA(control, ControlKind::Canvas) ||
        isA(control, ControlKind::Listbox))
        return true;
    // A vertical bar changes widths, which suits any edit field. A horizontal bar changes heights,
    // which is of use only to a field with several lines.
    if (isA(control, ControlKind::EditField) && (isVertical || ControlKinds::isMultiLine(control)))
        return true;
    if (isA(control, ControlKind::Label) && !isVertical && ControlKinds::isMultiLine(control))
        return true;
    if (isA(control, ControlKind::PopupMenu) && isVertical)
        return true;
    if (isA(control, ControlKind::GroupBox) || isA(control, ControlKind::PagePanel))
        return true;
    return false;
}

// Gives the least size along the bar's axis at which a control is still shown;
// adjustAttachedControls hides it below that. A check box beside a vertical bar disappears under
// 18 pixels, while beside a horizontal bar it gets the general value of 2.
qint64 SmartSplitter::suggestMinSizeControlShouldBeVisible(const QWidget* control) const
{
    using ControlKinds::isA;
    if (isA(control, ControlKind::Listbox))
        return 20;
    if (isVertical && (isA(control, ControlKind::CheckBox) || isA(control, ControlKind::RadioButton)))
        return 18;
    if (isVertical && isA(control, ControlKind::EditField))
        return 20;
    if (isVertical && isA(control, ControlKind::PopupMenu))
        return 18;
    if (isA(control, ControlKind::GroupBox) || isA(control, ControlKind::PagePanel))
        return 28;
    return 2;
}

// Gives the room a control would like to keep between the bar and the limit on its side. A kind
// whose inner conditions do not match falls through to the 30 at the end, as does a single-line
// edit field beside a horizontal bar.
qint64 SmartSplitter::suggestOffsetSizeForControl(const QWidget* control) const
{
    using ControlKinds::isA;
    // Tested ahead of the page panel, so a control that answers to both kinds gets the larger
    // value.
    if (isA(control, ControlKind::TabPanel))
        return 140;
    if (isA(control, ControlKind::GroupBox) || isA(control, ControlKind::PagePanel))
        return 100;
    if (isA(control, ControlKind::Listbox)) {
        if (isVertical)
            return 86;
        if (ControlKinds::hasHorizontalScrollBar(control))
            return 66;
    }
    if (isA(control, ControlKind::EditField)) {
        if (isVertical)
            return ControlKinds::hasVerticalScrollBar(control) ? 80 : 60;
        if (ControlKinds::isMultiLine(control) && ControlKinds::hasHorizontalScrollBar(control))
            return 46;
    }
    if (isVertical && (isA(control, ControlKind::CheckBox) || isA(control, ControlKind::RadioButton)))
        return 60;
    if (isVertical && (isA(control, ControlKind::PopupMenu) || isA(control, ControlKind::Label)))
        return 40;
    return 30;
}

bool SmartSplitter::controlCommonlyHasEmbeddedControls(const QWidget* control) const
{
    using ControlKinds::isA;
    return isA(control, ControlKind::PagePanel) || isA(control, ControlKind::GroupBox) ||
           isA(control, ControlKind::Canvas) || isA(control, ControlKind::Rectangle) ||
           isA(control, ControlKind::EditField) || isA(control, ControlKind::Listbox);
}

// ---------------------------------------------------------------------------------------------
// Limits and movement

void SmartSplitter::assignLimits()
{
    if (MinLimit == kUnsetMinLimit)
        MinLimit = 0;
    const qint64 ownSize = isVertical ? width() : height();
    if (!minAttachedControl.isNull()) {
        // At this position the bar ends exactly where the first control starts. For a control at 0
        // and a bar 8 thick that is -8.
        proportionMin = subtractPixels(startOf(minAttachedControl), ownSize);
        if (!minLimitPropSet)
            MinLimit = proportionMin;
    }
    if (!maxAttachedControl.isNull()) {
        // The bar may start where the furthest control ends, so at the far limit it covers none of
        // the space the controls had.
        proportionMax = farEdgeOf(maxAttachedControl);
        if (!maxLimitPropSet)
            MaxLimit = proportionMax;
    } else {
        // With no control to measure by, the limit shifts by as much as the window has changed
        // since the last call: from 592 to 692 when the window goes from 600 to 700.
        proportionMax = subtractPixels(addPixels(windowSize(), MaxLimit), windowSizeLast);
        if (!maxLimitPropSet)
            MaxLimit = proportionMax;
    }
    // Stored last, after the old value has been used; otherwise the same growth would be added
    // again on the next call.
    windowSizeLast = windowSize();
}

// Works out where the bar may go, moves it there and passes the real distance on. With relayout
// set, the layout is applied afresh even when the bar does not move, and a proportional bar
// ignores the given distance and goes back to its share of the range.
void SmartSplitter::moveDistance(qint64 distance, bool relayout)
{
    initializeSmartSplitter();
    if (MinLimit == kUnsetMinLimit)
        MinLimit = 0;
    const qint64 pos = position();
    if (relayout && StayProportional) {
        // With a range of 0 to 800, a proportion of 0.25 and the bar at 150, the wanted distance
        // is 0 + 200 - 150 = 50.
        const double wanted = static_cast<double>(proportionMin) +
                              static_cast<double>(proportionMax - proportionMin) * proportionValue -
                              static_cast<double>(pos);
        distance = truncatePixels(wanted);
    }

    qint64 target = addPixels(pos, distance);
    // Halfway into the offset decides between the limit and the stop before it. With MinLimit 0
    // and an offset of 100, a target of 40 snaps to 0, a target of 70 goes to 100 and a target of
    // 130 is kept. StopAtMinOffset turns the snap off, so that 40 gives 100 as well. In a
    // relayout, a bar already resting at the limit stays on it.
    const double minThreshold = static_cast<double>(MinLimit) + static_cast<double>(MinLimitOffset) / 2.0;
    if ((static_cast<double>(target) < minThreshold || (atMinLimit && relayout)) && !StopAtMinOffset) {
        atMinLimit = true;
        target = MinLimit;
    } else {
        atMinLimit = false;
        const qint64 stop = addPixels(MinLimit, MinLimitOffset);
        if (target < stop)
            target = stop;
    }
    // The same at the far end. With MaxLimit 800 and an offset of 100, a target of 760 snaps to
    // 800 and one of 720 goes back to 700. This runs second, on the target the near end has
    // already adjusted.
    const double maxThreshold = static_cast<double>(MaxLimit) - static_cast<double>(MaxLimitOffset) / 2.0;
    if ((static_cast<double>(target) > maxThreshold || (atMaxLimit && relayout)) && !StopAtMaxOffset) {
        atMaxLimit = true;
        target = MaxLimit;
    } else {
        atMaxLimit = false;
        const qint64 stop = subtractPixels(MaxLimit, MaxLimitOffset);
        if (target > stop)
            target = stop;
    }
    // The offsets may be larger than the whole range. With limits of 0 and 80, an offset of 100
    // and StopAtMaxOffset set, the stop above lies at -20, and this brings it back to 0. Should
    // the limits be crossed, MaxLimit wins because it is applied last.
    if (target < MinLimit)
        target = MinLimit;
    if (target > MaxLimit)
        target = MaxLimit;

    // The controls have to follow the distance really covered, not the one asked for. The
    // proportion is likewise replaced by the one reached, and the next relayout starts from that.
    distance = subtractPixels(target, pos);
    proportionValue = clampedProportion(addPixels(subtractPixels(pos, proportionMin), distance),
                                        proportionMax - proportionMin);
    // A relayout goes on even at distance 0, since controls may still need centring, hiding or
    // showing.
    if (distance == 0 && !relayout)
        return;

    // The bar moves first because adjustAttachedControls reads position() as the new place.
    setStartOf(this, target);
    if (mouseDownTriggered && Debug && !debugCanvas.isNull())
        debugCanvas->clearP();
    // With live dragging off the controls wait: handleMouseUp or setPosition moves them later by
    // the whole distance. moved() is not emitted here in that case.
    if (!DisableLiveDrag) {
        adjustAttachedControls(distance, relayout);
        Q_EMIT moved(distance);
    } else if (relayout) {
        adjustAttachedControls(distance, relayout);
    }
}

// Applies a move of the bar to each attached control: new size and start first, then whether it is
// shown. The bar must already stand at its new place. Controls destroyed in the meantime have null
// entries and are passed over.
void SmartSplitter::adjustAttachedControls(qint64 distance, bool relayout)
{
    const qint64 sL = position();
    const qint64 sS = isVertical ? width() : height();
    // A fixed control may lie under the bar by this much before it is hidden.
    const qint64 tolerance = isVertical ? 1 : 2;

    for (qsizetype i = 0; i < attachedControl.size(); ++i) {
        QWidget* control = attachedControl.at(i).data();
        if (control == nullptr)
            continue;
        const qint64 start = startOf(control);
        const qint64 size = sizeOf(control);
        qint64 newStart = start;
        qint64 newSize = size;
        const bool behind = attachedControlBehind.at(i);
        const bool move = attachedControlShouldMove.at(i);
        const bool resize = attachedControlShouldResize.at(i);
        if (attachedControlShouldCenter.at(i)) {
            if (behind)
                newStart = truncatePixels(static_cast<double>(MinLimit) + static_cast<double>(sS) / 2.0 +
                                          static_cast<double>(sL - MinLimit) / 2.0 -
                                          static_cast<double>(size) / 2.0);
            else
                newStart = truncatePixels(static_cast<double>(sL + sS) +
                                          static_cast<double>(MaxLimit - sL - sS) / 2.0 -
                                          static_cast<double>(size) / 2.0);
        } else {
            if (move)
                newStart = addPixels(start, distance);
            // Behind the bar a control grows with a positive distance. Ahead of it the control
            // shrinks by as much as it moves, which keeps its far edge in place.
            if (resize)
                newSize = behind ? addPixels(size, distance) : subtractPixels(size, distance);
        }

        if (newSize < 1 && ControlKinds::isControlVisible(control))
            control->setVisible(false);
        // Sizes below 1 are written too. The widget is held at 0, but the logical size remembers
        // how far the control was squeezed.
        if (newSize != size)
            setSizeOf(control, newSize);
        if (newStart != start)
            setStartOf(control, newStart);

        bool shouldShow = newSize >= 1 && newSize >= attachedControlMinSizeVisible.at(i);
        const Geometry now = geometryOf(control);
        const qint64 nowStart = isVertical ? now.left : now.top;
        const qint64 nowSize = isVertical ? now.width : now.height;
        // A control that neither moves nor resizes gets covered by the bar instead. With a
        // vertical bar and a control ending at 200, the bar may start at 199; at 198 the control
        // is hidden.
        if (!move && !resize) {
            if (behind && sL + tolerance < nowStart + nowSize)
                shouldShow = false;
            if (!behind && nowStart < sL + sS - tolerance)
                shouldShow = false;
        }
        const QWidget* parent = ControlKinds::controlParent(control);
        // A control reaching outside its parent on any side is hidden rather than shown cut off.
        // Attached splitters are exempt from this test.
        if (parent != nullptr && qobject_cast<SmartSplitter*>(control) == nullptr) {
            const Geometry p = geometryOf(parent);
            if (now.left < p.left || now.left + now.width > p.left + p.width || now.top < p.top ||
                now.top + now.height > p.top + p.height)
                shouldShow = false;
        }
        if (shouldShow && !ControlKinds::isControlVisible(control)) {
            // A control that was hidden when it was attached stays hidden, even if there is room
            // for it now.
            if (attachedControlNormallyVisible.at(i))
                control->setVisible(true);
        } else if (!shouldShow && ControlKinds::isControlVisible(control)) {
            control->setVisible(false);
        }
        if (!debugCanvas.isNull())
            debugCanvas->markControl(control);
    }

    if (relayout)
        return;
    // Nested splitters along the same axis re-apply their own limits to the new space.
    const QList<QPointer<QWidget>> controls = attachedControl;
    for (const QPointer<QWidget>& control : controls) {
        auto* nested = qobject_cast<SmartSplitter*>(control.data());
        if (nested == nullptr)
            continue;
        // A nested splitter that has not been initialized has not settled its direction yet, so
        // its shape is used.
        const bool nestedVertical =
            nested->initializedSmartSplitter ? nested->isVertical : nested->width() < nested->height();
        if (nestedVertical == isVertical)
            nested->behave();
    }
}

qint64 SmartSplitter::position() const
{
    const Geometry g = geometryOf(this);
    return isVertical ? g.left : g.top;
}

double SmartSplitter::proportion() const
{
    return proportionValue;
}

// Moves the bar to a window coordinate, within the limits and offsets that moveDistance applies.
// The call does nothing while no control is attached.
void SmartSplitter::setPosition(qint64 newPosition)
{
    initializeSmartSplitter();
    if (warningIfNonAttached(QStringLiteral("setPosition")))
        return;
    const qint64 before = position();
    moveDistance(subtractPixels(newPosition, position()), false);
    // moveDistance has left the controls where they were, so they are moved here by the distance
    // the bar really covered, which may be less than requested.
    if (DisableLiveDrag)
        adjustAttachedControls(position() - before, true);
    refreshDebugCanvas(true);
}

// Takes a share of the range, 0 for the near end and 1 for the far one. A value outside that is
// accepted, and moveDistance then holds the resulting position at the limits.
void SmartSplitter::setProportion(const QVariant& value)
{
    initializeSmartSplitter();
    if (warningIfNonAttached(QStringLiteral("setProportion")))
        return;
    const int type = value.metaType().id();
    const bool isReal = type == QMetaType::Double || type == QMetaType::Float;
    if (showWarningsDialogs && !isReal) {
        const qint64 asInteger = value.toLongLong();
        if (asInteger != 0 && asInteger != 1) {
            showMessage(QStringLiteral("The value type passed to the SmartSplitter '") + objectName() +
                        QStringLiteral("' method 'setProportion' is not a single or double.\n\n"
                                       "Proportion must be referenced as a single or double - double is "
                                       "preferred as that is how it is referenced internally."));
            return;
        }
    }
    const double wanted = value.toDouble();
    // An undefined proportion names no place for the bar: it stays where it is.
    if (std::isnan(wanted))
        return;
    proportionValue = wanted;
    // Cleared because a relayout keeps a bar that rests at a limit there, and the new proportion
    // would have no effect.
    atMinLimit = false;
    atMaxLimit = false;
    // moveDistance looks at proportionValue only while StayProportional is set, so it is switched
    // on for this one relayout and then put back.
    const bool stayed = StayProportional;
    StayProportional = true;
    behave();
    StayProportional = stayed;
    refreshDebugCanvas(true);
}

void SmartSplitter::resetPosition()
{
    initializeSmartSplitter();
    if (StayProportional) {
        setProportion(proportionAtOpen);
        return;
    }
    const QWidget* root = ControlKinds::contentRoot(this);
    const qint64 rootWidth = root != nullptr ? root->width() : 0;
    const qint64 rootHeight = root != nullptr ? root->height() : 0;
    // A bar locked to the far edge keeps its opening distance from that edge. Opened at 400 in a
    // window of 600, it goes to 700 + 400 - 600 = 500 once the window measures 700.
    if (isVertical) {
        if (ControlLocks::lockRight(this))
            setPosition(rootWidth + positionAtOpen - windowSizeAtOpen);
        else
            setPosition(positionAtOpen);
    } else {
        if (ControlLocks::lockBottom(this))
            setPosition(rootHeight + positionAtOpen - windowSizeAtOpen);
        else
            setPosition(positionAtOpen);
    }
}

// Fits the bar and its controls to the present sizes, for instance after the window was resized.
// The limits are refreshed first, as moveDistance places the bar by them.
void SmartSplitter::behave()
{
    initializeSmartSplitter();
    assignLimits();
    moveDistance(0, true);
    refreshDebugCanvas(false);
}

// ---------------------------------------------------------------------------------------------
// Mouse, cursor, concealment

void SmartSplitter::showEvent(QShowEvent* event)
{
    // Initialization waits for the first show unless another call has needed it sooner. Later
    // shows leave the bar and its attachments as they are.
    QWidget::showEvent(event);
    if (!initializedSmartSplitter)
        handleOpen();
}

void SmartSplitter::handleOpen()
{
    initializeSmartSplitter();
}

void SmartSplitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    // A concealed bar refuses the press. The event is then ignored, so that Qt offers it to the
    // parent widget, and the moves and the release that follow are ignored as well.
    mPressClaimed = handleMouseDown(p.x(), p.y());
    if (mPressClaimed)
        event->accept();
    else
        event->ignore();
}

void SmartSplitter::mouseMoveEvent(QMouseEvent* event)
{
    // A refused press gets no drag steps, as the window system gives them to whoever took it.
    if (!mPressClaimed) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    handleMouseDrag(p.x(), p.y());
}

void SmartSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button during a drag does not end it.
    if (!mPressClaimed || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    mPressClaimed = false;
    const QPoint p = event->position().toPoint();
    handleMouseUp(p.x(), p.y());
}

void SmartSplitter::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    handleMouseEnter();
}

void SmartSplitter::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The grip takes its lighter colours while the window is inactive or the bar disabled.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange)
        update();
}

bool SmartSplitter::handleMouseDown(qint64 x, qint64 y)
{
    if (conceal)
        return false;
    // The controls may have been moved or resized since the last drag, so the limits are measured
    // again before the first step.
    assignLimits();
    mouseDownTriggered = true;
    mouseDownX = x;
    mouseDownY = y;
    positionAtMouseDown = position();
    refreshDebugCanvas(true);
    Q_EMIT mouseDown(x, y);
    return true;
}

void SmartSplitter::handleMouseDrag(qint64 x, qint64 y)
{
    // The mouse position counts from the bar, which moves along with it, so this is the step still
    // missing and not the total. Pressed at 3 with the pointer now at 13, the bar moves by 10 and
    // the pointer is at 3 again. While a limit holds the bar back the difference remains, and the
    // bar follows again once the pointer has returned.
    const qint64 distance = isVertical ? x - mouseDownX : y - mouseDownY;
    moveDistance(distance, false);
    if (!debugCanvas.isNull())
        debugCanvas->markSplitter(this, MinLimit, MaxLimit, isVertical);
    Q_EMIT mouseDrag(x, y);
}

// Ends a drag. With live dragging off, this is where the controls catch up, in one step measured
// from the position at the press, and where moved() is emitted for the whole drag.
void SmartSplitter::handleMouseUp(qint64 x, qint64 y)
{
    if (DisableLiveDrag) {
        const qint64 distance = position() - positionAtMouseDown;
        adjustAttachedControls(distance, false);
        Q_EMIT moved(distance);
    }
    // Cleared before the repaint is requested, because drawHandle draws the drag outline for as
    // long as this is set.
    mouseDownTriggered = false;
    if (DisableLiveDrag) {
        // Drop the drag outline and draw the controls where they now stand.
        if (QWidget* root = ControlKinds::contentRoot(this))
            root->update();
        update();
    }
    refreshDebugCanvas(true);
    Q_EMIT mouseUp(x, y);
}

void SmartSplitter::handleMouseEnter()
{
    assignCursor();
    Q_EMIT mouseEnter();
}

// Runs again each time the mouse enters, so a bar that was concealed or disabled in between shows
// the right cursor from the next entry on.
void SmartSplitter::assignCursor()
{
    if (conceal || !isEnabled())
        unsetCursor();
    else
        setCursor(isVertical ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void SmartSplitter::handleClose()
{
    unAttachAllControls();
    debugCanvas = nullptr;
    Q_EMIT closing();
}

// A concealed bar draws no grip and refuses presses, yet it still positions its controls when code
// moves it or calls behave().
void SmartSplitter::setConceal(bool value)
{
    initializeSmartSplitter();
    conceal = value;
    update();
}

// ---------------------------------------------------------------------------------------------
// Per-control settings, limits, detaching

void SmartSplitter::setAttachedControlMinSizeVisible(QWidget* control, qint64 size)
{
    const qsizetype i = attachedIndexOf(control);
    if (i < 0) {
        warningForControlNotAttached(control, QStringLiteral("setAttachedControlMinSizeVisible"));
        return;
    }
    // Compared with the control's size at the next adjustment; setting it does not hide or show
    // the control by itself.
    attachedControlMinSizeVisible[i] = size;
}

void SmartSplitter::setAttachedControlNormallyVisible(QWidget* control, bool value)
{
    const qsizetype i = attachedIndexOf(control);
    if (i < 0) {
        warningForControlNotAttached(control, QStringLiteral("setAttachedControlNormallyVisible"));
        return;
    }
    attachedControlNormallyVisible[i] = value;
}

void SmartSplitter::setAttachedControlShouldCenter(QWidget* control, bool value)
{
    const qsizetype i = attachedIndexOf(control);
    if (i < 0) {
        warningForControlNotAttached(control, QStringLiteral("setAttachedControlShouldCenter"));
        return;
    }
    attachedControlShouldCenter[i] = value;
    // Centring and resizing exclude each other, and setting either one clears the other. While
    // centring is on, the move setting has no effect, since the start is worked out afresh each
    // time.
    if (value)
        attachedControlShouldResize[i] = false;
    // Centring is computed from MinLimit and MaxLimit, so they are refreshed first. The distance
    // of 0 leaves the other controls at their size and place.
    assignLimits();
    adjustAttachedControls(0, false);
}

void SmartSplitter::setAttachedControlShouldMove(QWidget* control, bool value)
{
    const qsizetype i = attachedIndexOf(control);
    if (i < 0) {
        warningForControlNotAttached(control, QStringLiteral("setAttachedControlShouldMove"));
        return;
    }
    attachedControlShouldMove[i] = value;
}

void SmartSplitter::setAttachedControlShouldResize(QWidget* control, bool value)
{
    const qsizetype i = attachedIndexOf(control);
    if (i < 0) {
        warningForControlNotAttached(control, QStringLiteral("setAttachedControlShouldResize"));
        return;
    }
    attachedControlShouldResize[i] = value;
    if (value)
        attachedControlShouldCenter[i] = false;
}

// Chooses the control whose far edge sets the upper limit. With onlyIfFurther it replaces the
// present one only if it reaches further, which is how attach finds the outermost control. Without
// it the choice is unconditional, and null clears it.
void SmartSplitter::setMaxAttachedControl(QWidget* control, bool onlyIfFurther)
{
    initializeSmartSplitter();
    if (!onlyIfFurther)
        maxAttachedControl = control;
    else if (control != nullptr &&
             (maxAttachedControl.isNull() || farEdgeOf(control) > farEdgeOf(maxAttachedControl)))
        maxAttachedControl = control;
    refreshDebugCanvas(true);
}

// The counterpart for the lower limit: here the control that starts earliest wins.
void SmartSplitter::setMinAttachedControl(QWidget* control, bool onlyIfFurther)
{
    initializeSmartSplitter();
    if (!onlyIfFurther)
        minAttachedControl = control;
    else if (control != nullptr &&
             (minAttachedControl.isNull() || startOf(control) < startOf(minAttachedControl)))
        minAttachedControl = control;
    refreshDebugCanvas(true);
}

void SmartSplitter::setMinLimit(qint64 pixels)
{
    initializeSmartSplitter();
    MinLimit = pixels;
    // Dropped because assignLimits would otherwise keep deriving the range from that control and
    // could overwrite the limit just set.
    minAttachedControl = nullptr;
    refreshDebugCanvas(true);
}

void SmartSplitter::setMaxLimit(qint64 pixels)
{
    initializeSmartSplitter();
    MaxLimit = pixels;
    // With no control left to measure by, assignLimits works from MaxLimit itself. Unless a
    // maximum was given before opening, the limit set here follows later changes of the window's
    // size.
    maxAttachedControl = nullptr;
    refreshDebugCanvas(true);
}

void SmartSplitter::setMinLimitOffset(qint64 pixels)
{
    initializeSmartSplitter();
    MinLimitOffset = std::max<qint64>(pixels, 0);
    refreshDebugCanvas(true);
}

void SmartSplitter::setMaxLimitOffset(qint64 pixels)
{
    initializeSmartSplitter();
    MaxLimitOffset = std::max<qint64>(pixels, 0);
    refreshDebugCanvas(true);
}

// Places the stop at the control's far edge. With MinLimit -8 and an edge at 120 the offset
// becomes 128, and -8 + 128 puts the bar's start at 120.
void SmartSplitter::setMinLimitOffset(const QWidget* control)
{
    initializeSmartSplitter();
    if (control != nullptr) {
        assignLimits();
        MinLimitOffset = subtractPixels(farEdgeOf(control), MinLimit);
    }
    refreshDebugCanvas(true);
}

// Places the stop so that the bar ends where the control starts. With MaxLimit 600, a bar 8 thick
// and a control at 500 the offset is 108; the bar then starts at 492 and ends at 500.
void SmartSplitter::setMaxLimitOffset(const QWidget* control)
{
    initializeSmartSplitter();
    if (control != nullptr) {
        assignLimits();
        MaxLimitOffset =
            subtractPixels(addPixels(MaxLimit, isVertical ? width() : height()), startOf(control));
    }
    refreshDebugCanvas(true);
}

// Removes the control and, for kinds that may hold others, the controls embedded in it. A control
// that is not attached is left alone, with a warning unless quiet is set.
void SmartSplitter::unAttach(QWidget* control, bool quiet)
{
    const qsizetype i = attachedIndexOf(control);
    if (control == nullptr || i < 0) {
        if (!quiet)
            warningForControlNotAttached(control, QStringLiteral("unAttach"));
        return;
    }
    // One entry goes from each of the eight lists, so that the indexes of the remaining controls
    // still match.
    attachedControl.removeAt(i);
    attachedControlBehind.removeAt(i);
    attachedControlMinSizeVisible.removeAt(i);
    attachedControlNormallyVisible.removeAt(i);
    attachedControlShouldCenter.removeAt(i);
    attachedControlShouldMove.removeAt(i);
    attachedControlShouldResize.removeAt(i);
    attachedControlSize.removeAt(i);
    if (!controlCommonlyHasEmbeddedControls(control))
        return;
    const QList<QWidget*> controls = ControlKinds::windowControls(ControlKinds::contentRoot(this));
    for (QWidget* inner : controls) {
        // Quiet, because an embedded control may never have been attached or may have been
        // detached on its own.
        if (ControlKinds::controlParent(inner) == control)
            unAttach(inner, true);
    }
}

void SmartSplitter::unAttachAllControls()
{
    attachedControl.clear();
    attachedControlNormallyVisible.clear();
    attachedControlShouldCenter.clear();
    attachedControlMinSizeVisible.clear();
    attachedControlSize.clear();
    attachedControlBehind.clear();
    attachedControlShouldMove.clear();
    attachedControlShouldResize.clear();
    minAttachedControl = nullptr;
    maxAttachedControl = nullptr;
    // Forget the geometry of controls that no longer exist.
    for (auto it = mShadows.begin(); it != mShadows.end();) {
        if (it->widget.isNull())
            it = mShadows.erase(it);
        else
            ++it;
    }
}

// ---------------------------------------------------------------------------------------------
// Handle drawing

void SmartSplitter::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter g(this);
    handlePaint(g);
}

void SmartSplitter::handlePaint(QPainter& g)
{
    // The grip is drawn first, so that whoever handles paint() can draw over it.
    drawHandle(g);
    Q_EMIT paint(g);
}

// Chooses the look of the grip: dimples or bars, large or small, and how many. Type 0 decides by
// the window and the bar's measurements, types 1 to 4 are fixed looks, and any other number gives
// a count of 0, for which drawHandle draws nothing.
void SmartSplitter::setHandleType(qint64 type)
{
    initializeSmartSplitter();
    switch (type) {
    case 0: {
        const QWidget* w = window();
        // Only a window with the textured-metal frame (frame kind 9) gets dimples; no window
        // here has one unless it says so through its "frameKind" property.
        const bool metal = w != nullptr && w->property("frameKind").toLongLong() == 9;
        const QWidget* parent = ControlKinds::controlParent(this);
        const bool inTabPanel = parent != nullptr && ControlKinds::isA(parent, ControlKind::TabPanel);
        handleDimple = metal && !inTabPanel;
        handleLarge = false;
        const qint64 thickness = isVertical ? width() : height();
        const qint64 length = isVertical ? height() : width();
        handleCount = 3;
        if (handleDimple) {
            if (thickness > 5 && length > 20) {
                handleLarge = true;
                handleCount = 1;
            }
        } else if (thickness > 12 && length > 120) {
            handleLarge = true;
            handleCount = 2;
        } else if (thickness < 10) {
            handleCount = 2;
        }
        break;
    }
    case 1:
        handleDimple = false;
        handleLarge = false;
        handleCount = 3;
        break;
    case 2:
        handleDimple = false;
        handleLarge = true;
        handleCount = 2;
        break;
    case 3:
        handleDimple = true;
        handleLarge = false;
        handleCount = 3;
        break;
    case 4:
        handleDimple = true;
        handleLarge = true;
        handleCount = 1;
        break;
    default:
        handleCount = 0;
        break;
    }
    update();
}

void SmartSplitter::drawHandle(QPainter& g)
{
    if (conceal)
        return;
    const qint64 w = width();
    const qint64 h = height();
    const qint64 cx = w / 2;
    const qint64 cy = h / 2;
    const qint64 ownTop = geometryOf(this).top;
    const qint64 top = ownTop < 0 ? ownTop : 0;
    // While live dragging is off the controls stay put during the drag, so the bar shows itself as
    // a filled outline until the button is released.
    if (DisableLiveDrag && mouseDownTriggered) {
        fillPixels(g, 1, top + 1, w - 2, h - top - 2, palette().color(QPalette::Window));
        drawPixelRect(g, 0, top, w, h - top, colorMedium);
    }

    const double step = handleDimple ? (handleLarge ? 5.0 : 3.0) : (handleLarge ? 1.5 : 1.0);
    const double n = static_cast<double>(handleCount);
    // The marks lie two steps apart around the middle. Three small bars get the offsets -2, 0 and
    // 2, and three small dimples -6, 0 and 6. Two large bars start at -1.5, which is cut to -1,
    // and the next one is at 2. With a count of 0 the first offset is already past the end.
    const double last = n * step;
    for (auto m = static_cast<qint64>(step - n * step); static_cast<double>(m) <= last;
         m = static_cast<qint64>(static_cast<double>(m) + 2.0 * step)) {
        if (handleDimple) {
            if (isVertical)
                drawDimple(g, cx, cy - m);
            else
                drawDimple(g, cx - m, cy);
        } else {
            if (isVertical)
                drawBar(g, cx + m, cy);
            else
                drawBar(g, cx, cy + m);
        }
    }
}

void SmartSplitter::drawBar(QPainter& g, qint64 x, qint64 y)
{
    // The normal colours need an active window and an enabled bar; before initialization they are
    // used in any case.
    const bool normal = (windowIsActive() && isEnabled()) || !initializedSmartSplitter;
    const QColor dark = normal ? colorDark : colorDarkDisabled;
    const QColor medium = normal ? colorMedium : colorMediumDisabled;
    const QColor light = normal ? colorLight : colorLightDisabled;
    if (!handleLarge) {
        const qint64 half = 5;
        if (isVertical)
            drawPixelLine(g, x, y - half, x, y + half, dark);
        else
            drawPixelLine(g, x - half, y, x + half, y, dark);
        return;
    }
    if (isVertical) {
        // The order matters: the medium caps are drawn over both ends of the light line, leaving
        // 17 of its 19 pixels light.
        drawPixelLine(g, x, y - 9, x, y + 9, light);
        drawPixelLine(g, x - 1, y - 9, x - 1, y + 9, medium);
        drawPixelLine(g, x - 1, y - 9, x, y - 9, medium);
        drawPixelLine(g, x - 1, y + 9, x, y + 9, medium);
    } else {
        drawPixelLine(g, x - 9, y, x + 9, y, light);
        drawPixelLine(g, x - 9, y - 1, x + 9, y - 1, medium);
        drawPixelLine(g, x - 9, y - 1, x - 9, y, medium);
        drawPixelLine(g, x + 9, y - 1, x + 9, y, medium);
    }
}

void SmartSplitter::drawDimple(QPainter& g, qint64 x, qint64 y)
{
    const bool active = windowIsActive();
    if (handleLarge) {
        const bool normal = (active && isEnabled()) || !initializedSmartSplitter;
        const DimpleTable& table = normal ? dimplePixelValue : dimplePixelValueDisabled;
        for (size_t k = 1; k <= 5; ++k) {
            for (size_t i = 1; i <= 5; ++i) {
                const double v = table[i][k];
                // Negative entries are left out, so whatever lies under the bar shows there. The
                // table's indexes run from 1 to 5, and subtracting 3 centres it on the given
                // point.
                if (v >= 0.0)
                    fillPixels(g, x + static_cast<qint64>(i) - 3, y + static_cast<qint64>(k) - 3, 1, 1,
                               grey(v));
            }
        }
        return;
    }
    // The small dimple lightens only for an inactive window, never for a disabled bar.
    const double d = ((!active && isEnabled()) || !initializedSmartSplitter) ? 0.2 : 0.0;
    // The 3 by 3 square comes first, then two diagonals of two pixels each and the middle pixel,
    // each drawn over what lies below.
    fillPixels(g, x - 1, y - 1, 3, 3, grey((backgroundDark ? 0.68 : 0.8) + d));
    drawPixelLine(g, x - 1, y, x, y - 1, grey(0.44 + d));
    drawPixelLine(g, x, y + 1, x + 1, y, grey(0.6 + d));
    fillPixels(g, x, y, 1, 1, grey(0.3 + d));
}

// ---------------------------------------------------------------------------------------------
// Diagnostics and developer warnings

void SmartSplitter::showMessage(const QString& text)
{
    DialogUtilities::dlgDisplayMessage(text, QString(), QString());
}

// Looks for the first debug overlay in the window and draws into it from then on. With no overlay
// present, a message is shown and Debug goes back to false.
void SmartSplitter::setDebug(bool on)
{
    initializeSmartSplitter();
    Debug = on;
    if (on) {
        const QList<QWidget*> controls = ControlKinds::windowControls(ControlKinds::contentRoot(this));
        for (QWidget* control : controls) {
            if (auto* overlay = qobject_cast<CanvasSmartSplitterDebugger*>(control)) {
                debugCanvas = overlay;
                overlay->debug = true;
                break;
            }
        }
        if (debugCanvas.isNull()) {
            showMessage(
                QStringLiteral("SmartSplitter '") + objectName() +
                QStringLiteral("' needs a CanvasSmartSplitterDebugger to be present in the window for "
                               "debug mode to work."));
            Debug = false;
        }
        refreshDebugCanvas(true);
        return;
    }
    if (!debugCanvas.isNull()) {
        // The overlay is refreshed once more with its flag off, and only then let go; after that
        // refreshDebugCanvas would return without reaching it.
        debugCanvas->debug = false;
        refreshDebugCanvas(true);
    }
    debugCanvas = nullptr;
}

// Redraws the splitter's limits on the overlay. With clear set, earlier marks are wiped first;
// behave() passes false so that the control marks made during its relayout remain.
void SmartSplitter::refreshDebugCanvas(bool clear)
{
    if (debugCanvas.isNull())
        return;
    if (clear)
        debugCanvas->clearP();
    debugCanvas->markSplitter(this, MinLimit, MaxLimit, isVertical);
    debugCanvas->update();
}

void SmartSplitter::warningForControlNotAttached(const QWidget* control, const QString& methodName)
{
    if (!showWarningsDialogs)
        return;
    if (control == nullptr)
        showMessage(QStringLiteral("The control passed to the SmartSplitter '") + objectName() +
                    QStringLiteral("' method '") + methodName +
                    QStringLiteral("' is NIL.\n\nDon't go calling this method with nonexistent controls!"));
    else
        showMessage(QStringLiteral("The control '") + controlName(control) +
                    QStringLiteral("' passed to the SmartSplitter '") + objectName() +
                    QStringLiteral("' method '") + methodName +
                    QStringLiteral("' has not been attached.\n\nControl must be attached BEFORE calling this "
                                   "method."));
}

// The result tells the caller to give up, and it does not depend on whether warnings are shown:
// with warnings off the call is dropped silently.
bool SmartSplitter::warningIfNonAttached(const QString& methodName)
{
    if (!attachedControl.isEmpty())
        return false;
    if (showWarningsDialogs)
        showMessage(
            QStringLiteral("SmartSplitter '") + objectName() + QStringLiteral("' method '") + methodName +
            QStringLiteral("' WARNING:\n\nAll controls should be attached BEFORE calling this method.   "
                           "Call will be ignored."));
    return true;
}
