/*
 * Checks that oneLineTextSize gives exactly the size a QLabel's own sizeHint gives, running once
 * for each data row with a fresh window and label.
 */
#include "labelsize.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using windowhelpers::oneLineTextSize;

class TestLabelSize : public QObject
{
    Q_OBJECT

private slots:
    void isTheSizeHintOfAPlainLabel_data();
    void isTheSizeHintOfAPlainLabel();
};

void TestLabelSize::isTheSizeHintOfAPlainLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");

    // Runs of spaces and a trailing space count (the jumper number rows), as do faces of other
    // sizes and weights.
    QTest::newRow("word") << "IRQ9" << 11 << false;
    QTest::newRow("spaced digits") << "7  6    5   4   3 " << 11 << false;
    QTest::newRow("leading space") << " 10  11  12  14 15" << 11 << false;
    QTest::newRow("one narrow letter") << "i" << 11 << false;
    QTest::newRow("large face") << "External Power" << 24 << false;
    QTest::newRow("bold") << "UNIP" << 13 << true;
}

void TestLabelSize::isTheSizeHintOfAPlainLabel()
{
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);

    // Declared before the label so that it is destroyed after it: a parent destroyed first would
    // delete its child, which lives on the stack.
    QWidget window;
    QFont font = window.font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    // The label is given no font of its own: it inherits this one as a child of the window.
    window.setFont(font);
    QLabel label(text, &window);
    QCOMPARE(oneLineTextSize(&label), label.sizeHint());
}

QTEST_MAIN(TestLabelSize)
#include "tst_labelsize.moc"
