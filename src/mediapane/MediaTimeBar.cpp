/*
 * Shows the media time between a volume control and a play rate control and passes the user's
 * changes on to the media provider. The provider is known only from its events: each event stores
 * its sender, and load, volume and rate changes refresh the matching controls. Volume input goes
 * straight to the provider, while rate input passes through setRate, which may hold a rate back
 * until a timer tick. resizeControls must run before updateVisibleControls, which reads the
 * positions it sets to decide whether a panel or the time gives way where they overlap.
 */
#include "mediapane/MediaTimeBar.h"

#include "controls/CP_Slider.h"
#include "controls/Graphic_Utilities.h"
#include "controls/TextBox.h"
#include "document/TranscriptDocument.h"
#include "media/MediaClock.h"
#include "media/MediaProvider.h"
#include "mediapane/MediaPanePictures.h"
#include "mediapane/PaintedCanvas.h"
#include "mediapane/PlayRateButton.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

QFont timeDisplayFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(18);
    font.setBold(true);
    return font;
}

} // namespace

MediaTimeBar::MediaTimeBar(QWidget* parent) : QWidget(parent), mClock(MediaClock::system())
{
    resize(240, 36);
    setAutoFillBackground(false);
    // Without tracking, moves reach the bar only while a mouse button is held, and hovering would
    // not bring up the panels.
    setMouseTracking(true);
    buildControls();
    // The tick is shorter than the 300 ms gap setRate demands, so a held rate can need two ticks:
    // after one rate sent at 0 ms and another asked for at 20 ms, the tick at 270 ms is too early
    // and the one at 520 ms sends it.
    mRateThrottleTimer.setInterval(250);
    connect(&mRateThrottleTimer, &QTimer::timeout, this, &MediaTimeBar::throttleTick);
    resizeControls();
}

MediaTimeBar::~MediaTimeBar() = default;

// A null clock selects the system clock, so mClock can be used without a check.
void MediaTimeBar::setClock(std::shared_ptr<MediaClock> clock)
{
    mClock = clock ? std::move(clock) : MediaClock::system();
}

