#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <array>

class CanvasSmartSplitterDebugger;
class QPainter;

// A thin bar between controls of a window that moves and resizes the controls on either side of
// it as the user drags it, as code sets its position or proportion, or as the window is resized.
//
// A bar narrower than it is tall is vertical: it moves left and right and changes the Left and
// Width of its controls; otherwise it moves up and down and changes their Top and Height. When
// its window opens it attaches the controls that touch it (or those its `opened` handler
// attaches) and decides for each whether it moves with the bar, grows and shrinks, stays centred
// or hides when it becomes too small.
//
// The splitter keeps its own copy of the geometry of itself and of every control it moves, in
// window coordinates. Qt clamps sizes at zero, but a control squeezed below zero must come back
// at its old size when the bar returns, so the splitter remembers the unclamped size and applies
// the clamped one. A control moved by someone else is read afresh from its widget.
class SmartSplitter : public QWidget
{
    Q_OBJECT

public:
    explicit SmartSplitter(QWidget* parent = nullptr);
    ~SmartSplitter() override;

    // Window geometry of a control as the splitter sees it: Left, Top, Width, Height.
    struct Geometry
    {
        qint64 left = 0;
        qint64 top = 0;
        qint64 width = 0;
        qint64 height = 0;
        bool operator==(const Geometry&) const = default;
    };

    // --- Design-time properties, set before the window opens (ordinary fields as well) ---
    qint64 MinLimit = 0;       // smallest position; 0 = derive from the min-side controls
    qint64 MaxLimit = 0;       // largest position; 0 = derive from the max-side controls or window
    qint64 MinLimitOffset = 0; // room kept free on the min side
    qint64 MaxLimitOffset = 0; // room kept free on the max side
    bool StopAtMinOffset = false;
    bool StopAtMaxOffset = false;
    bool StayProportional = false;
    bool DisableLiveDrag = false;
    bool doNotAttachEmbeddedControls = false;
    bool showWarningsDialogs = false;
    qint64 handleCount = 0;
    bool handleDimple = false;
    bool handleLarge = false;
    QColor colorLight;
    QColor colorLightDisabled;
    QColor colorMedium;
    QColor colorMediumDisabled;
    QColor colorDark;
    QColor colorDarkDisabled;

    // --- State; read freely, change through the operations below ---
    bool isVertical = false;
    bool SwapOrientation = false;
    bool initializingSmartSplitter = false;
    bool initializedSmartSplitter = false;
    bool minLimitPropSet = false;
    bool maxLimitPropSet = false;
    bool minLimitOffsetPropSet = false;
    bool maxLimitOffsetPropSet = false;
    bool atMinLimit = false;
    bool atMaxLimit = false;
    QPointer<QWidget> minAttachedControl;
    QPointer<QWidget> maxAttachedControl;

    // The attached controls and their rules: entry i of every list belongs to attachedControl[i].
    QList<QPointer<QWidget>> attachedControl;
    QList<bool> attachedControlNormallyVisible;
    QList<bool> attachedControlShouldCenter;
    QList<qint64> attachedControlMinSizeVisible;
    QList<qint64> attachedControlSize;
    QList<bool> attachedControlBehind;
    QList<bool> attachedControlShouldMove;
    QList<bool> attachedControlShouldResize;

    qint64 proportionMin = 0;
    qint64 proportionMax = 0;
    double proportionValue = 0.0;
    qint64 positionAtOpen = 0;
    double proportionAtOpen = 0.0;
    qint64 windowSizeAtOpen = 0;
    qint64 windowSizeLast = 0;
    bool mouseDownTriggered = false;
    qint64 mouseDownX = 0;
    qint64 mouseDownY = 0;
    qint64 positionAtMouseDown = 0;
    bool conceal = false;
    qint64 HandleType = 0;
    bool backgroundDark = false;
    using DimpleTable = std::array<std::array<double, 6>, 6>; // [column][row], 1..5 used
    DimpleTable dimplePixelValue{};
    DimpleTable dimplePixelValueDisabled{};
    bool Debug = false;
    QPointer<CanvasSmartSplitterDebugger> debugCanvas;

    // --- Framework event handlers (the widget events call them) ---
    virtual void handleClose();
    virtual bool handleMouseDown(qint64 x, qint64 y);
    virtual void handleMouseDrag(qint64 x, qint64 y);
    virtual void handleMouseEnter();
    virtual void handleMouseUp(qint64 x, qint64 y);
    virtual void handleOpen();
    virtual void handlePaint(QPainter& g);

