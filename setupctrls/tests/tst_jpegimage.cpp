#include "jpegimage.h"

#include <QBuffer>
#include <QtTest>

namespace {
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return data;
}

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
        QString error = QStringLiteral("stale");
        const QImage image = decodeJpeg(encoded(sample(), "JPEG"), &error);
        QCOMPARE(image.size(), QSize(40, 30));
        QVERIFY(error.isEmpty());
        const QColor left = image.pixelColor(5, 15);
        const QColor right = image.pixelColor(35, 15);
        QVERIFY(qAbs(left.red() - 200) < 12 && qAbs(left.blue() - 40) < 12);
        QVERIFY(qAbs(right.blue() - 220) < 12 && qAbs(right.red() - 30) < 12);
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
        for (qsizetype i = good.size() / 3; i < good.size() - 2; i += 7)
            scrambled[i] = char(~scrambled[i]);
        QTest::newRow("scrambled body") << scrambled;
    }

    void damagedDataGivesAnEmptyPictureAndAReason()
    {
        QFETCH(QByteArray, data);
        QString error;
        const QImage image = decodeJpeg(data, &error);
        QVERIFY(image.isNull());
        QVERIFY(!error.isEmpty());
    }

    void missingFileNamesTheFile()
    {
        QString error;
        QVERIFY(loadJpegFile(QStringLiteral("no-such-picture.jpg"), &error).isNull());
        QVERIFY(error.contains(QStringLiteral("no-such-picture.jpg")));
    }
};

QTEST_MAIN(tst_JpegImage)
#include "tst_jpegimage.moc"
