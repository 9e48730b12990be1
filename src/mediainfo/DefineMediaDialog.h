#pragma once

#include "core/FileUtilities.h"

#include <QDialog>
#include <QString>

class CP_PushButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;
class TimeCodeField;
class TimeCodeFieldHelp;
class TimeCodeFormatter;
class TranscriptDocument;

// The "Select Media Source" dialog: what a transcript plays, a media file, a media URL or offline
// media the program cannot open (timed by the time of day, by a stopwatch or not at all), with its
// start time, its end (offline) and a description. It is filled from the document's media
// reference; OK builds a new reference from the page showing (whatever was typed on the other
// pages is dropped) and puts it into the document, Cancel changes nothing.
//
// The one check it makes is of the URL: only http and https URLs can be played, so an empty or
// unusable URL is answered with a message and the dialog stays open with the URL field selected.
// Files are chosen and messages shown through the standard dialogs (DialogUtilities).
class DefineMediaDialog : public QDialog
{
    Q_OBJECT

public:
    using OptionalItem = FileUtilities::OptionalItem;

    enum Page { FilePage = 0, URLPage = 1, OfflinePage = 2 };

    static inline const QString Title = QStringLiteral("Select Media Source");
    static inline const QString NoFileText = QStringLiteral("Select a media file.");
    static inline const QString UseMediaTimecodeHelp =
        QStringLiteral("If the media contains a QuickTime timecode track, it will be used. If not, time "
                       "starts at 0:00. If you "
                       "want a custom start time, select \"Start at Custom Time\".");
    static inline const QString CustomTimeHelp = QStringLiteral(
        "Use the time to the right as the start time for the movie. To use an embedded QuickTime timecode "
        "track, select \"Use Media Timecode\".");

    explicit DefineMediaDialog(QWidget* parent = nullptr);
    ~DefineMediaDialog() override;

    // Runs the dialog for the document, modally, its times shown and entered through the
    // formatter; returns once it has closed. Whether the document's media changed shows in the
    // document (its "transcript.media.change" message).
    static void defineMedia(TranscriptDocument& document, const TimeCodeFormatter& formatter,
                            QWidget* parent = nullptr);

    // Fills the form from the document's media reference and gives the time fields the formatter.
    void setDocument(TranscriptDocument* document, const TimeCodeFormatter& formatter);
    // OK (true) stores the media and closes the dialog, unless the URL is refused; Cancel (false)
    // closes it and changes nothing.
    void dismiss(bool ok);
    // Builds the new reference from the page showing and puts it into the document; false (and a
    // message, nothing stored) when the URL page shows an empty or unusable URL.
    bool updateDocument();

    // Shows the page and selects its popup row, without the popup's handler acting on it.
    void showPanel(int index);
    // "file", "url" or "offline" (letter case ignored) shows that page; anything else the file page.
    void setType(const QString& type);
    // "file", "url" or "offline" by the popup row.
    QString getType() const;
    // Sets the three radio buttons from the method ("none", "stopwatch", "clock"; letter case
    // ignored); any other text clears them all.
    void setOfflineTimerMethod(const QString& method);
    // "stopwatch", else "clock", else "none" (also when no button is on).
    QString getOfflineTimerMethod() const;
    // Row 0 "Use Media Timecode" when useEmbedded, else row 1; then the popup's tooltip.
    void setEmbeddedMenu(QComboBox* popup, bool useEmbedded);
    bool useEmbeddedValue(const QComboBox* popup) const;
    void updateEmbeddedHelp(QComboBox* popup);
    // Asks for a media file (any file unless restrict) and takes it; a cancelled dialog changes
    // nothing.
    void selectMediaFile(bool restrict);
    void setMediaFile(const OptionalItem& file);
    const OptionalItem& mediaFile() const { return mMediaFile; }
    // Focus and whole text selected.
    void selectField(QWidget* control);

    // The controls, for the window's users and tests.
    QComboBox* sourceTypePopup() const { return mSourceTypePopup; }
    QStackedWidget* typePanel() const { return mTypePanel; }
    CP_PushButton* okButton() const { return mOKButton; }
    CP_PushButton* cancelButton() const { return mCancelButton; }
    CP_PushButton* selectMediaFileButton() const { return mSelectMediaFileButton; }
    QCheckBox* selectAnyFileButton() const { return mSelectAnyFileButton; }
    QLabel* fileLocation() const { return mFileLocation; }
    QComboBox* fileTimeCodePopup() const { return mFileTimeCodePopup; }
    TimeCodeField* fileStartTime() const { return mFileStartTime; }
    TimeCodeFieldHelp* fileTimeHelp() const { return mFileTimeHelp; }
    QPlainTextEdit* fileDescription() const { return mFileDescription; }
    QLineEdit* urlField() const { return mURLField; }
    QComboBox* urlTimeCodePopup() const { return mURLTimeCodePopup; }
    TimeCodeField* urlStartTime() const { return mURLStartTime; }
    TimeCodeFieldHelp* urlTimeHelp() const { return mURLTimeHelp; }
    QPlainTextEdit* urlDescription() const { return mURLDescription; }
    QLineEdit* offlineTitle() const { return mOfflineTitle; }
    QRadioButton* offlineTimeRadio(int index) const;
    TimeCodeField* offlineStart() const { return mOfflineStart; }
    TimeCodeField* offlineEnd() const { return mOfflineEnd; }
    TimeCodeFieldHelp* offlineTimeHelp() const { return mOfflineTimeHelp; }
    QPlainTextEdit* offlineDescription() const { return mOfflineDescription; }
    // How many times the source popup's change handler acted (showed a page itself).
    int popupChangesHandled() const { return mPopupChangesHandled; }

public Q_SLOTS:
    void reject() override;

private:
    QWidget* buildFilePage();
    QWidget* buildURLPage();
    QWidget* buildOfflinePage();
    void sourceTypeChanged(int row);
    void timeCodePopupChanged(QComboBox* popup, TimeCodeField* field, TimeCodeFieldHelp* help);

    bool mBlockEvents = false;
    TranscriptDocument* mDocument = nullptr;
    OptionalItem mMediaFile;
    int mPopupChangesHandled = 0;

    QComboBox* mSourceTypePopup = nullptr;
    QStackedWidget* mTypePanel = nullptr;
    CP_PushButton* mOKButton = nullptr;
    CP_PushButton* mCancelButton = nullptr;

    CP_PushButton* mSelectMediaFileButton = nullptr;
    QCheckBox* mSelectAnyFileButton = nullptr;
    QLabel* mFileLocation = nullptr;
    QComboBox* mFileTimeCodePopup = nullptr;
    TimeCodeField* mFileStartTime = nullptr;
    TimeCodeFieldHelp* mFileTimeHelp = nullptr;
    QPlainTextEdit* mFileDescription = nullptr;

    QLineEdit* mURLField = nullptr;
    QComboBox* mURLTimeCodePopup = nullptr;
    TimeCodeField* mURLStartTime = nullptr;
    TimeCodeFieldHelp* mURLTimeHelp = nullptr;
    QPlainTextEdit* mURLDescription = nullptr;

    QLineEdit* mOfflineTitle = nullptr;
    QButtonGroup* mOfflineTimeRadio = nullptr;
    TimeCodeField* mOfflineStart = nullptr;
    TimeCodeField* mOfflineEnd = nullptr;
    TimeCodeFieldHelp* mOfflineTimeHelp = nullptr;
    QPlainTextEdit* mOfflineDescription = nullptr;
};
