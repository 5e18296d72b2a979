#include "HostPasteboard.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include "HostLog.h"
#include "HostPaths.h"
#include "HostURLRegistry.h"

namespace host {

namespace {

bool PasteboardNameChar(unsigned char c, bool first) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return alnum || (!first && (c == '.' || c == '_' || c == '-'));
}

} // namespace

std::string PasteboardPath() {
    if (std::optional<std::string> chosen = FolderFromEnvironment("HALVORN_PASTEBOARDS")) {
        return *chosen;
    }
    return URLRegistryPath() + "/pasteboards";
}

std::optional<std::string> PasteboardDirectory() {
    if (FolderFromEnvironment("HALVORN_PASTEBOARDS")) {
        return OwnPrivateFolder(PasteboardPath(), "Pasteboards", "pasteboards");
    }
    // The registry folder is checked too: the pasteboards live inside it.
    const std::optional<std::string> registry = URLRegistryDirectory();
    if (!registry) {
        return std::nullopt;
    }
    return OwnPrivateFolder(*registry + "/pasteboards", "Pasteboards", "pasteboards");
}

bool IsPasteboardName(const std::string& name) {
    if (name.empty() || name.size() > kMaxPasteboardNameBytes) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        if (!PasteboardNameChar(static_cast<unsigned char>(name[i]), i == 0)) {
            return false;
        }
    }
    return true;
}

bool SetPasteboardData(const std::string& name, const std::string& bytes) {
    if (!IsPasteboardName(name)) {
        Log("Pasteboards: refused a pasteboard name of %zu bytes", name.size());
        return false;
    }
    if (bytes.size() > kMaxPasteboardBytes) {
        Log("Pasteboards: %s: %zu bytes are more than a pasteboard holds", name.c_str(), bytes.size());
        return false;
    }
    const std::optional<std::string> dir = PasteboardDirectory();
    if (!dir) {
        return false;
    }
    std::string why;
    if (!WritePrivateFile(*dir + "/" + name, bytes, "pasteboard", &why)) {
        Log("Pasteboards: cannot write %s (%s)", name.c_str(), why.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> PasteboardData(const std::string& name) {
    if (!IsPasteboardName(name)) {
        return std::nullopt;
    }
    const std::optional<std::string> dir = PasteboardDirectory();
    if (!dir) {
        return std::nullopt;
    }
    std::string why;
    const int fd = OpenRegularFileBelow(*dir, name, O_RDONLY, &why);
    if (fd < 0) {
        if (errno != ENOENT) {
            Log("Pasteboards: cannot read %s (%s)", name.c_str(), why.c_str());
        }
        return std::nullopt;
    }
    std::string bytes;
    const bool read = ReadBoundedFile(fd, kMaxPasteboardBytes, bytes);
    close(fd);
    if (!read) {
        Log("Pasteboards: %s is unreadable or more than a pasteboard holds", name.c_str());
        return std::nullopt;
    }
    return bytes;
}

} // namespace host
