/*
 * Answers each resource request of a document with an empty value.
 */
#include "updater/ResourcelessTextDocument.h"

QVariant ResourcelessTextDocument::loadResource(int, const QUrl&)
{
    return QVariant();
}
