#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The help text for the names and options given, as rich text; the names are escaped.
QByteArray buildHelpRtf(const QString &companyName, const QString &cardName, bool series,
                        bool multiPort, bool cardListing);

// The pieces of the help text that hold the names, as buildHelpRtf puts them together: the
// header (font and colour tables, and the title's size and colour), then the title line with
// both names, and the paragraph about the installed cards with the card name. Between them
// stand paragraphs without names, each a balanced group at the top level, and after them the
// closing brace; so a name stands in the same text, in the same state, whichever pieces are
// read together.
QByteArrayView helpRtfHeader();
void appendHelpRtfTitle(QByteArray &rtf, const QString &companyName, const QString &cardName,
                        bool series);
void appendHelpRtfCardListing(QByteArray &rtf, const QString &cardName);
