/*
 * Checks how a command line is cut down to the program's own arguments, how the program's name is
 * taken from it, and how file names outside UTF-8 are refused. Each data row becomes an argc and
 * argv pair built in memory, which goes straight to the functions under test. The file name test
 * chains two of them: what ownArguments() decodes is handed to fileNameUsable(), so both must
 * agree on how a stray byte is kept.
 */
#include "programarguments.h"

#include <QTest>

#include <vector>

namespace {

// argv as main() gets it, for a list of arguments.
struct Argv
{
    explicit Argv(const QStringList &arguments)
    {
        // The text is encoded in the locale's encoding; the rows that come this way are plain
        // ASCII. Names with stray bytes need the other constructor, as a QString would not carry
        // them unchanged.
        for (const QString &argument : arguments)
            bytes.push_back(argument.toLocal8Bit());
        point();
    }
    explicit Argv(const QList<QByteArray> &arguments)
        : bytes(arguments.begin(), arguments.end())
    {
        point();
    }
    // Runs once, after bytes is filled: a later change to bytes could leave the pointers dangling,
    // and a second call would append the whole set again.
    void point()
    {
        // By reference, so that data() detaches the stored array itself and the pointer stays good
        // as long as the array does.
        for (QByteArray &b : bytes)
            pointers.push_back(b.data());
        // The null that ends argv is not counted in argc(), which is why argc() takes the size of
        // bytes. With no arguments, argv[0] is this null.
        pointers.push_back(nullptr);
    }
    int argc() const { return int(bytes.size()); }
    char **argv() { return pointers.data(); }

    std::vector<QByteArray> bytes;
    std::vector<char *> pointers;
};

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus "_data", so the two must
// be renamed together.
class TestProgramArguments : public QObject
{
    Q_OBJECT

private slots:
    void toolkitOptionsAreLeftToTheToolkit_data();
    void toolkitOptionsAreLeftToTheToolkit();
    void programIsNamedAsItWasStarted_data();
    void programIsNamedAsItWasStarted();
    void fileNamesThatAreNotUtf8AreToldApart_data();
    void fileNamesThatAreNotUtf8AreToldApart();
};

void TestProgramArguments::toolkitOptionsAreLeftToTheToolkit_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("own");

    QTest::newRow("none") << QStringList{"adsample"} << QStringList{"adsample"};
    QTest::newRow("platform and its value")
        << QStringList{"adsample", "-platform", "offscreen", "--count", "5"}
        << QStringList{"adsample", "--count", "5"};
    QTest::newRow("two dashes") << QStringList{"adsample", "--platform", "xcb", "--read"}
                                << QStringList{"adsample", "--read"};
    // Seven arguments become three: "-style" takes "fusion" with it, while "-style=windows" and
    // "-reverse" each go alone.
    QTest::newRow("style both ways")
        << QStringList{"Settings", "-style", "fusion",  "-style=windows",
                       "-reverse", "--open", "a.vx8212"}
        << QStringList{"Settings", "--open", "a.vx8212"};
    // "-sync" has no value, so "--bogus" after it stays for the program's parser to refuse.
    QTest::newRow("X options") << QStringList{"adsample", "-display", ":1",     "-geometry",
                                              "400x300",  "-sync",    "--bogus"}
                               << QStringList{"adsample", "--bogus"};
    QTest::newRow("value that looks like ours")
        << QStringList{"adsample", "-title", "--read"} << QStringList{"adsample"};
    // An option must match by its whole name, not by how it begins.
    QTest::newRow("own options alike but different")
        << QStringList{"adsample", "--platforms", "-stylex", "--reversed"}
        << QStringList{"adsample", "--platforms", "-stylex", "--reversed"};
    QTest::newRow("nothing taken after --")
        << QStringList{"adsample", "--", "-platform", "x", "-reverse"}
        << QStringList{"adsample", "--", "-platform", "x", "-reverse"};
    QTest::newRow("value missing at the end")
        << QStringList{"adsample", "--read", "-platform"} << QStringList{"adsample", "--read"};
    // Were argv[0] matched as an option, "--read" would be lost as its value.
    QTest::newRow("program name is never taken")
        << QStringList{"-platform", "--read"} << QStringList{"-platform", "--read"};
}

void TestProgramArguments::toolkitOptionsAreLeftToTheToolkit()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, own);

    Argv argv(arguments);
    QCOMPARE(startup::ownArguments(argv.argc(), argv.argv()), own);
}

void TestProgramArguments::programIsNamedAsItWasStarted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("name");

    QTest::newRow("installed") << QStringList{"/usr/bin/vx8212-adsample", "--read"}
                               << "vx8212-adsample";
    QTest::newRow("build tree") << QStringList{"./adsample"} << "adsample";
    QTest::newRow("found on the PATH") << QStringList{"vx8212-settings"} << "vx8212-settings";
    QTest::newRow("empty argv[0]") << QStringList{""} << "fallback";
    QTest::newRow("no argv[0]") << QStringList{} << "fallback";
}

void TestProgramArguments::programIsNamedAsItWasStarted()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, name);

    Argv argv(arguments);
    QCOMPARE(startup::programName(argv.argc(), argv.argv(), "fallback"), name);
}

void TestProgramArguments::fileNamesThatAreNotUtf8AreToldApart_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown"); // empty: the name is used

    QTest::newRow("ASCII") << QByteArray("readings.csv") << QString();
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9.csv") << QString();
    // U+FFFD typed by the user is valid, so finding it in decoded text is no proof of a bad byte.
    QTest::newRow("replacement character as UTF-8")
        << QByteArray("caf\xef\xbf\xbd.csv") << QString();
    // Its second half is a surrogate of the range that stands for kept bytes.
    QTest::newRow("character past U+FFFF") << QByteArray("\xf0\x9f\x92\xa9.csv") << QString();
    QTest::newRow("Latin-1") << QByteArray("caf\xe9.csv") << "caf\\xE9.csv";
    QTest::newRow("sequence cut short") << QByteArray("a\xc3") << "a\\xC3";
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << "\\xC0\\xAF";
    // These bytes would decode to U+DC80, the very code point that stands for a kept byte 80, so
    // each of the three is kept separately.
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xb2\x80") << "\\xED\\xB2\\x80";
    QTest::newRow("UTF-8 beside a stray byte")
        << QByteArray("\xc3\xa9\xff\xc3\xa9") << "\u00e9\\xFF\u00e9";
}

// A name that is not valid UTF-8 would reach the file system as another name through the
// toolkit: it is told apart from every valid one, and shown byte for byte.
void TestProgramArguments::fileNamesThatAreNotUtf8AreToldApart()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);

    // The list type is spelled out to pick the constructor that leaves the bytes as they are.
    Argv argv(QList<QByteArray>{"adsample", "--csv", name});
    const QStringList own = startup::ownArguments(argv.argc(), argv.argv());
    // Ends the test on a wrong count, before own[2] is read.
    QCOMPARE(own.size(), 3);
    QString problem;
    const bool usable = startup::fileNameUsable("csv", own[2], problem);
    QCOMPARE(usable, shown.isEmpty());
    if (shown.isEmpty()) {
        QCOMPARE(problem, QString());
        QCOMPARE(own[2].toUtf8(), name);
    } else {
        QCOMPARE(problem, "the file name '" + shown +
                              "' given to --csv is not valid UTF-8; use a name in UTF-8.");
    }
}

QTEST_APPLESS_MAIN(TestProgramArguments)
#include "tst_programarguments.moc"
