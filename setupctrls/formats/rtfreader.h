#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

class QTextDocument;

// Reads the rich-text subset the setup windows use into a document: groups, the font and colour
// tables, \b, \cf, \f, \fs, \par, \pard, \plain, \tab, \emdash, \endash, \uN with \ucN, \'hh
// (code page 1252) and the escaped characters \\ \{ \}. Other control words and ignorable
// destinations ({\* ...}) are skipped. Damaged input gives whatever text could be read: the
// reader never fails and never reads outside its input.
void readRtf(const QByteArray &rtf, QTextDocument *document);

// Text made safe for insertion into rich text: \ { } escaped, characters beyond ASCII written
// as \uN with '?' as the fallback for readers that skip one character, control characters,
// the line and paragraph separators and the document's frame marks (U+FDD0, U+FDD1) left out,
// so inserted text can never end a group, start a control word or break the line it stands in.
QString rtfEscape(const QString &text);

// The same escaped text as bytes (it is all ASCII), added to the end of rich text being built.
void appendRtfEscaped(QByteArray &rtf, QStringView text);
