// The examples run as their users run them, on the simulated card with the port library's trace
// of every port operation. The bytes the trace shows on the DAC's serial port are played into a
// DAC of the simulator's own, so the test sees each code the card took, and what the outputs
// were left at when the program had ended.
#include "serialdevices.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <array>

namespace {

// Added to the card's base to find the port in the trace: for base 300 the DAC's bytes are the
// writes to port 309.
constexpr uint32_t DacPortOffset = 9;

// What one run of an example left behind. The defaults are those of a run that never started, so
// an early return from runExample fails the callers' check of finished.
struct Run
{
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
    QStringList trace; // every line of the port trace
};

// Runs one example to its end in an environment of its own. The trace and the card file live in a
// temporary folder that is deleted on return, so the trace is read into the result before that.
Run runExample(const QString &program, const QStringList &args, const QString &mode,
               const QString &cardFile)
{
    Run run;
    QTemporaryDir dir;
    if (!dir.isValid())
        return run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A card description set in the tester's own environment would otherwise reach the rows that
    // rely on the simulator's default card.
    env.remove("DALVEX32_SIM_CONFIG");
    env.insert("DALVEX32_MODE", mode);
    env.insert("DALVEX32_TRACE", dir.filePath("trace"));
    if (!cardFile.isEmpty()) {
        QFile card(dir.filePath("card.txt"));
        if (!card.open(QIODevice::WriteOnly) || card.write(cardFile.toUtf8()) < 0)
            return run;
        // Closing flushes the description to the disk before the program that reads it is started.
        card.close();
        env.insert("DALVEX32_SIM_CONFIG", card.fileName());
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    // A crash counts as not finished, as does a run longer than 60 seconds: exitCode() alone would
    // not tell either from a normal end.
    run.finished = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    QFile trace(dir.filePath("trace"));
    // No trace file is no failure here: a program that stops at its command line may leave none,
    // and the trace is then empty.
    if (trace.open(QIODevice::ReadOnly))
        run.trace = QString::fromUtf8(trace.readAll()).split('\n', Qt::SkipEmptyParts);
    return run;
}

using DacCodes = std::array<uint16_t, 2>;

// The two outputs' codes after each load strobe the trace shows on the DAC port.
QList<DacCodes> dacLoads(const QStringList &trace, uint32_t base)
{
    // The DAC starts afresh on each call and gets the bytes in the order of the trace, since a
    // code arrives spread over many writes. The strings it hands to its callback are dropped.
    dalvex::SerialDac dac([](const std::string &) {});
    QList<DacCodes> loads;
    // Upper-case hexadecimal without leading zeros, compared as text with the trace's port field.
    const QString port = QString::number(base + DacPortOffset, 16).toUpper();
    for (const QString &line : trace) {
        const QStringList fields = line.split(' ');
        // A write is three fields: out, port, value. A write marked as refused has a fourth, so it
        // never reaches the DAC.
        if (fields.size() != 3 || fields[0] != "out" || fields[1] != port)
            continue;
        const auto byte = static_cast<uint8_t>(fields[2].toUInt(nullptr, 16));
        dac.write(byte);
        // Tested after the byte has been played in, so the codes are those the load has just set.
        // Both outputs are kept, the one not addressed with its earlier code. Each byte with
        // select low and load high adds an entry, so the count matches the writes only while a
        // write sends one such byte.
        if (!(byte & dalvex::SelectBit) && (byte & dalvex::LoadBit))
            loads.append({dac.code(0), dac.code(1)});
    }
    return loads;
}

// Each "DAC n ... V written" the program printed, in order: the DAC and the volts.
QList<QPair<int, double>> printedWrites(const QString &out)
{
    // Takes both wordings: "DAC 0 set to 2.4 V: 2.39990234375 V written" gives 0 and
    // 2.39990234375, where the optional group skips the volts asked for, and the loopback's "DAC 0
    // 1.4990 V written" gives 0 and 1.4990.
    static const QRegularExpression written(
        R"(DAC (\d)(?: set to [0-9.]+ V:)? +([0-9.]+) V written)");
    QList<QPair<int, double>> writes;
    for (const QRegularExpressionMatch &m : written.globalMatch(out))
        writes.append({m.captured(1).toInt(), m.captured(2).toDouble()});
    return writes;
}

// Lines of the trace that reached a port: not a note, and not refused by the port library.
int operationsOnPorts(const QStringList &trace)
{
    int count = 0;
    for (const QString &line : trace)
        count += !line.startsWith('#') && !line.endsWith(" refused");
    return count;
}

// The build defines both macros as quoted strings, the programs to start; QStringLiteral takes
// nothing but a literal.
const QString ReadCard = QStringLiteral(READ_CARD);
const QString ReadCardCpp = QStringLiteral(READ_CARD_CPP);

} // namespace

// Qt Test pairs each test with the slot of the same name plus _data and runs it once per row, so
// the two must be renamed together.
class tst_Examples : public QObject
{
    Q_OBJECT

private slots:
    void runsOnTheSimulatedCardAndLeavesBothOutputsAtZero_data();
    void runsOnTheSimulatedCardAndLeavesBothOutputsAtZero();
    void refusesWithAMessageAndLeavesTheOutputsAlone_data();
    void refusesWithAMessageAndLeavesTheOutputsAlone();
};

// Each row's values must follow the order and the types of the columns, hence 0x300u for unsigned
// and 10.0 for double. The base and the full scale turn codes in the trace back into volts.
void tst_Examples::runsOnTheSimulatedCardAndLeavesBothOutputsAtZero_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("cardFile");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("inputs");
    QTest::addColumn<unsigned>("base");
    QTest::addColumn<double>("dacFullScale");

