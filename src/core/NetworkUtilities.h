#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

namespace NetworkUtilities {

// The body of an "application/x-www-form-urlencoded" post: key=value pairs
// joined by "&", in the map's order, with both sides percent-encoded (only
// ASCII letters, digits and "-._~" stay as they are; a space becomes %20).
QString encodeFormData(const QVariantMap& fields);
// The same for fields whose order matters (a form the server reads in a given order).
using FormFields = QList<QPair<QString, QString>>;
QString encodeOrderedFormData(const FormFields& fields);

// The text with every address in it ("scheme://...") without its user name, password, query and
// fragment, so that no credential or token in an address reaches a log, a message or a report.
// Addresses escaped the JSON way ("http:\/\/") are found as well.
QString withoutUrlSecrets(const QString& text);

} // namespace NetworkUtilities
