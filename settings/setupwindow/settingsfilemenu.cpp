/*
 * Connects the window's File menu to opening, saving, exporting and printing the card's settings,
 * and asks before closing would lose changes. The settings are read from and applied to the
 * SettingsView. m_settingsFile and m_settingsFileHolds keep the file last opened or saved and the
 * settings shown at that moment; comparing these with the view tells whether anything is unsaved
 * and whether a sheet may name the file. The menu handlers run the dialogs and show failures,
 * while openSettings, saveSettings and exportJumperSheet ask nothing and report through error.
 */
#include "settingsfilemenu.h"

#include "baseaddress.h"
#include "errorbox.h"
#include "filedialog.h"
#include "settingsview.h"
#include "sheetoutput.h"
#include "userfile.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace {
// QT_TRANSLATE_NOOP only marks the text for translation; tr() looks it up where the dialog is
// made, so the context has to stay this class's name.
const char kFileFilter[] =
    QT_TRANSLATE_NOOP("SettingsFileMenu", "VX-8212 settings (*.vx8212);;All files (*)");
const char kSuffix[] = "vx8212";
const char kPdfFilter[] = QT_TRANSLATE_NOOP("SettingsFileMenu", "PDF documents (*.pdf)");
} // namespace

// The window becomes the QObject parent and so deletes this object. The settings shown now count
// as saved, so a window closed untouched asks nothing. Actions are found by object name, and one
// that the window lacks is passed over.
SettingsFileMenu::SettingsFileMenu(QWidget *window, SettingsView &view)
    : QObject(window)
    , m_window(window)
    , m_view(view)
    , m_settingsFileHolds(view.settingsShown())
{
    window->installEventFilter(this);
    if (auto *open = window->findChild<QAction *>(QStringLiteral("OpenSettings1")))
        connect(open, &QAction::triggered, this, [this, open] { OpenSettings1Click(open); });
    if (auto *save = window->findChild<QAction *>(QStringLiteral("SaveSettingsAs1")))
        connect(save, &QAction::triggered, this, [this, save] { SaveSettingsAs1Click(save); });
    if (auto *sheet = window->findChild<QAction *>(QStringLiteral("ExportJumperSheet1")))
        connect(sheet, &QAction::triggered, this,
                [this, sheet] { ExportJumperSheet1Click(sheet); });
    if (auto *print = window->findChild<QAction *>(QStringLiteral("PrintJumperSheet1")))
        connect(print, &QAction::triggered, this, [this, print] { PrintJumperSheet1Click(print); });
}

// On failure the view, the remembered folder and the remembered file all stay as they were, and
// error says why.
bool SettingsFileMenu::openSettings(const QString &fileName, QString &error)
{
    // The whole file is read and checked before the window is touched.
    const std::optional<CardSettings> read = readSettingsFile(fileName, error);
    if (!read)
        return false;
    m_view.applySettings(*read);
    remember(fileName);
    m_settingsFile = fileName;
    // Read back from the view rather than copied from the file: if the view shows a value
    // differently, that must not count as an unsaved change straight away.
    m_settingsFileHolds = m_view.settingsShown();
    return true;
}

bool SettingsFileMenu::saveSettings(const QString &fileName, QString &error)
{
    if (!typedAddressUsable(error))
        return false;
    // Taken once, so that what is remembered as saved is exactly what was written.
    const CardSettings settings = m_view.settingsShown();
    if (!writeSettingsFile(fileName, settings, error))
        return false;
    remember(fileName);
    m_settingsFile = fileName;
    m_settingsFileHolds = settings;
    return true;
}

// Empty once the settings shown differ from the file's. Values are compared, not a changed flag,
// so setting a jumper back to its old position brings the name back.
QString SettingsFileMenu::settingsFileShown() const
{
    if (m_settingsFile.isEmpty() || m_view.settingsShown() != m_settingsFileHolds)
        return QString();
    return m_settingsFile;
}

bool SettingsFileMenu::holdsUnsavedSettings() const
{
    return m_view.settingsShown() != m_settingsFileHolds;
}

