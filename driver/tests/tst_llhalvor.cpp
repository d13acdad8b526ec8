// Binding the driver library, and the card count the installed-cards listing asks of it. Built
// once per stand-in library: with the complete one, with one that lacks its last export, and
// with none on the search path.
#include "carddriver.h"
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

    void libraryCardDriverReportsTheLibrarysCount()
    {
        LibraryCardDriver driver;
        QCOMPARE(driver.cardCount(), std::optional<std::int32_t>(3));
        QVERIFY(DriverLoaded);
        qputenv("HALVOR_FIXTURE_CARDS", "0");
        QCOMPARE(driver.cardCount(), std::optional<std::int32_t>(0));
        qputenv("HALVOR_FIXTURE_CARDS", "3");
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

    void libraryCardDriverCountsWithTheCountFunctionAlone()
    {
        QCOMPARE(LibraryCardDriver().cardCount(), std::optional<std::int32_t>(3));
        QVERIFY(!DriverLoaded);
    }
#endif

#if defined(FIXTURE_DEPENDENT)
    void nameExportedOnlyByALibraryTheDriverUsesIsNotBound()
    {
        BindDriverLibrary();
        void *library = loadedDriver();
        QVERIFY(library);
        QVERIFY(dlsym(library, "RelOutPortDWord")); // reachable through the driver's dependency
        QVERIFY(RelOutPortDWord == nullptr);
        QVERIFY(!DriverLoaded);
        QCOMPARE(boundCount(), 32);
        QCOMPARE(GetNumCards(), 3);
    }
#endif

#if defined(FIXTURE_UNSAFE)
    void emptyAndRelativeEntriesAreSkippedAndTheOthersSearched()
    {
        // The search path is "planted:<complete>:". Incomplete libraries wait in the current
        // directory (the empty entry) and in the folder the relative entry names.
        QVERIFY(QDir().mkpath(QStringLiteral("planted")));
        for (const QString &planted :
             {QStringLiteral("HALVOR.dll"), QStringLiteral("planted/HALVOR.dll")}) {
            QFile::remove(planted);
            QVERIFY(QFile::copy(QStringLiteral(PARTIAL_FIXTURE_FILE), planted));
        }
        BindDriverLibrary();
        QVERIFY(DriverLoaded);
        QCOMPARE(boundCount(), 33);
        Dl_info where{};
        QVERIFY(dladdr(reinterpret_cast<void *>(GetNumCards), &where));
        QCOMPARE(QFileInfo(QString::fromLocal8Bit(where.dli_fname)).canonicalFilePath(),
                 QFileInfo(QStringLiteral(COMPLETE_FIXTURE_FILE)).canonicalFilePath());
        QCOMPARE(GetNumCards(), 3);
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

    // Before any test of this program loads the library: once loaded, it stays.
    void libraryCardDriverHasNoCountWithoutTheLibrary()
    {
        QFile::remove(installedPath());
        QCOMPARE(LibraryCardDriver().cardCount(), std::nullopt);
        QVERIFY(!loadedDriver());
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

private:
    static QString installedPath()
    {
        return QDir(QStringLiteral(ABSENT_FIXTURE_DIR)).filePath(QStringLiteral("HALVOR.dll"));
    }
#endif
};

QTEST_GUILESS_MAIN(tst_LLHALVOR)
#include "tst_llhalvor.moc"
