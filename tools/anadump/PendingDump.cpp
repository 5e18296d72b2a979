// anadump's view of a pending crash file (Documents/.analytics.crash): every entry with its ends,
// its fields and its crash text, line by line; bytes outside printable ASCII shown as \xNN.

#include <cstdio>
#include <string>
#include <vector>

#include "PendingCrashFile.h"
#include "PendingDump.h"

namespace {

std::string Printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02X", c);
            out += esc;
        }
    }
    return out;
}

void PrintLines(const char* heading, const std::string& text) {
    std::printf("  %s (%zu bytes)\n", heading, text.size());
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        std::printf("    | %s\n", Printable(line).c_str());
        at = end == std::string::npos ? text.size() : end + 1;
    }
}

void PrintImage(const char* label, const PendingCrashImage& image) {
    std::printf("  %s \"%s\" \"%s\" <%s>\n", label, Printable(image.name).c_str(), Printable(image.arch).c_str(),
                Printable(image.uuid).c_str());
}

} // namespace

int PrintPendingCrashes(const std::vector<uint8_t>& bytes) {
    std::vector<PendingCrash> entries = ReadPendingCrashes(bytes.data(), bytes.size());
    std::printf("pending crash file: %zu bytes, %zu entries\n", bytes.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const PendingCrash& e = entries[i];
        std::printf("entry %zu: %s, capture entered %d time(s)\n", i, e.complete ? "complete" : "cut short",
                    e.handlerEntries);
        std::printf("  time %lld  signal %d  code %d  thread %d  exception %s\n", static_cast<long long>(e.timeMs),
                    e.signal, e.code, e.thread, e.hasException ? "yes" : "no");
        std::printf("  type \"%s\"  error \"%s\"  address \"%s\"\n", Printable(e.type).c_str(),
                    Printable(e.error).c_str(), Printable(e.address).c_str());
        PrintImage("app", e.app);
        for (const PendingCrashImage& bin : e.bins) {
            PrintImage("bin", bin);
        }
        std::printf("  frames %zu:", e.crashStackShortNames.size());
        for (const std::string& name : e.crashStackShortNames) {
            std::printf(" %s", Printable(name).c_str());
        }
        std::printf("\n  addresses \"%s\"\n", Printable(e.addresses).c_str());
        std::printf("  cpu %g  battery %d  free memory %lld  free storage %lld\n", static_cast<double>(e.cpu),
                    e.battery, static_cast<long long>(e.freeMem), static_cast<long long>(e.freeStorage));
        PrintLines("error stack", e.errorStack);
        PrintLines("crash text", e.crashText);
    }
    return 0;
}
