/*
 * Tests the jumper sheet from the jumper model through to paper: its groups against the window's
 * panels, its texts and margins in the PDF and the printed page, and the choice of paper, the
 * export entry and the check command. Many tests build a TMainForm, apply settings, make a sheet
 * from settingsShown() with a fixed date, and compare it with the widgets or with what poppler's
 * tools read back from the file. Slots ending in _data fill the table from which the slot of the
 * same name fetches its row. Tests that read a PDF's text skip themselves when pdftotext is
 * missing.
 */
#include "boardview/tboardhighlight.h"
#include "exactclass.h"
#include "jumperlayout.h"
#include "jumpers/tthreejumper.h"
#include "jumpers/ttwojumper.h"
#include "jumpersheet.h"
#include "optionpanel/tradiopanel.h"
#include "settingsfilemenu.h"
#include "settingstestsupport.h"
#include "sheetcheck.h"
#include "sheetfonts.h"
#include "sheetoutput.h"
#include "sheetpainter.h"
#include "sheetpaper.h"
#include "sheetprinter.h"
#include "sheetprinting.h"
#include "tmainform.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace SetupCtrls;

// Lets a test table's column hold CardSettings in a QVariant. The macro must stand at global
// scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(CardSettings)

namespace {
using SettingsTest::benchSettings;

// Output of a poppler tool run on a file; the test is skipped where the tool is missing.
QString run(const char *tool, const QStringList &arguments)
{
    // A missing tool gives an empty string, not a skip: the tests look for pdftotext themselves
    // and call QSKIP before they rely on this.
    const QString program = QStandardPaths::findExecutable(QLatin1String(tool));
    if (program.isEmpty())
        return QString();
    QProcess process;
    process.start(program, arguments);
    // A tool that takes over 30 seconds or exits with an error gives a text in angle brackets in
    // place of its output, so that a search for an expected text fails and a printed result tells
    // why.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(QLatin1String(tool), QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A word read back from a PDF and where it lies. y grows downwards, so of two words the one with
// the smaller top is higher on the page.
struct Word
{
    QRectF box; // points from the page's top-left corner
    QString text;
};

// The words of a one-page PDF with their boxes, as pdftotext -bbox finds them, and the page size.
QList<Word> wordsOf(const QString &pdf, QSizeF *page)
{
    const QString html = run("pdftotext", {"-bbox", pdf, "-"});
    // page is written only when the tool's output states a size; otherwise it stays as the caller
    // passed it.
    const QRegularExpression pageSize(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
    if (const auto m = pageSize.match(html); m.hasMatch())
        *page = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    // The text is taken as it stands in the tool's HTML, with entities left undecoded, so a word
    // to be compared should hold no &, < or >.
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Word> words;
    // The words keep the order of the tool's output, which need not run from top to bottom; a
    // caller that needs them by height has to sort them.
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.append({QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                      m.captured(5)});
    }
    return words;
}

// Centre of the pixels in the cap's colour (maroon) in an image.
QPointF capCentre(const QImage &image)
{
    // The centre is the mean of the matching pixels' coordinates: pixels at x 10, 11 and 12 give
    // 11.
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A range round the cap's colour (128, 0, 0) lets slightly blended edge pixels count.
            // The grey base (128, 128, 128) fails on green, the yellow pin (255, 255, 0) on red,
            // and a white background on both.
            if (c.red() > 90 && c.red() < 170 && c.green() < 40 && c.blue() < 40) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    }
    // (-1, -1) means that no pixel matched. The caller must check for it, since no real centre is
    // negative.
    return n ? QPointF(sx / n, sy / n) : QPointF(-1, -1);
}
} // namespace

// QtTest runs the private slots as tests in the order they are declared, and a slot with _data
// before the test whose rows it holds. The class has no fields, so a test builds whatever window,
// folder or file it needs and leaves nothing in the object for the next one.
class tst_JumperSheet : public QObject
{
    Q_OBJECT

private slots:
    void paperIsTheSystemsChoice_data();
    void paperIsTheSystemsChoice();
    void sheetHoldsEveryGroupsValueAndJumpers();
    void sheetShowsWhatTheWindowsPanelsShow_data();
    void sheetShowsWhatTheWindowsPanelsShow();
    void pdfIsOnePageOfVectorsWithTheTexts();
    void capSitsWhereThePopupDrawsIt_data();
    void capSitsWhereThePopupDrawsIt();
    void printerGetsTheSameSheet();
    void printDialogStartsOnTheUsersPaper_data();
    void printDialogStartsOnTheUsersPaper();
    void everyLabelIsWholeInTheSheetsFont();
    void labelBoxGrowsAsItsAlignmentSays_data();
    void labelBoxGrowsAsItsAlignmentSays();
    void textStaysInsideItsRowAndTheMargins_data();
    void textStaysInsideItsRowAndTheMargins();
    void failedExportTellsWhyAndWritesNothing();
    void exportEntryWritesTheFileChosenInItsDialog_data();
    void exportEntryWritesTheFileChosenInItsDialog();
    void sheetStatesTheConfigurationTheCardWillReport_data();
    void sheetStatesTheConfigurationTheCardWillReport();
    void checkCommandNamesTheFileOnlyWhileTheWindowShowsIt();
    void checkCommandQuotesANameTheShellWouldSplit_data();
    void checkCommandQuotesANameTheShellWouldSplit();
};

