#pragma once

#include "commandline.h"

// The command-line reader: Begin and a number of polls with no window, the readings written as
// comma-separated values.

// Runs the reader of a command line in Read mode under a QCoreApplication that exists; returns
// the exit status.
int runReader(const adsample::CommandLine &command);
