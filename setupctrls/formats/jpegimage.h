#pragma once

#include <QImage>
#include <QString>

#include <optional>

// Decodes a JPEG picture with libjpeg. A corrupt or truncated file gives no picture and, in
// error, the decoder's reason; it never ends the program.
std::optional<QImage> decodeJpeg(const QByteArray &data, QString &error);
std::optional<QImage> loadJpegFile(const QString &fileName, QString &error);