    // --- Operations ---
    virtual void attach(QWidget* control);
    virtual void attachNearbyControls();
    virtual void behave();
    // Moves the bar by distance within its limits. relayout is true when the splitter is being
    // re-applied (window resize, the window's own move of the bar), false for a user's move.
    virtual void moveDistance(qint64 distance, bool relayout);
    virtual qint64 position() const;
    virtual double proportion() const;
    virtual void resetPosition();
    virtual void setAttachedControlMinSizeVisible(QWidget* control, qint64 size);
    virtual void setAttachedControlNormallyVisible(QWidget* control, bool value);
    virtual void setAttachedControlShouldCenter(QWidget* control, bool value);
    virtual void setAttachedControlShouldMove(QWidget* control, bool value);
    virtual void setAttachedControlShouldResize(QWidget* control, bool value);
    virtual void setConceal(bool value);
    virtual void setDebug(bool on);
    virtual void setHandleType(qint64 type);
    virtual void setMaxAttachedControl(QWidget* control, bool onlyIfFurther);
    virtual void setMaxLimit(qint64 pixels);
    virtual void setMaxLimitOffset(qint64 pixels);
    virtual void setMaxLimitOffset(const QWidget* control);
    void setMaxLimitOffset(int pixels) { setMaxLimitOffset(static_cast<qint64>(pixels)); }
    virtual void setMinAttachedControl(QWidget* control, bool onlyIfFurther);
    virtual void setMinLimit(qint64 pixels);
    virtual void setMinLimitOffset(qint64 pixels);
    virtual void setMinLimitOffset(const QWidget* control);
    void setMinLimitOffset(int pixels) { setMinLimitOffset(static_cast<qint64>(pixels)); }
    virtual void setPosition(qint64 newPosition);
    // Accepts any value; a double is what the splitter keeps.
    virtual void setProportion(const QVariant& value);
    virtual void unAttach(QWidget* control, bool quiet);
    virtual void unAttachAllControls();

    // --- Set-up and the rules that choose how a control follows the bar ---
    // Runs once: when the window opens, or at the first operation used before that.
    void initializeSmartSplitter();
    bool controlCommonlyHasEmbeddedControls(const QWidget* control) const;
    qint64 suggestMinSizeControlShouldBeVisible(const QWidget* control) const;
    qint64 suggestOffsetSizeForControl(const QWidget* control) const;
    bool suggestWhetherControlShouldResize(const QWidget* control) const;

    // The geometry the splitter holds for control (or for itself), in window coordinates.
    Geometry geometryOf(const QWidget* control) const;
    // The size of the splitter's window along its axis.
    qint64 windowSize() const;
    // The index of control among the attached controls, or -1.
    qsizetype attachedIndexOf(const QWidget* control) const;

Q_SIGNALS:
    // The splitter's own events, raised after its own handling.
    void closing();
    void mouseDown(qint64 x, qint64 y);
    void mouseDrag(qint64 x, qint64 y);
    void mouseEnter();
    void mouseUp(qint64 x, qint64 y);
    void moved(qint64 distance);
    void opened();
    void paint(QPainter& g);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Shows a developer message (a modal notice with one OK button).
    virtual void showMessage(const QString& text);

    void assignLimits();
    void adjustAttachedControls(qint64 distance, bool relayout);
    void assignCursor();
    void drawHandle(QPainter& g);
    void drawBar(QPainter& g, qint64 x, qint64 y);
    void drawDimple(QPainter& g, qint64 x, qint64 y);
    void refreshDebugCanvas(bool clear);
    void warningForControlNotAttached(const QWidget* control, const QString& methodName);
    bool warningIfNonAttached(const QString& methodName);

private:
    struct Shadow
    {
        QPointer<QWidget> widget;
        Geometry logical;
        QRect applied;
    };

    qint64 startOf(const QWidget* control) const;
    qint64 sizeOf(const QWidget* control) const;
    qint64 farEdgeOf(const QWidget* control) const;
    void setStartOf(QWidget* control, qint64 start);
    void setSizeOf(QWidget* control, qint64 size);
    void writeGeometry(QWidget* control, const Geometry& geometry);
    Shadow& shadowFor(const QWidget* control) const;
    bool windowIsActive() const;
    QString controlName(const QWidget* control) const;

    mutable QHash<const QWidget*, Shadow> mShadows;
    bool mPressClaimed = false;
};
