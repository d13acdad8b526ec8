#include <QTest>
class TestCardLibrary : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() { QVERIFY(true); }
};
QTEST_APPLESS_MAIN(TestCardLibrary)
#include "tst_cardlibrary.moc"
