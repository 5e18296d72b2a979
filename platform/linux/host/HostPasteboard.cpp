#include "HostPasteboard.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

// The folder of the pasteboard board, made when missing. A plain file in its place is what an
// earlier version kept there (the content without a type): it goes, and the folder takes its place.
std::optional<std::string> BoardFolder(const std::string& dir, const std::string& board) {
    const std::string path = dir + "/" + board;
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        unlink(path.c_str());
    }
    return OwnPrivateFolder(path, "Pasteboards", "pasteboard");
}

// Removes the items of the folder boardDir whose types items does not hold. Hidden files (a
// writer's temporaries) and anything that is not a file or a link stay.
void RemoveOtherItems(const std::string& boardDir, const PasteboardItems& items) {
    const int fd = open(boardDir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    DIR* stream = fdopendir(fd);
    if (stream == nullptr) {
        close(fd);
        return;
    }
    while (const dirent* entry = readdir(stream)) {
        const std::string name = entry->d_name;
        if (!IsPasteboardName(name) || items.count(name) != 0) {
            continue;
        }
        struct stat st {};
        if (fstatat(dirfd(stream), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
            unlinkat(dirfd(stream), name.c_str(), 0);
        }
    }
    closedir(stream);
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

bool SetPasteboardItems(const std::string& board, const PasteboardItems& items) {
    if (!IsPasteboardName(board)) {
        Log("Pasteboards: refused a pasteboard name of %zu bytes", board.size());
        return false;
    }
    if (items.size() > kMaxPasteboardItems) {
        Log("Pasteboards: %s: %zu items are more than a pasteboard takes", board.c_str(), items.size());
        return false;
    }
    for (const auto& [type, bytes] : items) {
        if (!IsPasteboardName(type)) {
            Log("Pasteboards: %s: refused an item type of %zu bytes", board.c_str(), type.size());
            return false;
        }
        if (bytes.size() > kMaxPasteboardBytes) {
            Log("Pasteboards: %s: %zu bytes are more than a pasteboard holds", board.c_str(), bytes.size());
            return false;
        }
    }
    const std::optional<std::string> dir = PasteboardDirectory();
    if (!dir) {
        return false;
    }
    const std::optional<std::string> boardDir = BoardFolder(*dir, board);
    if (!boardDir) {
        return false;
    }
    for (const auto& [type, bytes] : items) {
        // An item that already holds these very bytes is left as it is: apps register the same
        // items at every start.
        if (PasteboardData(board, type) == bytes) {
            continue;
        }
        std::string why;
        // Pasteboards live in the temporary folder and hold what running apps hand each other:
        // nothing in them has to outlive the machine's run, so the write does not wait for the disk.
        if (!WritePrivateFile(*boardDir + "/" + type, bytes, "pasteboard", &why, false)) {
            Log("Pasteboards: cannot write %s/%s (%s)", board.c_str(), type.c_str(), why.c_str());
            return false;
        }
    }
    // The old items go only once the new ones are all in place.
    RemoveOtherItems(*boardDir, items);
    return true;
}

bool SetPasteboardData(const std::string& board, const std::string& type, const std::string& bytes) {
    return SetPasteboardItems(board, PasteboardItems{{type, bytes}});
}

std::optional<std::string> PasteboardData(const std::string& board, const std::string& type) {
    if (!IsPasteboardName(board) || !IsPasteboardName(type)) {
        return std::nullopt;
    }
    const std::optional<std::string> dir = PasteboardDirectory();
    if (!dir) {
        return std::nullopt;
    }
    std::string why;
    const int fd = OpenRegularFileBelow(*dir, board + "/" + type, O_RDONLY, &why);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            Log("Pasteboards: cannot read %s/%s (%s)", board.c_str(), type.c_str(), why.c_str());
        }
        return std::nullopt;
    }
    std::string bytes;
    const bool read = ReadBoundedFile(fd, kMaxPasteboardBytes, bytes);
    close(fd);
    if (!read) {
        Log("Pasteboards: %s/%s is unreadable or more than a pasteboard holds", board.c_str(), type.c_str());
        return std::nullopt;
    }
    return bytes;
}

bool RemovePasteboardItem(const std::string& board, const std::string& type) {
    if (!IsPasteboardName(board) || !IsPasteboardName(type)) {
        return false;
    }
    const std::optional<std::string> dir = PasteboardDirectory();
    if (!dir) {
        return false;
    }
    // unlink never follows a link: only the entry itself goes.
    return ::unlink((*dir + "/" + board + "/" + type).c_str()) == 0 || errno == ENOENT;
}

bool RemovePasteboard(const std::string& board) {
    if (!IsPasteboardName(board) || board == kGeneralPasteboard) {
        return false;
    }
    const std::optional<std::string> dir = PasteboardDirectory();
    if (!dir) {
        return false;
    }
    const std::string boardDir = *dir + "/" + board;
    // Opened without following a link, so that only the pasteboard's own items go.
    RemoveOtherItems(boardDir, {});
    // rmdir never follows a link either: a link in the folder's place stays.
    if (::rmdir(boardDir.c_str()) == 0 || errno == ENOENT) {
        return true;
    }
    Log("Pasteboards: %s stays (%s)", board.c_str(), std::strerror(errno));
    return false;
}

} // namespace host