void MediaTimeBar::buildControls()
{
    mCurrentTimeDisplay = new QLabel(this);
    mCurrentTimeDisplay->setObjectName(QStringLiteral("CurrentTimeDisplay"));
    mCurrentTimeDisplay->setTextFormat(Qt::PlainText);
    mCurrentTimeDisplay->setGeometry(36, 0, 160, 36);
    mCurrentTimeDisplay->setFont(timeDisplayFont());
    mCurrentTimeDisplay->setAlignment(Qt::AlignCenter);
    mCurrentTimeDisplay->setText(QStringLiteral("00 : 00 : 00 . 00"));
    mCurrentTimeDisplay->setToolTip(
        QStringLiteral("Click to insert current time. Alt-click to jump to a specific time."));
    QPalette palette = mCurrentTimeDisplay->palette();
    palette.setColor(QPalette::WindowText, QColor(152, 230, 0));
    mCurrentTimeDisplay->setPalette(palette);
    mCurrentTimeDisplay->installEventFilter(this);

    mVolumeButton = new PaintedCanvas(this);
    mVolumeButton->setObjectName(QStringLiteral("VolumeButton"));
    mVolumeButton->setGeometry(4, 5, 26, 26);
    mVolumeButton->setToolTip(
        QStringLiteral("Use the mouse wheel or trackpad scrolling to change the volume"));
    mVolumeButton->onPaint = [this](QPainter& painter) { paintVolumeButton(painter); };
    mVolumeButton->onPress = [this](QMouseEvent*) {
        if (mProvider)
            mProvider->toggleMute();
    };
    mVolumeButton->onWheel = [this](int steps) {
        if (mProvider)
            mProvider->setVolume(mProvider->getVolume() + steps, true);
        return true;
    };

    mRateButton = new PaintedCanvas(this);
    mRateButton->setObjectName(QStringLiteral("RateButton"));
    mRateButton->setGeometry(207, 3, 30, 30);
    mRateButton->setToolTip(
        QStringLiteral("Use the mouse wheel or trackpad scrolling to change the play rate"));
    mRateButton->onPaint = [this](QPainter& painter) { paintRateButton(painter); };
    // Marks the press as handled; the rate changes only by the wheel or the panel's buttons.
    mRateButton->onPress = [](QMouseEvent* event) { event->accept(); };
    mRateButton->onWheel = [this](int steps) {
        adjustRate(steps);
        return false;
    };

    mVolumeExtras = new PaintedCanvas(this);
    mVolumeExtras->setObjectName(QStringLiteral("VolumeExtras"));
    mVolumeExtras->setGeometry(20, 87, 68, 36);
    mVolumeExtras->hide();
    mVolumeSlider = new CP_Slider(Qt::Horizontal, mVolumeExtras);
    mVolumeSlider->setObjectName(QStringLiteral("VolumeSlider"));
    mVolumeSlider->setGeometry(9, 9, 50, 20);
    mVolumeSlider->setTracking(true);
    mVolumeSlider->setTickPosition(QSlider::NoTicks);
    // The slider runs at volume + 100, so 100 to 200 stands for volumes 0 to 100; updateVolume and
    // onSliderChanged convert with the same offset and must change together with this range.
    mVolumeSlider->setMinimum(100);
    mVolumeSlider->setMaximum(200);
    mVolumeSlider->setSingleStep(1);
    mVolumeSlider->setPageStep(20);
    mVolumeSlider->setValue(100);
    connect(mVolumeSlider, &QSlider::valueChanged, this, &MediaTimeBar::onSliderChanged);

    mRateExtras = new PaintedCanvas(this);
    mRateExtras->setObjectName(QStringLiteral("RateExtras"));
    mRateExtras->setGeometry(125, 87, 140, 36);
    mRateExtras->hide();
    mRateExtras->onWheel = [this](int steps) {
        adjustRate(steps);
        return false;
    };
    struct Preset
    {
        // Points at the member that receives the button, so the loop below fills the five members
        // before the connections use them.
        PlayRateButton** button;
        const char* name;
        const char* caption;
        const char* tip;
        int left;
    };
    const Preset presets[] = {
        {&mPreset05, "Preset05", "0.5", "Set Play Rate to 0.5x", 3},
        {&mPreset1x, "Preset1x", "1x", "Set Play Rate to 1x", 30},
        {&mPreset2x, "Preset2x", "2x", "Set Play Rate to 2x", 57},
        {&mRateSlower, "RateSlower", "-", "Decrease Play Rate", 84},
        {&mRateFaster, "RateFaster", "+", "Increase Play Rate", 111},
    };
    for (const Preset& preset : presets) {
        auto* button = new PlayRateButton(QString::fromLatin1(preset.caption), mRateExtras);
        button->setObjectName(QString::fromLatin1(preset.name));
        button->setGeometry(preset.left, 9, 24, 20);
        button->setToolTip(QString::fromLatin1(preset.tip));
        *preset.button = button;
    }
    // The presets ask for a fixed rate whatever is pending, while the two step buttons work from
    // the promised rate.
    connect(mPreset05, &LayeredButton::Action, this, [this] { setRate(0.5); });
    connect(mPreset1x, &LayeredButton::Action, this, [this] { setRate(1.0); });
    connect(mPreset2x, &LayeredButton::Action, this, [this] { setRate(2.0); });
    connect(mRateSlower, &LayeredButton::Action, this, [this] { adjustRate(-1); });
    connect(mRateFaster, &LayeredButton::Action, this, [this] { adjustRate(1); });

    // Has to stay last: it reaches only the children that exist by now.
    trackMouse(this);
}

// Children take the mouse moves over them, so the bar watches them all, nested ones included,
// through its event filter. The time label already has the filter; installing it again does not
// deliver its events twice.
void MediaTimeBar::trackMouse(QWidget* widget)
{
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }
}

void MediaTimeBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(35, 35, 35));
}

// Only stores the pointer; the label's text and width follow at the next updateTimeDisplay and
// resizeControls.
void MediaTimeBar::setDocument(TranscriptDocument* document)
{
    mDocument = document;
}