// Pins the bench settings' sheet to literal texts, so that a changed caption, value or group order
// is noticed even when the window changes along with it. Comparing the sheet with the window is
// left to sheetShowsWhatTheWindowsPanelsShow.
void tst_JumperSheet::sheetHoldsEveryGroupsValueAndJumpers()
{
    TMainForm window;
    SettingsTest::addFileMenu(window);
    window.applySettings(benchSettings());
    const JumperSheet sheet = jumperSheetOf(window.settingsShown(), QDate(2026, 3, 4));
    QCOMPARE(sheet.cardName, QString("Dalvex VX-8212"));

    QStringList titles, values;
    for (const auto &group : sheet.groups) {
        titles << group.title;
        // A group may have several lines of value, as the DAC group has one for each channel;
        // joined with a bar, they compare as one string.
        values << group.value.join('|');
    }
    QCOMPARE(titles,
             (QStringList{"Base Address", "IRQ", "DAC Range Selection", "Single Ended/Differential",
                          "A/D Range Selection", "Power Source"}));
    QCOMPARE(values, (QStringList{"I/O address 2A0 hex", "IRQ 10", "DAC A: 0-5V|DAC B: 0-10V",
                                  "16 Channel Single Ended mode", "0-10V", "DC/DC On Board"}));

    // Every jumper of a group is on the sheet, where and as the window draws it.
    const auto &irq = sheet.groups[1];
    // Index 1 is the IRQ group because the titles were compared in order above; the same holds for
    // indexes 0 and 5 below.
    QCOMPARE(irq.jumpers.size(), 11);
    int closedCount = 0;
    for (const auto &jumper : irq.jumpers) {
        // A bool adds 0 or 1, so the sum is the number of closed jumpers. One closed jumper, lying
        // where the window has IRQJumper10, proves that the cap is on the right one.
        closedCount += jumper.closed;
        if (jumper.closed)
            QCOMPARE(jumper.geometry, window.findChild<TTwoJumper *>("IRQJumper10")->geometry());
        QCOMPARE(jumper.orientation, otLeft);
    }
    QCOMPARE(closedCount, 1);
    const auto &power = sheet.groups[5];
    QCOMPARE(power.jumpers.size(), 2);
    // Power jumpers have three pins, so their position is in state and not in closed. With the
    // power source on board both are open.
    for (const auto &jumper : power.jumpers)
        QVERIFY(jumper.threePin && jumper.state == jsOpen);
    QStringList baseLabels;
    for (const auto &label : sheet.groups[0].labels)
        baseLabels << label.text;
    QCOMPARE(baseLabels.size(), 5); // A9 to A5; the address feedback is not a jumper label
    QVERIFY(baseLabels.contains("A9") && baseLabels.contains("A5"));
}

void tst_JumperSheet::sheetShowsWhatTheWindowsPanelsShow_data()
{
    QTest::addColumn<CardSettings>("settings");
    QTest::newRow("as the window opens") << jumpermodel::settingsAtStart();
    QTest::newRow("bench") << benchSettings();
    // One object serves both rows below, and each row stores a copy of it. What is not set again
    // carries over: the last row still has DAC B item 1 and power item 1 from the row before it.
    CardSettings other;
    other.baseAddress = 0x3E0;
    other.irqItem = 0;
    other.dacBRangeItem = 1;
    other.adRangeItem = 3;
    other.powerItem = 1;
    QTest::newRow("no IRQ, low-res A/D, external power") << other;
    // Address 0 and the last IRQ item are the ends of what can be chosen by these rows, where a
    // slip in the model's tables would show first.
    other.baseAddress = 0;
    other.irqItem = 11;
    other.inputModeItem = 1;
    other.adRangeItem = 1;
    QTest::newRow("address 0, IRQ 15, +-10V") << other;
}

// The sheet is drawn from the jumper model without a window; for the same settings its groups
// must show what the window's panels show.
void tst_JumperSheet::sheetShowsWhatTheWindowsPanelsShow()
{
    QFETCH(CardSettings, settings);
    TMainForm window;
    // This has to come before applySettings: it proves that a fresh window already shows the
    // model's starting settings, which applying them would hide.
    if (settings == jumpermodel::settingsAtStart())
        QVERIFY(window.settingsShown() == settings); // the window as it opens, untouched
    window.applySettings(settings);
    QVERIFY(window.settingsShown() == settings);
    const JumperSheet sheet = jumperSheetOf(settings, QDate(2026, 3, 4));
    QCOMPARE(sheet.cardName, QString("Dalvex VX-8212"));
    // With the counts equal, index g below can name the same group in the sheet and in the model's
    // layout.
    QCOMPARE(size_t(sheet.groups.size()), jumpermodel::layout().size());

    for (int g = 0; g < sheet.groups.size(); ++g) {
        const JumperSheet::Group &group = sheet.groups[g];
        const auto *panel = window.findChild<TRadioPanel *>(jumpermodel::layout()[g].panel);
        QVERIFY(panel);
        QString caption;
        // Several highlights may belong to one panel; the first caption found that is not empty is
        // taken and the others are passed over.
        for (const TBoardHighlight *circle : window.findChildren<TBoardHighlight *>()) {
            if (circle->RadioPanel() == panel && caption.isEmpty())
                caption = circle->PopupCaption();
        }
        QCOMPARE(group.title, caption);

        QStringList shownValue;
        QList<const QWidget *> jumpers;
        QStringList labels;
        // Children come in the order they were added, unless one was raised or lowered, so the
        // lists gathered here must match the sheet's by position and not just by content. Combo
        // boxes and edits give the value lines, and the edit's text is put into the sheet's
        // wording for an address. Blank labels and the address feedback are left out, since the
        // sheet does not carry them.
        for (const QObject *child : panel->children()) {
            if (const auto *box = qobject_cast<const QComboBox *>(child))
                shownValue << box->currentText();
            else if (const auto *edit = qobject_cast<const QLineEdit *>(child))
                shownValue << "I/O address " + edit->text() + " hex";
            else if (isExactly<TTwoJumper>(child) || isExactly<TThreeJumper>(child))
                jumpers << static_cast<const QWidget *>(child);
            else if (const auto *label = qobject_cast<const QLabel *>(child);
                     label && !label->text().trimmed().isEmpty() &&
                     label->objectName() != "BaseLabelFeedback")
                labels << label->text();
        }
        QCOMPARE(group.value, shownValue);

        // The sizes must agree first, or group.jumpers[j] below could run past the end of its
        // list.
        QCOMPARE(group.jumpers.size(), jumpers.size());
        for (int j = 0; j < jumpers.size(); ++j) {
            const JumperSheet::Jumper &drawn = group.jumpers[j];
            const QWidget *shown = jumpers[j];
            // Names the group and the widget, so that a failure inside the loop tells which jumper
            // differs.
            const QString where = group.title + ": " + shown->objectName();
            QVERIFY2(drawn.geometry == shown->geometry(), qPrintable(where));
            // The widgets are held as plain QWidget pointers, so orientation and position are read
            // as Qt properties by name, which works alike for both jumper classes.
            QVERIFY2(drawn.orientation == shown->property("Orientation").value<TOrientationType>(),
                     qPrintable(where));
            QVERIFY2(drawn.threePin == isExactly<TThreeJumper>(shown), qPrintable(where));
            // Only the field that counts for the kind of jumper is compared: state for three pins,
            // closed for two.
            if (drawn.threePin)
                QVERIFY2(drawn.state == shown->property("JumperState").value<TJumperState>(),
                         qPrintable(where));
            else
                QVERIFY2(drawn.closed == shown->property("Closed").toBool(), qPrintable(where));
        }
        QStringList sheetLabels;
        for (const auto &label : group.labels)
            sheetLabels << label.text;
        QCOMPARE(sheetLabels, labels);
    }
}

