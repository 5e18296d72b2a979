// The analytics server as a program: prints its port on the first line of stdout, then one line
// per request read (with the names of the event records and the speed results it carries), until
// SIGTERM, SIGINT or the end of its lifetime. Every request gets the same scripted answer, except
// that the event and speed strategy queries and the uploads and mixed query can be given the
// strategy answers of their own, and the crash strategy query and crash uploads their crash
// strategy answers.

#include "AnalyticsHttpPeer.h"
#include "AnalyticsPeerCrashStrategy.h"
#include "AnalyticsPeerSpeed.h"
#include "PeerProgram.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Goes to stderr, because stdout belongs to the port and request lines that a test reads. Main
// calls it for an option without a value, a bad option and keys of the wrong length, then returns
// 2. There is no help option: --help ends here as well, as an unknown option or as one without a
// value.
void Usage() {
    std::fprintf(stderr,
                 "usage: analytics_peer --upload-key K --store-key K [options]\n"
                 "  --upload-key K, --store-key K   the 8-character keys the client was built with\n"
                 "  --mode M           answer (default), silence, close-after-head, empty,\n"
                 "                     raw:HEX (the body as given) or redirect:PATH\n"
                 "  --status N         the answer's HTTP status (default 200; 307 for redirects)\n"
                 "  --cmd N            the answer's command (default 300)\n"
                 "  --result N         the answer's result byte (default 0)\n"
                 "  --body-hex HEX     the answer object's bytes, before gzip and DES (default none)\n"
                 "  --server-time N    the answer's server time (default 0)\n"
                 "  --gateway G        the answer's gateway address (default none)\n"
                 "  --event-strategy MAX,DELAY,COUNT\n"
                 "                     event strategy queries (201) get answer 301 with maxSize,\n"
                 "                     realDelay and realMax\n"
                 "  --mix-strategy MAX,DELAY,COUNT\n"
                 "                     uploads (1, 2, 207) and mixed queries (204) get answer 304\n"
                 "                     holding that event strategy under 301\n"
                 "  --mix-entry N:HEX  another entry of those 304 answers (repeatable)\n"
                 "  --speed-target IP:PORT:PROTO\n"
                 "                     a speed target (repeatable): speed strategy queries (203)\n"
                 "                     get answer 303 with them, and the 304 answers hold it\n"
                 "  --crash-strategy N crash strategy queries (202) get answer 302 with isMerge N\n"
                 "  --crash-upload-strategy N\n"
                 "                     crash uploads (206) get answer 302 with isMerge N (otherwise\n"
                 "                     an answer of their own command without an object)\n"
                 "  --common-modules K,K,...\n"
                 "                     the default answer is a common strategy (300) enabling\n"
                 "                     those modules, upload rule 0 (unless --body-hex)\n"
                 "  --user-info-result N\n"
                 "                     user information uploads (110) get a bare answer (cmd 0)\n"
                 "                     with result byte N\n"
                 "  --lifetime-ms N    stop after N ms (default 120000)\n");
}

// Drops blanks first and then reads two digits at a time, so "01 ff" and "0 1ff" both give the
// bytes 1 and 255. An odd number of digits fails before a byte is appended. An empty text gives no
// bytes and true; a bad pair gives false, with the pairs before it already in bytes.
bool ParseHex(const std::string& text, std::string* bytes) {
    bytes->clear();
    std::string digits;
    for (char c : text) {
        if (c != ' ') {
            digits += c;
        }
    }
    if (digits.size() % 2 != 0) {
        return false;
    }
    for (size_t i = 0; i < digits.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = digits.substr(i, 2);
        const long value = std::strtol(pair.c_str(), &end, 16);
        // strtol stops at the first character it cannot use, so end must lie past both of them:
        // "4g" stops after the 4 and is refused.
        if (end != pair.c_str() + 2) {
            return false;
        }
        bytes->push_back(static_cast<char>(value));
    }
    return true;
}

