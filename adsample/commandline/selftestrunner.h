#pragma once

#include "commandline.h"

// The analog self-test from the command line, without any window: --selftest [--address HEX]
// [--loop DAC:INPUT]... [--tolerance-mv MV] [--csv FILE]. The report goes to standard output,
// the sweep points to the CSV file. Exit status 0 when every loop passes (with no loop, when the
// noise part ran), 1 when a loop fails, no card answers or the ports are refused, 2 for a loop
// whose input the card's input mode does not have.
//
// SIGINT, SIGTERM and SIGHUP are held back while a step talks to the card; taken between two
// steps, they set both DACs to 0 V, and the program ends by the signal.

// Runs the self-test of a command line in SelfTest mode; creates its QCoreApplication itself,
// after the stop signals are held back. Returns the exit status.
int runSelfTest(int argc, char *argv[], const adsample::CommandLine &command);
