// The speed probes' peers as a program: prints its port on the first line of stdout, then one line
// per connection event, request and answer, until SIGTERM, SIGINT or the end of its lifetime.

#include "SpeedProbePeers.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) {
    gStop = 1;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: speed_peer [options]\n"
                 "  --kind K          echo (default): the 22-byte echo exchange; http: a GET server\n"
                 "  --mode M          echo: exact (default), alter, split, cut or silent;\n"
                 "                    http: close (default; answer, then close), hold, dribble or silent\n"
                 "  --cut N           bytes the echo's cut mode sends before it closes (default 1)\n"
                 "  --body-bytes N    http: a 200 answer with a body of N bytes (default 2)\n"
                 "  --lifetime-ms N   stop after N ms (default 120000)\n");
}

bool ParseCount(const std::string& text, long long* value) {
    char* end = nullptr;
    *value = std::strtoll(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\0' && *value >= 0 && *value <= 100000000;
}

} // namespace

int main(int argc, char** argv) {
    std::string kind = "echo";
    std::string mode;
    long long cut = 1;
    long long bodyBytes = 2;
    long long lifetimeMs = 120000;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            Usage();
            return 2;
        }
        const std::string value = argv[++i];
        bool ok = true;
        if (option == "--kind") {
            kind = value;
            ok = kind == "echo" || kind == "http";
        } else if (option == "--mode") {
            mode = value;
        } else if (option == "--cut") {
            ok = ParseCount(value, &cut);
        } else if (option == "--body-bytes") {
            ok = ParseCount(value, &bodyBytes);
        } else if (option == "--lifetime-ms") {
            ok = ParseCount(value, &lifetimeMs);
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "speed_peer: bad option %s %s\n", option.c_str(), value.c_str());
            Usage();
            return 2;
        }
    }

    std::unique_ptr<testpeers::SpeedPeerServer> peer;
    if (kind == "echo") {
        using Mode = testpeers::SpeedEchoPeer::Mode;
        Mode echoMode = Mode::Exact;
        if (mode == "alter") {
            echoMode = Mode::AlterOneByte;
        } else if (mode == "split") {
            echoMode = Mode::Split;
        } else if (mode == "cut") {
            echoMode = Mode::CutShort;
        } else if (mode == "silent") {
            echoMode = Mode::Silent;
        } else if (!mode.empty() && mode != "exact") {
            Usage();
            return 2;
        }
        auto echo = std::make_unique<testpeers::SpeedEchoPeer>(echoMode);
        echo->SetCutBytes(static_cast<size_t>(cut));
        peer = std::move(echo);
    } else {
        using Mode = testpeers::SpeedHttpPeer::Mode;
        Mode httpMode = Mode::AnswerAndClose;
        if (mode == "hold") {
            httpMode = Mode::AnswerAndHold;
        } else if (mode == "dribble") {
            httpMode = Mode::Dribble;
        } else if (mode == "silent") {
            httpMode = Mode::Silent;
        } else if (!mode.empty() && mode != "close") {
            Usage();
            return 2;
        }
        auto http = std::make_unique<testpeers::SpeedHttpPeer>(httpMode);
        http->SetAnswer(testpeers::SpeedHttpPeer::OkAnswer(std::string(static_cast<size_t>(bodyBytes), 'x')));
        peer = std::move(http);
    }

    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    if (!peer->Start()) {
        std::fprintf(stderr, "speed_peer: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("%u\n", static_cast<unsigned>(peer->Port()));
    std::fflush(stdout);
    peer->SetLineSink([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(lifetimeMs);
    while (gStop == 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    peer->Stop();
    return 0;
}