    const QString begun = "VX-8212 at 300, simulated\nconfiguration register 07: 16 single-ended "
                          "inputs, -5 to 5 V; DAC 0 0 to 10 V, DAC 1 0 to 10 V\n";
    const QString zero = "both DACs set to 0 V\n";
    // 2.4 V on a 10 V range is 983.04 steps of 1/4096; code 983 gives 983 * 10 / 4096 =
    // 2.39990234375 V.
    QTest::newRow("C: DAC 0 wired to input 2")
        << ReadCard << QStringList{} << QString() << 0
        << QStringList{begun, "DAC 0 set to 2.4 V: 2.39990234375 V written\n",
                       "loopback DAC 0 -> input 2, tolerance 20 mV:\n",
                       "PASS: input 2 follows DAC 0 within 20 mV\n" + zero}
        << 16 << 0x300u << 10.0;
    // DAC 0 still gets its 2.4 V before the loopback on DAC 1, so the writes checked here are
    // spread over both outputs.
    QTest::newRow("C: DAC 1 wired to input 3")
        << ReadCard << QStringList{"300", "1:3"} << QString() << 0
        << QStringList{begun, "DAC 0 set to 2.4 V: 2.39990234375 V written\n",
                       "PASS: input 3 follows DAC 1 within 20 mV\n" + zero}
        << 16 << 0x300u << 10.0;
    // The first loopback point is a third of 0.9 * 5 V, 1.5 V, written as code 614 or 1.4990 V. An
    // input held at 0 V is thus 1499.0 mV low. The outputs must return to zero after this failure
    // too.
    QTest::newRow("C: input 2 not wired")
        << ReadCard << QStringList{} << "channel 2 dc 0\n"
        << 1
        << QStringList{"input 2  0.0000 V, error -1499.0 mV  FAIL\n",
                       "FAIL: input 2 does not follow DAC 0 within 20 mV: is DAC 0 wired to "
                       "input 2?\n" +
                           zero}
        << 16 << 0x300u << 10.0;
    // Doubled, the points at 3 and 4.5 V pass the input's 5 V limit and read the converter's end
    // value. The point at 1.5 V stays in range and fails by its error alone.
    QTest::newRow("C: input 2 overdriven")
        << ReadCard << QStringList{} << "channel 2 loop dac0 gain 2\n"
        << 1 << QStringList{"  FAIL (over range)\n", "FAIL: input 2 does not follow DAC 0"} << 16
        << 0x300u << 10.0;
    // The base is given twice, to the program and to the simulated card. With 5 V full scale 2.4 V
    // becomes code 1966, twice 983, so the printed volts are the same as on 10 V and only
    // dacFullScale tells the codes apart.
    QTest::newRow("C: 8 unipolar inputs, 5 V DACs, at 200")
        << ReadCard << QStringList{"200"} << "base 200\nconfig 1C\n"
        << 0
        << QStringList{"VX-8212 at 200, simulated\nconfiguration register 1C: 8 differential "
                       "inputs, 0 to 10 V; DAC 0 0 to 5 V, DAC 1 0 to 5 V\n",
                       "DAC 0 set to 2.4 V: 2.39990234375 V written\n",
                       "PASS: input 2 follows DAC 0 within 20 mV\n" + zero}
        << 8 << 0x200u << 5.0;
    QTest::newRow("C++: DAC 0 read back on input 2")
        << ReadCardCpp << QStringList{} << QString() << 0
        << QStringList{"VX-8212 at 300, configuration register 07\n",
                       "DAC 0 set to 2.4 V: 2.39990234375 V written, input 2 reads 2.3999 V\n" +
                           zero}
        << 16 << 0x300u << 10.0;
}

