#include "core/ParsedURL.h"

#include <QRegularExpression>

ParsedURL::ParsedURL(const QString& url) : mOriginal(url)
{
    static const QRegularExpression authorityPattern(
        QStringLiteral("^((?:[A-Za-z][A-Za-z0-9+.\\-]*)?)://"
                       "(([A-Za-z0-9\\-._~%!$&'()*+,;=:]+)@)?([A-Za-z0-9\\-\\.]+)(:[0-9]+)?(.*)$"));
    static const QRegularExpression pathPattern(
        QStringLiteral("^([^#\\?\\s]*)(\\?([^#\\s]+))?(#([\\w\\-]+))?$"));

    const QRegularExpressionMatch authority = authorityPattern.match(url);
    if (!authority.hasMatch())
        return;
    mScheme = authority.captured(1);
    mCredentials = authority.captured(3);
    mDomain = authority.captured(4);
    mPort = authority.captured(5);

    const QRegularExpressionMatch rest = pathPattern.match(authority.capturedView(6));
    // The fields read so far stay set, but the object stays invalid, as with a space in the path.
    if (!rest.hasMatch())
        return;
    mPath = rest.captured(1);
    mQuery = rest.captured(3);
    mFragment = rest.captured(5);
    // The first pattern also accepts an empty scheme, so "://a.com/x" fills the fields yet is not
    // valid.
    mValid = !mScheme.isEmpty();
}

QString ParsedURL::pathWithQueryAndFragment() const
{
    QString result = mPath;
    if (!mQuery.isEmpty())
        result += u'?' + mQuery;
    if (!mFragment.isEmpty())
        result += u'#' + mFragment;
    return result;
}
