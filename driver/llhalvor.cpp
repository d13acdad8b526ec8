#include "llhalvor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace LLHALVOR {

static_assert(std::string_view(DriverFileName).find_first_of("/\\") == std::string_view::npos,
              "the driver is loaded by bare file name through the system search only");

bool DriverLoaded = false;

#define LLHALVOR_DEFINE(name, type) type name = nullptr;
LLHALVOR_EXPORTS(LLHALVOR_DEFINE)
#undef LLHALVOR_DEFINE

namespace {

// The address of each reference, in the order of DriverFunctionNames. Function pointers and
// object pointers share one size and representation on every platform the program runs on; the
// values are copied bytewise so no reference is accessed through a foreign type.
template <typename F> void *slotOf(F &reference)
{
    static_assert(sizeof(F) == sizeof(void *));
    return &reference;
}

#define LLHALVOR_SLOT(name, type) slotOf(name),
void *const Slots[] = {LLHALVOR_EXPORTS(LLHALVOR_SLOT)};
#undef LLHALVOR_SLOT
static_assert(std::size(Slots) == DriverFunctionNames.size());

void storeReference(int index, void *found)
{
    std::memcpy(Slots[index], &found, sizeof found);
}

// The folders the loader searches for a bare file name, in its order: the program's own run
// path, the library path of the environment and the system folders. When the loader cannot
// tell, one empty entry stands for the unknown, so that nothing is loaded by bare name.
std::vector<std::string> loaderSearchFolders()
{
    const std::vector<std::string> unknown{std::string()};
    void *program = dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size{};
    if (!program || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0 || size.dls_size == 0)
        return unknown;
    std::unique_ptr<Dl_serinfo, decltype(&std::free)> info(
        static_cast<Dl_serinfo *>(std::malloc(size.dls_size)), &std::free);
    if (!info)
        return unknown;
    std::memcpy(info.get(), &size, sizeof size);
    if (dlinfo(program, RTLD_DI_SERINFO, info.get()) != 0)
        return unknown;
    std::vector<std::string> folders;
    for (unsigned i = 0; i < info->dls_cnt; ++i)
        folders.emplace_back(info->dls_serpath[i].dls_name);
    return folders;
}

// An empty entry stands for the current directory and a relative one is taken from it: a
// library placed there by anyone would be loaded in place of the driver.
bool folderIsSafe(std::string_view folder)
{
    return !folder.empty() && folder.front() == '/';
}

void *openDriver()
{
    const std::vector<std::string> folders = loaderSearchFolders();
    if (std::all_of(folders.begin(), folders.end(), folderIsSafe))
        return dlopen(DriverFileName, RTLD_NOW | RTLD_LOCAL); // the loader's own search
    // Some entry reaches the current directory: search the safe folders one by one, in the
    // loader's order, and leave the others out.
    for (const std::string &folder : folders) {
        if (!folderIsSafe(folder))
            continue;
        const std::string path = folder + '/' + DriverFileName;
        if (access(path.c_str(), F_OK) != 0)
            continue;
        if (void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            return library;
    }
    return nullptr;
}

// The export of the driver library itself: a name that only a library it depends on exports
// is not the driver's function and counts as missing.
void *lookUp(void *library, const char *name)
{
    void *found = dlsym(library, name);
    if (!found)
        return nullptr;
    link_map *driver = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &driver) != 0 || !driver)
        return nullptr;
    Dl_info where{};
    link_map *owner = nullptr;
    if (!dladdr1(found, &where, reinterpret_cast<void **>(&owner), RTLD_DL_LINKMAP) ||
        owner != driver)
        return nullptr;
    return found;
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

} // namespace LLHALVOR
