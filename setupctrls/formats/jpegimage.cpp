#include "formats/jpegimage.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include <jerror.h>

namespace {
struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info)
{
    auto *err = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (e.g. a file cut short) are counted, as libjpeg's own handler does, but not printed.
void onMessage(j_common_ptr info, int level)
{
    if (level < 0)
        ++info->err->num_warnings;
}

// libjpeg's working memory beyond a row buffer: the whole coefficient arrays of a progressive or
// multi-scan picture. Far above what the program's pictures need, far below a header's 16384 x
// 16384 pixels, so that a few bytes cannot make it allocate gigabytes.
constexpr long kMaxWorkingMemory = 256L * 1024 * 1024;

// Damaged or cut-short data makes libjpeg warn and pad the rest of the picture.
bool damaged(ErrorManager &err)
{
    if (err.pub.num_warnings == 0)
        return false;
    std::snprintf(err.message, sizeof err.message, "the picture data is damaged or cut short");
    return true;
}

// Set up outside decode's setjmp frame so no object with a destructor lives across longjmp.
bool decodeInto(const QByteArray &data, QImage &image, std::vector<JSAMPLE> &firstRow,
                ErrorManager &err)
{
    jpeg_decompress_struct cinfo{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    if (setjmp(err.jump)) {
        if (err.pub.msg_code == JERR_NO_BACKING_STORE)
            std::snprintf(err.message, sizeof err.message, "the picture is too large");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kMaxWorkingMemory;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Straight into the layout of a 32-bit RGB image (opaque), with no second pass to convert.
    cinfo.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 4 || cinfo.output_width > 16384 || cinfo.output_height > 16384) {
        std::snprintf(err.message, sizeof err.message, "unsupported picture size or colour layout");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // The picture is allocated only once its first row decodes whole (a progressive picture has
    // been read to its end by now): a few bytes claiming a huge picture never cost its size.
    firstRow.resize(size_t(cinfo.output_width) * 4);
    JSAMPROW row = firstRow.data();
    if (!damaged(err))
        jpeg_read_scanlines(&cinfo, &row, 1);
    if (damaged(err)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    if (image.isNull()) {
        std::snprintf(err.message, sizeof err.message, "out of memory");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    std::memcpy(image.scanLine(0), firstRow.data(), firstRow.size());
    while (cinfo.output_scanline < cinfo.output_height) {
        row = image.scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
        // Stop at the first damage: a picture cut short would otherwise be padded row by row.
        if (damaged(err)) {
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}
} // namespace

std::optional<QImage> decodeJpeg(const QByteArray &data, QString &error)
{
    if (data.isEmpty()) {
        error = QStringLiteral("JPEG picture is empty");
        return std::nullopt;
    }
    ErrorManager err{};
    QImage image;
    std::vector<JSAMPLE> firstRow;
    if (!decodeInto(data, image, firstRow, err)) {
        error = QStringLiteral("JPEG picture cannot be read: %1")
                    .arg(QString::fromLocal8Bit(err.message));
        return std::nullopt;
    }
    return image;
}

std::optional<QImage> loadJpegFile(const QString &fileName, QString &error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        return std::nullopt;
    }
    return decodeJpeg(file.readAll(), error);
}
