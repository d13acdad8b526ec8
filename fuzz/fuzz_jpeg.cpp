// The JPEG loader: any data gives either a picture of a sensible size and no error, or a null
// picture and a reason; never a crash, a hang or an unbounded allocation.
#include "formats/jpegimage.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<QImage> image = decodeJpeg(bytes, error);
    if (!image) {
        if (error.isEmpty())
            std::abort(); // refused without a reason
    } else if (!error.isEmpty() || image->isNull() || image->width() <= 0 || image->height() <= 0 ||
               image->format() != QImage::Format_RGB32) {
        std::abort();
    }
    return 0;
}
