#include "configregister.h"
#include "listitems.h"

#include <QTest>

using configregister::ReportedGroups;

Q_DECLARE_METATYPE(ReportedGroups)

class TestConfigRegister : public QObject
{
    Q_OBJECT

private slots:
    void settingsAndRegisterMapBothWays_data();
    void settingsAndRegisterMapBothWays();
    void unusedBitsDoNotChangeTheGroups();
    void groupsNotInTheRegisterDoNotChangeItsValue();
};

// Every combination of bits 0 to 4, each group's bits taken from the card's register table:
// bit 0 set for 16 single-ended inputs, bit 1 for a bipolar input, bit 2 for a 10 V span, bit 4
// for DAC A (DAC 0) on 0 to 5 V and bit 3 for DAC B (DAC 1) on 0 to 5 V.
void TestConfigRegister::settingsAndRegisterMapBothWays_data()
{
    QTest::addColumn<ReportedGroups>("groups");
    QTest::addColumn<int>("value");

    const struct
    {
        int item;
        int bits;
    } inputModes[] = {{0, 0x00}, {1, 0x01}},
      adRanges[] = {{0, 0x06}, {1, 0x02}, {2, 0x04}, {3, 0x00}}, dacA[] = {{0, 0x00}, {1, 0x10}},
      dacB[] = {{0, 0x00}, {1, 0x08}};
    QList<int> values;
    for (const auto &mode : inputModes) {
        for (const auto &range : adRanges) {
            for (const auto &a : dacA) {
                for (const auto &b : dacB) {
                    const int value = mode.bits | range.bits | a.bits | b.bits;
                    values.append(value);
                    QTest::addRow("%02X %s, %s, %s, %s", value,
                                  qPrintable(listitems::inputMode()[mode.item]),
                                  qPrintable(listitems::adRange()[range.item]),
                                  qPrintable(listitems::dacARange()[a.item]),
                                  qPrintable(listitems::dacBRange()[b.item]))
                        << ReportedGroups{mode.item, range.item, a.item, b.item} << value;
                }
            }
        }
    }
    // The rows are the 32 values of five bits, each once.
    std::sort(values.begin(), values.end());
    for (int v = 0; v < 32; ++v)
        QCOMPARE(values.value(v, -1), v);
}

void TestConfigRegister::settingsAndRegisterMapBothWays()
{
    QFETCH(ReportedGroups, groups);
    QFETCH(int, value);

    CardSettings settings;
    settings.inputModeItem = groups.inputModeItem;
    settings.adRangeItem = groups.adRangeItem;
    settings.dacARangeItem = groups.dacARangeItem;
    settings.dacBRangeItem = groups.dacBRangeItem;
    QCOMPARE(int(configregister::valueOf(settings)), value);
    QCOMPARE(configregister::groupsOf(quint8(value)), groups);
    QCOMPARE(configregister::groupsOf(settings), groups);
}

void TestConfigRegister::unusedBitsDoNotChangeTheGroups()
{
    for (int value = 0; value < 32; ++value) {
        for (int unused : {0x20, 0x40, 0x80, 0xE0})
            QCOMPARE(configregister::groupsOf(quint8(value | unused)),
                     configregister::groupsOf(quint8(value)));
    }
}

void TestConfigRegister::groupsNotInTheRegisterDoNotChangeItsValue()
{
    CardSettings plain;
    CardSettings other = plain;
    other.baseAddress = 0x2A0;
    other.irqItem = 11;
    other.powerItem = 2;
    QCOMPARE(configregister::valueOf(other), configregister::valueOf(plain));
    QCOMPARE(int(configregister::valueOf(plain)), 0x06); // 8 differential, ±5V, both 0-10V
}

QTEST_APPLESS_MAIN(TestConfigRegister)
#include "tst_configregister.moc"
