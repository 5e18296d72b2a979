#include "PeerProgram.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "LoopbackServer.h"

namespace testpeers {

namespace {

volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) {
    gStop = 1;
}

} // namespace

bool ParsePeerNumber(const std::string& text, long long* value) {
    char* end = nullptr;
    *value = std::strtoll(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\0';
}

int ServePeerProgram(LoopbackServer& peer, long long lifetimeMs, const char* name) {
    peer.SetLineSink([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    if (!peer.StartThread()) {
        std::fprintf(stderr, "%s: cannot listen on 127.0.0.1\n", name);
        return 1;
    }
    std::printf("%u\n", static_cast<unsigned>(peer.Port()));
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(lifetimeMs);
    while (gStop == 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    peer.Stop();
    return 0;
}

} // namespace testpeers
