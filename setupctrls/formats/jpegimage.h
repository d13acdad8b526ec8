#pragma once

#include <QImage>
#include <QString>

// Decodes a JPEG picture with libjpeg. A corrupt or truncated file gives a null image and,
// through error, the decoder's reason; it never ends the program.
QImage decodeJpeg(const QByteArray &data, QString *error = nullptr);
QImage loadJpegFile(const QString &fileName, QString *error = nullptr);
