#include "settingsfilemenu.h"

#include "cardsettings.h"
#include "tmainform.h"
#include "windowsettings.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {
const char kFileFilter[] =
    QT_TRANSLATE_NOOP("SettingsFileMenu", "VX-8212 settings (*.vx8212);;All files (*)");
const char kSuffix[] = "vx8212";
} // namespace

SettingsFileMenu::SettingsFileMenu(TMainForm *window)
    : QObject(window)
    , m_window(window)
{
    if (auto *open = window->findChild<QAction *>(QStringLiteral("OpenSettings1")))
        connect(open, &QAction::triggered, this, [this, open] { OpenSettings1Click(open); });
    if (auto *save = window->findChild<QAction *>(QStringLiteral("SaveSettingsAs1")))
        connect(save, &QAction::triggered, this, [this, save] { SaveSettingsAs1Click(save); });
}

bool SettingsFileMenu::openSettings(const QString &fileName)
{
    // The whole file is read and checked before the window is touched.
    auto read = readSettingsFile(fileName);
    if (const auto *message = std::get_if<QString>(&read)) {
        tellFailure(tr("Open Settings"), *message);
        return false;
    }
    applySettings(*m_window, std::get<CardSettings>(read));
    remember(fileName);
    return true;
}

bool SettingsFileMenu::saveSettings(const QString &fileName)
{
    const QString message = writeSettingsFile(fileName, settingsShownBy(*m_window));
    if (!message.isEmpty()) {
        tellFailure(tr("Save Settings"), message);
        return false;
    }
    remember(fileName);
    return true;
}

void SettingsFileMenu::OpenSettings1Click(QObject *)
{
    const QString fileName =
        QFileDialog::getOpenFileName(m_window, tr("Open Settings"), m_lastFolder, tr(kFileFilter));
    if (!fileName.isEmpty())
        openSettings(fileName);
}

void SettingsFileMenu::SaveSettingsAs1Click(QObject *)
{
    QFileDialog dialog(m_window, tr("Save Settings As"), m_lastFolder, tr(kFileFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QLatin1String(kSuffix));
    dialog.selectFile(QStringLiteral("settings.%1").arg(QLatin1String(kSuffix)));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        saveSettings(dialog.selectedFiles().constFirst());
}

void SettingsFileMenu::remember(const QString &fileName)
{
    m_lastFolder = QFileInfo(fileName).absolutePath();
}

void SettingsFileMenu::tellFailure(const QString &title, const QString &message)
{
    QMessageBox::warning(m_window, title, message);
}