bool SettingsFileMenu::eventFilter(QObject *watched, QEvent *event)
{
    // mayClose stands last because it opens a message box; it must run only for a close of this
    // window. Ignoring the event keeps the window open, and returning true keeps the event from
    // the window's own handler.
    if (watched == m_window && event->type() == QEvent::Close && !mayClose()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Asked as desktop programs ask before a document's changes are lost; a save that fails or is
// cancelled keeps the window open.
bool SettingsFileMenu::mayClose()
{
    if (!holdsUnsavedSettings())
        return true;
    QMessageBox box(QMessageBox::Warning, windowhelpers::messageBoxTitle(),
                    tr("Save the settings before closing?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_window);
    box.setInformativeText(m_settingsFile.isEmpty()
                               ? tr("The settings shown have not been saved to a file.")
                               : tr("The settings shown differ from those last opened or "
                                    "saved (\"%1\").")
                                     .arg(QDir::toNativeSeparators(m_settingsFile)));
    box.setDefaultButton(QMessageBox::Save);
    // Escape, or closing the box itself, counts as Cancel and ends in the default case, which
    // keeps the window open.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Discard:
        return true;
    case QMessageBox::Save:
        return saveSettingsAsChosen();
    default:
        return false;
    }
}

void SettingsFileMenu::OpenSettings1Click(QObject *)
{
    windowhelpers::FileDialog dialog(m_window, tr("Open Settings"), m_lastFolder, tr(kFileFilter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    QString error;
    // The conditions run in order: a cancelled dialog opens nothing and shows no message.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() &&
        !openSettings(dialog.selectedFiles().constFirst(), error))
        tellFailure(error);
}

void SettingsFileMenu::SaveSettingsAs1Click(QObject *)
{
    saveSettingsAsChosen();
}

// Save Settings As: the dialog offers the file last opened or saved, in its folder, else a new
// name. True once the settings are saved.
bool SettingsFileMenu::saveSettingsAsChosen()
{
    QString error;
    // saveSettings makes the same check again, since it can also be called without this dialog.
    if (!typedAddressUsable(error)) {
        tellFailure(error);
        return false;
    }
    // The absolute path leads the dialog to the settings file's own folder. m_lastFolder may be
    // another one by now, for example after a sheet was exported elsewhere.
    const QString proposed = m_settingsFile.isEmpty()
                                 ? QStringLiteral("settings.%1").arg(QLatin1String(kSuffix))
                                 : QFileInfo(m_settingsFile).absoluteFilePath();
    const QString fileName =
        chooseFileToWrite(tr("Save Settings As"), tr(kFileFilter), kSuffix, proposed);
    if (fileName.isEmpty())
        return false;
    if (!saveSettings(fileName, error)) {
        tellFailure(error);
        return false;
    }
    return true;
}

// Leaves m_settingsFile and m_settingsFileHolds alone: exporting a sheet saves no settings, so
// closing still asks about changes.
bool SettingsFileMenu::exportJumperSheet(const QString &fileName, QString &error)
{
    if (!typedAddressUsable(error))
        return false;
    const JumperSheet sheet =
        jumperSheetOf(m_view.settingsShown(), QDate::currentDate(), settingsFileShown());
    if (!writeJumperSheetPdf(fileName, sheet, error))
        return false;
    remember(fileName);
    return true;
}

void SettingsFileMenu::ExportJumperSheet1Click(QObject *)
{
    QString error;
    if (!typedAddressUsable(error)) {
        tellFailure(error);
        return;
    }
    const QString fileName = chooseFileToWrite(tr("Export Jumper Sheet"), tr(kPdfFilter), "pdf",
                                               QStringLiteral("jumper-sheet.pdf"));
    if (!fileName.isEmpty() && !exportJumperSheet(fileName, error))
        tellFailure(error);
}

void SettingsFileMenu::PrintJumperSheet1Click(QObject *)
{
    const QString title = tr("Print Jumper Sheet");
    QString message;
    if (!typedAddressUsable(message)) {
        tellFailure(message);
        return;
    }
    // A null result means that printing is not available, and message then holds the reason.
    SheetPrinting *printing = sheetprinting::load(message);
    if (!printing) {
        windowhelpers::showErrorBox(m_window, message, windowhelpers::ErrorBoxWait::UntilClosed);
        return;
    }
    if (!printing->print(m_window, title,
                         jumperSheetPage(jumperSheetOf(m_view.settingsShown(), QDate::currentDate(),
                                                       settingsFileShown())),
                         message))
        tellFailure(message);
}

// Gives an empty string when the user cancels, which callers take as a quiet end, not as a
// failure.
QString SettingsFileMenu::chooseFileToWrite(const QString &title, const QString &filter,
                                            const char *suffix, const QString &proposed)
{
    windowhelpers::FileDialog dialog(m_window, title, m_lastFolder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QLatin1String(suffix));
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return fileio::savedAs(dialog.selectedFiles().constFirst(), QLatin1String(suffix));
}

// The entry only changes colour while its text is no address, and the jumpers keep the address
// they showed before: writing that one would give the user an address they did not type. Asked
// before any dialog opens, so a refused save or print costs no choice of file or printer.
bool SettingsFileMenu::typedAddressUsable(QString &error) const
{
    const QString typed = m_view.baseAddressTyped();
    if (parseHexAddress(typed))
        return true;
    const QString afterZero = m_view.baseAddressTypedAfterZero();
    // Hexadecimal digits that still did not parse can only be too many, as in 1FFFFFFFF. Text such
    // as 3G0 goes on to the other two messages, of which the one about the restored zero needs
    // something typed after it.
    if (isHexDigits(typed)) {
        error = tr("The base address \"%1\" is too large: a hexadecimal address goes "
                   "up to FFFFFFFF. Type one such as 300.")
                    .arg(typed);
    } else if (!afterZero.isEmpty()) {
        error = tr("The base address \"%1\" is not a hexadecimal address: the entry "
                   "put \"0\" back when it was emptied, and \"%2\" was typed after "
                   "it. Type a hexadecimal address such as 300.")
                    .arg(typed, afterZero);
    } else {
        error = tr("The base address \"%1\" is not a hexadecimal address: type a "
                   "hexadecimal address such as 300.")
                    .arg(typed);
    }
    return false;
}

// Stored as an absolute path, so a relative name from the command line still leads later dialogs
// to the right folder.
void SettingsFileMenu::remember(const QString &fileName)
{
    m_lastFolder = QFileInfo(fileName).absolutePath();
}

void SettingsFileMenu::tellFailure(const QString &message)
{
    QMessageBox::warning(m_window, windowhelpers::messageBoxTitle(), message);
}