void MediaTimeBar::providerEvent(MediaProvider& provider, qint64 code)
{
    // Taken from every event, even one with a code ignored below. Nothing here sets it back to
    // null, so the provider must live as long as the bar uses it.
    mProvider = &provider;
    switch (code) {
    case MediaProvider::ProviderEventLoadChanged:
        // A medium without sound disables the slider only; the volume button still answers presses
        // and the wheel.
        mVolumeSlider->setEnabled(provider.attrs().hasAudio);
        updateRate();
        updateVolume();
        updateTimeDisplay();
        break;
    case MediaProvider::ProviderEventVolumeChanged:
        updateVolume();
        break;
    case MediaProvider::ProviderEventRateChanged:
        updateRate();
        break;
    default:
        break;
    }
}

void MediaTimeBar::idleTick()
{
    updateTimeDisplay();
}

void MediaTimeBar::transcriptSettingsChanged()
{
    // The time format may have changed, and with it the width the label needs.
    resizeControls();
    idleTick();
}

TimeCode MediaTimeBar::getCurrentTime() const
{
    return mProvider ? mProvider->adjustedCurrentTime() : TimeCode(0, 600);
}

TimeCode MediaTimeBar::getLabelTime() const
{
    if (!mProvider)
        return TimeCode(0, 600);
    return mProvider->adjustedLabelTime(mDocument ? mDocument->timecodeFPS() : TimeCode::kRate30);
}

void MediaTimeBar::updateTimeDisplay()
{
    // The label of the frame on screen, as Insert Time writes it.
    const TimeCode now = getLabelTime();
    const QString text = mDocument ? mDocument->formatRawTimeCode(&now)
                                   : now.toString(TimeCode::kRate30, false, false, QStringLiteral("."));
    // An unchanged text leaves the label alone, and a difference in letter case alone does not
    // count as a change.
    if (text.compare(mCurrentTimeDisplay->text(), Qt::CaseInsensitive) != 0)
        mCurrentTimeDisplay->setText(text);
}

// Measures a zero time in the document's format plus 8 pixels to spare, so the width depends on
// the format and font and not on the running time.
int MediaTimeBar::getTimecodeLabelWidth() const
{
    const TimeCode zero(0, 600);
    const QString sample = mDocument ? mDocument->formatRawTimeCode(&zero) : QStringLiteral("00:00:00.00");
    return int(QFontMetricsF(mCurrentTimeDisplay->font()).horizontalAdvance(sample) + 8);
}

// The panels take their places from the buttons, so each button moves before its panel. At a width
// of 240 the volume panel spans 30 to 98, the rate button starts at 210 and the rate panel at 70.
void MediaTimeBar::resizeControls()
{
    const int w = width();
    mVolumeButton->move(4, mVolumeButton->y());
    mVolumeExtras->move(4 + mVolumeButton->width(), 0);
    mRateButton->move(w - mRateButton->width(), mRateButton->y());
    mRateExtras->move(mRateButton->x() - mRateExtras->width(), 0);
    const int labelWidth = getTimecodeLabelWidth();
    // Left alignment in a box of fixed width keeps the start of the text still while the digits
    // change.
    mCurrentTimeDisplay->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    mCurrentTimeDisplay->setGeometry((w - labelWidth) / 2, mCurrentTimeDisplay->y(), labelWidth,
                                     mCurrentTimeDisplay->height());
    // Ends at y = -1 however often this runs, as the move above first puts the panel back at 0.
    mVolumeExtras->move(mVolumeExtras->x(), mVolumeExtras->y() - 1);
}

