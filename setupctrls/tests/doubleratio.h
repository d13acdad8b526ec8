#pragma once

// Helpers of the tests that run on a screen with two device pixels to a pixel.

#include <QApplication>
#include <QImage>
#include <QTest>

// True when the two by two screen pixels of pixel p are not all of one colour: the picture shows
// a detail finer than a pixel there, which no 1x picture scaled up does.
inline bool finerThanAPixel(const QImage &image, QPoint p)
{
    const QRgb c = image.pixel(2 * p.x(), 2 * p.y());
    return image.pixel(2 * p.x() + 1, 2 * p.y()) != c ||
           image.pixel(2 * p.x(), 2 * p.y() + 1) != c ||
           image.pixel(2 * p.x() + 1, 2 * p.y() + 1) != c;
}

// The test's main function, with the screen's scale factor set to 2 before the application starts.
#define VX_TEST_MAIN_AT_RATIO_2(TestObject)                                                        \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        qputenv("QT_SCALE_FACTOR", "2");                                                           \
        QApplication app(argc, argv);                                                              \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
