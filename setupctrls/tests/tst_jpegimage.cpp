/*
 * Exercises the JPEG decoder with pictures encoded in memory by Qt. A good picture must come out
 * close to its source and identical to what Qt's own reader makes of the same bytes. Damaged
 * variants are cut or patched from a valid encoding, and the decoder must return nothing and give
 * a reason. Where the kind of refusal matters, the tests look for a phrase in the message, so
 * rewording those messages breaks them.
 */
#include "formats/jpegimage.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtTest>

namespace {
// Quality 95 keeps the JPEG loss within the tolerance used below. The buffer writes straight into
// data, which is therefore declared first and outlives it.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return data;
}

// Reddish on the left, blue on the right, with a hard edge at column 20. Two distinct halves would
// also show up a picture that was mirrored or had red and blue exchanged.
QImage sample()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    for (int y = 0; y < 30; ++y)
        for (int x = 20; x < 40; ++x)
            image.setPixelColor(x, y, QColor(30, 60, 220));
    return image;
}
} // namespace

class tst_JpegImage : public QObject
{
    Q_OBJECT

private slots:
    void decodesAPicture()
    {
        // The message is set only when decoding fails.
        QString error = QStringLiteral("untouched");
        const std::optional<QImage> decoded = decodeJpeg(encoded(sample(), "JPEG"), error);
        QVERIFY(decoded);
        QCOMPARE(error, QStringLiteral("untouched"));
        const QImage &image = *decoded;
        QCOMPARE(image.size(), QSize(40, 30));
        // Both points lie 15 columns or so from the edge at column 20, where compression blends
        // the two colours.
        const QColor left = image.pixelColor(5, 15);
        const QColor right = image.pixelColor(35, 15);
        // JPEG is lossy, so a red of 200 may come back as anything from 189 to 211.
        QVERIFY(qAbs(left.red() - 200) < 12 && qAbs(left.blue() - 40) < 12);
        QVERIFY(qAbs(right.blue() - 220) < 12 && qAbs(right.red() - 30) < 12);
        // Opaque 32-bit pixels, the same as Qt's own reader gives.
        QCOMPARE(image.format(), QImage::Format_RGB32);
        QImage byQt;
        QVERIFY(byQt.loadFromData(encoded(sample(), "JPEG"), "JPEG"));
        // An exact comparison is possible here, unlike with the source, since both readers start
        // from an equal encoding. Qt's picture is converted first because images of different
        // formats don't compare equal.
        QCOMPARE(image, byQt.convertToFormat(QImage::Format_RGB32));
    }

    void damagedDataGivesAnEmptyPictureAndAReason_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray good = encoded(sample(), "JPEG");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut in half") << good.left(good.size() / 2);
        QTest::newRow("header only") << good.left(20);
        QTest::newRow("start marker only") << QByteArray("\xFF\xD8", 2);
        QTest::newRow("not a JPEG") << encoded(sample(), "PNG");
        QTest::newRow("noise") << QByteArray(4096, '\x5A');
        QByteArray scrambled = good;
        // Inverts every seventh byte from a third of the way in. The last two bytes, where a JPEG
        // holds its end marker, stay as they were, so the file still looks complete.
        for (qsizetype i = good.size() / 3; i < good.size() - 2; i += 7)
            scrambled[i] = char(~scrambled[i]);
        QTest::newRow("scrambled body") << scrambled;
    }

    void damagedDataGivesAnEmptyPictureAndAReason()
    {
        QFETCH(QByteArray, data);
        // Starts empty, so any text found afterwards was put there by the failed call.
        QString error;
        QVERIFY(!decodeJpeg(data, error));
        QVERIFY(!error.isEmpty());
    }

    void pictureCutShortInsideItsDataIsRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        // A picture of noise, so that its compressed data far outweighs its header.
        QImage noise(160, 120, QImage::Format_RGB32);
        // A fixed start value gives the same picture, and so the same cuts, on each run. The
        // unsigned arithmetic wraps by definition, and the shift by 8 drops the low bits, the
        // least random ones of such a generator.
        quint32 seed = 8212;
        for (int y = 0; y < noise.height(); ++y) {
            for (int x = 0; x < noise.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                noise.setPixel(x, y, seed >> 8);
            }
        }
        const QByteArray good = encoded(noise, "JPEG");
        // FF DA opens the compressed data. It must begin within the first quarter of the file, so
        // that a cut at three quarters surely falls inside that data and not in the header.
        const qsizetype scan = good.indexOf(QByteArray("\xFF\xDA", 2));
        QVERIFY(scan > 0 && scan < good.size() / 4);
        QString error;
        // The whole picture must decode, or the refusals of its shortened copies would prove
        // nothing.
        QVERIFY2(decodeJpeg(good, error), qPrintable(error));
        QTest::newRow("three quarters") << good.left(good.size() * 3 / 4);
        // Takes away the two-byte end marker and the six bytes before it.
        QTest::newRow("last data bytes missing") << good.left(good.size() - 8);
        // A header that claims a huge picture, followed by a few bytes of data.
        QByteArray huge = good.left(scan + 64);
        // FF C0 opens the frame header. After the marker come two bytes of length and one of
        // sample precision, so the height is at offsets 5 and 6 and the width at 7 and 8, high
        // byte first.
        const qsizetype frame = huge.indexOf(QByteArray("\xFF\xC0", 2));
        QVERIFY(frame > 0);
        huge[frame + 5] = huge[frame + 7] = char(0x3E); // 16000 = 0x3E80 rows and columns
        huge[frame + 6] = huge[frame + 8] = char(0x80);
        QTest::newRow("huge picture, little data") << huge;
    }

    void pictureCutShortInsideItsDataIsRefused()
    {
        QFETCH(QByteArray, data);
        QString error;
        QVERIFY(!decodeJpeg(data, error));
        QVERIFY2(error.contains(QStringLiteral("damaged or cut short")), qPrintable(error));
    }

    // A progressive picture is read whole before its first row comes out: libjpeg's memory for
    // it is bounded, so a header claiming a huge one is refused before that memory is taken.
    void hugeProgressivePictureIsRefusedBeforeItsMemoryIsTaken()
    {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "JPEG");
        writer.setProgressiveScanWrite(true);
        QVERIFY(writer.write(sample()));
        QString error;
        QVERIFY2(decodeJpeg(data, error), qPrintable(error));
        // A progressive file marks its frame with FF C2 instead of FF C0; the size fields lie at
        // the same offsets.
        const qsizetype frame = data.indexOf(QByteArray("\xFF\xC2", 2));
        QVERIFY(frame > 0);
        data[frame + 5] = data[frame + 7] = char(0x3E); // 16000 = 0x3E80 rows and columns
        data[frame + 6] = data[frame + 8] = char(0x80);
        // The unpatched file was accepted just above, so the claimed size alone causes this
        // refusal.
        QVERIFY(!decodeJpeg(data, error));
        QVERIFY2(error.contains(QStringLiteral("too large")), qPrintable(error));
    }

    void missingFileNamesTheFile()
    {
        QString error;
        // The message must name the file, since the caller gets no other hint of which picture
        // failed.
        QVERIFY(!loadJpegFile(QStringLiteral("no-such-picture.jpg"), error));
        QVERIFY(error.contains(QStringLiteral("no-such-picture.jpg")));
    }
};

QTEST_MAIN(tst_JpegImage)
#include "tst_jpegimage.moc"
