/*
 * Performs port operations with the processor's I/O instructions on x86 Linux and refuses them on
 * other builds. Every operation first passes permit, which obtains the blocks it touches from the
 * kernel. When that fails, refuse stores an explanation in m_error, and from then on permit turns
 * down every operation in every thread. The grants are kept per thread, but m_error and the
 * counters are shared without a lock, so calls on one object must be serialised by the caller.
 */
#include "hardwareports.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#include <sys/io.h>
#define DALVEX_HAVE_PORT_IO 1
#else
#define DALVEX_HAVE_PORT_IO 0
#endif

namespace dalvex {

namespace {

std::string hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}

// The program's file, for the setcap command line the user is told to run.
std::string programFile()
{
    char path[4096];
    // readlink adds no terminating NUL, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "<program file>";
    return std::string(path, static_cast<size_t>(n));
}

} // namespace

std::string kernelLockdown()
{
    std::ifstream file("/sys/kernel/security/lockdown");
    std::string line;
    if (!file || !std::getline(file, line))
        return {};
    // The active mode is the one in brackets: "none [integrity] confidentiality".
    const auto open = line.find('[');
    const auto close = line.find(']', open);
    if (open == std::string::npos || close == std::string::npos)
        return {};
    // In "none [integrity] confidentiality" the brackets are at 5 and 15, so 15 - 5 - 1 = 9
    // characters are taken: "integrity".
    const std::string mode = line.substr(open + 1, close - open - 1);
    return mode == "none" ? std::string() : mode;
}

std::string describeRefusal(const std::string &call, uint32_t first, uint32_t last, int err,
                            const std::string &lockdown, const std::string &program)
{
    std::string text = "No access to the card's I/O ports: " + call + " for ports " + hex(first) +
                       " to " + hex(last) + " failed: " + std::strerror(err) + ".";
    // Tested before err, because under lockdown the advice to grant a capability would not help.
    if (!lockdown.empty()) {
        text += " The kernel is locked down (" + lockdown +
                "), which refuses port I/O to every program, root included; boot a kernel "
                "without lockdown to use a real card.";
    } else if (err == ENOSYS) {
        text += " This kernel has no user-space port I/O (ioperm is not built in, or the machine "
                "has no I/O ports); a real card needs a Linux kernel on x86 with it.";
    } else if (err == EPERM || err == EACCES) {
        text += " Port I/O needs the CAP_SYS_RAWIO capability: an administrator grants it to the "
                "program file once with 'sudo setcap cap_sys_rawio+ep " +
                program +
                "', and only to an installed program that no one but root can change: never to "
                "a copy in a folder others can write, and never make it setuid, which would run "
                "the whole program as root where the capability allows port I/O and nothing "
                "else. Running the program as root works too. A security module may refuse it.";
    } else if (err == EINVAL) {
        text += " I/O ports end at 0xFFFF: check the card's base address.";
    }
    text += " To try the program without a card, start it with DALVEX32_MODE=sim.";
    return text;
}

void HardwarePorts::refuse(const std::string &call, uint32_t first, uint32_t last, int err)
{
    // Only the first refusal is described. The text must not change afterwards, since callers may
    // hold a pointer to it.
    if (m_error.empty())
        m_error = describeRefusal(call, first, last, err, kernelLockdown(), programFile());
}

HardwarePorts::Grants &HardwarePorts::threadGrants()
{
    // Shared by all HardwarePorts objects of a thread, as the kernel's permission belongs to the
    // thread and not to an object.
    thread_local Grants grants;
    return grants;
}

bool HardwarePorts::permit(uint32_t port, unsigned width)
{
    const uint32_t lastPort = port + width - 1;
    // A word at 0xFFFF would end at 0x10000 and is refused. The second test catches wrap-around:
    // 0xFFFFFFFF with width 2 ends at 0. Neither case sets m_error, so later operations on valid
    // ports still work.
    if (lastPort > 0xFFFF || lastPort < port || !m_error.empty()) {
        ++m_refusals;
        return false;
    }
    // A word can straddle two blocks: at 0x30F it also needs 0x310, so blocks 0x30 and 0x31 must
    // both be held.
    for (uint32_t block = port / BlockSize; block <= lastPort / BlockSize; ++block) {
        Grants &granted = threadGrants();
        if (granted.test(block))
            continue;
        const uint32_t first = block * BlockSize;
#if DALVEX_HAVE_PORT_IO
        if (ioperm(first, BlockSize, 1) != 0) {
            // Saved at once, as building the strings for refuse may change errno.
            const int err = errno;
            refuse("ioperm(" + hex(first) + ", " + std::to_string(BlockSize) + ", 1)", first,
                   first + BlockSize - 1, err);
            ++m_refusals;
            return false;
        }
#else
        // ENOSYS makes describeRefusal say that port I/O does not exist here, instead of advising
        // on rights.
        refuse("ioperm(" + hex(first) + ", " + std::to_string(BlockSize) + ", 1)", first,
               first + BlockSize - 1, ENOSYS);
        ++m_refusals;
        return false;
#endif
        // Marked only after the kernel agreed; a bit set too early would let a later in or out
        // instruction kill the process.
        granted.set(block);
    }
    return true;
}

void HardwarePorts::outByte(uint32_t port, uint8_t value)
{
    if (!permit(port, 1))
        return;
#if DALVEX_HAVE_PORT_IO
    // outb takes the value first and the port second, the reverse of outByte.
    outb(value, static_cast<unsigned short>(port));
    ++m_bytesWritten;
#else
    (void)value;
#endif
}

uint8_t HardwarePorts::inByte(uint32_t port)
{
    if (!permit(port, 1))
        return 0xFF;
#if DALVEX_HAVE_PORT_IO
    return inb(static_cast<unsigned short>(port));
#else
    return 0xFF;
#endif
}

uint16_t HardwarePorts::inWord(uint32_t port)
{
    // Width 2 has permit check the port after this one as well, since inw reads both.
    if (!permit(port, 2))
        return 0xFFFF;
#if DALVEX_HAVE_PORT_IO
    return inw(static_cast<unsigned short>(port));
#else
    return 0xFFFF;
#endif
}

std::string HardwarePorts::description() const
{
    return m_error.empty() ? "hardware I/O ports" : "hardware I/O ports: access refused";
}

} // namespace dalvex
