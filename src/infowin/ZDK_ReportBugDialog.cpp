/*
 * Collects a bug report or feature request and either posts it over HTTPS or saves it as a text
 * file. Both ways take their fields from buildForm(), so the file and the posted form have the
 * same contents. doSend() starts one request and a deadline timer; the request then ends in
 * replyFinished(), deadlinePassed() or dismiss(), and mAwaitingResponse is true in between. mReply
 * names the request still of interest, and dropReply() detaches it before aborting. The name and
 * email typed are handed from one dialog to the next through two variables of the process.
 */
#include "infowin/ZDK_ReportBugDialog.h"

#include "controls/CP_PushButton.h"
#include "controls/ControlUtilities.h"
#include "controls/DialogControls.h"
#include "core/DialogRequest.h"
#include "core/DialogResponder.h"
#include "core/Logger.h"
#include "core/MarkdownOutputStream.h"
#include "core/RuntimeException.h"
#include "core/SafeFileSwapper.h"
#include "core/ZDK_Debug.h"
#include "infowin/BugReportSystemFacts.h"
#include "infowin/TrustedAuthorities.h"
#include "settings/AppVersion.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Written by rememberReporter() when a dialog is destroyed and read by the next constructor. They
// live in memory for as long as the process does.
QString sLastName;
QString sLastEmail;

const QString PleaseWaitText = QStringLiteral("Sending report, please wait...");
// The text between the percent signs is a placeholder that the constructor replaces with the
// support address.
const QString SubmitPromptText = QStringLiteral("Click \"Send\" to submit your report over the Internet. "
                                                "Click \"Save\" to save this report as a text file, "
                                                "which you can email to <%SUPPORT%>.");

QString dottedVersion()
{
    return AppVersion::getDottedVersion();
}

} // namespace

