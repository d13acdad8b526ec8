#pragma once

#include <array>
#include <cstdint>

// Access to the maker's PCI driver library. The program does not link against it: the library
// is loaded by file name the first time it is needed, so the program starts without it.
namespace LLHALVOR {

// The library's file name; it is found only through the system's library search.
inline constexpr const char *DriverFileName = "HALVOR.dll";

// The number of the maker's PCI cards installed; 0 or less means none.
using TGetNumCards = std::int32_t (*)();
// Every other export is only bound, never called here; a caller casts it to its own signature.
using TDriverProc = void (*)();

// Every export of the driver library, in the order in which they are looked up (names are
// case-sensitive), with the type of the reference that holds it. Each entry is X(name, type).
#define LLHALVOR_EXPORTS(X)                                                                        \
    X(GetNumCards, TGetNumCards)                                                                   \
    X(QueryCardInfo, TDriverProc)                                                                  \
    X(QueryBARBase, TDriverProc)                                                                   \
    X(WaitForIRQ, TDriverProc)                                                                     \
    X(COSWaitForIRQ, TDriverProc)                                                                  \
    X(WDGHandleIRQ, TDriverProc)                                                                   \
    X(AbortRequest, TDriverProc)                                                                   \
    X(CloseCard, TDriverProc)                                                                      \
    X(WDGInit, TDriverProc)                                                                        \
    X(WDGSetTimeout, TDriverProc)                                                                  \
    X(WDGSetResetDuration, TDriverProc)                                                            \
    X(WDGPet, TDriverProc)                                                                         \
    X(WDGReadTemp, TDriverProc)                                                                    \
    X(WDGReadStatus, TDriverProc)                                                                  \
    X(WDGStart, TDriverProc)                                                                       \
    X(WDGStop, TDriverProc)                                                                        \
    X(EmergencyReboot, TDriverProc)                                                                \
    X(InPortB, TDriverProc)                                                                        \
    X(OutPortB, TDriverProc)                                                                       \
    X(InPort, TDriverProc)                                                                         \
    X(OutPort, TDriverProc)                                                                        \
    X(InPortL, TDriverProc)                                                                        \
    X(OutPortL, TDriverProc)                                                                       \
    X(InPortDWord, TDriverProc)                                                                    \
    X(OutPortDWord, TDriverProc)                                                                   \
    X(RelInPortB, TDriverProc)                                                                     \
    X(RelOutPortB, TDriverProc)                                                                    \
    X(RelInPort, TDriverProc)                                                                      \
    X(RelOutPort, TDriverProc)                                                                     \
    X(RelInPortL, TDriverProc)                                                                     \
    X(RelOutPortL, TDriverProc)                                                                    \
    X(RelInPortDWord, TDriverProc)                                                                 \
    X(RelOutPortDWord, TDriverProc)

// Export names in the order in which they are looked up.
#define LLHALVOR_NAME(name, type) #name,
inline constexpr std::array DriverFunctionNames{LLHALVOR_EXPORTS(LLHALVOR_NAME)};
#undef LLHALVOR_NAME
static_assert(DriverFunctionNames.size() == 33);

// True once an attempt has found all 33 exports; the library's handle is not kept.
extern bool DriverLoaded;

// One reference per export, named as the export, empty until bound; each keeps what the last
// attempt found.
#define LLHALVOR_DECLARE(name, type) extern type name;
LLHALVOR_EXPORTS(LLHALVOR_DECLARE)
#undef LLHALVOR_DECLARE

// The reference bound to DriverFunctionNames[index], untyped; nullptr when empty or out of range.
void *boundFunction(int index);

// Loads the library and binds all exports, unless an earlier attempt bound them all. A failed or
// partial attempt is repeated in full by the next call. The library is never unloaded. The
// current directory is never searched, even where the library path has an empty or relative
// entry; only names the library itself exports are bound, not those of libraries it uses.
void BindDriverLibrary();

} // namespace LLHALVOR
