// The small client's report server as a program: prints its port on the first line of stdout, then
// one line per report read (its events' types) and one line per event (its JSON text), until
// SIGTERM, SIGINT or the end of its lifetime. Every report gets the same scripted answer.

#include "KelvraPeer.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "PeerProgram.h"

namespace {

void Usage() {
    std::fprintf(stderr, "usage: kelvra_peer --key K [options]\n"
                         "  --key K            the 32-character report key the client was built with\n"
                         "  --mode M           empty (200 without a body, default), config (200 with the\n"
                         "                     enciphered answer object), body (404 with a text), silence\n"
                         "                     (no answer: the client gives up after its time-out)\n"
                         "  --status N         the answer's HTTP status (default 200; 404 for body)\n"
                         "  --body TEXT        body: the text sent; config: the answer object's JSON text\n"
                         "  --config-rs N      config: an answer whose client configuration (version 1)\n"
                         "                     sets the report strategy to N\n"
                         "  --lifetime-ms N    stop after N ms (default 120000)\n");
}

} // namespace

int main(int argc, char** argv) {
    using Peer = testpeers::KelvraPeer;
    std::string key;
    Peer::Script script;
    long long lifetimeMs = 120000;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            Usage();
            return 2;
        }
        const std::string value = argv[++i];
        long long number = 0;
        bool ok = true;
        if (option == "--key") {
            key = value;
        } else if (option == "--mode") {
            if (value == "empty") {
                script.mode = Peer::Mode::kEmpty;
            } else if (value == "config") {
                script.mode = Peer::Mode::kConfig;
            } else if (value == "body") {
                script.mode = Peer::Mode::kBody;
            } else if (value == "silence") {
                script.mode = Peer::Mode::kSilence;
            } else {
                ok = false;
            }
        } else if (option == "--status") {
            ok = testpeers::ParsePeerNumber(value, &number) && number >= 100 && number <= 599;
            script.status = static_cast<int>(number);
        } else if (option == "--body") {
            script.body = value;
        } else if (option == "--config-rs") {
            ok = testpeers::ParsePeerNumber(value, &number) && number >= INT32_MIN && number <= INT32_MAX;
            if (ok) {
                script.body = Peer::ConfigAnswer("{\"rs\":" + std::to_string(number) + "}", 1);
            }
        } else if (option == "--lifetime-ms") {
            ok = testpeers::ParsePeerNumber(value, &lifetimeMs) && lifetimeMs > 0;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "kelvra_peer: bad option %s %s\n", option.c_str(), value.c_str());
            Usage();
            return 2;
        }
    }
    if (key.empty() || key.size() > 256) {
        Usage();
        return 2;
    }
    Peer peer(key);
    peer.SetDefaultScript(script);
    return testpeers::ServePeerProgram(peer, lifetimeMs, "kelvra_peer");
}
