#include "programmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

using startup::ModuleFailure;
using startup::resolveModuleEntry;

namespace {

const ModuleFailure kFailure{"tst_programmodule", "The module %1 did not load (%2)."};

// A library that loads, as a module does, but has none of a module's entry points.
QString qtCoreLibrary()
{
    Dl_info info{};
    dladdr(reinterpret_cast<void *>(&qVersion), &info);
    return QString::fromLocal8Bit(info.dli_fname);
}

} // namespace

class TestProgramModule : public QObject
{
    Q_OBJECT

private slots:
    void failureNamesTheModuleOnceAndTheReason_data();
    void failureNamesTheModuleOnceAndTheReason();
    void entryOfALoadedLibraryIsFound();
};

void TestProgramModule::failureNamesTheModuleOnceAndTheReason_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << "missing"
                             << "there is no such file";
    QTest::newRow("not a library") << "text"
                                   << "";
    QTest::newRow("no entry point") << "library"
                                    << "it has no entry point vxNoSuchEntry";
}

void TestProgramModule::failureNamesTheModuleOnceAndTheReason()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("vx-module.so"));
    if (kind == QLatin1String("text")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a shared library\n");
    } else if (kind == QLatin1String("library")) {
        path = qtCoreLibrary();
        QVERIFY2(QFileInfo(path).isAbsolute(), qPrintable(path));
    }

    QString error;
    QVERIFY(!resolveModuleEntry(path, "vxNoSuchEntry", kFailure, error));
    const QString shown = QDir::toNativeSeparators(path);
    QVERIFY2(error.startsWith(QStringLiteral("The module %1 did not load (").arg(shown)),
             qPrintable(error));
    // The module is named once: no second mention by the loader, nor another name it tried.
    QCOMPARE(error.count(QFileInfo(path).fileName()), 1);
    QVERIFY2(error.endsWith(QStringLiteral(").")), qPrintable(error));
    if (!reason.isEmpty())
        QCOMPARE(error, QStringLiteral("The module %1 did not load (%2).").arg(shown, reason));
    else
        QVERIFY2(error.size() > QStringLiteral("The module %1 did not load ().").arg(shown).size(),
                 qPrintable(error));
}

void TestProgramModule::entryOfALoadedLibraryIsFound()
{
    QString error;
    QVERIFY(resolveModuleEntry(qtCoreLibrary(), "qVersion", kFailure, error));
    QVERIFY(error.isEmpty());
}

QTEST_GUILESS_MAIN(TestProgramModule)
#include "tst_programmodule.moc"
