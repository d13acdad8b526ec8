/*
 * Opens Qt's print dialog on the page's paper and hands the printer to printPage; closing the
 * dialog counts as success, with error left untouched.
 */
#include "sheetprinter.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

class Printing final : public SheetPrinting
{
public:
    bool print(QWidget *parent, const QString &title, const PrintedPage &page,
               QString &error) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(page.paper));
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(title);
        if (dialog.exec() != QDialog::Accepted)
            return true;
        return printPage(printer, page, error);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) SheetPrinting *settingsSheetPrinting()
{
    // Built on the first call and kept until the process ends; callers must not delete it.
    static Printing printing;
    return &printing;
}
