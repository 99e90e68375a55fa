/*
 * Sends addresses through one process-wide opener that can be replaced while the program runs.
 * openAddress calls whatever function is installed, so an exception from it reaches the caller.
 * The desktop opener reports only a failure to start the program; its exit status is collected but
 * not looked at.
 */
#include "AddressOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace services {

namespace {

Opener& currentOpener() {
    static Opener o = openWithDesktop;
    return o;
}

} // namespace

void openWithDesktop(const std::string& address) {
    std::string program = "xdg-open";
    std::string arg = address;
    // posix_spawnp wants a null-terminated array of mutable char pointers, hence the local string
    // copies, which must live until the call returns.
    std::vector<char*> argv{program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // The error number comes back as the return value, so strerror gets rc and not errno.
    if (rc != 0) throw std::runtime_error("could not start xdg-open: " + std::string(std::strerror(rc)));
    // The opener hands the address to the desktop and ends; reap it without holding up the frame.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the child ends; without the retry the child could
        // stay a zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

Opener recordingOpener(std::ostream& out) {
    return [&out](const std::string& address) { out << "not opened (no player at the screen): " << address << std::endl; };
}

const Opener& opener() { return currentOpener(); }

Opener setOpener(Opener opener) {
    Opener old = std::move(currentOpener());
    // Calling an empty std::function throws std::bad_function_call, so an empty argument puts the
    // desktop opener back.
    currentOpener() = opener ? std::move(opener) : Opener(openWithDesktop);
    return old;
}

void openAddress(const std::string& address) { currentOpener()(address); }

} // namespace services
