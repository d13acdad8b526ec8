#pragma once

#include "commandline.h"

// The command-line reader: Begin and a number of polls with no window, the readings written as
// comma-separated values.
//
// SIGINT, SIGTERM and SIGHUP stop it between two polls, never inside one: they are held back
// while Begin or a poll talks to the card (so no serial frame is cut short) and its row is
// written, and taken at once in the pause. The reader then ends by that signal, as a
// command-line program stopped by its user does, so that the shell reports 128 + its number
// and a script sees it was interrupted; every row written is whole.

// Runs the reader of a command line in Read mode; creates its QCoreApplication itself, after
// the stop signals are held back. Returns the exit status.
int runReader(int argc, char *argv[], const adsample::CommandLine &command);
