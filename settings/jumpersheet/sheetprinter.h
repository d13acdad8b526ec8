#pragma once

#include "sheetprinting.h"

class QPrinter;

// Prints page on a printer already set up (by the print dialog). False, with the message in
// error, when it could not be printed.
bool printPage(QPrinter &printer, const PrintedPage &page, QString &error);