// With room for everything, both panels and the time show while the mouse is inside. Where a panel
// would cover the time, the mouse's x decides which of the two shows.
void MediaTimeBar::updateVisibleControls(bool mouseInside, int x)
{
    bool showDisplay = true;
    bool showVolume = mouseInside;
    bool showRate = mouseInside;
    if (mouseInside) {
        const int displayLeft = mCurrentTimeDisplay->x();
        const int displayRight = displayLeft + mCurrentTimeDisplay->width();
        const int volumeRight = mVolumeExtras->x() + mVolumeExtras->width();
        if (displayLeft < volumeRight) {
            // The boundary depends on what shows now, which stops flicker between the two. With
            // the time at 60 to 180 and the panel ending at 98, the mouse opens the panel left of
            // 60, but then keeps it open up to 98.
            const int boundary = mVolumeExtras->isVisible() ? volumeRight : displayLeft;
            if (x < boundary)
                showDisplay = false;
            else
                showVolume = false;
        }
        const int rateLeft = mRateExtras->x();
        if (rateLeft < displayRight) {
            // The mirror image on the right: a hidden rate panel opens beyond the time's right
            // edge and, once open, stays until the mouse is no longer right of the panel's own
            // left edge.
            const int boundary = mRateExtras->isVisible() ? rateLeft : displayRight;
            if (x > boundary)
                showDisplay = false;
            else
                showRate = false;
        }
    }
    mCurrentTimeDisplay->setVisible(showDisplay);
    mVolumeExtras->setVisible(showVolume);
    mRateExtras->setVisible(showRate);
}

void MediaTimeBar::resizeEvent(QResizeEvent*)
{
    resizeControls();
    // Hides both panels, as their overlap with the time may have changed; the next mouse move
    // decides afresh.
    updateVisibleControls(false, 0);
}

void MediaTimeBar::mouseMoveEvent(QMouseEvent* event)
{
    updateVisibleControls(true, int(event->position().x()));
}

void MediaTimeBar::leaveEvent(QEvent*)
{
    updateVisibleControls(false, 0);
}

