#include "sheetcheck.h"

#include "configregister.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("JumperSheet", text);
}

// A name a shell takes as it is, or else in single quotes.
QString shellWord(const QString &word)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.,+=:@%/-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
} // namespace

QString cardCheckCommand(const QString &settingsFile)
{
    // The name alone: the bench runs the command in the folder that holds the file.
    const QString name = settingsFile.isEmpty() ? QStringLiteral("FILE")
                                                : shellWord(QFileInfo(settingsFile).fileName());
    return QStringLiteral("vx8212-adsample --check %1").arg(name);
}

QStringList cardCheckLines(const CardSettings &settings, const QString &settingsFile)
{
    const QString value =
        QStringLiteral("%1").arg(configregister::valueOf(settings), 2, 16, QLatin1Char('0'));
    return {tr("Configuration register: %1 hex (bits 0-4)").arg(value.toUpper()),
            tr("Check a fitted card: %1").arg(cardCheckCommand(settingsFile)),
            tr("The card cannot report its IRQ or power source: compare those with this sheet."),
            tr("The timer jumpers are not among these settings: see the Timer Jumpers popup.")};
}
