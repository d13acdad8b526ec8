#pragma once

// The card check from the command line: --check PLAN [--address HEX] reads the configuration
// register of the card and compares it with the settings file PLAN that the setup program saved,
// without any window. Exit status 0 when every group the card can report agrees, 1 when one
// differs, no card answers or the ports are refused, 2 for a wrong command line or a settings file
// that cannot be used.

// True when the command line asks for the check, which must be known before any application
// object exists: the check runs without a display.
bool wantsCardCheck(int argc, char *argv[]);

// Runs the check under a QCoreApplication that exists; returns the exit status.
int runCardCheck();
