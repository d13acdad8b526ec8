#pragma once

#include <QByteArray>
#include <QString>

// The help text for the names and options given, as rich text; the names are escaped.
QByteArray buildHelpRtf(const QString &companyName, const QString &cardName, bool series,
                        bool multiPort, bool cardListing);
