#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

class QCommandLineParser;

namespace startup {

// The name the program was started by: the file name of argv[0] (the installed name, or the
// build tree's), or the fallback when argv[0] is missing or empty. Messages start with it.
QString programName(int argc, char **argv, const QString &fallback);

// The arguments the program's own parser reads, taken before any application object exists:
// argv[0] and every argument, less the window system's own options (-platform NAME, -style NAME,
// -reverse, ...), which the application object takes when it is created. Nothing after "--" is
// taken out.
//
// Each argument is read as UTF-8. A byte that is no part of valid UTF-8 is kept as the code
// point U+DC00 plus the byte (U+DC80 to U+DCFF), which no UTF-8 text decodes to, so that such an
// argument is told apart from a valid one and shown as it was typed (fileNameUsable).
QStringList ownArguments(int argc, char **argv);

// Whether a file name given to an option can be used; when not, why not is in error. The
// toolkit's file functions take names as UTF-8: a name that is not valid UTF-8 would reach the
// file system as another name, so it is refused instead.
bool fileNameUsable(const QString &option, const QString &name, QString &error);

// Whether the parsed command line gives each option at most once; when not, the command line
// cannot be taken (which of the two values was meant cannot be known) and error says which
// option it repeats. Options that add up, each naming one more thing of a kind, are named in
// repeatable.
bool optionsGivenOnce(const QCommandLineParser &parser, QString &error,
                      const QStringList &repeatable = {});

// Call first in main(). A standard descriptor (input, output, error) that the program was started
// without (`>&-`) is taken by the root folder, opened for reading only, so that no file the
// program opens later takes its number (rows or messages would go into it), while a write to
// standard output or standard error still fails, with "Bad file descriptor", as it would have.
void holdClosedStandardDescriptors();

// Why the parser refused the command line, in the words of the programs' own messages: an
// unknown option named as it was typed ("unknown option '--bogus'."), an option without its
// value ("--count needs a value."); anything else as the parser tells it.
QString parseErrorText(const QCommandLineParser &parser, const QStringList &arguments);

// Writes text to stream whole and flushes it; false, with errno telling why, when it could not
// (a full disk, a pipe whose reader has gone).
bool writeWhole(std::FILE *stream, const QString &text);

// The sentence for a report that did not reach standard output whole, with the system's reason.
QString reportNotWritten(int error);

// Writes text (--help, --version) to standard output whole, flushed. When it cannot (a full disk,
// a pipe whose reader has gone), "<program>: Writing standard output failed: <reason>." goes to
// standard error and the result is false: a text the user asked for and did not get is no
// success.
bool printToStandardOutput(const QString &program, const QString &text);

} // namespace startup
