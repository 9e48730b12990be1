#pragma once

#include <QString>

// A URL text split into scheme, credentials, domain, port, path, query and
// fragment. The constructor never fails: a text that is no usable URL gives an
// object that is not valid, with the fields that could be read.
//
// The scheme is taken from the start of the text only (a letter, then letters,
// digits, "+", "." or "-"), so a URL that carries another URL in its query
// ("http://a.com/?u=http://b.com/x") keeps its own host. Credentials may hold
// the characters a URL allows before "@" (letters, digits, "-._~%!$&'()*+,;=:"),
// so "john.doe@host" names the host, not "john.doe".
class ParsedURL
{
public:
    explicit ParsedURL(const QString& url);

    bool isValid() const { return mValid; }
    // The path, then "?" and the query and "#" and the fragment when they are not empty.
    QString pathWithQueryAndFragment() const;

    QString original() const { return mOriginal; }
    QString scheme() const { return mScheme; }
    // User information before "@", without the "@" (may hold a password).
    QString credentials() const { return mCredentials; }
    QString domain() const { return mDomain; }
    // The port with its leading ":".
    QString port() const { return mPort; }
    QString path() const { return mPath; }
    QString query() const { return mQuery; }
    QString fragment() const { return mFragment; }

private:
    QString mCredentials;
    QString mDomain;
    QString mFragment;
    QString mOriginal;
    QString mPath;
    QString mPort;
    QString mQuery;
    QString mScheme;
    bool mValid = false;
};
