#include "QuitSignals.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<int> gSignal{0};

void onStopSignal(int signal) {
    int none = 0;
    gSignal.compare_exchange_strong(none, signal);
}

} // namespace

void installQuitSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Once handled, the next one of its kind takes the default action again.
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int quitSignal() { return gSignal.load(); }