ZDK_ReportBugDialog::ZDK_ReportBugDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Report a Bug"));
    // Leaves out the close box, so Close, Escape and the window manager are the ways to leave the
    // dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    resize(820, 640);
    // The description field takes what the window gives it: on a 640 by 480 screen the window is
    // made that much smaller.
    setMinimumSize(520, 400);

    auto* top = new QGridLayout;
    mNameField = new QLineEdit(this);
    mEmailField = new QLineEdit(this);
    mEmailField->setToolTip(QStringLiteral(
        "If you would like us to reply to this request, be sure to include a valid email address."));
    mSummaryField = new QLineEdit(this);
    top->addWidget(DialogControls::caption(this, QStringLiteral("Name:")), 0, 0);
    top->addWidget(mNameField, 0, 1);
    top->addWidget(DialogControls::caption(this, QStringLiteral("Email:")), 1, 0);
    top->addWidget(mEmailField, 1, 1);
    top->addWidget(DialogControls::caption(this, QStringLiteral("Subject:")), 2, 0);
    top->addWidget(mSummaryField, 2, 1);

    mDescriptionPrompt = new QLabel(this);
    mDescriptionPrompt->setWordWrap(true);
    mDescriptionPrompt->setTextFormat(Qt::PlainText);

    mTabPanel = new QTabWidget(this);
    mDescriptionField = new QPlainTextEdit;
    mDescriptionField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mSysInfoField = new QPlainTextEdit;
    mSysInfoField->setReadOnly(true);
    mSysInfoField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mSysInfoField->setToolTip(
        QStringLiteral("This information helps us better understand your request. No personal information is "
                       "included. If you'd "
                       "prefer to not include this information, uncheck the box below."));
    mTabPanel->addTab(mDescriptionField, QStringLiteral("Description"));
    mTabPanel->addTab(mSysInfoField, QStringLiteral("System Information"));
    mTabPanel->setCurrentIndex(0);
    ControlUtilities::FixTabFont(mTabPanel);

    mIncludeSysInfo = new QCheckBox(QStringLiteral("Include System Information"), this);
    mIncludeSysInfo->setChecked(true);
    mIncludeSysInfo->setToolTip(
        QStringLiteral("Checking this includes some information about your system. This "
                       "information will help us diagnose your problem faster."));
    mSubmitPrompt = new QLabel(this);
    mSubmitPrompt->setWordWrap(true);
    // The prompt shows the support address between angle brackets, which Qt's automatic format
    // detection could take for a markup tag.
    mSubmitPrompt->setTextFormat(Qt::PlainText);
    mPleaseWait = new QLabel(this);
    mPleaseWait->setAlignment(Qt::AlignCenter);
    // No button answers Return (Escape is Close, below).
    mCancelButton = DialogControls::button(this, QStringLiteral("Close"));
    mSaveButton = DialogControls::button(this, QStringLiteral("Save"));
    mSendButton = DialogControls::button(this, QStringLiteral("Send"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(mCancelButton);
    // The message in the middle takes the spare width, which keeps Close at the left and Save and
    // Send at the right even while it is empty.
    buttons->addWidget(mPleaseWait, 1);
    buttons->addWidget(mSaveButton);
    buttons->addWidget(mSendButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(mDescriptionPrompt);
    layout->addWidget(mTabPanel, 1);
    layout->addWidget(mIncludeSysInfo);
    layout->addWidget(mSubmitPrompt);
    layout->addLayout(buttons);
    setTabOrder(mNameField, mEmailField);
    setTabOrder(mEmailField, mSummaryField);

    connect(mCancelButton, &QPushButton::clicked, this, &ZDK_ReportBugDialog::dismiss);
    connect(mSaveButton, &QPushButton::clicked, this, &ZDK_ReportBugDialog::doSave);
    connect(mSendButton, &QPushButton::clicked, this, &ZDK_ReportBugDialog::doSend);

    mNetwork = new QNetworkAccessManager(this);
    mDeadline = new QTimer(this);
    // One timer serves all reports; doSend() restarts it for each, and it must fire no more than
    // once per report.
    mDeadline->setSingleShot(true);
    connect(mDeadline, &QTimer::timeout, this, &ZDK_ReportBugDialog::deadlinePassed);

    // Opening.
    mURL = DefaultReportURL;
    // replace() changes the string it is called on, so it works on a copy of the constant.
    mSubmitPrompt->setText(QString(SubmitPromptText).replace(QStringLiteral("%SUPPORT%"), SupportAddress));
    mEmailField->setText(sLastEmail);
    mNameField->setText(sLastName);
    mSysInfoField->setPlainText(optionalInformation());
    updateControls();
}

ZDK_ReportBugDialog::~ZDK_ReportBugDialog()
{
    // A reply still on its way is dropped with the window; it must not reach controls being taken down.
    dropReply();
    // The fields are child widgets and still exist in the destructor's body; Qt deletes them after
    // it.
    rememberReporter();
}

// In milliseconds: 60 * 1000 is one minute. Qt aborts the request when no data moves for that
// long, so it limits silence and not the total time.
ProcessHook<int>& ZDK_ReportBugDialog::transferTimeout()
{
    static ProcessHook<int> hook(60 * 1000);
    return hook;
}

// The limit for the whole exchange, two minutes by default, however steadily data arrives.
// doSend() reads it when it starts the timer, so a change affects the next report.
ProcessHook<int>& ZDK_ReportBugDialog::transferDeadline()
{
    static ProcessHook<int> hook(2 * 60 * 1000);
    return hook;
}

// Clears what the next dialog would start with. A dialog that is still open stores its own fields
// again when it is destroyed.
void ZDK_ReportBugDialog::forgetReporter()
{
    sLastName.clear();
    sLastEmail.clear();
}

void ZDK_ReportBugDialog::rememberReporter()
{
    sLastEmail = mEmailField->text();
    sLastName = mNameField->text();
}

void ZDK_ReportBugDialog::reportBug()
{
    setWindowTitle(QStringLiteral("Submit a Bug Report"));
    mDescriptionPrompt->setText(QStringLiteral("Please describe the problem you've encountered. What "
                                               "happened? What were you doing when this happened? "
                                               "How is this different from what you expected to happen?"));
    doOpen();
}

void ZDK_ReportBugDialog::suggestFeature()
{
    setWindowTitle(QStringLiteral("Suggest a New Feature"));
    mDescriptionPrompt->setText(
        QStringLiteral("Please describe the feature you would like to see. If possible, also describe the "
                       "nature of the task "
                       "you're trying to accomplish. It helps us understand how the feature would be used."));
    doOpen();
}

// Blocks until the dialog is hidden, so the title, prompt and any preset fields have to be in
// place before this call.
void ZDK_ReportBugDialog::doOpen()
{
    mPleaseWait->clear();
    exec();
}

// Hiding ends the exec() in doOpen(). The dialog object and its fields live on, and the reporter
// is remembered when the object is destroyed.
void ZDK_ReportBugDialog::dismiss()
{
    if (mAwaitingResponse) {
        // Closing while the server keeps the report waiting gives up on it: the report was not
        // received, and the user is back in the program.
        dropReply();
        mAwaitingResponse = false;
        updateControls();
    }
    hide();
}

void ZDK_ReportBugDialog::closeEvent(QCloseEvent* event)
{
    // The window manager can close a window without a close box: that is Close.
    event->ignore();
    dismiss();
}

void ZDK_ReportBugDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape presses Close, as it closes every window with a Close button on this desktop; while
    // Close is not available, neither is Escape.
    if (event->matches(QKeySequence::Cancel)) {
        if (mCancelButton->isEnabled())
            mCancelButton->click();
        event->accept();
        return;
    }
    // Swallowed so that QDialog does not press a button in answer. The description field handles
    // Return itself, so line breaks can still be typed there.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The name appears in the form, in the first line of the system information and in the file name
// suggested by doSave().
void ZDK_ReportBugDialog::setProject(const QString& name, const QString& code)
{
    mProjectName = name;
    mProjectCode = code;
}

// Rebuilds the visible system information, which also picks up a project name set earlier. The
// report itself does not read this field: buildDescription() composes the text again.
void ZDK_ReportBugDialog::setAppSpecificInfo(const QString& markdown)
{
    mAppSpecificInfo = markdown;
    mSysInfoField->setPlainText(optionalInformation());
}

// Only a RuntimeException carries a stack. For another exception the trace is emptied, so one from
// an earlier error can't end up in this report.
void ZDK_ReportBugDialog::setError(const std::exception& error)
{
    mError = ZDK_Debug::describeException(error);
    const auto* runtime = dynamic_cast<const RuntimeException*>(&error);
    mStackTrace = runtime != nullptr ? runtime->stack().join(u'\n') : QString();
}

void ZDK_ReportBugDialog::setSummary(const QString& text)
{
    mSummaryField->setText(text);
}

void ZDK_ReportBugDialog::setDescription(const QString& text)
{
    mDescriptionField->setPlainText(text);
}

// The order of the fields matters: it is the order of the posted form and of the lines doSave()
// writes. mError is listed even when it is empty.
NetworkUtilities::FormFields ZDK_ReportBugDialog::buildForm() const
{
    return {
        {QStringLiteral("project"), mProjectName},           {QStringLiteral("code"), mProjectCode},
        {QStringLiteral("reporter"), mNameField->text()},    {QStringLiteral("email"), mEmailField->text()},
        {QStringLiteral("title"), mSummaryField->text()},    {QStringLiteral("version"), dottedVersion()},
        {QStringLiteral("format"), QStringLiteral("text")},  {QStringLiteral("error"), mError},
        {QStringLiteral("description"), buildDescription()},
    };
}

// Puts the user's text first, then the stack trace if there is one, then the system information if
// the box is checked. That last part is gathered anew, so its memory figures can differ from those
// on the tab. Unchecking the box leaves the trace and the version field in the report.
QString ZDK_ReportBugDialog::buildDescription() const
{
    MarkdownOutputStream stream;
    stream.header(1, QStringLiteral("Description"));
    stream.paragraph(mDescriptionField->toPlainText());
    if (!mStackTrace.isEmpty()) {
        stream.header(2, QStringLiteral("Stack Trace"));
        stream.code(mStackTrace);
    }
    if (mIncludeSysInfo->isChecked())
        stream.raw(optionalInformation());
    return stream.toString();
}

QString ZDK_ReportBugDialog::optionalInformation() const
{
    MarkdownOutputStream stream;
    stream.header(2, QStringLiteral("System Information"));
    stream.list(gatherSystemInfo());
    stream.header(2, QStringLiteral("Application Information"));
    stream.raw(mAppSpecificInfo);
    return stream.toString();
}

QStringList ZDK_ReportBugDialog::gatherSystemInfo() const
{
    const BugReportSystemFacts facts = BugReportSystemFacts::current();
    return {
        mProjectName + u' ' + dottedVersion(),
        QStringLiteral("OS: ") + facts.osVersion,
        QStringLiteral("Model: ") + facts.model,
        QStringLiteral("Locale: ") + facts.locale,
        QStringLiteral("CPU cores: ") + QString::number(facts.cpuCores),
        QStringLiteral("System RAM: ") + formatSize(static_cast<qint64>(facts.physicalMemory)),
        QStringLiteral("Available RAM: ") + formatSize(static_cast<qint64>(facts.availableMemory)),
        QString::number(facts.liveObjects) + QStringLiteral(" objects, using ") +
            formatSize(facts.objectBytes),
    };
}

// Divides by 1024 while the value is above 1024, stopping at TB. 1536 bytes give "1.5 KB" and
// 8589934592 give "8.0 GB". The comparison is strict, so 1024 stays "1024 bytes" and 1048576 reads
// "1024.0 KB".
QString ZDK_ReportBugDialog::formatSize(qint64 bytes)
{
    double value = static_cast<double>(bytes);
    if (value <= 1024.0)
        return QString::number(bytes) + QStringLiteral(" bytes");
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    value /= 1024.0;
    int unit = 0;
    while (value > 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    // The decimal sign follows the user's locale, but digits are not grouped: "1024.0 KB" and not
    // "1,024.0 KB".
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 1) + u' ' + QLatin1String(units[unit]);
}

void ZDK_ReportBugDialog::doSend()
{
    // One report at a time. The Send button is disabled meanwhile, but the method can also be
    // called directly.
    if (mAwaitingResponse)
        return;
    const QUrl url(mURL);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty()) {
        // A report holds the user's name, address and system: it only goes to a server that
        // proves who it is, over an encrypted connection.
        notify(QStringLiteral("Error sending report: the report address is not a secure (https) address."));
        return;
    }
    const QByteArray body = NetworkUtilities::encodeOrderedFormData(buildForm()).toLatin1();
    QNetworkRequest request{url};
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(transferTimeout().get());
    request.setSslConfiguration(TrustedAuthorities::configuration());
    // A redirect is not followed, so the form goes to no address but the one checked above. A 302
    // answer comes back as an ordinary status and is shown as an error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = mNetwork->post(request, body);
    mReply = reply;
    // The lambda carries its own reply, so replyFinished() can compare it with mReply and tell a
    // current request from an abandoned one.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replyFinished(reply); });
    mDeadline->start(transferDeadline().get());
    mAwaitingResponse = true;
    updateControls();
}

// The order matters: abort() emits finished() before it returns, so the reply is forgotten and
// disconnected first, or replyFinished() would run for a request just given up. The timer is
// stopped even when no reply is left, and calling this twice does no harm.
void ZDK_ReportBugDialog::dropReply()
{
    mDeadline->stop();
    if (!mReply)
        return;
    QNetworkReply* dropped = mReply.data();
    mReply = nullptr;
    dropped->disconnect(this);
    dropped->abort();
    dropped->deleteLater();
}

// The reply is dropped before the message box opens, because a late finish could otherwise arrive
// while the box is up. interval() keeps its value after the timer stops, so 120000 milliseconds
// read as "120 seconds".
void ZDK_ReportBugDialog::deadlinePassed()
{
    if (!mAwaitingResponse)
        return;
    dropReply();
    // A server that answers a byte now and then never trips the time-out without data.
    failed(QStringLiteral("the server did not answer within %1 seconds.")
               .arg(QString::number(mDeadline->interval() / 1000.0)));
}

// Deletion is deferred because the reply is still emitting its signal. A reply other than the
// current one is disposed of without a message.
void ZDK_ReportBugDialog::replyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != mReply)
        return;
    mReply = nullptr;
    mDeadline->stop();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status exists once an HTTP answer has arrived, so a 404 or 500 is reported by its number.
    // Without one, as when the host can't be found, Qt's own error text is shown.
    if (status.isValid()) {
        // Only the start of a reply is read: it is shown in a message box.
        contentReceived(status.toInt(), QString::fromUtf8(reply->read(64 * 1024)));
        return;
    }
    failed(reply->errorString());
}

