#pragma once

#include <QFile>
#include <QString>

namespace fileio {

// Opens a file the user named for reading, but only a regular file (a symbolic link is followed
// to one). A FIFO would hold the program until some other program writes into it, and a device
// or a socket has no end to read to, so each is refused before it is opened, and nothing waits.
// False, with why the file cannot be read in error, when it is not opened.
bool openRegularFile(QFile &file, const QString &fileName, QString &error);

} // namespace fileio
