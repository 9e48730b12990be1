/*
 * Defines the provider name that a fresh record starts with.
 */
#include "media/MediaAttributes.h"

const QString MediaAttributes::kUnknownProvider = QStringLiteral("(no provider)");
