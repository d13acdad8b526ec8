#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// adsample's command line, read before any application object exists, so that a wrong one is
// told on a text console too:
//   (no mode)   the window, with the toolkit's own options
//   --read [--address HEX] [--count N] [--interval-ms MS] [--csv FILE]
//   --check FILE [--address HEX]
//   --selftest [--address HEX] [--loop DAC:INPUT]... [--tolerance-mv MV] [--csv FILE]
//   --help, --version
namespace adsample {

inline constexpr int WrongCommandLine = 2; // exit status of a wrong command line

enum class Mode { Window, Read, Check, SelfTest, Help, Version };

// What --read does: Begin at the base address, then the polls, one row each.
struct ReadOptions
{
    uint16_t base = 0x300;
    int polls = 1;
    int pauseMs = 1000;   // between two polls
    QString csvPath;      // standard output when empty
    double dac0Volts = 0; // written on every poll; checked against the DAC's range after Begin
    double dac1Volts = 0;
};

// What --selftest does: the noise of every input, then a sweep of each loop.
struct SelfTestOptions
{
    uint16_t base = 0x300;
    QList<QPair<int, int>> loops; // DAC and input; the input is checked against the card's mode
    double toleranceMv = 20;
    QString csvPath; // no file when empty
};

// What --check compares: the settings file, and the card at its base address or the one given.
struct CheckOptions
{
    QString planFile;
    std::optional<uint16_t> base;
};

struct CommandLine
{
    Mode mode = Mode::Window;
    QString program; // the name the program was started by, which every message starts with
    QString text;    // Help: the help text
    ReadOptions read;
    CheckOptions check;
    SelfTestOptions selfTest;
};

// The base address given to an option such as --address: hexadecimal, with or without a 0x or
// 0X prefix, and low enough that every register of the card lies within the I/O space. Empty
// for any other text, with the message that says what is expected.
std::optional<uint16_t> addressArgument(const QString &text, QString &error);

// Reads the program's own arguments (argv[0] first, without the toolkit's options). program is
// the name the user started the program by. Nothing when the command line is wrong, with what
// is wrong, without the program's name, in error.
std::optional<CommandLine> readCommandLine(const QStringList &arguments, const QString &program,
                                           QString &error);

// Prints the message of a wrong command line, with the program's name first and a hint to
// --help, on standard error; gives its exit status.
int reportWrongCommandLine(const QString &program, const QString &error);

} // namespace adsample
