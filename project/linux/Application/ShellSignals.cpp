#include "ShellSignals.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace shell {

namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT};

std::atomic<bool> gInLoop{false};
std::atomic<int> gSignal{0};

static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "written in a signal handler");

// Only async-signal-safe calls from here.
[[noreturn]] void EndNow(int signalNumber) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
    // The signal is blocked inside its own handler; let the raised one through at once.
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signalNumber);
    _exit(128 + signalNumber);
}

void OnTerminationSignal(int signalNumber) {
    int expected = 0;
    if (gInLoop.load() && gSignal.compare_exchange_strong(expected, signalNumber)) {
        return;
    }
    EndNow(signalNumber);
}

} // namespace

void InstallTerminationSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    // A write over the file-size limit then fails with EFBIG, which the writer logs, instead of
    // ending the game without a word.
    sigaction(SIGXFSZ, &ignore, nullptr);

    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kTerminationSignals) {
        sigaddset(&action.sa_mask, signalNumber);
    }
    // Interrupted waits and reads resume; the loop looks at the request at its next step.
    action.sa_flags = SA_RESTART;
    for (int signalNumber : kTerminationSignals) {
        sigaction(signalNumber, &action, nullptr);
    }
}

void EnterLoopPhase() {
    gInLoop.store(true);
}

int TerminationSignal() {
    return gSignal.load();
}

void EndBySignal(int signalNumber) {
    EndNow(signalNumber);
}

} // namespace shell
