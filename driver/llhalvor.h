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

// Export names in the order in which they are looked up (case-sensitive).
inline constexpr std::array<const char *, 33> DriverFunctionNames = {"GetNumCards",
                                                                     "QueryCardInfo",
                                                                     "QueryBARBase",
                                                                     "WaitForIRQ",
                                                                     "COSWaitForIRQ",
                                                                     "WDGHandleIRQ",
                                                                     "AbortRequest",
                                                                     "CloseCard",
                                                                     "WDGInit",
                                                                     "WDGSetTimeout",
                                                                     "WDGSetResetDuration",
                                                                     "WDGPet",
                                                                     "WDGReadTemp",
                                                                     "WDGReadStatus",
                                                                     "WDGStart",
                                                                     "WDGStop",
                                                                     "EmergencyReboot",
                                                                     "InPortB",
                                                                     "OutPortB",
                                                                     "InPort",
                                                                     "OutPort",
                                                                     "InPortL",
                                                                     "OutPortL",
                                                                     "InPortDWord",
                                                                     "OutPortDWord",
                                                                     "RelInPortB",
                                                                     "RelOutPortB",
                                                                     "RelInPort",
                                                                     "RelOutPort",
                                                                     "RelInPortL",
                                                                     "RelOutPortL",
                                                                     "RelInPortDWord",
                                                                     "RelOutPortDWord"};

// True once an attempt has found all 33 exports; the library's handle is not kept.
extern bool DriverLoaded;

// One reference per export, empty until bound; each keeps what the last attempt found.
extern TGetNumCards GetNumCards;
extern TDriverProc QueryCardInfo;
extern TDriverProc QueryBARBase;
extern TDriverProc WaitForIRQ;
extern TDriverProc COSWaitForIRQ;
extern TDriverProc WDGHandleIRQ;
extern TDriverProc AbortRequest;
extern TDriverProc CloseCard;
extern TDriverProc WDGInit;
extern TDriverProc WDGSetTimeout;
extern TDriverProc WDGSetResetDuration;
extern TDriverProc WDGPet;
extern TDriverProc WDGReadTemp;
extern TDriverProc WDGReadStatus;
extern TDriverProc WDGStart;
extern TDriverProc WDGStop;
extern TDriverProc EmergencyReboot;
extern TDriverProc InPortB;
extern TDriverProc OutPortB;
extern TDriverProc InPort;
extern TDriverProc OutPort;
extern TDriverProc InPortL;
extern TDriverProc OutPortL;
extern TDriverProc InPortDWord;
extern TDriverProc OutPortDWord;
extern TDriverProc RelInPortB;
extern TDriverProc RelOutPortB;
extern TDriverProc RelInPort;
extern TDriverProc RelOutPort;
extern TDriverProc RelInPortL;
extern TDriverProc RelOutPortL;
extern TDriverProc RelInPortDWord;
extern TDriverProc RelOutPortDWord;

// The reference bound to DriverFunctionNames[index], untyped; nullptr when empty or out of range.
void *boundFunction(int index);

// Loads the library and binds all exports, unless an earlier attempt bound them all. A failed or
// partial attempt is repeated in full by the next call. The library is never unloaded. The
// current directory is never searched, even where the library path has an empty or relative
// entry; only names the library itself exports are bound, not those of libraries it uses.
void BindDriverLibrary();

} // namespace LLHALVOR
