#pragma once

#include "core/NetworkUtilities.h"
#include "system/ProcessHook.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <exception>

class QCheckBox;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;

// The report window: the user writes a bug report or a feature suggestion, sees the system
// information that goes with it, and sends it to the report server as an HTTPS form post (the
// server's certificate verified) or saves it as a text file to mail by hand. It knows nothing of
// the application: its owner says where to send, which product it reports on and what
// application section to attach, and may attach an exception.
//
// The name and e-mail address of the last closed window fill the next one, for as long as the
// program runs; they are never stored. The report is never written to the log.
class ZDK_ReportBugDialog : public QDialog
{
    Q_OBJECT

public:
    static inline const QString SupportAddress = QStringLiteral("support@verbexa.example");
    static inline const QString DefaultReportURL =
        QStringLiteral("https://www.verbexa.example/QA/handleBugReport.php");
    // Longest server reply shown to the user; the rest is cut.
    static constexpr qsizetype MaxReplyShown = 2000;
    // How long a report may go without any data from the server, and how long it may take in all,
    // in milliseconds (tests shorten them).
    static ProcessHook<int>& transferTimeout();
    static ProcessHook<int>& transferDeadline();

    explicit ZDK_ReportBugDialog(QWidget* parent = nullptr);
    ~ZDK_ReportBugDialog() override;

    // Title and prompt of a bug report or a suggestion, then the modal run (doOpen).
    void reportBug();
    void suggestFeature();
    // Runs the window modally until it is hidden; the caller closes (deletes) it afterwards.
    void doOpen();
    // Hides the window, which ends the modal run. A report still on its way is abandoned: the
    // user can always get back to the program.
    void dismiss();

    void setURL(const QString& url) { mURL = url; }
    void setProject(const QString& name, const QString& code);
    // The application's own section (Markdown); the system information tab is refilled.
    void setAppSpecificInfo(const QString& markdown);
    // The exception the report describes: its description and call stack.
    void setError(const std::exception& error);
    void setSummary(const QString& text);
    void setDescription(const QString& text);

    // The report's fields in the order the server reads them.
    NetworkUtilities::FormFields buildForm() const;
    QString buildDescription() const;
    QString optionalInformation() const;
    QStringList gatherSystemInfo() const;
    // 1024 or less: "N bytes"; else KB, MB, GB or TB with one decimal in the user's locale.
    static QString formatSize(qint64 bytes);

    void doSend();
    void doSave();

    bool awaitingResponse() const { return mAwaitingResponse; }
    QString url() const { return mURL; }
    QString projectName() const { return mProjectName; }
    QString appSpecificInfo() const { return mAppSpecificInfo; }
    QString errorText() const { return mError; }

    // Forgets the remembered name and e-mail address (a new run of the program).
    static void forgetReporter();

    QLineEdit* nameField() const { return mNameField; }
    QLineEdit* emailField() const { return mEmailField; }
    QLineEdit* summaryField() const { return mSummaryField; }
    QPlainTextEdit* descriptionField() const { return mDescriptionField; }
    QPlainTextEdit* sysInfoField() const { return mSysInfoField; }
    QCheckBox* includeSysInfo() const { return mIncludeSysInfo; }
    QLabel* descriptionPrompt() const { return mDescriptionPrompt; }
    QLabel* submitPrompt() const { return mSubmitPrompt; }
    QLabel* pleaseWait() const { return mPleaseWait; }
    QPushButton* cancelButton() const { return mCancelButton; }
    QPushButton* saveButton() const { return mSaveButton; }
    QPushButton* sendButton() const { return mSendButton; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void contentReceived(int status, const QString& body);
    void failed(const QString& message);
    void replyFinished(QNetworkReply* reply);
    void deadlinePassed();
    // Forgets the report on its way: none of its later events reach the window.
    void dropReply();
    void notify(const QString& message);
    void updateControls();
    void rememberReporter();

    bool mAwaitingResponse = false;
    QString mAppSpecificInfo;
    QString mError;
    QString mProjectCode;
    QString mProjectName;
    QString mStackTrace;
    QString mURL;

    QLineEdit* mNameField = nullptr;
    QLineEdit* mEmailField = nullptr;
    QLineEdit* mSummaryField = nullptr;
    QTabWidget* mTabPanel = nullptr;
    QPlainTextEdit* mDescriptionField = nullptr;
    QPlainTextEdit* mSysInfoField = nullptr;
    QLabel* mSubmitPrompt = nullptr;
    QLabel* mPleaseWait = nullptr;
    QLabel* mDescriptionPrompt = nullptr;
    QCheckBox* mIncludeSysInfo = nullptr;
    QPushButton* mCancelButton = nullptr;
    QPushButton* mSaveButton = nullptr;
    QPushButton* mSendButton = nullptr;
    QNetworkAccessManager* mNetwork = nullptr;
    QPointer<QNetworkReply> mReply;
    QTimer* mDeadline = nullptr;
};
