/*
 * Edits the font, timecode and print settings of either the preferences or one open transcript,
 * with the same controls for both. initializeForPreferences() makes the pane live: each change
 * goes through whenLive() into the store and is saved at once. initializeForTranscript() fills the
 * controls from a document and writes nothing until saveNewTranscriptSettings() is called. The
 * setters change the controls and so raise the same signals as the user does, which is why writing
 * is switched off while the pane is filled. A changed frame rate may also offer to convert the
 * timecodes a transcript already has.
 */
#include "prefsui/TranscriptSettingsContainer.h"

#include "controls/DialogControls.h"
#include "document/TranscriptDocument.h"
#include "prefsui/FontSizeComboBox.h"
#include "prefsui/TranscriptSettingsHost.h"
#include "prefsui/cFontPopup.h"
#include "settings/AppPreferences.h"
#include "settings/PrintMargins.h"
#include "settings/PrintUnits.h"
#include "timecode/ui/TimeCodeRatePopup.h"
#include "timecode/ui/TimeFormatPopup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include <cmath>

namespace {

QLineEdit* marginField(QWidget* parent, int x, int y)
{
    auto* field = new QLineEdit(parent);
    field->setGeometry(x, y, 60, 22);
    return field;
}

// The margins are shown and read in the C locale, so what is shown always reads back.
std::optional<double> readMargin(const QLineEdit* field)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(field->text().trimmed(), &ok);
    // The parser also accepts words such as "inf" and "nan", which are of no use as a margin, so
    // they count as no number.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

TranscriptSettingsContainer::TranscriptSettingsContainer(QWidget* parent) : QWidget(parent)
{
    resize(480, 480);
    const int x = 120;
    DialogControls::textLabel(this, QStringLiteral("Font:"), QRect(0, 14, 110, 22),
                              DialogControls::CaptionLook);
    DialogControls::textLabel(this, QStringLiteral("Frame Rate:"), QRect(0, 190, 110, 22),
                              DialogControls::CaptionLook);
    MyFontPopup = new cFontPopup(this);
    MyFontPopup->setToolTip(
        QStringLiteral("The transcript font. This value is used for display and printing."));
    MyFontPopup->setGeometry(x, 12, 240, 26);
    FPSPopup = new TimeCodeRatePopup(this);
    FPSPopup->setToolTip(
        QStringLiteral("All timecodes within the transcript are assumed to use this frame rate."));
    FPSPopup->setGeometry(x, 188, 240, 26);
    InsertedTCFormat = new TimeFormatPopup(this);
    InsertedTCFormat->setToolTip(
        QStringLiteral("Timecodes inserted into the transcript will be formatted like this."));
    InsertedTCFormat->setGeometry(x, 262, 240, 26);
    IncludeSourceCheck = new QCheckBox(QStringLiteral("Include Source Name"), this);
    IncludeSourceCheck->setToolTip(
        QStringLiteral("Media with existing timecode data may have source or reel names associated with the "
                       "timecode. Check this to include those names in inserted timecodes."));
    IncludeSourceCheck->setGeometry(x + 20, 294, 300, 22);
    OmitFramesCheck = new QCheckBox(QStringLiteral("Omit Frames"), this);
    OmitFramesCheck->setToolTip(QStringLiteral("Omits the frames, resulting in HH:MM:SS style timecodes."));
    OmitFramesCheck->setGeometry(x + 20, 318, 300, 22);
    RecognizeUnbracketedCheck = new QCheckBox(QStringLiteral("Recognize Unbracketed Timecodes"), this);
    RecognizeUnbracketedCheck->setToolTip(QStringLiteral(
        "Timecodes like 1:15 look a lot like a time of day. Normally Verbexa requires brackets, "
        "such as [1:15], to explicitly mark timecodes. Checking this preference means that "
        "Verbexa will recognize timecodes without brackets as well."));
    RecognizeUnbracketedCheck->setGeometry(x, 346, 320, 22);
    ConvertExistingCheck = new QCheckBox(QStringLiteral("Convert Existing Timecodes"), this);
    ConvertExistingCheck->setToolTip(QStringLiteral(
        "When you change the frame rate, you usually want to convert existing timecodes to use "
        "the new rate. This setting does that."));
    ConvertExistingCheck->setGeometry(x + 20, 220, 300, 22);
    // Shown by fpsChanged() only when there are existing timecodes that a new rate would affect.
    ConvertExistingCheck->setVisible(false);
    MySizeBox = new FontSizeComboBox(this);
    MySizeBox->setToolTip(
        QStringLiteral("The transcript font size. This value is used for display and printing."));
    MySizeBox->setGeometry(x, 44, 70, 24);

    DialogControls::textLabel(this, QStringLiteral("Print Margins:"), QRect(0, 90, 110, 22),
                              DialogControls::CaptionLook);
    DialogControls::textLabel(this, QStringLiteral("Units:"), QRect(x + 120, 90, 50, 22),
                              DialogControls::CaptionLook);
    PrintUnitPopup = new QComboBox(this);
    // Each row carries its unit constant as data, so the stored value does not depend on the row
    // order or the caption.
    PrintUnitPopup->addItem(QStringLiteral("Inches"), PrintUnits::Inches);
    PrintUnitPopup->addItem(QStringLiteral("Centimeters"), PrintUnits::Centimetres);
    PrintUnitPopup->addItem(QStringLiteral("Millimeters"), PrintUnits::Millimetres);
    // Adding the first item selects it, and this undoes that. The first setPrintUnits() is then a
    // real change for whichever row it picks.
    PrintUnitPopup->setCurrentIndex(-1);
    PrintUnitPopup->setGeometry(x + 175, 88, 120, 26);
    auto* top = DialogControls::textLabel(this, QStringLiteral("&Top:"), QRect(x, 120, 50, 22),
                                          DialogControls::CaptionLook);
    MarginTop = marginField(this, x + 55, 120);
    DialogControls::textLabel(this, QStringLiteral("Bottom:"), QRect(x + 130, 120, 60, 22),
                              DialogControls::CaptionLook);
    MarginBottom = marginField(this, x + 195, 120);
    auto* left = DialogControls::textLabel(this, QStringLiteral("&Left:"), QRect(x, 148, 50, 22),
                                           DialogControls::CaptionLook);
    MarginLeft = marginField(this, x + 55, 148);
    DialogControls::textLabel(this, QStringLiteral("Right:"), QRect(x + 130, 148, 60, 22),
                              DialogControls::CaptionLook);
    MarginRight = marginField(this, x + 195, 148);
    // The buddy makes the underlined letter work: Alt+T moves to the top margin and Alt+L to the
    // left one.
    top->setBuddy(MarginTop);
    left->setBuddy(MarginLeft);
    DialogControls::textLabel(this, QStringLiteral("Timecodes:"), QRect(0, 264, 110, 22),
                              DialogControls::CaptionLook);
    DialogControls::textLabel(this, QStringLiteral("Size:"), QRect(0, 45, 110, 22),
                              DialogControls::CaptionLook);
    DialogControls::separator(this, QRect(10, 78, 460, 4));
    DialogControls::separator(this, QRect(10, 178, 460, 4));
    DialogControls::separator(this, QRect(10, 252, 460, 4));

    // The signals are connected last, so the set-up above, such as the row change of the unit
    // list, reaches no handler.
    connect(MyFontPopup, &cFontPopup::fontSelected, this, [this] {
        whenLive([this](AppPreferences& p) {
            // With no font chosen in the list the name is empty, and the stored font stays.
            if (!getFont().isEmpty())
                p.setTranscriptFont(getFont());
        });
    });
    connect(FPSPopup, &QComboBox::currentIndexChanged, this, [this] { fpsChanged(); });
    connect(InsertedTCFormat, &QComboBox::currentIndexChanged, this,
            [this] { whenLive([this](AppPreferences& p) { p.setTimecodeFormat(getTimeCodeFormat()); }); });
    connect(IncludeSourceCheck, &QCheckBox::toggled, this, [this](bool on) {
        // The example texts follow the box in both modes; only the write below depends on the pane
        // being live.
        InsertedTCFormat->fIncludeSourceName = on;
        InsertedTCFormat->updateExamples();
        whenLive([on](AppPreferences& p) { p.setTimecodeIncludeSource(on); });
    });
    connect(OmitFramesCheck, &QCheckBox::toggled, this, [this](bool on) {
        InsertedTCFormat->fOmitFrames = on;
        InsertedTCFormat->updateExamples();
        whenLive([on](AppPreferences& p) { p.setTimecodeOmitFrames(on); });
    });
    connect(RecognizeUnbracketedCheck, &QCheckBox::toggled, this,
            [this](bool on) { whenLive([on](AppPreferences& p) { p.setTimecodeAllowUnbracketed(on); }); });
    connect(MySizeBox, &QComboBox::currentTextChanged, this, [this] {
        whenLive([this](AppPreferences& p) {
            // A size of 0 or less is no size: the stored one stays.
            if (getFontSize() > 0)
                p.setTranscriptFontSize(getFontSize());
        });
    });
    // textChanged comes with each typed character and also from setText(), so filling the four
    // fields calls updateMargins() up to four times.
    for (QLineEdit* field : {MarginTop, MarginLeft, MarginBottom, MarginRight})
        connect(field, &QLineEdit::textChanged, this, [this] { updateMargins(); });
    // Only the unit is written. The numbers in the margin fields are not converted and from then
    // on count in the new unit.
    connect(PrintUnitPopup, &QComboBox::currentIndexChanged, this,
            [this] { whenLive([this](AppPreferences& p) { p.setPrintUnits(getPrintUnits()); }); });
}

void TranscriptSettingsContainer::whenLive(const std::function<void(AppPreferences&)>& write)
{
    // A pane for a transcript has no mPreferences, and a pane being filled has the flag off; in
    // both cases the change stays in the controls.
    if (!mUpdateOnChange || mPreferences == nullptr)
        return;
    write(*mPreferences);
    // Saved after each single change, so there is no later step that must be called to keep it.
    mPreferences->save();
}

void TranscriptSettingsContainer::fpsChanged()
{
    // The example timecodes depend on the rate, so the format list is updated before anything else
    // and in both modes.
    InsertedTCFormat->mFPS = FPSPopup->getRate();
    InsertedTCFormat->updateExamples();
    // A rate of 0 stands for no existing timecodes. The offer is made once: with timecodes at 25,
    // choosing 30 shows the box ticked, and if the user unticks it, going on to 24 does not tick
    // it again.
    if (mExistingTimeCodeFPS != 0 && FPSPopup->getRate() != mExistingTimeCodeFPS &&
        !mWarnedAboutFPSConversion) {
        ConvertExistingCheck->setChecked(true);
        ConvertExistingCheck->setVisible(true);
        mWarnedAboutFPSConversion = true;
    }
    whenLive([this](AppPreferences& p) { p.setTimecodeFPS(getFPS()); });
}

void TranscriptSettingsContainer::updateMargins()
{
    // While a field holds no number (the user is half-way through typing) nothing is written.
    const auto margins = getPrintMargins();
    // The lambda may hold margins by reference, because whenLive() runs it before returning or not
    // at all.
    if (margins)
        whenLive([&margins](AppPreferences& p) { p.setPrintMargins(*margins); });
}

void TranscriptSettingsContainer::initializeForPreferences(AppPreferences& preferences)
{
    mPreferences = &preferences;
    mDefaults = &preferences;
    mDocWindow = nullptr;
    // Without this, filling would write half-made states back to the store. After the new top
    // margin is set, for example, the handler would save it together with the old left, bottom and
    // right ones.
    mUpdateOnChange = false;
    applyPreferences(preferences);
    mUpdateOnChange = true;
}

void TranscriptSettingsContainer::initializeForTranscript(TranscriptSettingsHost& window,
                                                          AppPreferences& defaults)
{
    // Clearing the store makes whenLive() do nothing, so edits for a transcript can't reach the
    // preferences. The defaults are kept apart, for resetToDefaults().
    mPreferences = nullptr;
    mDefaults = &defaults;
    mDocWindow = &window;
    // Stays off, unlike for preferences: the document changes only in saveNewTranscriptSettings().
    mUpdateOnChange = false;
    applyTranscriptSettings();
}

void TranscriptSettingsContainer::resetToDefaults()
{
    // Fills the controls only. For a transcript the document keeps its own values until the
    // settings are saved; before either initialize call there are no defaults and nothing happens.
    if (mDefaults != nullptr)
        applyPreferences(*mDefaults);
}

void TranscriptSettingsContainer::applyPreferences(AppPreferences& prefs)
{
    // Each setter may raise its control's change signal, so the caller decides through
    // mUpdateOnChange whether this fill is also written.
    setFont(prefs.transcriptFont());
    setFontSize(prefs.transcriptFontSize());
    setPrintUnits(prefs.printUnits());
    setPrintMargins(prefs.printMargins());
    setFPS(prefs.timecodeFPS());
    setTimeCodeFormat(prefs.timecodeFormat());
    setIncludeSourceName(prefs.timecodeIncludeSource());
    setOmitFrames(prefs.timecodeOmitFrames());
    setRecognizeUnbracketed(prefs.timecodeAllowUnbracketed());
}

void TranscriptSettingsContainer::applyTranscriptSettings()
{
    TranscriptDocument& doc = mDocWindow->getDocument();
    // The rate is taken from the window and not from the document's setting, as is the old rate
    // when saving.
    const qint64 rate = mDocWindow->getFPS();
    setFont(doc.transcriptFont());
    setFontSize(doc.transcriptFontSize());
    setPrintUnits(doc.printUnits());
    setPrintMargins(doc.printMargins());
    setFPS(rate);
    // A transcript without timecodes has nothing to convert, so no existing rate is recorded for
    // it and changing the rate brings no offer.
    if (mDocWindow->timeCodeCount() > 0)
        hasExistingTimeCodesAt(rate);
    setTimeCodeFormat(doc.timecodeFormat());
    setIncludeSourceName(doc.timecodeIncludeSource());
    setOmitFrames(doc.timecodeOmitFrames());
    setRecognizeUnbracketed(doc.timecodeAllowUnbracketed());
}

bool TranscriptSettingsContainer::needConversion() const
{
    // The tick alone is not enough. With timecodes at 25, choosing 30 with the box ticked needs a
    // conversion; going back to 25 does not, though the box is still ticked.
    return mExistingTimeCodeFPS != 0 && getFPS() != mExistingTimeCodeFPS && ConvertExistingCheck->isChecked();
}

void TranscriptSettingsContainer::saveNewTranscriptSettings()
{
    // A pane that edits the preferences has no document and has already written its changes.
    if (mDocWindow == nullptr)
        return;
    TranscriptDocument& doc = mDocWindow->getDocument();
    // Only what differs from what the document already gives is written, so confirming the dialog
    // without a change leaves the document clean and holding no settings of its own it had not.
    if (!getFont().isEmpty() && getFont() != doc.transcriptFont())
        doc.setTranscriptFont(getFont());
    // A size of 0 or less is no size, so the document keeps the one it has.
    if (getFontSize() > 0 && getFontSize() != doc.transcriptFontSize())
        doc.setTranscriptFontSize(getFontSize());
    if (getPrintUnits() != doc.printUnits())
        doc.setPrintUnits(getPrintUnits());
    const auto margins = getPrintMargins();
    // If a field holds no number, all four margins stay as they were, and the other settings are
    // still saved.
    if (margins && *margins != doc.printMargins())
        doc.setPrintMargins(*margins);
    // Read before the new rate goes into the document, so that the conversion below starts from
    // the rate the timecodes were made with, even if the window's rate follows the document.
    const qint64 oldRate = mDocWindow->getFPS();
    if (getFPS() != doc.timecodeFPS())
        doc.setTimecodeFPS(getFPS());
    // Runs after the rate is stored, so the document already has the new rate when its timecodes
    // are converted.
    if (needConversion())
        mDocWindow->convertExistingTimeCodes(oldRate, getFPS());
    if (getTimeCodeFormat() != doc.timecodeFormat())
        doc.setTimecodeFormat(getTimeCodeFormat());
    if (getIncludeSourceName() != doc.timecodeIncludeSource())
        doc.setTimecodeIncludeSource(getIncludeSourceName());
    if (getOmitFrames() != doc.timecodeOmitFrames())
        doc.setTimecodeOmitFrames(getOmitFrames());
    if (getRecognizeUnbracketed() != doc.timecodeAllowUnbracketed())
        doc.setTimecodeAllowUnbracketed(getRecognizeUnbracketed());
}

QString TranscriptSettingsContainer::getFont() const
{
    // With no row selected this gives an empty name, which both the live handler and the save step
    // take as "leave the font alone".
    return MyFontPopup->currentIndex() >= 0 ? MyFontPopup->currentText() : QString();
}

qint64 TranscriptSettingsContainer::getFontSize() const
{
    return MySizeBox->getSize();
}

qint64 TranscriptSettingsContainer::getFPS() const
{
    return FPSPopup->getRate();
}

QString TranscriptSettingsContainer::getTimeCodeFormat() const
{
    // Found by row and not by the shown text, since updateExamples() may change what the rows
    // display.
    return InsertedTCFormat->getFormat(InsertedTCFormat->currentIndex());
}

bool TranscriptSettingsContainer::getIncludeSourceName() const
{
    return IncludeSourceCheck->isChecked();
}

bool TranscriptSettingsContainer::getOmitFrames() const
{
    return OmitFramesCheck->isChecked();
}

bool TranscriptSettingsContainer::getRecognizeUnbracketed() const
{
    return RecognizeUnbracketedCheck->isChecked();
}

bool TranscriptSettingsContainer::getConvertExisting() const
{
    return ConvertExistingCheck->isChecked();
}

qint64 TranscriptSettingsContainer::getPrintUnits() const
{
    // With no row selected the index is -1, and the first row, Inches, is used.
    const int row = std::max(PrintUnitPopup->currentIndex(), 0);
    return PrintUnitPopup->itemData(row).toLongLong();
}

std::optional<QRectF> TranscriptSettingsContainer::getPrintMargins() const
{
    const auto top = readMargin(MarginTop);
    const auto left = readMargin(MarginLeft);
    const auto bottom = readMargin(MarginBottom);
    const auto right = readMargin(MarginRight);
    // The margins are kept as one rectangle, so a single unreadable field makes the whole set
    // unusable.
    if (!top || !left || !bottom || !right)
        return std::nullopt;
    return PrintMargins::newPrintMargins(*top, *left, *bottom, *right);
}

void TranscriptSettingsContainer::setFont(const QString& name)
{
    MyFontPopup->setToFont(name);
}

void TranscriptSettingsContainer::setFontSize(qint64 size)
{
    MySizeBox->setSize(size);
}

void TranscriptSettingsContainer::setFPS(qint64 rate)
{
    // If the list's row changes, fpsChanged() runs from inside this call.
    FPSPopup->setRate(rate);
}

void TranscriptSettingsContainer::setTimeCodeFormat(const QString& format)
{
    InsertedTCFormat->setFormat(format);
}

void TranscriptSettingsContainer::setIncludeSourceName(bool value)
{
    IncludeSourceCheck->setChecked(value);
}

void TranscriptSettingsContainer::setOmitFrames(bool value)
{
    OmitFramesCheck->setChecked(value);
}

void TranscriptSettingsContainer::setRecognizeUnbracketed(bool value)
{
    RecognizeUnbracketedCheck->setChecked(value);
}

void TranscriptSettingsContainer::setConvertExisting(bool value)
{
    ConvertExistingCheck->setChecked(value);
}

void TranscriptSettingsContainer::setPrintUnits(qint64 unit)
{
    const int row = PrintUnitPopup->findData(unit);
    // A unit that is not in the list keeps the current row, rather than clearing the choice.
    if (row >= 0)
        PrintUnitPopup->setCurrentIndex(row);
}

void TranscriptSettingsContainer::setPrintMargins(const QRectF& margins)
{
    // The margins are read through PrintMargins and not from the rectangle's sides directly, the
    // counterpart of newPrintMargins() in getPrintMargins().
    MarginTop->setText(formatMargin(PrintMargins::topMargin(margins)));
    MarginLeft->setText(formatMargin(PrintMargins::leftMargin(margins)));
    MarginBottom->setText(formatMargin(PrintMargins::bottomMargin(margins)));
    MarginRight->setText(formatMargin(PrintMargins::rightMargin(margins)));
}

QString TranscriptSettingsContainer::formatMargin(double value)
{
    // Three decimals, then spare zeros are cut but one digit stays after the point: 1.25 goes from
    // "1.250" to "1.25", and 2 from "2.000" to "2.0". QString::number() writes a point in every
    // locale, as readMargin() expects.
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(u'0') && !text.endsWith(QStringLiteral(".0")))
        text.chop(1);
    // A tiny negative value rounds to a signed zero: -0.0001 becomes "-0.000", then "-0.0", and is
    // shown as "0.0".
    if (text == QStringLiteral("-0.0"))
        text = QStringLiteral("0.0");
    return text;
}