// "MAX,DELAY,COUNT" as three decimal numbers.
bool ParseEventStrategy(const std::string& text, testpeers::AnalyticsPeerEventStrategy* strategy) {
    // The order of these pointers is the order of the numbers in the option's text.
    int32_t* const fields[] = {&strategy->maxSize, &strategy->realDelay, &strategy->realMax};
    size_t start = 0;
    for (size_t i = 0; i < 3; ++i) {
        const size_t comma = text.find(',', start);
        // The first two numbers must be followed by a comma and the third must not: "10,20" fails
        // at i = 1 and "1,2,3,4" at i = 2.
        if ((comma == std::string::npos) != (i == 2)) {
            return false;
        }
        long long number = 0;
        if (!testpeers::ParsePeerNumber(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start),
                         &number) ||
            number < INT32_MIN || number > INT32_MAX) {
            return false;
        }
        *fields[i] = static_cast<int32_t>(number);
        // For "10,20,30" start goes 0, 3, 6. After the third number comma is npos and the sum
        // wraps to 0, which is not read again because the loop ends.
        start = comma + 1;
    }
    return true;
}

} // namespace

// Gathers the options in locals and builds the peer once the whole command line is accepted, so
// that options which affect each other can come in either order. The default script goes in first,
// then a script for each command with an answer of its own. Returns 2 for bad usage, otherwise
// what ServePeerProgram returns.
int main(int argc, char** argv) {
    using Peer = testpeers::AnalyticsHttpPeer;
    std::string uploadKey;
    std::string storeKey;
    Peer::Script script;
    script.answer.cmd = 300;
    long long lifetimeMs = 120000;
    bool eventStrategy = false;
    testpeers::AnalyticsPeerEventStrategy strategy;
    std::map<int64_t, std::string> mix;
    testpeers::AnalyticsPeerSpeedTargets speedTargets;
    std::vector<int32_t> commonModules;
    bool bodyGiven = false;
    // These results are optional because 0 is a valid result byte; an empty optional means that
    // the option was not given.
    std::optional<long long> userInfoResult;
    std::optional<int8_t> crashStrategy;
    std::optional<int8_t> crashUploadStrategy;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Each option takes a value, so one at the end of the line without a value is refused
        // before its name is looked at.
        if (i + 1 >= argc) {
            Usage();
            return 2;
        }
        const std::string value = argv[++i];
        long long number = 0;
        bool ok = true;
        if (option == "--upload-key") {
            uploadKey = value;
        } else if (option == "--store-key") {
            storeKey = value;
        } else if (option == "--mode") {
            if (value == "answer") {
                script.mode = Peer::Mode::kAnswer;
            } else if (value == "silence") {
                script.mode = Peer::Mode::kSilence;
            } else if (value == "close-after-head") {
                script.mode = Peer::Mode::kCloseAfterHead;
            } else if (value == "empty") {
                script.mode = Peer::Mode::kEmptyBody;
            } else if (value.rfind("raw:", 0) == 0) {
                script.mode = Peer::Mode::kRawBytes;
                ok = ParseHex(value.substr(4), &script.raw);
            } else if (value.rfind("redirect:", 0) == 0) {
                script.mode = Peer::Mode::kRedirect;
                script.location = value.substr(9);
            } else {
                ok = false;
            }
        } else if (option == "--status") {
            ok = testpeers::ParsePeerNumber(value, &number) && number >= 100 && number <= 599;
            script.status = static_cast<int>(number);
        } else if (option == "--cmd") {
            ok = testpeers::ParsePeerNumber(value, &number);
            script.answer.cmd = number;
        } else if (option == "--result") {
            ok = testpeers::ParsePeerNumber(value, &number) && number >= -128 && number <= 127;
            script.answer.result = number;
        } else if (option == "--body-hex") {
            ok = ParseHex(value, &script.answer.buffer);
            bodyGiven = true;
        } else if (option == "--server-time") {
            ok = testpeers::ParsePeerNumber(value, &number);
            script.answer.serverTime = number;
        } else if (option == "--gateway") {
            script.answer.gateway = value;
        } else if (option == "--event-strategy") {
            ok = ParseEventStrategy(value, &strategy);
            eventStrategy = true;
        } else if (option == "--mix-strategy") {
            testpeers::AnalyticsPeerEventStrategy mixed;
            ok = ParseEventStrategy(value, &mixed);
            // Stored under the number of the event strategy answer, the same key that --mix-entry
            // 301:HEX writes. Of two options for one key the later one wins.
            mix[301] = testpeers::BuildAnalyticsPeerEventStrategy(mixed);
        } else if (option == "--mix-entry") {
            const size_t colon = value.find(':');
            std::string bytes;
            ok = colon != std::string::npos && testpeers::ParsePeerNumber(value.substr(0, colon), &number) &&
                 number >= INT32_MIN && number <= INT32_MAX && ParseHex(value.substr(colon + 1), &bytes);
            // The entry is stored only after the whole text has parsed, since number and bytes may
            // be half set otherwise.
            if (ok) {
                mix[number] = bytes;
            }
        } else if (option == "--speed-target") {
            testpeers::AnalyticsPeerSpeedIpTarget target;
            ok = testpeers::ParseAnalyticsPeerSpeedTarget(value, &target);
            speedTargets.ips.push_back(target);
        } else if (option == "--crash-strategy" || option == "--crash-upload-strategy") {
            ok = testpeers::ParsePeerNumber(value, &number) && number >= -128 && number <= 127;
            (option == "--crash-strategy" ? crashStrategy : crashUploadStrategy) = static_cast<int8_t>(number);
        } else if (option == "--common-modules") {
            size_t start = 0;
            // The bound includes value.size(), so an empty value or a trailing comma still yields
            // an empty key for ParsePeerNumber to judge. For "3,5" start goes 0, 2 and then 4, one
            // past the size, which ends the loop after the last key.
            while (ok && start <= value.size()) {
                const size_t comma = value.find(',', start);
                const std::string key = value.substr(start, comma == std::string::npos ? comma : comma - start);
                ok = testpeers::ParsePeerNumber(key, &number) && number >= INT32_MIN && number <= INT32_MAX;
                commonModules.push_back(static_cast<int32_t>(number));
                start = comma == std::string::npos ? value.size() + 1 : comma + 1;
            }
        } else if (option == "--user-info-result") {
            ok = testpeers::ParsePeerNumber(value, &number) && number >= -128 && number <= 127;
            userInfoResult = number;
        } else if (option == "--lifetime-ms") {
            ok = testpeers::ParsePeerNumber(value, &lifetimeMs) && lifetimeMs > 0;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "analytics_peer: bad option %s %s\n", option.c_str(), value.c_str());
            Usage();
            return 2;
        }
    }
    // Also catches a key option that was left out, as its string is then still empty.
    if (uploadKey.size() != 8 || storeKey.size() != 8) {
        Usage();
        return 2;
    }
    // Decided after the loop, so --body-hex wins over --common-modules in either order, even when
    // its value is empty.
    if (!commonModules.empty() && !bodyGiven) {
        script.answer.buffer = testpeers::BuildAnalyticsPeerCommonStrategy(commonModules, 0);
    }
    // Must come before the test of mix below: speed targets alone then suffice to make the 304
    // answers, and they replace a 303 entry given with --mix-entry.
    if (!speedTargets.ips.empty()) {
        mix[303] = testpeers::BuildAnalyticsPeerSpeedTargets(speedTargets);
    }
    Peer peer(uploadKey, storeKey);
    peer.SetDefaultScript(script);
    if (eventStrategy) {
        // Starts from a fresh script and not from the one the options filled, so --mode, --status,
        // --result, --server-time and --gateway do not carry over to this answer. The scripts for
        // 203, the 304 answers and 110 below are built the same way.
        Peer::Script answer;
        answer.answer.cmd = 301;
        answer.answer.buffer = testpeers::BuildAnalyticsPeerEventStrategy(strategy);
        peer.SetCommandScript(201, answer);
    }
    if (!speedTargets.ips.empty()) {
        Peer::Script answer;
        answer.answer.cmd = 303;
        answer.answer.buffer = mix[303];
        peer.SetCommandScript(203, answer);
    }
    // Called whether or not a crash option was given; the two optionals tell it which of the
    // answers were asked for, and script is what the other options made of the default.
    testpeers::ScriptAnalyticsPeerCrashCommands(peer, script, crashStrategy, crashUploadStrategy);
    if (!mix.empty()) {
        Peer::Script answer;
        answer.answer.cmd = 304;
        answer.answer.buffer = testpeers::BuildAnalyticsPeerMix(mix);
        // The three uploads (1, 2 and 207) and the mixed query (204) share one and the same
        // answer.
        for (int64_t cmd : {1, 2, 204, 207}) {
            peer.SetCommandScript(cmd, answer);
        }
    }
    if (userInfoResult) {
        // Only the result byte is set; the command stays as the answer type initialises it, not
        // the 300 of the default script.
        Peer::Script answer;
        answer.answer.result = *userInfoResult;
        peer.SetCommandScript(110, answer);
    }
    return testpeers::ServePeerProgram(peer, lifetimeMs, "analytics_peer");
}