void tst_JumperSheet::pdfIsOnePageOfVectorsWithTheTexts()
{
    // Without this check run would give an empty text and the test would fail instead of being
    // skipped. pdfinfo and pdfimages belong to the same package, so looking for one tool is
    // enough.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("poppler-utils are not installed");
    QTemporaryDir dir;
    const QString name = dir.filePath("sheet.pdf");
    TMainForm window;
    SettingsTest::addFileMenu(window);
    window.applySettings(benchSettings());
    QString error;
    QVERIFY2(
        writeJumperSheetPdf(name, jumperSheetOf(window.settingsShown(), QDate(2026, 3, 4)), error),
        qPrintable(error));

    // The line break after the 1 matters: without it, 10 or 12 pages would match as well.
    QVERIFY(run("pdfinfo", {name}).contains(QRegularExpression("Pages:\\s+1\\n")));
    // -layout keeps words that stand side by side on one line of the output, so that a phrase such
    // as "16 Channel Single Ended mode" can be found whole.
    const QString text = run("pdftotext", {"-layout", name, "-"});
    for (const char *expected :
         {"Dalvex VX-8212", "2026-03-04", "Base Address", "I/O address 2A0 hex", "IRQ 10",
          "DAC A: 0-5V", "DAC B: 0-10V", "16 Channel Single Ended mode", "A/D Range Selection",
          "DC/DC On Board", "A9", "UNIP"})
        QVERIFY2(text.contains(QLatin1String(expected)), expected);
    // No picture anywhere: the drawings are figures, so the sheet is sharp at any zoom.
    const QStringList images = run("pdfimages", {"-list", name}).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(images.size(), 2); // the two header lines of the listing only
}

// The state column holds a TJumperState for a three-pin jumper, but 1 for closed in the two-pin
// row. Four orientations with the cap at either end make eight three-pin rows, so a cap drawn at
// the wrong end is caught whichever way the jumper is turned.
void tst_JumperSheet::capSitsWhereThePopupDrawsIt_data()
{
    QTest::addColumn<bool>("threePin");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("state");
    for (int o : {otUp, otDown, otLeft, otRight}) {
        QTest::addRow("three-pin left, orientation %d", o) << true << o << int(jsLeft);
        QTest::addRow("three-pin right, orientation %d", o) << true << o << int(jsRight);
    }
    QTest::newRow("two-pin closed, left") << false << int(otLeft) << 1;
}

