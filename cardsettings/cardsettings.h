#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The value of each option group of the card that has one, as the item of the group's list in
// the setup window (the base address as the address itself). The timer jumpers and the two
// groups that are only explained have no value.
struct CardSettings
{
    quint32 baseAddress = 0x300; // only address bits 5 to 9 can be set
    int irqItem = 3;       // 0 "IRQs Disabled", 1 to 11 IRQ 3, 4, 5, 6, 7, 9, 10, 11, 12, 14, 15
    int dacARangeItem = 0; // 0 "0-10V", 1 "0-5V"
    int dacBRangeItem = 0;
    int inputModeItem = 0; // 0 eight differential channels, 1 sixteen single-ended
    int adRangeItem = 0;   // 0 "±5V", 1 "±10V", 2 "0-10V", 3 "0-10V(Low Res)"
    int powerItem = 0;     // 0 bus, 1 external, 2 the DC/DC converter on the board

    friend bool operator==(const CardSettings &, const CardSettings &) = default;
};

// The settings file: UTF-8 text, one "name = value" line per option group after the line
// "vx8212-settings = 1"; blank lines are ignored and a '#' starts a comment to the line's end.
QByteArray settingsText(const CardSettings &settings);
// Nothing when the text is no settings file: the line that is wrong (1 for the first) in
// errorLine, what is wrong there in error.
std::optional<CardSettings> parseSettingsText(const QByteArray &text, int &errorLine,
                                              QString &error);

// Files larger than this are refused unread: no settings file comes near it.
constexpr qint64 kMaxSettingsFileSize = 64 * 1024;

// Reads and checks the whole file; on failure the message names the file and, where there is
// one, the line. Only a regular file is read: a FIFO, a device or a socket is refused at once,
// without waiting for a writer.
std::optional<CardSettings> readSettingsFile(const QString &fileName, QString &error);

// Writes the file as fileio::UserFile does: a regular file is replaced only by a complete new
// one, so a failed save leaves any earlier file as it was; a FIFO or a device is written into.
// False, with the message in error, when the file was not written.
bool writeSettingsFile(const QString &fileName, const CardSettings &settings, QString &error);
