#include "llhalvor.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include <dlfcn.h>

namespace LLHALVOR {

static_assert(std::string_view(DriverFileName).find_first_of("/\\") == std::string_view::npos,
              "the driver is loaded by bare file name through the system search only");

bool DriverLoaded = false;

TGetNumCards GetNumCards = nullptr;
TDriverProc QueryCardInfo = nullptr;
TDriverProc QueryBARBase = nullptr;
TDriverProc WaitForIRQ = nullptr;
TDriverProc COSWaitForIRQ = nullptr;
TDriverProc WDGHandleIRQ = nullptr;
TDriverProc AbortRequest = nullptr;
TDriverProc CloseCard = nullptr;
TDriverProc WDGInit = nullptr;
TDriverProc WDGSetTimeout = nullptr;
TDriverProc WDGSetResetDuration = nullptr;
TDriverProc WDGPet = nullptr;
TDriverProc WDGReadTemp = nullptr;
TDriverProc WDGReadStatus = nullptr;
TDriverProc WDGStart = nullptr;
TDriverProc WDGStop = nullptr;
TDriverProc EmergencyReboot = nullptr;
TDriverProc InPortB = nullptr;
TDriverProc OutPortB = nullptr;
TDriverProc InPort = nullptr;
TDriverProc OutPort = nullptr;
TDriverProc InPortL = nullptr;
TDriverProc OutPortL = nullptr;
TDriverProc InPortDWord = nullptr;
TDriverProc OutPortDWord = nullptr;
TDriverProc RelInPortB = nullptr;
TDriverProc RelOutPortB = nullptr;
TDriverProc RelInPort = nullptr;
TDriverProc RelOutPort = nullptr;
TDriverProc RelInPortL = nullptr;
TDriverProc RelOutPortL = nullptr;
TDriverProc RelInPortDWord = nullptr;
TDriverProc RelOutPortDWord = nullptr;

namespace {

// The address of each reference, in the order of DriverFunctionNames. Function pointers and
// object pointers share one size and representation on every platform the program runs on; the
// values are copied bytewise so no reference is accessed through a foreign type.
template <typename F> void *slotOf(F &reference)
{
    static_assert(sizeof(F) == sizeof(void *));
    return &reference;
}

void *const Slots[] = {slotOf(GetNumCards),
                       slotOf(QueryCardInfo),
                       slotOf(QueryBARBase),
                       slotOf(WaitForIRQ),
                       slotOf(COSWaitForIRQ),
                       slotOf(WDGHandleIRQ),
                       slotOf(AbortRequest),
                       slotOf(CloseCard),
                       slotOf(WDGInit),
                       slotOf(WDGSetTimeout),
                       slotOf(WDGSetResetDuration),
                       slotOf(WDGPet),
                       slotOf(WDGReadTemp),
                       slotOf(WDGReadStatus),
                       slotOf(WDGStart),
                       slotOf(WDGStop),
                       slotOf(EmergencyReboot),
                       slotOf(InPortB),
                       slotOf(OutPortB),
                       slotOf(InPort),
                       slotOf(OutPort),
                       slotOf(InPortL),
                       slotOf(OutPortL),
                       slotOf(InPortDWord),
                       slotOf(OutPortDWord),
                       slotOf(RelInPortB),
                       slotOf(RelOutPortB),
                       slotOf(RelInPort),
                       slotOf(RelOutPort),
                       slotOf(RelInPortL),
                       slotOf(RelOutPortL),
                       slotOf(RelInPortDWord),
                       slotOf(RelOutPortDWord)};
static_assert(std::size(Slots) == DriverFunctionNames.size());

void storeReference(int index, void *found)
{
    std::memcpy(Slots[index], &found, sizeof found);
}

void *openDriver()
{
    // For a name without a slash the loader searches only its own list of folders; refuse to
    // load when that list would bring the current directory into the search.
    if (!searchPathIsSafe(std::getenv("LD_LIBRARY_PATH")))
        return nullptr;
    return dlopen(DriverFileName, RTLD_NOW | RTLD_LOCAL);
}

void *lookUp(void *library, const char *name)
{
    return dlsym(library, name);
}

} // namespace

void *boundFunction(int index)
{
    if (index < 0 || index >= int(DriverFunctionNames.size()))
        return nullptr;
    void *value = nullptr;
    std::memcpy(&value, Slots[index], sizeof value);
    return value;
}

void BindDriverLibrary()
{
    if (DriverLoaded)
        return;
    void *library = openDriver();
    if (!library)
        return;
    // The handle is dropped on purpose: the library stays loaded until the process ends.
    bool all = true;
    for (int i = 0; i < int(DriverFunctionNames.size()); ++i) {
        void *found = lookUp(library, DriverFunctionNames[size_t(i)]);
        storeReference(i, found);
        all = all && found;
    }
    DriverLoaded = all;
}

bool searchPathIsSafe(const char *searchPath)
{
    if (!searchPath || !*searchPath)
        return true;
    std::string_view rest(searchPath);
    for (;;) {
        // The loader splits on ':' and ';'; an empty entry stands for the current directory.
        const size_t end = rest.find_first_of(":;");
        const std::string_view entry = rest.substr(0, end);
        if (entry.empty() || entry.front() != '/')
            return false;
        if (end == std::string_view::npos)
            return true;
        rest.remove_prefix(end + 1);
    }
}

} // namespace LLHALVOR
