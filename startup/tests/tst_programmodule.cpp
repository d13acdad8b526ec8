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
    void moduleNeedingWhatNoLibraryGivesIsRefused();
    void entryOfALoadedLibraryIsFound();
};

void TestProgramModule::failureNamesTheModuleOnceAndTheReason_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // empty: the loader's own

    QTest::newRow("missing") << "missing"
                             << "there is no such file";
    QTest::newRow("link to nothing") << "dangling"
                                     << "there is no such file";
    QTest::newRow("folder") << "folder"
                            << "there is no such file";
    QTest::newRow("not a library") << "text" << QString();
    QTest::newRow("cut short") << "short" << QString();
    QTest::newRow("no entry point") << "library"
                                    << "it has no entry point vxNoSuchEntry";
}

void TestProgramModule::failureNamesTheModuleOnceAndTheReason()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("vx-module.so"));
    QFile file(path);
    if (kind == QLatin1String("text")) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a shared library\n");
    } else if (kind == QLatin1String("short")) {
        // A library's first bytes: its header is whole, what it points to is not there.
        QFile library(qtCoreLibrary());
        QVERIFY(library.open(QIODevice::ReadOnly));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(library.read(256));
    } else if (kind == QLatin1String("dangling")) {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.so")), path));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("vx-module.so")));
    } else if (kind == QLatin1String("library")) {
        path = qtCoreLibrary();
        QVERIFY2(QFileInfo(path).isAbsolute(), qPrintable(path));
    }
    file.close();
    if (reason.isEmpty()) {
        // What the loader itself says of the file, after its name.
        const QByteArray name = QFile::encodeName(path);
        QVERIFY(!dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL));
        const QByteArray said = dlerror();
        QVERIFY2(said.startsWith(name + ": ") && said.size() > name.size() + 2, said.constData());
        reason = QString::fromLocal8Bit(said.mid(name.size() + 2));
    }

    QString error;
    QVERIFY(!resolveModuleEntry(path, "vxNoSuchEntry", kFailure, error));
    const QString shown = QDir::toNativeSeparators(path);
    QCOMPARE(error, QStringLiteral("The module %1 did not load (%2).").arg(shown, reason));
    // The module is named once: no second mention by the loader, nor another name it tried.
    QCOMPARE(error.count(QFileInfo(path).fileName()), 1);
}

void TestProgramModule::moduleNeedingWhatNoLibraryGivesIsRefused()
{
    // Refused when it is loaded, with what it lacks named, not ended by the loader when the
    // program first calls it.
    const QString path = QStringLiteral(UNBOUND_MODULE);
    QString error;
    QVERIFY(!resolveModuleEntry(path, "vxModuleEntry", kFailure, error));
    QVERIFY2(
        error.startsWith(
            QStringLiteral("The module %1 did not load (").arg(QDir::toNativeSeparators(path))),
        qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("vxFunctionNobodyDefines")), qPrintable(error));
    QCOMPARE(error.count(QFileInfo(path).fileName()), 1);
}

void TestProgramModule::entryOfALoadedLibraryIsFound()
{
    QString error;
    QVERIFY(resolveModuleEntry(qtCoreLibrary(), "qVersion", kFailure, error));
    QVERIFY(error.isEmpty());
}

QTEST_GUILESS_MAIN(TestProgramModule)
#include "tst_programmodule.moc"
