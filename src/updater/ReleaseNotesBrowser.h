#pragma once

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// The release notes of an offered update: a page fetched over https and shown as rich text. The
// page comes from the network, so it may show nothing else: no image, style sheet or other
// resource is loaded, local or remote, and its links open outside the program only when they are
// web or mail links.
class ReleaseNotesBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    // The most of a notes page that is read.
    static constexpr qint64 MaxPageBytes = 4 * 1024 * 1024;

    explicit ReleaseNotesBrowser(QWidget* parent = nullptr);

    // Fetches the page and shows it; anything but an https address is refused as a load failure.
    void load(const QUrl& url);
    bool loading() const { return !mReply.isNull(); }
    QVariant loadResource(int type, const QUrl& name) override;

Q_SIGNALS:
    void loadFailed(int errorNumber, const QString& message);

private:
    void finished(QNetworkReply* reply);
    void linkClicked(const QUrl& url);

    QNetworkAccessManager* mNetwork = nullptr;
    QPointer<QNetworkReply> mReply;
    QUrl mBase;
};