// Draws one jumper twice, as the popup's widget and as the sheet's figure, at the same size, and
// compares where the caps lie. The colours of the two drawings may differ elsewhere; only the
// cap's pixels are looked at.
void tst_JumperSheet::capSitsWhereThePopupDrawsIt()
{
    QFETCH(bool, threePin);
    QFETCH(int, orientation);
    QFETCH(int, state);
    const auto o = TOrientationType(orientation);
    const bool across = o == otLeft || o == otRight;
    const QSize size = threePin ? QSize(43, 18) : QSize(34, 18);

    QWidget host;
    QWidget *widget = nullptr;
    if (threePin) {
        auto *jumper = new TThreeJumper(&host);
        jumper->setOrientation(o);
        jumper->setJumperState(TJumperState(state));
        widget = jumper;
    } else {
        auto *jumper = new TTwoJumper(&host);
        jumper->setOrientation(o);
        jumper->setClosed(state);
        widget = jumper;
    }
    // The sizes are given for a jumper standing up or down; left and right swap the sides, so that
    // 43 x 18 becomes 18 x 43.
    widget->resize(across ? size.transposed() : size);
    // grab() paints the widget into a pixmap without the window ever being shown.
    const QImage popup = widget->grab().toImage();

    // The sheet's jumper is filled in by hand and not taken from jumperSheetOf, so that a failure
    // points to the painting and not to the model.
    JumperSheet::Jumper sheetJumper;
    sheetJumper.geometry = QRect(QPoint(0, 0), widget->size());
    sheetJumper.threePin = threePin;
    // The row's one number goes into both closed and state; threePin tells which of them has a
    // meaning.
    sheetJumper.closed = state;
    sheetJumper.state = TJumperState(state);
    sheetJumper.orientation = o;
    sheetJumper.base = QColor(128, 128, 128);
    sheetJumper.pin = QColor(255, 255, 0);
    // This must stay within the range of colours that capCentre looks for, or the sheet's cap
    // would not be found.
    sheetJumper.cap = QColor(128, 0, 0);
    QImage sheet(widget->size(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        // The painter lives only in this block, so that it has finished with the image before the
        // pixels are read.
        QPainter painter(&sheet);
        paintSheetJumper(painter, sheetJumper);
    }
    const QPointF a = capCentre(popup);
    const QPointF b = capCentre(sheet);
    // If neither picture showed a cap, both centres would be (-1, -1) and would agree; this keeps
    // such a pair from passing.
    QVERIFY(a.x() >= 0 && b.x() >= 0);
    // The two drawings come from different painting code, so each axis may differ by a little
    // under two pixels.
    QVERIFY2(std::abs(a.x() - b.x()) < 2 && std::abs(a.y() - b.y()) < 2,
             qPrintable(QString("popup cap at %1,%2, sheet cap at %3,%4")
                            .arg(a.x())
                            .arg(a.y())
                            .arg(b.x())
                            .arg(b.y())));
}

// A QPrinter that writes a PDF takes the place of a real one, so printPage runs without a dialog
// or a device and poppler can read what was printed.
void tst_JumperSheet::printerGetsTheSameSheet()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("poppler-utils are not installed");
    QTemporaryDir dir;
    const QString name = dir.filePath("printed.pdf");
    TMainForm window;
    SettingsTest::addFileMenu(window);
    window.applySettings(benchSettings());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(name);
    QString error;
    QVERIFY2(printPage(printer,
                       jumperSheetPage(jumperSheetOf(window.settingsShown(), QDate(2026, 3, 4))),
                       error),
             qPrintable(error));
    QVERIFY(run("pdfinfo", {name}).contains(QRegularExpression("Pages:\\s+1\\n")));
    QVERIFY(run("pdftotext", {name, "-"}).contains("IRQ 10"));
}

void tst_JumperSheet::printDialogStartsOnTheUsersPaper_data()
{
    QTest::addColumn<QByteArray>("lcPaper");
    QTest::addColumn<int>("paper");
    QTest::newRow("German paper") << QByteArray("de_DE.UTF-8") << int(QPageSize::A4);
    QTest::newRow("American paper") << QByteArray("en_US.UTF-8") << int(QPageSize::Letter);
}

// File > Print Jumper Sheet starts its printer, Print to File too, on the paper the exported sheet
// takes, not on the toolkit's guess from the language.
void tst_JumperSheet::printDialogStartsOnTheUsersPaper()
{
    QFETCH(QByteArray, lcPaper);
    QFETCH(int, paper);
    // LANG names the country of the other paper. A printer that followed the language would then
    // start on the wrong one: with German paper asked for, LANG is en_US and would lead to Letter.
    const QByteArray lang = paper == QPageSize::A4 ? "en_US.UTF-8" : "de_DE.UTF-8";
    const char *names[] = {"PAPERSIZE", "LC_ALL", "LC_PAPER", "LANG", "PAPERCONF"};
    QList<QByteArray> before;
    for (const char *name : names)
        before << qgetenv(name);
    // qgetenv gives a null array for a variable that is not set and an empty one for a variable
    // set to nothing, so each can be put back as it was. The guard runs on every way out, also
    // when a failed QVERIFY returns early, so later tests see the old environment.
    const auto restore = qScopeGuard([&] {
        for (int i = 0; i < int(std::size(names)); ++i) {
            if (before[i].isNull())
                qunsetenv(names[i]);
            else
                qputenv(names[i], before[i]);
        }
    });
    // PAPERSIZE and LC_ALL would win over LC_PAPER, as the rows of paperIsTheSystemsChoice show,
    // so they are removed along with PAPERCONF before LC_PAPER is set.
    qunsetenv("PAPERSIZE");
    qunsetenv("LC_ALL");
    qunsetenv("PAPERCONF");
    qputenv("LC_PAPER", lcPaper);
    qputenv("LANG", lang);

    QString error;
    SheetPrinting *printing = sheetprinting::load(error);
    QVERIFY2(printing, qPrintable(error));
    // No paper has the id -1, so the test also fails when no print dialog came up.
    int started = -1;
    // print() blocks inside the dialog's own event loop, so this has to be queued before the call.
    // The timer fires once that loop runs, notes the paper of the dialog's printer and rejects the
    // dialog; print() then returns true with nothing printed.
    QTimer::singleShot(0, [&started] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QPrintDialog *>(widget)) {
                started = dialog->printer()->pageLayout().pageSize().id();
                dialog->reject();
            }
        }
    });
    // Made after the environment is set, because the page's paper is meant to follow it.
    const PrintedPage page = jumperSheetPage(jumperSheetOf(benchSettings(), QDate(2026, 3, 4)));
    QVERIFY2(printing->print(nullptr, "Print Jumper Sheet", page, error), qPrintable(error));
    QCOMPARE(started, paper);
}

