#include "fontstandins.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTest>
#include <QTextLayout>

using startup::FamilyStandIns;
using startup::standInForMissingFamilies;
using startup::useDialogFaceByDefault;

class TestFontStandIns : public QObject
{
    Q_OBJECT

private slots:
    void programFamiliesAreDrawnWithTheirStandIns_data();
    void programFamiliesAreDrawnWithTheirStandIns();
    void onlyMissingFamiliesWithAnInstalledStandInAreResolved_data();
    void onlyMissingFamiliesWithAnInstalledStandInAreResolved();
    void fontsOfNoFaceOfTheirOwnDrawTheDialogFace();
};

namespace {

bool installed(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// The face a font asking for the family is drawn with.
QString drawnFace(const QString &family)
{
    return QFontInfo(QFont(family, 10)).family();
}

} // namespace

void TestFontStandIns::programFamiliesAreDrawnWithTheirStandIns_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("face");
    // The faces these families were drawn with before they were resolved here: Arial's widths
    // for the dialog face, the font system's own choice for the other two.
    QTest::newRow("dialog face") << "MS Sans Serif"
                                 << "Liberation Sans";
    QTest::newRow("title line") << "Tahoma"
                                << "DejaVu Sans";
    QTest::newRow("help window") << "Verdana"
                                 << "DejaVu Sans";
}

void TestFontStandIns::programFamiliesAreDrawnWithTheirStandIns()
{
    QFETCH(QString, family);
    QFETCH(QString, face);
    QVERIFY2(installed(face), qPrintable(face + " is not installed"));
    const bool missing = !installed(family);

    const QStringList resolved = standInForMissingFamilies();
    QCOMPARE(resolved.contains(family), missing);
    // A font keeps the family it asks for; only the face drawn is the stand-in.
    QFont font(family, 8);
    QCOMPARE(font.family(), family);
    QCOMPARE(drawnFace(family), missing ? face : family);
    QCOMPARE(QFontInfo(QFont(family, 18, QFont::Bold)).bold(), true);

    // Once is enough: a second call finds the same and draws the same.
    QCOMPARE(standInForMissingFamilies(), resolved);
    QCOMPARE(drawnFace(family), missing ? face : family);
}

void TestFontStandIns::onlyMissingFamiliesWithAnInstalledStandInAreResolved_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("standIns");
    QTest::addColumn<QString>("face"); // empty: left to the font system

    QTest::newRow("installed family keeps its face")
        << "DejaVu Serif" << QStringList{"Liberation Sans"} << "DejaVu Serif";
    QTest::newRow("installed family, any case")
        << "dejavu serif" << QStringList{"Liberation Sans"} << "DejaVu Serif";
    QTest::newRow("first installed stand-in")
        << "Vx Missing Serif Face"
        << QStringList{"Vx No Such Face", "Liberation Serif", "DejaVu Sans"} << "Liberation Serif";
    QTest::newRow("monospaced stand-in")
        << "Vx Missing Mono Face" << QStringList{"Liberation Mono"} << "Liberation Mono";
    QTest::newRow("no stand-in installed")
        << "Vx Missing Face" << QStringList{"Vx No Such Face", "Vx Nor This One"} << QString();
    QTest::newRow("no stand-ins") << "Vx Missing Face Two" << QStringList{} << QString();
}

void TestFontStandIns::onlyMissingFamiliesWithAnInstalledStandInAreResolved()
{
    QFETCH(QString, family);
    QFETCH(QStringList, standIns);
    QFETCH(QString, face);
    const bool missing = !installed(family);

    const QStringList resolved = standInForMissingFamilies({{family, standIns}});
    const bool standInChosen = missing && !face.isEmpty();
    QCOMPARE(resolved, standInChosen ? QStringList{family} : QStringList{});
    if (!face.isEmpty())
        QCOMPARE(drawnFace(family), face);
    else // whatever the font system finds, but never a face of the list that is not there
        QVERIFY(!standIns.contains(drawnFace(family)));
}

namespace {
// The glyphs a font lays a text out in.
int glyphCount(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun &run : layout.glyphRuns())
        glyphs += int(run.glyphIndexes().size());
    return glyphs;
}
} // namespace

void TestFontStandIns::fontsOfNoFaceOfTheirOwnDrawTheDialogFace()
{
    const QFont before = QGuiApplication::font();
    standInForMissingFamilies();
    const QFont dialogFace(QStringLiteral("MS Sans Serif"), 8);
    useDialogFaceByDefault(dialogFace);

    // What a menu, a message box or a window built in code asks for: no family or size of its
    // own. It draws the dialog face, at its size, so the font system sets up no other face.
    const QFont unnamed;
    QCOMPARE(QFontInfo(unnamed).family(), QFontInfo(dialogFace).family());
    QCOMPARE(QFontInfo(unnamed).pixelSize(), QFontInfo(dialogFace).pixelSize());

    // Latin text skips shaping; a script that needs it still gets it: lam and alef join into
    // one glyph.
    QCOMPARE(glyphCount(QStringLiteral("\u0644\u0627"), QFont(QStringLiteral("DejaVu Sans"))), 1);

    QGuiApplication::setFont(before);
}

QTEST_MAIN(TestFontStandIns)
#include "tst_fontstandins.moc"