// Compares three accounts of one run: the exit status, what the program printed, and the codes its
// port writes put into the DAC.
void tst_Examples::runsOnTheSimulatedCardAndLeavesBothOutputsAtZero()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, cardFile);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expected);
    QFETCH(int, inputs);
    QFETCH(unsigned, base);
    QFETCH(double, dacFullScale);

    const Run run = runExample(program, args, "sim", cardFile);
    QVERIFY2(run.finished, qPrintable(run.err));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, exitCode);
    for (const QString &text : expected)
        QVERIFY2(run.out.contains(text), qPrintable(run.out));
    // Matches only the list of all inputs: the loopback's lines begin with blanks and have no
    // colon after the input's number.
    static const QRegularExpression inputLine(R"(^input +(\d+): +-?[0-9.]+ V)",
                                              QRegularExpression::MultilineOption);
    QStringList shown;
    for (const QRegularExpressionMatch &m : inputLine.globalMatch(run.out))
        shown.append(m.captured(1));
    QStringList all;
    for (int k = 0; k < inputs; ++k)
        all.append(QString::number(k));
    // Compared as a sequence, so a missing, repeated or misplaced input fails as well as a wrong
    // count.
    QCOMPARE(shown, all);

    // Each code the card took is the one the program said it wrote, and the two frames after
    // the last of them leave both outputs at 0 V.
    const QList<QPair<int, double>> writes = printedWrites(run.out);
    const QList<DacCodes> loads = dacLoads(run.trace, base);
    QVERIFY(!writes.isEmpty());
    // The C program prints four writes, 2.4 V and three loopback points, so six loads; the C++ one
    // prints a single write, so three.
    QCOMPARE(loads.size(), writes.size() + 2);
    for (qsizetype i = 0; i < writes.size(); ++i) {
        const double onCard = loads[i][writes[i].first] * dacFullScale / 4096;
        // Four printed decimals are off by at most 0.00005 V, while one code is 0.0012 V on a 5 V
        // range and 0.0024 V on 10 V, so a code wrong by one is caught.
        QVERIFY2(qAbs(onCard - writes[i].second) < 0.00006,
                 qPrintable(QString("write %1: %2 V printed, %3 V on the card")
                                .arg(i)
                                .arg(writes[i].second)
                                .arg(onCard)));
    }
    // Only after the second of the two closing loads must both codes be 0; after the first, DAC 1
    // may still hold its last value.
    QCOMPARE(loads.last(), (DacCodes{0, 0}));
}