// Checks in the font the sheet uses that a label neither spills out of its box nor runs across a
// jumper of its group. Both are judged by where the text lands and not just by its size.
void tst_JumperSheet::everyLabelIsWholeInTheSheetsFont()
{
    TMainForm window;
    SettingsTest::addFileMenu(window);
    window.applySettings(benchSettings());
    const QFontMetricsF metrics(sheetLabelFont());
    int labels = 0;
    for (const auto &group : jumperSheetOf(window.settingsShown(), QDate(2026, 3, 4)).groups) {
        for (const auto &label : group.labels) {
            ++labels;
            // Alignment and wrapping go into one set of flags. Alignment decides where in the box
            // the text is placed, so leaving it out would move the measured rectangle.
            const int flags = int(label.alignment) | (label.wordWrap ? Qt::TextWordWrap : 0);
            const QRectF text = metrics.boundingRect(QRectF(label.geometry), flags, label.text);
            QVERIFY2(QRectF(label.geometry).contains(text),
                     qPrintable(QString("\"%1\" needs %2 x %3 at %4,%5, has %6 x %7 at %8,%9")
                                    .arg(label.text)
                                    .arg(text.width())
                                    .arg(text.height())
                                    .arg(text.left())
                                    .arg(text.top())
                                    .arg(label.geometry.width())
                                    .arg(label.geometry.height())
                                    .arg(label.geometry.left())
                                    .arg(label.geometry.top())));
            // A label's text stays over or beside its jumpers, never across one.
            for (const auto &jumper : group.jumpers)
                QVERIFY2(!text.intersects(QRectF(jumper.geometry)), qPrintable(label.text));
        }
    }
    // If there were no groups or labels the loops would check nothing and pass; this count
    // prevents that.
    QVERIFY(labels > 10);
}

// Each row names the sides that must move. A side that is not named must stay where it was, so the
// empty string asks for a box that does not change at all.
void tst_JumperSheet::labelBoxGrowsAsItsAlignmentSays_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("grows"); // the sides that move: l, r, t, b

    const int vcentre = Qt::AlignVCenter;
    QTest::newRow("fits already") << int(Qt::AlignLeft | vcentre) << false << "A5"
                                  << "";
    QTest::newRow("left-aligned grows to the right")
        << int(Qt::AlignLeft | vcentre) << false << "10  11  12  14 15"
        << "r";
    QTest::newRow("right-aligned grows to the left")
        << int(Qt::AlignRight | vcentre) << false << "10  11  12  14 15"
        << "l";
    QTest::newRow("centred grows both ways") << int(Qt::AlignCenter) << false << "10  11  12  14 15"
                                             << "lr";
    QTest::newRow("wrapped letters grow downwards")
        << int(Qt::AlignHCenter | Qt::AlignTop) << true << "D A 5 X Y Z"
        << "b";
}

void tst_JumperSheet::labelBoxGrowsAsItsAlignmentSays()
{
    QFETCH(int, alignment);
    QFETCH(bool, wordWrap);
    QFETCH(QString, text);
    QFETCH(QString, grows);

    // The plain box spans x 100 to 139. The wrapped one is only 20 wide, so that its letters break
    // at the blanks into more lines than a height of 30 can hold.
    const QRect geometry(100, 50, wordWrap ? 20 : 40, 30);
    const QRect box = sheetLabelBox(geometry, Qt::Alignment(alignment), wordWrap, text);
    QVERIFY(box.contains(geometry));
    // Both sides of the comparison are bools, so a side that grows without need fails just as one
    // that should grow and does not. For "r" the right edge must pass 139 while the other three
    // stay.
    QCOMPARE(box.left() < geometry.left(), grows.contains('l'));
    QCOMPARE(box.right() > geometry.right(), grows.contains('r'));
    QCOMPARE(box.top() < geometry.top(), grows.contains('t'));
    QCOMPARE(box.bottom() > geometry.bottom(), grows.contains('b'));
    // Left plus right is twice the centre, so a difference of 2 lets the centre shift by one
    // pixel. A box grown from 100..139 to 90..149 keeps the sum 239.
    if (grows == "lr")
        QVERIFY(std::abs((box.left() + box.right()) - (geometry.left() + geometry.right())) <= 2);
    // Laid out again in the grown box, the text must lie wholly within it: the box has to grow far
    // enough and not just on the right side.
    const int flags = alignment | (wordWrap ? Qt::TextWordWrap : 0);
    QVERIFY(QRectF(box).contains(
        QFontMetricsF(sheetLabelFont()).boundingRect(QRectF(box), flags, text)));
}

void tst_JumperSheet::textStaysInsideItsRowAndTheMargins_data()
{
    QTest::addColumn<bool>("printed");
    QTest::addColumn<QMarginsF>("printerMargins"); // millimetres

    // The exported sheet has no printer, so its margins stay zero and the limit below comes to 15
    // mm on each side.
    QTest::newRow("exported") << false << QMarginsF();
    QTest::newRow("printer with 3.5 mm margins") << true << QMarginsF(3.5, 3.5, 3.5, 3.5);
    QTest::newRow("printer without margins") << true << QMarginsF(0, 0, 0, 0);
    // Four different margins show up any mixing of sides. The limits become 30 mm on the left, 16
    // at the top, 22 on the right and 35 at the bottom.
    QTest::newRow("printer with uneven margins") << true << QMarginsF(20, 6, 12, 25);
}

