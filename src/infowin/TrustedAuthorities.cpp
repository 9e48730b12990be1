/*
 * Builds the TLS settings for a request from a copy of Qt's default configuration, adds the
 * certificates additional() holds, if any, and requires verification of the peer.
 */
#include "infowin/TrustedAuthorities.h"

#include <QSslSocket>

ProcessHook<QList<QSslCertificate>>& TrustedAuthorities::additional()
{
    static ProcessHook<QList<QSslCertificate>> hook;
    return hook;
}

QSslConfiguration TrustedAuthorities::configuration()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> extra = additional().get();
    if (!extra.isEmpty())
        configuration.addCaCertificates(extra);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return configuration;
}
