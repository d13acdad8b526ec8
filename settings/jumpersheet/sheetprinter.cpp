/*
 * Runs one print job: names it, starts a painter on the printer, lets the page paint itself and
 * ends the painter.
 */
#include "sheetprinter.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>

bool printPage(QPrinter &printer, const PrintedPage &page, QString &error)
{
    printer.setDocName(page.documentName);
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = QCoreApplication::translate("JumperSheet", "The printer \"%1\" cannot be used.")
                    .arg(printer.printerName());
        return false;
    }
    page.paint(painter, printer.pageLayout(), printer.resolution());
    // The painter is ended explicitly because its destructor would give no result to report.
    if (!painter.end()) {
        error = QCoreApplication::translate("JumperSheet",
                                            "The jumper sheet could not be printed on \"%1\".")
                    .arg(printer.printerName());
        return false;
    }
    return true;
}