void tst_JumperSheet::textStaysInsideItsRowAndTheMargins()
{
    QFETCH(bool, printed);
    QFETCH(QMarginsF, printerMargins);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("poppler-utils are not installed");
    QTemporaryDir dir;
    const QString name = dir.filePath("sheet.pdf");
    TMainForm window;
    SettingsTest::addFileMenu(window);
    window.applySettings(benchSettings());
    const JumperSheet sheet = jumperSheetOf(window.settingsShown(), QDate(2026, 3, 4));
    if (printed) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(name);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // setPageMargins returns false when it cannot take the margins. The limits below would
        // then be worked out from margins the printer does not have, so the test stops here.
        QVERIFY(printer.setPageMargins(printerMargins, QPageLayout::Millimeter));
        QString error;
        QVERIFY2(printPage(printer, jumperSheetPage(sheet), error), qPrintable(error));
    } else {
        QString error;
        QVERIFY2(writeJumperSheetPdf(name, sheet, error), qPrintable(error));
    }

    QSizeF page;
    const QList<Word> words = wordsOf(name, &page);
    // An empty or failed reading of the PDF would leave the loops below with nothing to check;
    // this makes it a failure.
    QVERIFY(words.size() > 50);
    // At least 10 mm inside the printable area, and 15 mm from the paper's edges where the
    // printer allows that.
    const double mm = 72 / 25.4;
    // Takes the stricter of the two limits in millimetres: a margin of 3.5 gives max(15, 13.5) =
    // 15, and one of 20 gives 30. Multiplied by mm, 15 becomes about 42.5 points.
    const auto least = [](double printer) { return std::max(15.0, printer + 10); };
    const QRectF inside(
        QPointF(least(printerMargins.left()) * mm, least(printerMargins.top()) * mm),
        QPointF(page.width() - least(printerMargins.right()) * mm,
                page.height() - least(printerMargins.bottom()) * mm));
    // Half a point of slack on each side allows for rounding in the boxes that the tool reports.
    for (const Word &word : words)
        QVERIFY2(inside.adjusted(-0.5, -0.5, 0.5, 0.5).contains(word.box),
                 qPrintable(QString("\"%1\" at %2,%3 to %4,%5 pt lies outside %6,%7 to %8,%9")
                                .arg(word.text)
                                .arg(word.box.left())
                                .arg(word.box.top())
                                .arg(word.box.right())
                                .arg(word.box.bottom())
                                .arg(inside.left())
                                .arg(inside.top())
                                .arg(inside.right())
                                .arg(inside.bottom())));

    // Each group's row begins with its title's first word at the left edge; no text of a row
    // reaches across into the next one.
    QList<double> rowTops;
    qsizetype next = 0;
    // The titles are looked for from the top of the page down, in the order of the groups, so the
    // words are sorted by height in a copy. The stable sort leaves words of equal height in the
    // tool's order.
    QList<Word> byLine = words;
    std::stable_sort(byLine.begin(), byLine.end(),
                     [](const Word &a, const Word &b) { return a.box.top() < b.box.top(); });
    for (const Word &word : byLine) {
        // next is checked first, so that sheet.groups is not read past its end once all titles are
        // found. A word counts as a title when it lies within a point of the left limit and is the
        // first word of the title awaited, such as "Base" for "Base Address".
        if (next < sheet.groups.size() && std::abs(word.box.left() - inside.left()) < 1 &&
            word.text == sheet.groups[next].title.section(' ', 0, 0)) {
            // The boundary is set half a millimetre, about 1.4 points, above the title, so that
            // the title itself does not touch it.
            rowTops.append(word.box.top() - 0.5 * mm);
            ++next;
        }
    }
    // A title that was not found would also stop the search for those after it. Without this check
    // the loop below would then test too few boundaries and still pass.
    QCOMPARE(rowTops.size(), sheet.groups.size());
    for (const Word &word : words) {
        // A word crosses a boundary when it begins above and ends below it; one that only touches
        // the line is let through.
        for (double top : rowTops)
            QVERIFY2(!(word.box.top() < top && word.box.bottom() > top), qPrintable(word.text));
    }
}

void tst_JumperSheet::failedExportTellsWhyAndWritesNothing()
{
    QTemporaryDir dir;
    // The temporary folder is new and has no such subfolder, so the file cannot be created.
    const QString name = dir.filePath("missing-folder/sheet.pdf");
    TMainForm window;
    SettingsTest::addFileMenu(window);
    QString message;
    QVERIFY(!writeJumperSheetPdf(name, jumperSheetOf(window.settingsShown(), QDate::currentDate()),
                                 message));
    // The message has to name the file in the platform's own way of writing paths.
    QVERIFY(message.contains(QDir::toNativeSeparators(name)));
    QVERIFY(!QFileInfo::exists(name));
}

// The FIFO row has no suffix in its name: something that already exists under the chosen name is
// written as it is, while a new name gets .pdf added.
void tst_JumperSheet::exportEntryWritesTheFileChosenInItsDialog_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written"); // empty: into the FIFO chosen
    QTest::newRow("name with the suffix") << "chosen.pdf"
                                          << "chosen.pdf";
    QTest::newRow("new name, suffix added") << "chosen"
                                            << "chosen.pdf";
    QTest::newRow("FIFO picked by its name") << "pipe" << QString();
}

void tst_JumperSheet::exportEntryWritesTheFileChosenInItsDialog()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QTemporaryDir dir;
    QProcess reader; // what the FIFO's reader gets
    if (written.isEmpty()) {
        // Opening a FIFO for writing waits until someone opens it for reading, so the reader is
        // started before the export. Without it the export would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(chosen)).constData(), 0600), 0);
        reader.start(QStringLiteral("cat"), {dir.filePath(chosen)});
        QVERIFY(reader.waitForStarted());
    }
    TMainForm window;
    SettingsTest::addFileMenu(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(SettingsTest::triggerAndChooseFile(window.findChild<QAction *>("ExportJumperSheet1"),
                                               dir.filePath(chosen)));
    if (written.isEmpty()) {
        // cat ends when the writer closes the FIFO, so its finishing shows that the whole sheet
        // went through.
        QVERIFY(reader.waitForFinished(30000));
        QVERIFY(reader.readAllStandardOutput().startsWith("%PDF-"));
        QVERIFY(!QFileInfo::exists(dir.filePath(chosen + ".pdf")));
        // There is no ordinary file to look at in this case, and opening the FIFO for reading here
        // would wait for another writer.
        return;
    }
    QFile file(dir.filePath(written));
    QVERIFY2(file.open(QIODevice::ReadOnly),
             qPrintable("the folder holds: " + QDir(dir.path()).entryList(QDir::Files).join(", ")));
    QVERIFY(file.read(5) == "%PDF-");
}

