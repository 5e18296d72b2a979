/*
 * Keeps passwords in one text file, found again by the exact pair of account and service. Each
 * operation loads the whole file into a list of entries; storing and removing then change that
 * list and write all of it back, so nothing is cached between calls. Fields travel as hex through
 * ToHex and FromHex, which must stay each other's inverse for old files to remain readable.
 */
#include "HostKeychain.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "HostPaths.h"

namespace host {

namespace {

// The file is written by this layer only; anything larger is not ours and is read as empty.
constexpr size_t kMaxFileBytes = 1 << 20;
constexpr const char* kKeychainPath = "Library/Keychain";

struct KeychainEntry {
    std::string account;
    std::string service;
    std::string password;
};

// Each entry is one line of three hex fields, so no name or password can break the layout.
std::string ToHex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        text.push_back(kDigits[c >> 4]);
        text.push_back(kDigits[c & 15]);
    }
    return text;
}

// Accepts just the lowercase digits that ToHex writes; -1 marks any other character, which makes
// FromHex refuse the field.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Two digits make one byte: "4a" gives 4 * 16 + 10 = 74, the letter J. Empty text is valid and
// gives empty bytes, so an empty password survives. After false, bytes may hold the part decoded
// so far and must not be used.
bool FromHex(const std::string& text, std::string& bytes) {
    if (text.size() % 2 != 0) {
        return false;
    }
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return true;
}

void SetWhy(std::string* why, const std::string& text) {
    if (why != nullptr) {
        *why = text;
    }
}

// Malformed lines are skipped: one damaged entry does not cost the others. trouble (when given)
// says why the file, there, could not be read whole; it never quotes the file.
std::vector<KeychainEntry> Load(std::string* trouble = nullptr) {
    std::vector<KeychainEntry> entries;
    std::string why;
    const int fd = OpenRegularFileBelow(HomeDirectory(), kKeychainPath, O_RDONLY, &why);
    if (fd < 0) {
        // An absent file is simply an empty keychain and no trouble. The test relies on errno as
        // the failed open left it, so no other call may come between.
        if (errno != ENOENT) {
            SetWhy(trouble, why);
        }
        return entries;
    }
    std::string text;
    char buffer[4096];
    ssize_t n;
    // The size is tested before each append, so text can pass the limit by at most one buffer.
    // That is enough for the check below to tell a file that is too large from one of exactly the
    // limit.
    while ((n = read(fd, buffer, sizeof(buffer))) > 0 && text.size() <= kMaxFileBytes) {
        text.append(buffer, static_cast<size_t>(n));
    }
    // Saved before close, which may set errno itself.
    const int readError = n < 0 ? errno : 0;
    close(fd);
    if (readError != 0) {
        SetWhy(trouble, strerror(readError));
        return entries;
    }
    if (text.size() > kMaxFileBytes) {
        SetWhy(trouble, "larger than " + std::to_string(kMaxFileBytes) + " bytes");
        return entries;
    }
    size_t damaged = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without its newline is still read; start then lands past the end and the
        // loop stops.
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) {
            continue;
        }
        const size_t first = line.find(' ');
        // With no first space second is npos too, so testing second covers both. "61 62 63" has
        // its spaces at 2 and 5 and decodes to a, b and c. A further space would fall into the
        // password field, where FromHex refuses it.
        const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        KeychainEntry entry;
        if (second != std::string::npos && FromHex(line.substr(0, first), entry.account) &&
            FromHex(line.substr(first + 1, second - first - 1), entry.service) &&
            FromHex(line.substr(second + 1), entry.password)) {
            entries.push_back(std::move(entry));
        } else {
            ++damaged;
        }
    }
    if (damaged > 0) {
        SetWhy(trouble, std::to_string(damaged) + (damaged == 1 ? " damaged line" : " damaged lines"));
    }
    return entries;
}

bool Save(const std::vector<KeychainEntry>& entries, std::string* why) {
    const std::string path = KeychainPath();
    if (!CreateDirectories(path.substr(0, path.rfind('/')))) {
        SetWhy(why, std::string("cannot create the folder: ") + strerror(errno));
        return false;
    }
    std::string text;
    for (const KeychainEntry& entry : entries) {
        text += ToHex(entry.account) + " " + ToHex(entry.service) + " " + ToHex(entry.password) + "\n";
    }
    return WritePrivateFile(path, text, "keychain", why);
}

} // namespace

std::string KeychainPath() {
    return HomeDirectory() + "/" + kKeychainPath;
}

// The first matching entry wins and leaves why untouched. Without a match password keeps its old
// value and why is overwritten, with an empty text if the file had no trouble.
bool KeychainRead(const std::string& account, const std::string& service, std::string& password,
                  std::string* why) {
    std::string trouble;
    for (const KeychainEntry& entry : Load(&trouble)) {
        if (entry.account == account && entry.service == service) {
            password = entry.password;
            return true;
        }
    }
    SetWhy(why, trouble);
    return false;
}

bool KeychainStore(const std::string& account, const std::string& service, const std::string& password,
                   std::string* why) {
    std::vector<KeychainEntry> entries = Load();
    bool replaced = false;
    // The loop runs on after a match, so if the file holds duplicates they all get the new
    // password and none keeps an old one.
    for (KeychainEntry& entry : entries) {
        if (entry.account == account && entry.service == service) {
            entry.password = password;
            replaced = true;
        }
    }
    if (!replaced) {
        entries.push_back({account, service, password});
    }
    return Save(entries, why);
}

bool KeychainRemove(const std::string& account, const std::string& service, std::string* why) {
    std::vector<KeychainEntry> entries = Load();
    const size_t before = entries.size();
    std::vector<KeychainEntry> kept;
    for (KeychainEntry& entry : entries) {
        if (entry.account != account || entry.service != service) {
            kept.push_back(std::move(entry));
        }
    }
    // Equal counts mean nothing matched: that is already the wanted state, so it succeeds without
    // touching the file.
    return kept.size() == before || Save(kept, why);
}

} // namespace host