// Ends the waiting state before the message appears, so Send is available again. Status 200 alone
// counts as success and shows the server's text; another one, say 503, gives "Error sending
// report: 503".
void ZDK_ReportBugDialog::contentReceived(int status, const QString& body)
{
    mAwaitingResponse = false;
    updateControls();
    if (status == 200)
        notify(body);
    else
        notify(QStringLiteral("Error sending report: ") + QString::number(status));
}

// For failures without an HTTP status: a connection error from replyFinished() or the passed
// deadline. The dialog stays open with its text, so the user can send again or save.
void ZDK_ReportBugDialog::failed(const QString& message)
{
    mAwaitingResponse = false;
    updateControls();
    notify(QStringLiteral("Error sending report: ") + message);
}

// The length limit applies to each message shown here, the dialog's own included. A longer one
// keeps its first MaxReplyShown characters and gains an ellipsis.
void ZDK_ReportBugDialog::notify(const QString& message)
{
    DialogRequest request = DialogRequest::messageBox();
    request.icon = DialogRequest::Icon::Note;
    request.modality = DialogRequest::Modality::Sheet;
    request.parent = this;
    // Text from the server: shown as plain text (the responder never reads markup) and cut short.
    request.message = message.size() > MaxReplyShown ? message.left(MaxReplyShown) + QChar(0x2026) : message;
    DialogResponder::ask(request);
}

