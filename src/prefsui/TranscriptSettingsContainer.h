#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

class AppPreferences;
class cFontPopup;
class FontSizeComboBox;
class QCheckBox;
class QComboBox;
class QLineEdit;
class TimeCodeRatePopup;
class TimeFormatPopup;
class TranscriptSettingsHost;

// The nine settings of how a transcript looks, prints and treats timecodes: font and size, print
// units and margins, frame rate, inserted timecode format and its options, unbracketed timecodes.
// In the preferences window it edits the preferences, writing and saving each change at once; in
// the transcript settings dialog it edits one document and writes only when the dialog is
// confirmed, and only what differs from what the document already gives.
class TranscriptSettingsContainer : public QWidget
{
    Q_OBJECT

public:
    explicit TranscriptSettingsContainer(QWidget* parent = nullptr);

    void initializeForPreferences(AppPreferences& preferences);
    // defaults are the preferences that "Use Defaults" loads.
    void initializeForTranscript(TranscriptSettingsHost& window, AppPreferences& defaults);
    void resetToDefaults();
    void saveNewTranscriptSettings();
    bool needConversion() const;
    void hasExistingTimeCodesAt(qint64 rate) { mExistingTimeCodeFPS = rate; }

    // Empty while no font is selected (the stored font is not installed).
    QString getFont() const;
    qint64 getFontSize() const;
    qint64 getFPS() const;
    QString getTimeCodeFormat() const;
    bool getIncludeSourceName() const;
    bool getOmitFrames() const;
    bool getRecognizeUnbracketed() const;
    bool getConvertExisting() const;
    qint64 getPrintUnits() const;
    // None when a margin field holds no number.
    std::optional<QRectF> getPrintMargins() const;

    void setFont(const QString& name);
    void setFontSize(qint64 size);
    void setFPS(qint64 rate);
    void setTimeCodeFormat(const QString& format);
    void setIncludeSourceName(bool value);
    void setOmitFrames(bool value);
    void setRecognizeUnbracketed(bool value);
    void setConvertExisting(bool value);
    void setPrintUnits(qint64 unit);
    void setPrintMargins(const QRectF& margins);

    // "0.0##": one digit at least before the point, one to three after it.
    static QString formatMargin(double value);

    cFontPopup* MyFontPopup = nullptr;
    TimeCodeRatePopup* FPSPopup = nullptr;
    TimeFormatPopup* InsertedTCFormat = nullptr;
    QCheckBox* IncludeSourceCheck = nullptr;
    QCheckBox* OmitFramesCheck = nullptr;
    QCheckBox* RecognizeUnbracketedCheck = nullptr;
    QCheckBox* ConvertExistingCheck = nullptr;
    FontSizeComboBox* MySizeBox = nullptr;
    QLineEdit* MarginTop = nullptr;
    QLineEdit* MarginLeft = nullptr;
    QLineEdit* MarginBottom = nullptr;
    QLineEdit* MarginRight = nullptr;
    QComboBox* PrintUnitPopup = nullptr;

private:
    void applyPreferences(AppPreferences& preferences);
    void applyTranscriptSettings();
    void fpsChanged();
    void updateMargins();
    void whenLive(const std::function<void(AppPreferences&)>& write);

    TranscriptSettingsHost* mDocWindow = nullptr;
    AppPreferences* mPreferences = nullptr;
    AppPreferences* mDefaults = nullptr;
    bool mUpdateOnChange = false;
    qint64 mExistingTimeCodeFPS = 0;
    bool mWarnedAboutFPSConversion = false;
};
