/*
 * Builds the General preferences pane and ties its controls to the application's preferences. The
 * constructor places the controls and connects them, but nothing is written until initialize() has
 * supplied the preferences and filled the controls. From then on a change passes through
 * whenLive() or updateWindowSize(), which write the value and save at once. Both are held back by
 * mUpdateOnChange while the controls are being filled; the colour swatches need only the
 * preferences pointer. The pane also listens for dark mode changes to recolour its warning.
 */
#include "prefsui/GeneralPrefsContainer.h"

#include "controls/DialogControls.h"
#include "core/Globals.h"
#include "core/MessageTypes.h"
#include "core/ZDK_Message.h"
#include "prefsui/PreferenceCheckRows.h"
#include "prefsui/TextColorSwatch.h"
#include "settings/AppPreferences.h"
#include "settings/MyColors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Text to a whole number; text with no leading number gives fallback.
qint64 wholeNumber(const QString& text, qint64 fallback)
{
    // Takes an optional sign and the digits after it, and ignores the rest: "15 min" gives 15 and
    // "7.5" gives 7. A lone sign, empty text or a number too large for 64 bits fails to convert
    // and gives the fallback.
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == u'-' || trimmed[end] == u'+'))
        ++end;
    while (end < trimmed.size() && trimmed[end].isDigit())
        ++end;
    bool ok = false;
    const qint64 value = trimmed.left(end).toLongLong(&ok);
    return ok ? value : fallback;
}

} // namespace

