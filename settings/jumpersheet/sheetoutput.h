#pragma once

#include "jumpersheet.h"
#include "sheetprinting.h"
#include "userfile.h"

#include <QMarginsF>
#include <QString>

// Where the sheet goes on a printer's page: its distance from each edge of the printable area,
// which lies `printerMargins` inside the paper's edges (millimetres). The sheet keeps the
// exported PDF's 15 mm from the paper's edges, and at least 10 mm inside the printable area,
// whose edge a real printer cannot reach exactly.
QMarginsF sheetMarginsOnPrinter(const QMarginsF &printerMargins);

// Writes the sheet as a one-page PDF, as fileio::UserFile writes: an existing PDF is replaced
// only by a complete new one, a FIFO or a device (standard output) receives it. False, with
// the message in error, when the sheet was not written.
bool writeJumperSheetPdf(const QString &fileName, const JumperSheet &sheet, QString &error,
                         fileio::NoReader noReader = fileio::NoReader::Fail);

// The sheet as a page for a printer, `sheetMarginsOnPrinter` inside its printable area.
PrintedPage jumperSheetPage(const JumperSheet &sheet);
