/*
 * Exports the C port operations and leads them to one backend shared by the whole process. Each
 * exported function takes portLock and then asks activeBackend, which builds the backend from the
 * environment when there is none yet. activeBackend takes no lock itself, so its caller must hold
 * portLock; the mutex is not recursive, so code running under it must not call an exported
 * function.
 */
#include "dalvex32ext.h"
#include "hardwareports.h"
#include "porttrace.h"
#include "simulatedcard.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace dalvex {

namespace {

std::unique_ptr<PortBackend> &backendSlot()
{
    static std::unique_ptr<PortBackend> backend;
    return backend;
}

// Card objects in different threads share the ports: each operation, the choice of the ports at
// the first one and the trace's lines are one at a time.
std::mutex &portLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

// Does not return null: a bad setting yields a RefusedPorts carrying the reason, so callers can
// use the result unchecked. An unset mode and an empty one both mean hardware.
std::unique_ptr<PortBackend> backendFromEnvironment(const char *(*getenv)(const char *))
{
    const char *modeText = getenv(ModeVariable);
    const std::string mode = modeText ? modeText : "";
    bool simulated;
    if (mode.empty() || mode == "hardware" || mode == "hw")
        simulated = false;
    else if (mode == "sim" || mode == "simulated")
        simulated = true;
    else
        return std::make_unique<RefusedPorts>(std::string(ModeVariable) + " is '" + mode +
                                                  "'; use 'sim' for the simulated card or "
                                                  "'hardware' (the default) for a real one.",
                                              false);

    // The card file comes first: a setting that fails leaves no trace file behind.
    std::unique_ptr<PortBackend> inner;
    SimulatedCard *card = nullptr;
    if (simulated) {
        CardConfig config = CardConfig::builtIn();
        if (const char *path = getenv(CardFileVariable); path && *path) {
            std::string error;
            if (!loadCardFile(path, config, error))
                return std::make_unique<RefusedPorts>("Simulated card: " + error, true);
        }
        auto sim = std::make_unique<SimulatedCard>(config);
        // Ownership moves into inner as a plain PortBackend, so this pointer is kept to reach
        // setFaultListener once the trace exists.
        card = sim.get();
        inner = std::move(sim);
    } else {
        inner = std::make_unique<HardwarePorts>();
    }

    std::FILE *traceFile = nullptr;
    if (const char *path = getenv(TraceFileVariable); path && *path) {
        // Append mode keeps the lines of earlier runs.
        traceFile = std::fopen(path, "a");
        if (!traceFile)
            return std::make_unique<RefusedPorts>(
                std::string(TraceFileVariable) + ": " + path +
                    " cannot be opened for writing: " + std::strerror(errno) + ".",
                simulated);
    }
    if (!traceFile)
        return inner;
    auto traced = std::make_unique<TracingPorts>(std::move(inner), traceFile);
    if (card) {
        TracingPorts *trace = traced.get();
        card->setFaultListener([trace](const std::string &text) { trace->note(text); });
    }
    return traced;
}

PortBackend &activeBackend()
{
    auto &slot = backendSlot();
    // Later changes to the environment have no effect while a backend is in place. After
    // installBackend with a null pointer, the next call builds one afresh.
    if (!slot)
        slot = backendFromEnvironment(
            [](const char *name) -> const char * { return std::getenv(name); });
    return *slot;
}

void installBackend(std::unique_ptr<PortBackend> backend)
{
    // Declared before the lock, so it is destroyed after the unlock: the old backend's destructor
    // runs without portLock held.
    std::unique_ptr<PortBackend> previous;
    const std::lock_guard lock(portLock());
    previous = std::exchange(backendSlot(), std::move(backend));
}

} // namespace dalvex

extern "C" {

void OutPortB(uint32_t port, uint32_t value)
{
    const std::lock_guard lock(dalvex::portLock());
    dalvex::activeBackend().outByte(port, static_cast<uint8_t>(value & 0xFF));
}

uint16_t InPortB(uint32_t port)
{
    const std::lock_guard lock(dalvex::portLock());
    return dalvex::activeBackend().inByte(port);
}

uint16_t InPort(uint32_t port)
{
    const std::lock_guard lock(dalvex::portLock());
    return dalvex::activeBackend().inWord(port);
}

int DalvexSimulated(void)
{
    const std::lock_guard lock(dalvex::portLock());
    return dalvex::activeBackend().simulated() ? 1 : 0;
}

const char *DalvexError(void)
{
    const std::lock_guard lock(dalvex::portLock());
    const dalvex::PortBackend &backend = dalvex::activeBackend();
    // The pointer leads into the backend's own string and outlives the lock, but not the backend:
    // after installBackend it must not be used.
    return backend.refused() ? backend.errorString().c_str() : nullptr;
}

const char *DalvexDescription(void)
{
    const std::lock_guard lock(dalvex::portLock());
    // description() returns a temporary, so the text is kept here for the caller. Each thread has
    // its own, valid until that thread calls again.
    thread_local std::string text;
    text = dalvex::activeBackend().description();
    return text.c_str();
}

} // extern "C"