// The check rows get whenLive() as their writer, so a box obeys the same hold during filling as
// the other controls. The writer runs only when a box is toggled, not while the members are being
// built.
GeneralPrefsContainer::GeneralPrefsContainer(QWidget* parent)
    : QWidget(parent), mChecks(this, [this](const auto& write) { whenLive(write); })
{
    resize(480, 440);
    const int x = 120;
    DialogControls::textLabel(this, tr("Backups:"), QRect(0, 10, 110, 22), DialogControls::CaptionLook);
    mChecks.startAt(x, 10, 160);
    AutoSaveCheck = mChecks.add(QStringLiteral("Save backups every:"), QString(),
                                &AppPreferences::autosaveEnabled, &AppPreferences::setAutosaveEnabled);
    AutoSaveInterval = new QComboBox(this);
    AutoSaveInterval->setEditable(true);
    // The default completer would fill in a listed number while the user types, such as "10" after
    // "1", and each change of the text is saved.
    AutoSaveInterval->setCompleter(nullptr);
    AutoSaveInterval->setInsertPolicy(QComboBox::NoInsert);
    AutoSaveInterval->addItems({QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"),
                                QStringLiteral("30"), QStringLiteral("60")});
    // Shares the row of the check box, which ends at x + 160, leaving a gap of 5 pixels.
    AutoSaveInterval->setGeometry(x + 165, 10, 70, 22);
    (new QLabel(QStringLiteral("min"), this))->setGeometry(x + 240, 10, 40, 22);
    DialogControls::separator(this, QRect(10, 42, 460, 4));

    DialogControls::textLabel(this, QStringLiteral("Display:"), QRect(0, 52, 110, 22),
                              DialogControls::CaptionLook);
    (new QLabel(QStringLiteral("New Window Size:"), this))->setGeometry(x, 52, 200, 22);
    DefaultWidthField = new QLineEdit(QStringLiteral("0"), this);
    DefaultWidthField->setGeometry(x, 78, 60, 22);
    (new QLabel(QStringLiteral("wide"), this))->setGeometry(x + 65, 78, 40, 22);
    DefaultHeightField = new QLineEdit(QStringLiteral("0"), this);
    DefaultHeightField->setGeometry(x + 110, 78, 60, 22);
    (new QLabel(QStringLiteral("high"), this))->setGeometry(x + 175, 78, 40, 22);
    mChecks.startAt(x, 106, 200);
    ColorTimeCheck =
        mChecks.add(QStringLiteral("Color Timecodes"),
                    QStringLiteral("Should transcripts display timecodes in a different color by "
                                   "default. (Change this on a per-transcript basis using the "
                                   "Transcript menu.)"),
                    &AppPreferences::timecodeColoring, &AppPreferences::setTimecodeColoring);
    // These names are what is stored as the timecode colour and what updateTimecodeColor()
    // compares, so renaming one leaves a stored choice without a matching swatch.
    const QStringList names{QStringLiteral("red"),  QStringLiteral("yellow"), QStringLiteral("green"),
                            QStringLiteral("teal"), QStringLiteral("blue"),   QStringLiteral("black"),
                            QStringLiteral("gray")};
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto* swatch = new TextColorSwatch(this);
        swatch->setGeometry(x + static_cast<int>(26 * i), 134, 20, 20);
        swatch->colorName = names.at(i);
        connect(swatch, &TextColorSwatch::clicked, this, [this, swatch] {
            // A swatch writes even before the pane was filled: it has no stored state to protect.
            if (mPreferences == nullptr)
                return;
            mPreferences->setTimecodeColorName(swatch->colorName);
            // Marks the swatches from the name now stored, which also clears the mark on the one
            // chosen before.
            updateTimecodeColor();
            updatePreferences();
        });
        ColorChoice.append(swatch);
    }
    DialogControls::separator(this, QRect(10, 164, 460, 4));

    DialogControls::textLabel(this, QStringLiteral("Aspect Ratio:"), QRect(0, 174, 110, 22),
                              DialogControls::CaptionLook);
    AspectRatioPopup = new QComboBox(this);
    AspectRatioPopup->setToolTip(
        QStringLiteral("This aspect ratio will be used for all new document windows. "
                       "(Use the View menu to change the aspect ratio for existing "
                       "windows.)"));
    // Rows follow the order of all(), and getAspectRatio() and setAspectRatio() translate between
    // the two by position. Sorting the popup or adding an extra row would select the wrong ratio.
    for (const VideoAspectRatio& ratio : VideoAspectRatio::all())
        AspectRatioPopup->addItem(ratio.shortName());
    AspectRatioPopup->setGeometry(x, 174, 180, 24);
    DialogControls::separator(this, QRect(10, 206, 460, 4));

    DialogControls::textLabel(this, QStringLiteral("Other:"), QRect(0, 216, 110, 22),
                              DialogControls::CaptionLook);
    mChecks.startAt(x, 216, 340);
    AutomaticUpdatesCheck =
        mChecks.add(QStringLiteral("Automatically Check For Updates"),
                    QStringLiteral("If checked, Verbexa will check for new versions weekly."),
                    &AppPreferences::autoUpdateEnabled, &AppPreferences::setAutoUpdateEnabled);
    RestoreDocumentsCheck =
        mChecks.add(QStringLiteral("Restore Document Windows From Last Quit"),
                    QStringLiteral("If checked, Verbexa will restore all windows, including "
                                   "transcript windows, that were open when you last quit "
                                   "the app."),
                    &AppPreferences::restoreDocumentWindows, &AppPreferences::setRestoreDocumentWindows);
    AutoSpellCheck =
        mChecks.add(QStringLiteral("Check Spelling While Typing"),
                    QStringLiteral("Applies to newly opened windows. Use the Transcript menu to toggle "
                                   "spell checking once a window is open."),
                    &AppPreferences::autoSpellCheck, &AppPreferences::setAutoSpellCheck);

    HiddenWarningLabel = new QLabel(
        QStringLiteral(
            "You have defined one or more \"hidden\" preferences. To change these, you will need to "
            "manually edit the \"settings.json\" preferences file."),
        this);
    HiddenWarningLabel->setWordWrap(true);
    HiddenWarningLabel->setGeometry(10, 396, 460, 40);
    // Stays hidden until initialize() finds that hidden preferences exist.
    HiddenWarningLabel->setVisible(false);

    // Fires for a picked entry and for each typed character alike: typing "45" saves 4 and then
    // 45, and an emptied box saves 10.
    connect(AutoSaveInterval, &QComboBox::currentTextChanged, this, [this] {
        whenLive([this](AppPreferences& p) { p.setAutosaveInterval(getAutoSaveInterval()); });
    });
    // textChanged is also sent when the program sets the text, so filling the fields reaches
    // updateWindowSize() and relies on its check of mUpdateOnChange.
    connect(DefaultWidthField, &QLineEdit::textChanged, this, [this] { updateWindowSize(); });
    connect(DefaultHeightField, &QLineEdit::textChanged, this, [this] { updateWindowSize(); });
    connect(AspectRatioPopup, &QComboBox::currentIndexChanged, this,
            [this] { whenLive([this](AppPreferences& p) { p.setMediaAspectRatio(getAspectRatio()); }); });

    // Colours the warning for the current mode, as the listener only hears of later changes.
    updateDarkMode();
    Globals::broadcaster().addTypeListener(this, nullptr, MessageTypes::DarkModeChanged);
}

