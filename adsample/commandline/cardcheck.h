#pragma once

#include "commandline.h"

// The card check from the command line: --check PLAN [--address HEX] reads the configuration
// register of the card and compares it with the settings file PLAN that the setup program saved,
// without any window. Exit status 0 when every group the card can report agrees, 1 when one
// differs, no card answers or the ports are refused, 2 for a settings file that cannot be used
// (a wrong command line never gets here).

// Runs the check of a command line in Check mode; creates its QCoreApplication itself. Returns
// the exit status.
int runCardCheck(int argc, char *argv[], const adsample::CommandLine &command);