bool MediaTimeBar::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        // The position is relative to the child and must be mapped to the bar. The event is not
        // consumed here, so the child still gets it.
        updateVisibleControls(true, int(widget->mapTo(this, move->position().toPoint()).x()));
    }
    if (watched == mCurrentTimeDisplay) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Any mouse button counts, and the release is not checked for position. Qt reports the
            // second press of a double click as another event type, so a double click acts once.
            mTimeDisplayPressed = true;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && mTimeDisplayPressed) {
            mTimeDisplayPressed = false;
            // Only the Alt key's state at the release counts.
            if (static_cast<QMouseEvent*>(event)->modifiers() & Qt::AltModifier)
                Q_EMIT openGoToTime();
            else
                Q_EMIT insertTime();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- volume ----

int MediaTimeBar::volumeRow(qint64 level)
{
    // Lower bounds of the rows: 0 is silent, 1 to 34 quiet, 35 to 69 medium, 70 and up loud.
    if (level < 1)
        return 3;
    if (level < 35)
        return 2;
    if (level < 70)
        return 1;
    return 0;
}

int MediaTimeBar::shownVolumeRow() const
{
    return volumeRow(mProvider ? mProvider->getVolume() : 0);
}

void MediaTimeBar::paintVolumeButton(QPainter& painter)
{
    Graphic_Utilities::drawTile(painter, 0, 0, mVolumeButton->width(), mVolumeButton->height(),
                                MediaPanePictures::volumeLevelTiles(), 4, 1, shownVolumeRow(), 0);
}

void MediaTimeBar::updateVolume()
{
    const qint64 level = mProvider ? mProvider->getVolume() : 0;
    // setValue emits valueChanged, which would send the provider's own volume back to it through
    // onSliderChanged.
    fBlockUpdates = true;
    mVolumeSlider->setValue(int(level + 100));
    fBlockUpdates = false;
    mVolumeButton->update();
}

void MediaTimeBar::onSliderChanged(int value)
{
    // Changes made by updateVolume, or arriving during the setVolume call below, stop here.
    if (fBlockUpdates || !mProvider)
        return;
    fBlockUpdates = true;
    mProvider->setVolume(value - 100, true);
    fBlockUpdates = false;
}

// ---- play rate ----

double MediaTimeBar::decimalRound(double value, double step)
{
    // Gives the nearest multiple of step, which must not be zero: 3.7 with step 0.5 is 7.4 steps,
    // rounded to 7, so 3.5.
    return std::round(value / step) * step;
}

// The step size is chosen anew for each step, so a run can cross from one range into the next: two
// steps up from 1.9 give 2.0 and then 2.2.
double MediaTimeBar::steppedRate(double rate, qint64 steps)
{
    double r = rate;
    while (steps != 0) {
        double step = 1.0;
        if (steps > 0) {
            step = r < 2 ? 0.1 : r < 3 ? 0.2 : r < 5 ? 0.5 : 1.0;
            r += step;
            --steps;
        } else {
            // Here the limits belong to the lower range, unlike on the way up, so that steps down
            // retrace steps up: 2.0 goes up to 2.2, and 2.2 comes back to 2.0, then 1.9.
            step = r <= 2 ? 0.1 : r <= 3 ? 0.2 : r <= 5 ? 0.5 : 1.0;
            r -= step;
            ++steps;
        }
        // Brings odd rates onto the grid and stops rounding errors from adding up, which could
        // miss the limits at 2, 3 and 5. One step up from 3.2 gives 3.7, then 3.5.
        r = decimalRound(r, step);
    }
    if (r > 10)
        r = 10;
    if (r < 0.1)
        r = 0.1;
    return r;
}

QString MediaTimeBar::rateToString(double rate)
{
    QString text = QString::number(rate, 'f', 1);
    // A whole rate loses its point and zero: 2.0 becomes "2", while 0.5 stays "0.5".
    if (text.endsWith(QLatin1Char('0')))
        text.chop(2);
    return text;
}

// The rate last asked for while it waits, otherwise the provider's. Quick steps therefore add up:
// with 1.1 waiting, another step up asks for 1.2.
double MediaTimeBar::getPromisedRate() const
{
    if (!mProvider)
        return 1.0;
    return mWaitingToChangeRate ? mRequestedRate : mProvider->getPlayRate();
}

void MediaTimeBar::adjustRate(qint64 steps)
{
    setRate(steppedRate(getPromisedRate(), steps));
}

void MediaTimeBar::setRate(double rate)
{
    if (!mProvider)
        return;
    const double now = mClock->microseconds();
    // Stored in both cases, so a later request replaces the one that waits.
    mRequestedRate = rate;
    if (now - mTimeOfLastRateChange > 300000.0) {
        mTimeOfLastRateChange = now;
        mWaitingToChangeRate = false;
        mProvider->setPlayRate(rate);
    } else {
        mWaitingToChangeRate = true;
        // A running timer keeps its rhythm.
        if (!mRateThrottleTimer.isActive())
            mRateThrottleTimer.start();
    }
    // The button shows the promised rate, so it is repainted even when the provider has not been
    // told yet.
    updateRate();
}

void MediaTimeBar::throttleTick()
{
    // Goes through setRate again, which sends the rate or leaves it waiting for another tick. The
    // timer stops at the first tick that finds nothing waiting.
    if (mWaitingToChangeRate)
        setRate(mRequestedRate);
    else
        mRateThrottleTimer.stop();
}

void MediaTimeBar::updateRate()
{
    mRateButton->update();
}

void MediaTimeBar::paintRateButton(QPainter& painter)
{
    TextBox box;
    FontInfo font;
    font.mName = QStringLiteral("System");
    font.mSize = 13;
    font.mColor = QColor(136, 136, 136);
    box.setGraphics(&painter);
    box.setFontInfo(font);
    box.setWidth(mRateButton->width());
    box.setAlign(1);
    box.setWordWrap(false);
    box.setText(rateToString(getPromisedRate()) + QLatin1Char('x'));
    // A rate such as "0.7x" is wider than the button in this platform's font at the designed size:
    // smaller type keeps it whole, with a pixel to spare on each side.
    while (box.getWidestLine() > mRateButton->width() - 2 && font.mSize > kSmallestRateTextSize) {
        // Goes from 13 down to 8 at most; a text still too wide at 8 is drawn as it is.
        --font.mSize;
        box.setFontInfo(font);
    }
    // Centred by the height at the final type size, so this comes after the fitting loop.
    box.drawText(int((mRateButton->height() - box.getHeight()) / 2), 0);
}
