// The messaging-app peer as a program: registers the app's schemes in the URL-handler folder,
// prints "ready" on the first line of stdout, then one line per URL received, answered or sent,
// until SIGTERM, SIGINT or the end of its lifetime.

#include "MessagingAppPeer.h"
#include "MessagingAppPeerOstrell.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) {
    gStop = 1;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: messaging_app_peer --app zimo|ostrell [options]\n"
                 "  --old                 an app too old for the message interface (its api scheme\n"
                 "                        is not registered)\n"
                 "  --answer A            how logins and shares are answered: accept (default),\n"
                 "                        refuse:N (the code N) or silence\n"
                 "  --openid O            the open id a Zimo login is accepted with\n"
                 "  --zimo-share-error N  Zimo shares are answered with error N (0 sent, -4\n"
                 "                        cancelled), logins as --answer says\n"
                 "  --zimo-login K        Zimo logins: twice (the answer sent again after the\n"
                 "                        first), no-pay-token, empty-token or mutable (the\n"
                 "                        answer's texts archived as mutable strings); refuse:-4 or\n"
                 "                        refuse:1001 cancels, another refusal has no token\n"
                 "  --wakeup URL          open the game with URL once its scheme is registered\n"
                 "  --wakeup-record K     Ostrell: first put a wake-up for the app id that is the\n"
                 "                        URL's scheme on the pasteboard: launch (command 2040) or\n"
                 "                        message:EXT (1010 with an app-extension object holding EXT);\n"
                 "                        the open id is --openid's\n"
                 "  --record DIR          write the picture of every share request, taken off the\n"
                 "                        app's pasteboards, to DIR as picture-N-APP-sceneS.jpg; the\n"
                 "                        log names each share's scene, media tag and picture\n"
                 "  --lifetime-ms N       stop after N ms (default 120000)\n");
}

} // namespace

int main(int argc, char** argv) {
    std::string app;
    bool old = false;
    testpeers::MessagingAnswer answer;
    std::string wakeup;
    std::string wakeupRecord;
    std::string record;
    long long lifetimeMs = 120000;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--old") {
            old = true;
            continue;
        }
        if (i + 1 >= argc) {
            Usage();
            return 2;
        }
        const std::string value = argv[++i];
        bool ok = true;
        if (option == "--app") {
            app = value;
            ok = app == "zimo" || app == "ostrell";
        } else if (option == "--answer") {
            ok = testpeers::MessagingAnswer::Parse(value, answer);
        } else if (option == "--openid") {
            answer.openId = value;
        } else if (option == "--zimo-login") {
            answer.zimoLogin = value;
            ok = value == "twice" || value == "no-pay-token" || value == "empty-token";
        } else if (option == "--zimo-share-error") {
            char* end = nullptr;
            const long code = std::strtol(value.c_str(), &end, 10);
            ok = !value.empty() && *end == '\0' && code >= INT32_MIN && code <= INT32_MAX;
            answer.zimoShareCode = static_cast<int32_t>(code);
        } else if (option == "--record") {
            record = value;
        } else if (option == "--wakeup") {
            wakeup = value;
        } else if (option == "--wakeup-record") {
            wakeupRecord = value;
            ok = value == "launch" || value.compare(0, 8, "message:") == 0;
        } else if (option == "--lifetime-ms") {
            char* end = nullptr;
            lifetimeMs = std::strtoll(value.c_str(), &end, 10);
            ok = end != value.c_str() && *end == '\0' && lifetimeMs > 0;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "messaging_app_peer: bad option %s %s\n", option.c_str(), value.c_str());
            Usage();
            return 2;
        }
    }
    if (app.empty()) {
        Usage();
        return 2;
    }
    testpeers::MessagingAppPeer peer(
        app == "zimo" ? testpeers::MessagingApp::Zimo : testpeers::MessagingApp::Ostrell, old);
    peer.SetAnswer(answer);
    if (!record.empty()) {
        peer.SetRecordFolder(record);
    }
    peer.SetLineSink([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    if (!peer.Start()) {
        std::fprintf(stderr, "messaging_app_peer: cannot register the schemes\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    if (!wakeup.empty() && !wakeupRecord.empty()) {
        const std::optional<std::string> boards = testpeers::MessagingAppPeer::PasteboardDirectory();
        if (app != "ostrell" || !boards ||
            !testpeers::ostrellpeer::PutWakeup(wakeup.substr(0, wakeup.find("://")), wakeupRecord,
                                               answer.openId, *boards)) {
            std::fprintf(stderr, "messaging_app_peer: cannot put the wake-up on the pasteboard\n");
            return 1;
        }
    }
    constexpr long long kRoundMs = 20;
    for (long long waited = 0; gStop == 0 && waited < lifetimeMs; waited += kRoundMs) {
        // The game may not listen yet: the wake-up waits for its scheme.
        if (!wakeup.empty() && testpeers::MessagingAppPeer::SendToGame(wakeup)) {
            std::printf("sent %s\n", wakeup.c_str());
            std::fflush(stdout);
            wakeup.clear();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kRoundMs));
    }
    peer.Stop();
    return 0;
}
