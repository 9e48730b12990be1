/*
 * Fetches one page at a time over https and renders it as rich text, keeping everything the page
 * refers to out of the view. load drops a request still running, checks the address and starts a
 * new one; finished then either sets the HTML or emits loadFailed. mReply marks the request that
 * counts, and it is cleared before a result is handled or a request is aborted, so late signals of
 * an old reply are ignored. Clicks go through linkClicked, which hands permitted schemes to the
 * desktop.
 */
#include "updater/ReleaseNotesBrowser.h"

#include "controls/ResourcelessTextDocument.h"
#include "core/Logger.h"
#include "infowin/TrustedAuthorities.h"
#include "system/DesktopServices.h"
#include "updater/KelpTaskWindow.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

ReleaseNotesBrowser::ReleaseNotesBrowser(QWidget* parent) : QTextBrowser(parent)
{
    // Links never navigate inside the view.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // A plain document would read local files named by the page itself, whatever the view says.
    setDocument(new ResourcelessTextDocument(this));
    mNetwork = new QNetworkAccessManager(this);
    connect(this, &QTextBrowser::anchorClicked, this, &ReleaseNotesBrowser::linkClicked);
}

void ReleaseNotesBrowser::load(const QUrl& url)
{
    // abort() emits finished at once, so the pointer is cleared and the signals are disconnected
    // first; otherwise dropping the old page would be reported as a load failure.
    if (mReply) {
        QNetworkReply* old = mReply.data();
        mReply = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
    // Tested after the old request was dropped, so a refused address also leaves nothing loading.
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty()) {
        Q_EMIT loadFailed(QNetworkReply::ProtocolUnknownError,
                          QStringLiteral("Release notes are only loaded from https addresses: ") +
                              url.toString());
        return;
    }
    mBase = url;
    QNetworkRequest request(url);
    request.setTransferTimeout(KelpTaskWindow::transferTimeout().get());
    request.setSslConfiguration(TrustedAuthorities::configuration());
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = mNetwork->get(request);
    mReply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        // Nothing is read before the end, so bytesAvailable is the whole amount received so far.
        // Once it passes MaxPageBytes (4194304) the transfer is stopped instead of filling memory.
        if (reply == mReply && reply->bytesAvailable() > MaxPageBytes) {
            mReply = nullptr;
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
            Q_EMIT loadFailed(QNetworkReply::ProtocolFailure,
                              QStringLiteral("The release notes are too large"));
        }
    });
}

void ReleaseNotesBrowser::finished(QNetworkReply* reply)
{
    reply->deleteLater();
    // A reply that is no longer the current one is only disposed of.
    if (reply != mReply)
        return;
    mReply = nullptr;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->error() != QNetworkReply::NoError || !status.isValid() || status.toInt() != 200) {
        // With an HTTP answer its status is reported, such as 404; without one, the network error
        // number takes its place.
        const int number = status.isValid() ? status.toInt() : static_cast<int>(reply->error());
        Q_EMIT loadFailed(number, reply->errorString());
        return;
    }
    setHtml(QString::fromUtf8(reply->read(MaxPageBytes)));
}

QVariant ReleaseNotesBrowser::loadResource(int, const QUrl&)
{
    // Nothing the page names is fetched: not a local file, not a remote picture.
    return QVariant();
}

void ReleaseNotesBrowser::linkClicked(const QUrl& link)
{
    // A link of the page is taken relative to the page's own address.
    const QUrl url = link.isRelative() && mBase.isValid() ? mBase.resolved(link) : link;
    // On a page at /notes/a.html the link "b.html" becomes /notes/b.html and takes the page's
    // scheme. A relative link without a valid base has an empty scheme and is refused below.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http") &&
        scheme != QLatin1String("mailto")) {
        Logger::warning(QStringLiteral("update"),
                        QStringLiteral("Refused to open a link of the scheme ") + scheme);
        return;
    }
    DesktopServices::open(url);
}