void tst_JumperSheet::sheetStatesTheConfigurationTheCardWillReport_data()
{
    QTest::addColumn<int>("inputMode");
    QTest::addColumn<int>("adRange");
    QTest::addColumn<int>("dacA");
    QTest::addColumn<int>("dacB");
    QTest::addColumn<QString>("line");

    // Bit 0: 16 single-ended; bit 1: bipolar; bit 2: 10 V span; bit 3: DAC B 0-5V; bit 4: DAC A.
    QTest::newRow("all first items") << 0 << 0 << 0 << 0 << "06";
    // The A/D range sets bits 1 and 2 together: item 0 gives 06, item 1 gives 02, item 2 gives 04
    // and item 3 neither. Single-ended input adds 01 to item 0's 06, which makes 07.
    QTest::newRow("16 single-ended, +-5V") << 1 << 0 << 0 << 0 << "07";
    QTest::newRow("+-10V") << 0 << 1 << 0 << 0 << "02";
    QTest::newRow("0-10V, DAC A 0-5V") << 0 << 2 << 1 << 0 << "14";
    QTest::newRow("low res, DAC B 0-5V") << 0 << 3 << 0 << 1 << "08";
    // The parts add up in hex: 01 for the inputs, 06 for the range, 08 for DAC B and 10 for DAC A
    // make 1F.
    QTest::newRow("every bit") << 1 << 0 << 1 << 1 << "1F";
}

void tst_JumperSheet::sheetStatesTheConfigurationTheCardWillReport()
{
    QFETCH(int, inputMode);
    QFETCH(int, adRange);
    QFETCH(int, dacA);
    QFETCH(int, dacB);
    QFETCH(QString, line);

    // Only the four items that reach the register change; address, IRQ and power source stay as on
    // the bench.
    CardSettings settings = benchSettings();
    settings.inputModeItem = inputMode;
    settings.adRangeItem = adRange;
    settings.dacARangeItem = dacA;
    settings.dacBRangeItem = dacB;
    TMainForm window;
    SettingsTest::addFileMenu(window);
    window.applySettings(settings);
    const JumperSheet sheet = jumperSheetOf(window.settingsShown(), QDate(2026, 3, 4));
    // value() gives an empty string for a line that is not there, so a missing line fails the
    // comparison instead of reading past the list's end.
    QCOMPARE(sheet.checkLines.value(0), "Configuration register: " + line + " hex (bits 0-4)");
    QCOMPARE(sheet.checkLines.value(1),
             QStringLiteral("Check a fitted card: vx8212-adsample --check FILE"));
    QCOMPARE(sheet.checkLines.value(2),
             QStringLiteral("The card cannot report its IRQ or power source: compare those with "
                            "this sheet."));
    // The sheet draws no timer jumpers: the line says where they are explained.
    QVERIFY(sheet.checkLines.value(3).contains("Timer Jumpers popup"));
}

// Follows one window through four states: nothing opened, a file opened, a jumper moved, and the
// settings saved under a new name. The order matters, as each step starts from what the one before
// left in the window and the menu.
void tst_JumperSheet::checkCommandNamesTheFileOnlyWhileTheWindowShowsIt()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("poppler-utils are not installed");
    QTemporaryDir dir;
    const QString plan = dir.filePath("bench.vx8212");
    const QString pdf = dir.filePath("sheet.pdf");
    QVERIFY(SettingsTest::writeFile(plan, SettingsTest::BenchFile));
    TMainForm window;
    SettingsTest::addFileMenu(window);
    auto *menu = window.findChild<SettingsFileMenu *>();
    // Exports to the same PDF anew on each call, so the text is that of the window at that moment.
    // When the export fails, its message comes back instead and the searches below fail on it.
    const auto sheetText = [&] {
        QString error;
        return menu->exportJumperSheet(pdf, error) ? run("pdftotext", {pdf, "-"}) : error;
    };

    // Nothing opened or saved yet.
    QVERIFY(sheetText().contains("vx8212-adsample --check FILE"));
    QString failure;
    QVERIFY2(menu->openSettings(plan, failure), qPrintable(failure));
    QString text = sheetText();
    QVERIFY2(text.contains("vx8212-adsample --check bench.vx8212"), qPrintable(text));
    // 15 hex is 01 for 16 single-ended inputs, 04 for 0-10V and 10 for DAC A at 0-5V.
    QVERIFY(text.contains("Configuration register: 15 hex (bits 0-4)"));

    // One jumper moved: the file no longer holds what the sheet shows.
    CardSettings changed = benchSettings();
    // DAC B at 0-5V adds 08, which turns the 15 above into 1D.
    changed.dacBRangeItem = 1;
    window.applySettings(changed);
    text = sheetText();
    QVERIFY2(text.contains("vx8212-adsample --check FILE"), qPrintable(text));
    QVERIFY(text.contains("Configuration register: 1D hex (bits 0-4)"));

    // Saved under a new name, the sheet names that file.
    QVERIFY2(menu->saveSettings(dir.filePath("changed.vx8212"), failure), qPrintable(failure));
    // The command gives the file's name without its folder.
    QVERIFY(sheetText().contains("vx8212-adsample --check changed.vx8212"));
}

