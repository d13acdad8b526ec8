// Binding the driver library. Built once per stand-in library: with the complete one, with one
// that lacks its last export, and with none on the search path.
#include "llhalvor.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <dlfcn.h>

using namespace LLHALVOR;

namespace {

[[maybe_unused]] int boundCount()
{
    int n = 0;
    for (int i = 0; i < int(DriverFunctionNames.size()); ++i)
        n += boundFunction(i) != nullptr;
    return n;
}

// The library as the loader already holds it, without loading it.
[[maybe_unused]] void *loadedDriver()
{
    return dlopen(DriverFileName, RTLD_NOW | RTLD_NOLOAD);
}

} // namespace

class tst_LLHALVOR : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts as a fresh attempt would; what earlier tests loaded stays resident.
    void init() { DriverLoaded = false; }

#if defined(FIXTURE_ABSENT)
    void searchPathWithRelativeOrEmptyEntryIsRefused_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("safe");
        QTest::newRow("unset") << QByteArray() << true;
        QTest::newRow("one absolute folder") << QByteArray("/usr/lib") << true;
        QTest::newRow("two absolute folders") << QByteArray("/opt/a:/opt/b") << true;
        QTest::newRow("semicolon separator") << QByteArray("/opt/a;/opt/b") << true;
        QTest::newRow("trailing empty entry") << QByteArray("/opt/a:") << false;
        QTest::newRow("leading empty entry") << QByteArray(":/opt/a") << false;
        QTest::newRow("empty entry inside") << QByteArray("/opt/a::/opt/b") << false;
        QTest::newRow("dot") << QByteArray("/opt/a:.") << false;
        QTest::newRow("relative folder") << QByteArray("lib") << false;
    }

    void searchPathWithRelativeOrEmptyEntryIsRefused()
    {
        QFETCH(QByteArray, path);
        QFETCH(bool, safe);
        QCOMPARE(searchPathIsSafe(path.isNull() ? nullptr : path.constData()), safe);
    }
#endif

#if defined(FIXTURE_COMPLETE)
    void completeLibraryBindsEveryExportByName()
    {
        QVERIFY(!loadedDriver()); // nothing loads before the first call
        BindDriverLibrary();
        QVERIFY(DriverLoaded);
        void *library = loadedDriver();
        QVERIFY(library);
        for (int i = 0; i < int(DriverFunctionNames.size()); ++i) {
            const char *name = DriverFunctionNames[size_t(i)];
            QVERIFY2(boundFunction(i) && boundFunction(i) == dlsym(library, name), name);
        }
        QVERIFY(reinterpret_cast<void *>(RelOutPortDWord) == dlsym(library, "RelOutPortDWord"));
        QCOMPARE(GetNumCards(), 3);
        qputenv("HALVOR_FIXTURE_CARDS", "0");
        QCOMPARE(GetNumCards(), 0);
        qputenv("HALVOR_FIXTURE_CARDS", "3");
    }

    void laterCallsAfterCompleteBindingLeaveTheReferencesAlone()
    {
        BindDriverLibrary();
        QVERIFY(DriverLoaded);
        const TGetNumCards bound = GetNumCards;
        GetNumCards = nullptr;
        BindDriverLibrary();
        QVERIFY(GetNumCards == nullptr);
        GetNumCards = bound;
    }
#endif

#if defined(FIXTURE_PARTIAL)
    void missingLastExportLeavesTheOthersBoundButNotLoaded()
    {
        BindDriverLibrary();
        QVERIFY(!DriverLoaded);
        QCOMPARE(boundCount(), 32);
        QVERIFY(RelOutPortDWord == nullptr);
        QVERIFY(RelInPortDWord != nullptr);
        QCOMPARE(GetNumCards(), 3);
    }

    void callAfterPartialBindingLooksEverythingUpAgain()
    {
        BindDriverLibrary();
        QVERIFY(!DriverLoaded);
        GetNumCards = nullptr;
        WDGPet = nullptr;
        BindDriverLibrary();
        QVERIFY(GetNumCards != nullptr);
        QVERIFY(WDGPet != nullptr);
        QVERIFY(!DriverLoaded);
    }
#endif

#if defined(FIXTURE_ABSENT)
    void cleanup()
    {
        QFile::remove(installedPath());
    }

    void absentLibraryLeavesEveryReferenceEmpty()
    {
        QFile::remove(installedPath());
        BindDriverLibrary();
        QVERIFY(!DriverLoaded);
        QCOMPARE(boundCount(), 0);
        BindDriverLibrary();
        QVERIFY(!DriverLoaded);
        QCOMPARE(boundCount(), 0);
    }

    void libraryInstalledAfterAFailedAttemptIsFoundByTheNextCall()
    {
        QFile::remove(installedPath());
        BindDriverLibrary();
        QVERIFY(!DriverLoaded);
        QVERIFY(QFile::copy(QStringLiteral(COMPLETE_FIXTURE_FILE), installedPath()));
        BindDriverLibrary();
        QVERIFY(DriverLoaded);
        QCOMPARE(boundCount(), 33);
        QCOMPARE(GetNumCards(), 3);
    }

    void searchPathThatReachesTheCurrentDirectoryStopsTheLoad()
    {
        // The library is on the search path; an empty entry added to the path must stop the load.
        QVERIFY(QFile::copy(QStringLiteral(COMPLETE_FIXTURE_FILE), installedPath()));
        const QByteArray saved = qgetenv("LD_LIBRARY_PATH");
        qputenv("LD_LIBRARY_PATH", saved + ":");
        GetNumCards = nullptr;
        BindDriverLibrary();
        QVERIFY(!DriverLoaded);
        QVERIFY(GetNumCards == nullptr);
        qputenv("LD_LIBRARY_PATH", saved);
    }

private:
    static QString installedPath()
    {
        return QDir(QStringLiteral(ABSENT_FIXTURE_DIR)).filePath(QStringLiteral("HALVOR.dll"));
    }
#endif
};

QTEST_GUILESS_MAIN(tst_LLHALVOR)
#include "tst_llhalvor.moc"
