#include "HostOpenURL.h"

#include <cstdlib>
#include <mutex>
#include <thread>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace host {

namespace {

// Far above any address the game builds (a crash mail is a few kilobytes), far below the
// kernel's limit on one argument.
constexpr size_t kMaxURLLength = 64 * 1024;

std::mutex gSpawnerMutex;
URLSpawner gSpawner; // empty: the real opener

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool HasPrefixNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= text.size() || Lower(text[i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool SpawnDetached(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        return false;
    }
    // The opener may stay until the browser closes; nobody waits for it but the reaper.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

bool HasGraphicalSession() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            return true;
        }
    }
    return false;
}

} // namespace

bool IsOpenableURL(const std::string& url) {
    if (url.empty() || url.size() > kMaxURLLength) {
        return false;
    }
    for (char c : url) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) {
            return false;
        }
    }
    if (HasPrefixNoCase(url, "mailto:")) {
        return url.size() > 7;
    }
    size_t afterScheme = 0;
    if (HasPrefixNoCase(url, "http://")) {
        afterScheme = 7;
    } else if (HasPrefixNoCase(url, "https://")) {
        afterScheme = 8;
    } else {
        return false;
    }
    // A host must follow: "https://" alone or "https:///path" opens nothing sensible.
    return afterScheme < url.size() && url[afterScheme] != '/' && url[afterScheme] != '?' &&
           url[afterScheme] != '#';
}

OpenURLResult OpenURL(const std::string& url) {
    if (!IsOpenableURL(url)) {
        return OpenURLResult::kRefused;
    }
    std::vector<std::string> argv = {"xdg-open", url};
    URLSpawner spawner;
    {
        std::lock_guard<std::mutex> lock(gSpawnerMutex);
        spawner = gSpawner;
    }
    // Without a graphical session no browser or mail program could show anything.
    bool started = spawner ? spawner(argv) : HasGraphicalSession() && SpawnDetached(argv);
    return started ? OpenURLResult::kOpened : OpenURLResult::kNoOpener;
}

std::string RedactURLForLog(const std::string& url) {
    size_t cut = url.find_first_of("?#");
    std::string kept = url.substr(0, cut);
    // Logs are lines: nothing from the address may start a new one.
    for (char& c : kept) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            c = '?';
        }
    }
    return kept;
}

std::string PercentEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                          byte == '~';
        if (unreserved) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0f]);
        }
    }
    return out;
}

void SetURLSpawnerForTesting(URLSpawner spawner) {
    std::lock_guard<std::mutex> lock(gSpawnerMutex);
    gSpawner = std::move(spawner);
}

} // namespace host