// message is the start of the error output. portsUsed tells refusals made before the card is
// touched from those that need its configuration register read first.
void tst_Examples::refusesWithAMessageAndLeavesTheOutputsAlone_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("cardFile");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("portsUsed");

    const QString refusal = "DALVEX32_MODE is 'simulator'";
    QTest::newRow("C: port access refused")
        << ReadCard << QStringList{} << "simulator" << QString() << 3
        << "read_card: cannot open the card: " + refusal << false;
    // FFF5 plus 11 is 10000, one past the last port, and the refusal must come before any port
    // operation.
    QTest::newRow("C: registers past the I/O space")
        << ReadCard << QStringList{"FFF5"} << "sim" << QString() << 3
        << "read_card: cannot open the card: Base address FFF5 puts the card's registers up to "
           "port 10000, past the last I/O port FFFF"
        << false;
    // The simulated card stays at 300, so reading at 200 finds nothing there; that read itself is
    // a port operation.
    QTest::newRow("C: no card at the address")
        << ReadCard << QStringList{"200"} << "sim" << QString() << 3
        << "read_card: no card answers at 200 (its configuration register reads FF)" << true;
    QTest::newRow("C: a sign before the base")
        << ReadCard << QStringList{"-300"} << "sim" << QString() << 2
        << "read_card: not a hexadecimal base address: '-300'\nusage: read_card [BASE "
           "[DAC:INPUT]]"
        << false;
    // Cut to 32 bits this would be 300, where the simulated card does answer, so the program must
    // refuse it rather than shorten it.
    QTest::newRow("C: a base past an unsigned int")
        << ReadCard << QStringList{"100000300"} << "sim" << QString() << 2
        << "read_card: not a hexadecimal base address: '100000300'" << false;
    QTest::newRow("C: no DAC 2") << ReadCard << QStringList{"300", "2:1"} << "sim" << QString() << 2
                                 << "read_card: not DAC:INPUT (DAC 0 or 1, INPUT 0 to 15): '2:1'"
                                 << false;
    // Input 8 passes the command line's limit of 15 and is refused only once the configuration
    // shows 8 inputs. Ports have been used by then, but no DAC has been set, so none is zeroed.
    QTest::newRow("C: no input 8 of 8 differential")
        << ReadCard << QStringList{"300", "0:8"} << "sim"
        << "config 06\n"
        << 2 << "read_card: the card has inputs 0 to 7, no input 8" << true;
    QTest::newRow("C: too many arguments")
        << ReadCard << QStringList{"300", "0:2", "x"} << "sim" << QString() << 2
        << "read_card: too many arguments: 'x'" << false;
    QTest::newRow("C++: port access refused")
        << ReadCardCpp << QStringList{} << "simulator" << QString() << 3
        << "read_card_cpp: " + refusal << false;
    // The digits 30 are a valid number; it is the x left after them that makes the program refuse.
    QTest::newRow("C++: not a base")
        << ReadCardCpp << QStringList{"30x"} << "sim" << QString() << 2
        << "read_card_cpp: not a hexadecimal base address: '30x'" << false;
}

void tst_Examples::refusesWithAMessageAndLeavesTheOutputsAlone()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, mode);
    QFETCH(QString, cardFile);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(bool, portsUsed);

    const Run run = runExample(program, args, mode, cardFile);
    QVERIFY2(run.finished, qPrintable(run.err));
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    QVERIFY2(!run.out.contains("DACs set to 0 V"), qPrintable(run.out));
    // Keeps the next two checks honest: where ports were used, an empty list of loads means the
    // DAC was left alone, not that the trace is missing.
    QCOMPARE(operationsOnPorts(run.trace) > 0, portsUsed);
    // The rows that reach a port use base 300 or 200, so both DAC ports are searched for a load.
    QCOMPARE(dacLoads(run.trace, 0x300).size(), 0);
    QCOMPARE(dacLoads(run.trace, 0x200).size(), 0);
}

// A QCoreApplication without a GUI is enough to run the processes, so no display is needed.
QTEST_GUILESS_MAIN(tst_Examples)
#include "tst_examples.moc"
