#pragma once

// The command-line reader: Begin and a number of polls with no window, the readings written as
// comma-separated values.

// True when the command line asks for the reader (or its help or version), which must be known
// before any application object exists: the reader runs without a display.
bool wantsReader(int argc, char *argv[]);

// Runs the reader under a QCoreApplication that exists; returns the exit status.
int runReader();