// The command is meant to be typed into a shell, so a name is quoted only when the shell would
// read it otherwise. The folder is dropped in every row that has a file.
void tst_JumperSheet::checkCommandQuotesANameTheShellWouldSplit_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("command");

    QTest::newRow("plain") << "/bench/card-7.vx8212"
                           << "vx8212-adsample --check card-7.vx8212";
    QTest::newRow("blank") << "/bench/card 7.vx8212"
                           << "vx8212-adsample --check 'card 7.vx8212'";
    // Nothing can escape a single quote inside single quotes, so the quoted text is closed, a
    // quote with a backslash is put in, and the text is opened again. The C++ literal doubles the
    // backslash; the shell sees one.
    QTest::newRow("quote") << "/bench/o'neil.vx8212"
                           << "vx8212-adsample --check 'o'\\''neil.vx8212'";
    // Bare, $card would be replaced by the value of a shell variable; in single quotes it stays as
    // it is.
    QTest::newRow("dollar") << "/bench/$card.vx8212"
                            << "vx8212-adsample --check '$card.vx8212'";
    QTest::newRow("no file") << ""
                             << "vx8212-adsample --check FILE";
}

void tst_JumperSheet::checkCommandQuotesANameTheShellWouldSplit()
{
    QFETCH(QString, file);
    QFETCH(QString, command);
    QCOMPARE(cardCheckCommand(file), command);
}

// Together the rows give the order of the sources: PAPERSIZE, LC_ALL, LC_PAPER, the paper file,
// then LANG, and A4 when none of them decides. Each row sets a stronger source against a weaker
// one that says otherwise, or one that must be passed over.
void tst_JumperSheet::paperIsTheSystemsChoice_data()
{
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<QByteArray>("systemFile");   // /etc/papersize; empty for none
    QTest::addColumn<int>("paper");
    const int a4 = QPageSize::A4;
    const int letter = QPageSize::Letter;
    QTest::newRow("LC_PAPER before LANG")
        << QStringList{"LANG=en_US.UTF-8", "LC_PAPER=de_DE.UTF-8"} << QByteArray() << a4;
    // The country decides and not the language: French in Canada gives Letter. The file's a4
    // loses, since LC_PAPER comes before it.
    QTest::newRow("LC_PAPER of a Letter country")
        << QStringList{"LANG=de_DE.UTF-8", "LC_PAPER=fr_CA.UTF-8"} << QByteArray("a4\n") << letter;
    QTest::newRow("LC_ALL before LC_PAPER")
        << QStringList{"LC_ALL=en_US.UTF-8", "LC_PAPER=de_DE.UTF-8"} << QByteArray() << letter;
    QTest::newRow("PAPERSIZE before every locale")
        << QStringList{"PAPERSIZE=letter", "LC_ALL=de_DE.UTF-8"} << QByteArray() << letter;
    QTest::newRow("PAPERSIZE of an unknown paper is passed over")
        << QStringList{"PAPERSIZE=quarto", "LC_PAPER=en_US"} << QByteArray() << letter;
    // The file's comment line is skipped, and the paper's name may be in capitals.
    QTest::newRow("system file before LANG")
        << QStringList{"LANG=en_US.UTF-8"} << QByteArray("# paper\nA4\n") << a4;
    QTest::newRow("PAPERCONF in place of the system file")
        << QStringList{"LANG=de_DE.UTF-8", "PAPERCONF=FILE"} << QByteArray("letter\n") << letter;
    // The encoding and the modifier after @ do not disturb the country, and an empty LC_PAPER
    // counts as not set.
    QTest::newRow("LANG without any setting")
        << QStringList{"LANG=en_US.UTF-8@x", "LC_PAPER="} << QByteArray() << letter;
    // C and POSIX name no country, so neither variable decides.
    QTest::newRow("C locale and no setting: A4")
        << QStringList{"LANG=C.UTF-8", "LC_PAPER=POSIX"} << QByteArray() << a4;
    QTest::newRow("nothing at all: A4") << QStringList{} << QByteArray() << a4;
}

// The paper as Debian's programs find it: the environment passed in, the system's file beside.
void tst_JumperSheet::paperIsTheSystemsChoice()
{
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, systemFile);
    QFETCH(int, paper);
    QTemporaryDir dir;
    // The file is written only when the row has contents for it; for the other rows the path leads
    // to nothing, which stands for a system without a paper file.
    const QString fileName = dir.filePath("papersize");
    if (!systemFile.isEmpty())
        QVERIFY(SettingsTest::writeFile(fileName, systemFile));
    QProcessEnvironment env(QProcessEnvironment::InheritFromParent);
    env.clear();
    // The name is what stands before the first "=", and the value all that follows it. FILE in a
    // value becomes the path of this test's file, which is not known when the rows are written.
    for (const QString &setting : environment)
        env.insert(setting.section('=', 0, 0),
                   setting.section('=', 1).replace(QStringLiteral("FILE"), fileName));
    // PAPERCONF names the test's file; the system file then is one that does not exist.
    const bool viaPaperConf = env.contains("PAPERCONF");
    QCOMPARE(int(sheetPaper(env, viaPaperConf ? dir.filePath("none") : fileName)), paper);
}

// Makes a QApplication and runs the class's tests. The .moc file is included because the Q_OBJECT
// class is defined in this source and not in a header.
QTEST_MAIN(tst_JumperSheet)
#include "tst_jumpersheet.moc"