// Derives both controls from mAwaitingResponse, so it has to be called after each change of that
// flag.
void ZDK_ReportBugDialog::updateControls()
{
    // Close and Save stay available while a report is on its way: the user is never held.
    mSendButton->setEnabled(!mAwaitingResponse);
    mPleaseWait->setText(mAwaitingResponse ? PleaseWaitText : QString());
}

// No chosen file means the user cancelled, which ends quietly. Otherwise the fields are written as
// "name=value" lines in UTF-8, unencoded, so a description of several lines spans several lines of
// the file.
void ZDK_ReportBugDialog::doSave()
{
    DialogRequest request = DialogRequest::fileDialog(DialogRequest::Kind::SaveFile);
    request.title = QStringLiteral("Save Report");
    request.message = QStringLiteral("Save Report");
    request.suggestedName = mProjectName + QStringLiteral(" Report.txt");
    request.parent = this;
    const DialogAnswer answer = DialogResponder::ask(request);
    if (!answer.file.has_value())
        return;
    QString text = QStringLiteral("[Please email the contents of this file to <") + SupportAddress +
                   QStringLiteral(">. Thanks!]\n");
    for (const auto& [name, value] : buildForm())
        text += name + u'=' + value + u'\n';
    // Written whole or not at all through the program's one file swapper: a failed save leaves
    // any earlier file as it was, and a name that is a pipe or a device is refused, not replaced.
    try {
        SafeFileSwapper::replaceFile(*answer.file, text.toUtf8());
    } catch (const std::exception& error) {
        // The log gets the cause and the user a short message. The exception is stopped here
        // because this runs as a slot, and Qt does not support exceptions passing through its
        // event loop.
        Logger::error(QStringLiteral("report"),
                      QStringLiteral("Could not save the report: %1").arg(QString::fromUtf8(error.what())));
        notify(QStringLiteral("Error saving report."));
        return;
    }
    notify(QStringLiteral("Report saved."));
}
