#pragma once

#include "system/ProcessHook.h"

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>

// The TLS settings of the program's own HTTPS requests: the system's certificate authorities,
// and the server's certificate always verified against them. Tests that run a server of their own
// add the authority they made for it; nothing turns verification off.
class TrustedAuthorities
{
public:
    // Authorities trusted besides the system's (none unless a test adds its own).
    static ProcessHook<QList<QSslCertificate>>& additional();
    // The configuration for one request: verification of the peer required.
    static QSslConfiguration configuration();
};
