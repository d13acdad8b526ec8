#pragma once

#include "cardsettings.h"

#include <QObject>
#include <QString>

class QWidget;
class SettingsView;

// The File menu's additions: open a settings file into the window, save the window's settings
// to one, export or print the jumper sheet of those settings. Failures change nothing; the
// entries tell them in a message box over the window. Nothing is saved, exported or printed
// while the base address entry holds a text that is no address: the jumpers would show an older
// address.
// Closing the window (File > Exit, the close box) while it shows settings that no file holds
// asks first whether to save them, discard them or keep the window open.
class SettingsFileMenu : public QObject
{
    Q_OBJECT

public:
    // Connects the window's menu entries to this object, which the window owns; view is the
    // window's side of the settings.
    SettingsFileMenu(QWidget *window, SettingsView &view);

    // What the entries do once a file is chosen, without a message box: true on success, else
    // false with the message the entry shows in error.
    bool openSettings(const QString &fileName, QString &error);
    bool saveSettings(const QString &fileName, QString &error);
    bool exportJumperSheet(const QString &fileName, QString &error);

    void OpenSettings1Click(QObject *Sender);
    void SaveSettingsAs1Click(QObject *Sender);
    void ExportJumperSheet1Click(QObject *Sender);
    void PrintJumperSheet1Click(QObject *Sender);

    // File dialogs start in the folder of the last file opened or saved in this run.
    QString lastFolder() const { return m_lastFolder; }

    // The settings file last opened or saved while the window still shows what it holds, else
    // empty: the jumper sheet names it in the command that checks a fitted card.
    QString settingsFileShown() const;

    // Whether the window shows settings other than those it last opened or saved, or else than
    // those it started with: what a save would write, so looking at a popup changes nothing.
    bool holdsUnsavedSettings() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool saveSettingsAsChosen();
    bool mayClose();
    QString chooseFileToWrite(const QString &title, const QString &filter, const char *suffix,
                              const QString &proposed);
    // False, with the message that names the text, while the base address entry holds no address.
    bool typedAddressUsable(QString &error) const;
    void remember(const QString &fileName);
    // A failure's message, in a warning box titled with the program's name.
    void tellFailure(const QString &message);

    QWidget *m_window;
    SettingsView &m_view;
    QString m_lastFolder;
    QString m_settingsFile;
    // The settings of m_settingsFile as opened or saved, or those at the start.
    CardSettings m_settingsFileHolds;
};