GeneralPrefsContainer::~GeneralPrefsContainer()
{
    // The broadcaster was given this object in the constructor and must not send to it once it is
    // gone.
    Globals::broadcaster().removeListener(this);
}

void GeneralPrefsContainer::whenLive(const std::function<void(AppPreferences&)>& write)
{
    if (!mUpdateOnChange || mPreferences == nullptr)
        return;
    write(*mPreferences);
    updatePreferences();
}

void GeneralPrefsContainer::updatePreferences()
{
    // Does not test the pointer: callers make sure that mPreferences is set.
    mPreferences->save();
}

void GeneralPrefsContainer::initialize(AppPreferences& preferences)
{
    // Only the address is kept, so the preferences must outlive the pane's use of them. It is set
    // before the controls are filled because updateTimecodeColor() reads from it.
    mPreferences = &preferences;
    // Setting a control sends the same signals as a user's change. Without this, on the first
    // filling, a stored size of 800 by 600 would be saved as 800 by 200 after the width was set,
    // since the height field still reads "0".
    mUpdateOnChange = false;
    mChecks.load(preferences);
    AutoSaveInterval->setEditText(QString::number(preferences.autosaveInterval()));
    updateTimecodeColor();
    const QSizeF size = preferences.newWindowDimensions();
    DefaultWidthField->setText(QString::number(qRound64(size.width())));
    DefaultHeightField->setText(QString::number(qRound64(size.height())));
    setAspectRatio(preferences.mediaAspectRatio());
    HiddenWarningLabel->setVisible(preferences.hasHiddenPreferences());
    mUpdateOnChange = true;
}

void GeneralPrefsContainer::handleMessage(const ZDK_MessagePtr& message)
{
    if (message->getType().compare(MessageTypes::DarkModeChanged, Qt::CaseInsensitive) == 0)
        updateDarkMode();
}

qint64 GeneralPrefsContainer::getAutoSaveInterval() const
{
    // The fallback 0 lies below 1, so text without a number takes the same way to 10 as "0" or
    // "-5".
    const qint64 minutes = wholeNumber(AutoSaveInterval->currentText(), 0);
    return minutes < 1 ? 10 : minutes;
}

const VideoAspectRatio& GeneralPrefsContainer::getAspectRatio() const
{
    const auto& all = VideoAspectRatio::all();
    const int row = AspectRatioPopup->currentIndex();
    // The index is -1 when no row is selected, so the sign is tested before the cast to an
    // unsigned type; the first ratio then stands in.
    return row >= 0 && static_cast<size_t>(row) < all.size() ? all.at(static_cast<size_t>(row)) : all.front();
}

void GeneralPrefsContainer::setAspectRatio(const VideoAspectRatio& ratio)
{
    const auto& all = VideoAspectRatio::all();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all.at(i).equals(ratio)) {
            AspectRatioPopup->setCurrentIndex(static_cast<int>(i));
            return;
        }
    }
    // A ratio that is not listed is shown as the first row. During initialize() this is not
    // written back, so the stored ratio stays until the user picks another row.
    AspectRatioPopup->setCurrentIndex(0);
}

void GeneralPrefsContainer::updateTimecodeColor()
{
    // Blue is marked until preferences are supplied. A stored name that matches no swatch leaves
    // them all unmarked.
    const QString name = mPreferences != nullptr ? mPreferences->timecodeColorName() : QStringLiteral("blue");
    for (TextColorSwatch* swatch : ColorChoice)
        swatch->setSelected(swatch->colorName.compare(name, Qt::CaseInsensitive) == 0);
}

void GeneralPrefsContainer::updateWindowSize()
{
    if (!mUpdateOnChange || mPreferences == nullptr)
        return;
    // Width and height are stored as one value, so a change to either field reads both. The
    // minimum applies to what is saved, not to the field: while "1200" is typed, "1", "12" and
    // "120" each save 400, and only the last digit saves 1200.
    const qint64 width = std::max<qint64>(wholeNumber(DefaultWidthField->text(), 0), 400);
    const qint64 height = std::max<qint64>(wholeNumber(DefaultHeightField->text(), 0), 200);
    mPreferences->setNewWindowDimensions(QSizeF(static_cast<double>(width), static_cast<double>(height)));
    updatePreferences();
}

void GeneralPrefsContainer::updateDarkMode()
{
    // Changes a copy of the label's own palette, so that its other colours stay as they are.
    QPalette palette = HiddenWarningLabel->palette();
    palette.setColor(QPalette::WindowText, MyColors::textColors().value(QStringLiteral("red")).color());
    HiddenWarningLabel->setPalette(palette);
}
