/*
 * Sends the jumper sheet to a PDF file or a printer, both through paintJumperSheet with a
 * rectangle measured from the printable area's corner. The PDF's page layout already holds the
 * whole margin; a printer brings margins of its own, so jumperSheetPage adds an inset for the
 * rest.
 */
#include "sheetoutput.h"

#include "sheetpainter.h"
#include "sheetpaper.h"

#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace {
const QMarginsF kMarginsMm(15, 15, 15, 15);
constexpr double kMinPrinterInsetMm = 10;
} // namespace

QMarginsF sheetMarginsOnPrinter(const QMarginsF &printer)
{
    const auto inset = [](double paper, double printable) {
        // With a printer margin of 4 mm the inset is 15 - 4 = 11 mm; with 8 mm it is 10, not 7,
        // and the sheet starts 18 mm from the paper's edge.
        return std::max(kMinPrinterInsetMm, paper - printable);
    };
    return QMarginsF(
        inset(kMarginsMm.left(), printer.left()), inset(kMarginsMm.top(), printer.top()),
        inset(kMarginsMm.right(), printer.right()), inset(kMarginsMm.bottom(), printer.bottom()));
}

bool writeJumperSheetPdf(const QString &fileName, const JumperSheet &sheet, QString &error,
                         fileio::NoReader noReader)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    fileio::UserFile file(fileName);
    if (!file.open(noReader)) {
        error =
            sheetText("Cannot write the jumper sheet \"%1\": %2.").arg(shown, file.errorString());
        return false;
    }
    {
        // The enclosing block destroys the painter and then the writer before commit, while the
        // device they write to still exists.
        constexpr int kResolution = 1200;
        QPdfWriter writer(&file.device());
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(sheetPaper()), QPageLayout::Portrait, kMarginsMm,
                                         QPageLayout::Millimeter));
        writer.setTitle(sheetText("%1 jumper sheet").arg(sheet.cardName));
        writer.setCreator(QStringLiteral("Settings"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            error = sheetText("Cannot write the jumper sheet \"%1\": no PDF could be started.")
                        .arg(shown);
            return false;
        }
        // Only the size is used below: the rectangle's corner is the margin, which the painter's
        // origin already includes.
        const QRect paint = writer.pageLayout().paintRectPixels(kResolution);
        paintJumperSheet(painter, QRectF(QPointF(0, 0), paint.size()), sheet);
        painter.end();
    }
    if (!file.commit()) {
        error =
            sheetText("Cannot write the jumper sheet \"%1\": %2.").arg(shown, file.errorString());
        return false;
    }
    return true;
}

PrintedPage jumperSheetPage(const JumperSheet &sheet)
{
    // The lambda holds its own copy of the sheet, so the page can be painted after the caller's
    // sheet is gone.
    return {sheetText("%1 jumper sheet").arg(sheet.cardName), sheetPaper(),
            [sheet](QPainter &painter, const QPageLayout &layout, int resolution) {
                // The painter's origin is the printable area's corner.
                const QRectF printable = layout.paintRectPixels(resolution);
                const QMarginsF inset =
                    sheetMarginsOnPrinter(layout.margins(QPageLayout::Millimeter)) *
                    (resolution / 25.4);
                paintJumperSheet(painter, QRectF(QPointF(0, 0), printable.size()) - inset, sheet);
            }};
}
