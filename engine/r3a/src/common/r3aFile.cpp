#include "r3aFile.h"

#include "r3aAppPath.h"
#include "r3aLiveUpdateConstraint.h"
#include "r3aLog.h"

#include "HostPaths.h"
#include "HostTempFiles.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

struct r3aFile {
    FILE* stream = nullptr;
    // Write modes: the file being written is temp; r3aFileClose renames it over target.
    std::string target;
    std::string temp;
    // Read from the update folder in place of the shipped file.
    bool updateCopy = false;
    // Opened for reading only: nothing this process writes through it changes its size.
    bool readOnly = false;
    // Opened for reading, alone or with writing.
    bool readable = false;
};

namespace {

constexpr const char* kUpdateListName = "Upgrade.list";
// The update folder as a name below the home directory (without its leading '/').
constexpr const char* kUpdateFolderBelowHome = &R3A_UPDATE_FOLDER[1];

std::mutex gIndexMutex;
// Immutable once published: a rebuild makes a new table and swaps the pointer, so an open on
// another thread keeps the table it took until it is done with it.
std::shared_ptr<const r3aLiveUpdateConstraint> gIndex;
// Names whose update-folder copy a reader refused; forgotten with each new index.
std::set<std::string> gRefusedCopies;

bool IsRefused(const char* path) {
    std::lock_guard<std::mutex> lock(gIndexMutex);
    return gRefusedCopies.count(path) != 0;
}

std::shared_ptr<const r3aLiveUpdateConstraint> CurrentIndex() {
    std::lock_guard<std::mutex> lock(gIndexMutex);
    return gIndex;
}

void PublishIndex(std::shared_ptr<const r3aLiveUpdateConstraint> index) {
    std::lock_guard<std::mutex> lock(gIndexMutex);
    gIndex = std::move(index);
    gRefusedCopies.clear();
}

bool EndsWithAny(const std::string& name, std::initializer_list<const char*> suffixes) {
    for (const char* suffix : suffixes) {
        const size_t length = strlen(suffix);
        if (name.size() >= length && name.compare(name.size() - length, length, suffix) == 0) {
            return true;
        }
    }
    return false;
}

bool HasParentComponent(const char* name) {
    const char* p = name;
    while (*p != '\0') {
        const char* end = strchr(p, '/');
        size_t length = end != nullptr ? static_cast<size_t>(end - p) : strlen(p);
        if (length == 2 && p[0] == '.' && p[1] == '.') {
            return true;
        }
        if (end == nullptr) {
            break;
        }
        p = end + 1;
    }
    return false;
}

bool StartsWith(const char* text, const std::string& prefix) {
    return !prefix.empty() && strncmp(text, prefix.c_str(), prefix.size()) == 0;
}

// An absolute name is opened as given only when it lies inside the home directory or the
// bundle (it has no ".." component, checked before).
bool InsideRoots(const char* path) {
    std::string home = r3a::GetUserDirectory();
    if (!home.empty() && StartsWith(path, home + "/")) {
        return true;
    }
    return StartsWith(path, std::string(g_AppPath));
}

// A file being written is one of the game's temporaries (host::TemporaryPath) beside its target,
// until its close renames it over the target.
r3aFile* OpenForWrite(const std::string& path, const char* mode) {
    std::string temp;
    int fd = host::CreateFileBeside(path, "save", temp);
    if (fd < 0) {
        return nullptr;
    }
    // A new file is the owner's alone; a replaced one keeps its mode.
    struct stat st {};
    const bool replaces = stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    fchmod(fd, replaces ? st.st_mode & 07777 : 0600);
    FILE* stream = fdopen(fd, mode);
    if (stream == nullptr) {
        close(fd);
        unlink(temp.c_str());
        return nullptr;
    }
    auto* file = new r3aFile;
    file->stream = stream;
    file->target = path;
    file->temp = std::move(temp);
    return file;
}

// open(2) flags for the fopen modes that open a file in place: "r" and "a" with "+" or "b".
// -1 for anything else.
int InPlaceFlags(const char* mode) {
    bool plus = strchr(mode, '+') != nullptr;
    switch (mode[0]) {
        case 'r':
            return plus ? O_RDWR : O_RDONLY;
        case 'a':
            return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        default:
            return -1;
    }
}

// A missing file is the caller's ordinary case; anything else that keeps a file shut is named.
bool IsMissing(int error) {
    return error == ENOENT || error == ENOTDIR;
}

void LogRefused(const std::string& path, int error, const std::string& why) {
    if (!IsMissing(error)) {
        r3aLog("r3aFileOpen: %s is refused (%s)", r3a::LoggedName(path).c_str(), why.c_str());
    }
}

r3aFile* Wrap(int fd, const char* mode) {
    FILE* stream = fdopen(fd, mode);
    if (stream == nullptr) {
        close(fd);
        return nullptr;
    }
    auto* file = new r3aFile;
    file->stream = stream;
    file->readOnly = mode[0] == 'r' && std::strchr(mode, '+') == nullptr;
    file->readable = mode[0] == 'r' || std::strchr(mode, '+') != nullptr;
    return file;
}

// Only regular files are opened: a FIFO or a device would hold the reading thread forever. With
// linkFreeRoot set (a prefix of path), nothing below it may be a link. A refusal other than a
// missing file is logged, or with refusal given left there for the caller to tell.
r3aFile* OpenAt(const std::string& path, const char* mode, const std::string& linkFreeRoot = std::string(),
                std::string* refusal = nullptr) {
    if (path.size() >= PATH_MAX) {
        return nullptr;
    }
    if (mode[0] == 'w') {
        return OpenForWrite(path, mode);
    }
    int flags = InPlaceFlags(mode);
    if (flags < 0) {
        return nullptr;
    }
    std::string why;
    int fd =
        linkFreeRoot.empty()
            ? host::OpenRegularFile(path, flags, true, &why)
            : host::OpenRegularFileBelow(linkFreeRoot, path.substr(linkFreeRoot.size() + 1), flags, &why);
    if (fd < 0) {
        if (refusal != nullptr) {
            *refusal = IsMissing(errno) ? std::string() : why;
        } else {
            LogRefused(path, errno, why);
        }
        return nullptr;
    }
    return Wrap(fd, mode);
}

// The update folder holds what a download unpacked: no link in it is followed, so nothing it
// names can lie outside it. relative is below home (no leading '/').
r3aFile* OpenInUpdateFolder(const std::string& home, const std::string& relative, const char* mode,
                            std::string* refusal = nullptr) {
    return OpenAt(home + "/" + relative, mode, home, refusal);
}

std::string BundlePath(const char* path) {
    return std::string(g_AppPath) + path;
}

bool ShippedFileExists(const std::string& path) {
    struct stat st {};
    return stat(BundlePath(path.c_str()).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The update folder's copy of path when it may be read: opened, a regular file, within the bound
// of its kind. A copy over the bound is refused (the caller then opens the shipped file).
r3aFile* OpenUpdateCopy(const std::string& home, const char* path, const char* mode) {
    if (IsRefused(path)) {
        return nullptr;
    }
    // A listed copy that is a link, a FIFO or a folder is refused as a damaged one is: one line,
    // and later opens go straight to the shipped file.
    std::string refusal;
    r3aFile* file = OpenInUpdateFolder(home, std::string(kUpdateFolderBelowHome) + path, mode, &refusal);
    if (file == nullptr && !refusal.empty()) {
        r3a::RefuseUpdateCopy(path, refusal);
    }
    if (file == nullptr || mode[0] != 'r') {
        return file;
    }
    file->updateCopy = true;
    struct stat st {};
    const int64_t limit = r3a::UpdateCopyByteLimit(path);
    if (fstat(fileno(file->stream), &st) == 0 && static_cast<int64_t>(st.st_size) > limit) {
        r3aFileClose(file);
        r3a::RefuseUpdateCopy(path, std::to_string(static_cast<long long>(st.st_size)) + " bytes, over the " +
                                        std::to_string(static_cast<long long>(limit)) +
                                        "-byte bound of its kind");
        return nullptr;
    }
    return file;
}

void SyncDirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// The index read from the update list; an empty one (nothing is served from the update folder)
// when the list is missing, refused or cannot be read to its end.
std::shared_ptr<r3aLiveUpdateConstraint> ReadUpdateList(const std::string& home) {
    auto index = std::make_shared<r3aLiveUpdateConstraint>();
    std::string relative = std::string(kUpdateFolderBelowHome) + kUpdateListName;
    std::string why;
    int fd = host::OpenRegularFileBelow(home, relative, O_RDONLY, &why);
    if (fd < 0) {
        if (errno != ENOENT) {
            r3aLog("r3aFileReloadUpdateList: %s/%s is refused (%s); the shipped files are read", home.c_str(),
                   relative.c_str(), why.c_str());
        }
        return index;
    }
    uint8_t chunk[4096];
    while (!index->Truncated()) {
        ssize_t got = read(fd, chunk, sizeof(chunk));
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            r3aLog("r3aFileReloadUpdateList: %s/%s could not be read (%s); the shipped files are read",
                   home.c_str(), relative.c_str(), strerror(errno));
            close(fd);
            return std::make_shared<r3aLiveUpdateConstraint>();
        }
        index->Feed(chunk, static_cast<size_t>(got));
    }
    close(fd);
    return index;
}

} // namespace

namespace r3a {

bool IsContainedName(const char* name) {
    return name != nullptr && name[0] != '\0' && name[0] != '/' && !HasParentComponent(name);
}

bool Opens(const std::string& name, const char* folder) {
    r3aFile* file = IsContainedName(name.c_str()) ? r3aFileOpen(name.c_str(), "rb", folder) : nullptr;
    r3aFileClose(file);
    return file != nullptr;
}

bool ReadWholeFile(const std::string& path, const char* folder, std::string& bytes, int64_t maxBytes) {
    bytes.clear();
    if (path.empty()) {
        return false;
    }
    r3aFile* file = r3aFileOpen(path.c_str(), "rb", folder);
    if (file == nullptr) {
        return false;
    }
    const int64_t size = r3aFileGetSize(file);
    bool whole = size >= 0 && size <= maxBytes;
    if (whole) {
        bytes.resize(static_cast<size_t>(size));
        whole = bytes.empty() || r3aFileRead(&bytes[0], 1, bytes.size(), file) == bytes.size();
    }
    r3aFileClose(file);
    if (!whole) {
        bytes.clear();
    }
    return whole;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    if (path.empty()) {
        return false;
    }
    r3aFile* file = r3aFileOpen(path.c_str(), "wb", nullptr);
    if (file == nullptr) {
        return false;
    }
    const bool written = bytes.empty() || r3aFileWrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = r3aFileClose(file) == 0;
    return written && closed;
}

void FileShutdown() {
    PublishIndex(nullptr);
}

int64_t UpdateCopyByteLimit(const char* path) {
    std::string name = path != nullptr ? path : "";
    for (char& c : name) {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    constexpr int64_t kMiB = 1 << 20;
    if (EndsWithAny(name, {".xml", ".nplayout", ".npconfig", ".npmap", ".npsprite", ".npaction", ".npmodule",
                           ".npscene", ".particle", ".meta", ".csv", ".json", ".shader", ".txt", ".plist",
                           ".editor", ".course", ".list"})) {
        return kMaxUpdateTextBytes;
    }
    if (EndsWithAny(name, {".png", ".pzd", ".jpg", ".jpeg", ".pvr", ".xzd", ".bmp", ".gif", ".ogg", ".wav"})) {
        return 16 * kMiB;
    }
    // Tables and binary twins are read as they lie, byte for byte: a table of the most records its
    // sixteen-bit numbers reach is near 30 MiB.
    if (EndsWithAny(name, {".bin", ".ttf", ".ttc", ".otf"})) {
        return 32 * kMiB;
    }
    return 64 * kMiB;
}

bool IsUpdateCopy(const r3aFile* file) {
    return file != nullptr && file->updateCopy;
}

bool IsUpdateCopyRefused(const char* path) {
    return path != nullptr && IsRefused(path);
}

bool HasUpdateCopy(const char* path) {
    std::shared_ptr<const r3aLiveUpdateConstraint> index = CurrentIndex();
    if (path == nullptr || index == nullptr || index->Index(path) == -1 || IsRefused(path)) {
        return false;
    }
    const std::string home = GetUserDirectory();
    struct stat st {};
    return !home.empty() && lstat((home + R3A_UPDATE_FOLDER + path).c_str(), &st) == 0;
}

bool RefuseUpdateCopy(const std::string& path, const std::string& why) {
    const bool shipped = ShippedFileExists(path);
    {
        std::lock_guard<std::mutex> lock(gIndexMutex);
        if (!gRefusedCopies.insert(path).second) {
            return shipped;
        }
    }
    const std::string name = LoggedName(path);
    if (shipped) {
        r3aLog("r3aFile: the update folder's %s is refused (%s); the shipped copy is read", name.c_str(),
               why.c_str());
    } else {
        r3aLog("r3aFile: the update folder's %s is refused (%s) and none is shipped: %s is missing", name.c_str(),
               why.c_str(), name.c_str());
    }
    return shipped;
}

} // namespace r3a

namespace {

r3aFile* OpenUnnoted(const char* path, const char* mode, const char* folder) {
    if (path == nullptr || path[0] == '\0' || mode == nullptr || mode[0] == '\0') {
        return nullptr;
    }
    if (HasParentComponent(path) || (folder != nullptr && HasParentComponent(folder))) {
        r3aLog("r3aFileOpen: refused a name with '..': %s", r3a::LoggedName(path).c_str());
        return nullptr;
    }
    if (path[0] == '/') {
        if (!InsideRoots(path)) {
            r3aLog("r3aFileOpen: refused an absolute name outside home and bundle: %s",
                   r3a::LoggedName(path).c_str());
            return nullptr;
        }
        std::string home = r3a::GetUserDirectory();
        if (!home.empty() && StartsWith(path, home + R3A_UPDATE_FOLDER)) {
            return OpenInUpdateFolder(home, path + home.size() + 1, mode);
        }
        return OpenAt(path, mode);
    }
    if (folder != nullptr) {
        std::shared_ptr<const r3aLiveUpdateConstraint> index = CurrentIndex();
        if (index != nullptr) {
            bool tryHome = strcmp(folder, R3A_UPDATE_FOLDER) != 0 || index->Index(path) != -1;
            if (tryHome) {
                std::string home = r3a::GetUserDirectory();
                if (!home.empty()) {
                    r3aFile* file = strcmp(folder, R3A_UPDATE_FOLDER) == 0 ? OpenUpdateCopy(home, path, mode)
                                                                           : OpenAt(home + folder + path, mode);
                    if (file != nullptr) {
                        return file;
                    }
                }
            }
        }
    }
    return OpenAt(BundlePath(path), mode);
}

thread_local r3a::OpenedFiles* tOpenedFiles = nullptr;

int64_t Nanoseconds(const timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

r3a::FileStamp OpenedStamp(const struct stat& st, bool updateCopy) {
    r3a::FileStamp stamp;
    stamp.kind = r3a::FileStamp::Opened;
    stamp.updateCopy = updateCopy;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<int64_t>(st.st_size);
    stamp.modifiedNs = Nanoseconds(st.st_mtim);
    stamp.changedNs = Nanoseconds(st.st_ctim);
    return stamp;
}

} // namespace

namespace r3a {

bool FileStamp::operator==(const FileStamp& other) const {
    return kind == other.kind && updateCopy == other.updateCopy && device == other.device &&
           inode == other.inode && size == other.size && modifiedNs == other.modifiedNs &&
           changedNs == other.changedNs;
}

FileStamp StampOf(const r3aFile* file) {
    struct stat st {};
    if (file == nullptr || fstat(fileno(file->stream), &st) != 0) {
        FileStamp none;
        none.kind = FileStamp::NotOpened;
        return none;
    }
    return OpenedStamp(st, file->updateCopy);
}

FileStamp CurrentStamp(const std::string& path, const char* folder) {
    const char* name = path.c_str();
    // A name an open would read from the bundle costs a stat: the start checks dozens at once. Any
    // other is opened as the use would open it.
    bool shipped = name[0] != '\0' && name[0] != '/' && !HasParentComponent(name) &&
                   (folder == nullptr || !HasParentComponent(folder));
    if (shipped && folder != nullptr) {
        const std::shared_ptr<const r3aLiveUpdateConstraint> index = CurrentIndex();
        shipped = index == nullptr ||
                  (strcmp(folder, R3A_UPDATE_FOLDER) == 0 && (index->Index(name) == -1 || IsRefused(name)));
    }
    if (shipped) {
        const std::string full = BundlePath(name);
        struct stat st {};
        if (full.size() < PATH_MAX && stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            return OpenedStamp(st, false);
        }
        FileStamp none;
        none.kind = FileStamp::NotOpened;
        return none;
    }
    r3aFile* file = OpenUnnoted(name, "rb", folder);
    const FileStamp stamp = StampOf(file);
    r3aFileClose(file);
    return stamp;
}

OpenedFiles::OpenedFiles() : mOuter(tOpenedFiles) {
    tOpenedFiles = this;
}

OpenedFiles::~OpenedFiles() {
    tOpenedFiles = mOuter;
}

FileStamp OpenedFiles::Of(const std::string& path) const {
    const auto it = mOpened.find(path);
    return it != mOpened.end() ? it->second : FileStamp{};
}

void OpenedFiles::Note(const char* path, const FileStamp& stamp) {
    if (tOpenedFiles != nullptr && path != nullptr) {
        tOpenedFiles->mOpened[path] = stamp;
    }
}

void OpenedFiles::NoteFault() {
    for (OpenedFiles* record = tOpenedFiles; record != nullptr; record = record->mOuter) {
        record->mFaulted = true;
    }
}

} // namespace r3a

extern "C" {

r3aFile* r3aFileOpen(const char* path, const char* mode, const char* folder) {
    r3aFile* file = OpenUnnoted(path, mode, folder);
    // Only work made ahead asks which file it read: every other open is spared the fstat.
    if (tOpenedFiles != nullptr && mode != nullptr && mode[0] == 'r') {
        r3a::OpenedFiles::Note(path, r3a::StampOf(file));
    }
    return file;
}

int r3aFileClose(r3aFile* file) {
    if (file == nullptr) {
        return 0;
    }
    int result = 0;
    if (file->temp.empty()) {
        fclose(file->stream);
    } else {
        bool written =
            fflush(file->stream) == 0 && ferror(file->stream) == 0 && fsync(fileno(file->stream)) == 0;
        written = fclose(file->stream) == 0 && written;
        if (written && rename(file->temp.c_str(), file->target.c_str()) == 0) {
            SyncDirectoryOf(file->target);
        } else {
            r3aLog("r3aFileClose: could not save %s (%s)", file->target.c_str(), strerror(errno));
            unlink(file->temp.c_str());
            result = -1;
        }
    }
    delete file;
    return result;
}

size_t r3aFileRead(void* buffer, size_t size, size_t count, r3aFile* file) {
    if (file == nullptr || buffer == nullptr) {
        return 0;
    }
    const size_t read = fread(buffer, size, count, file->stream);
    if (read != count && ferror(file->stream) != 0) {
        r3a::OpenedFiles::NoteFault();
    }
    return read;
}

size_t r3aFileWrite(const void* data, size_t size, size_t count, r3aFile* file) {
    if (file == nullptr || data == nullptr) {
        return 0;
    }
    return fwrite(data, size, count, file->stream);
}

size_t r3aFileReadAt(r3aFile* file, int64_t offset, void* buffer, size_t size) {
    if (file == nullptr || buffer == nullptr || offset < 0 || !file->readable) {
        return 0;
    }
    // What the stream holds of the writes goes to the file first.
    if (!file->readOnly && fflush(file->stream) != 0) {
        return 0;
    }
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fileno(file->stream), out + done, size - done,
                                static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            r3a::OpenedFiles::NoteFault();
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

int r3aFileSeek(r3aFile* file, int64_t offset, int whence) {
    if (file == nullptr) {
        return 1;
    }
    int origin;
    switch (whence) {
        case 0:
            origin = SEEK_SET;
            break;
        case 1:
            origin = SEEK_CUR;
            break;
        case 2:
            origin = SEEK_END;
            break;
        default:
            return 1;
    }
    return fseeko(file->stream, static_cast<off_t>(offset), origin) == 0 ? 0 : 1;
}

int64_t r3aFileTell(r3aFile* file) {
    if (file == nullptr) {
        return 0;
    }
    off_t position = ftello(file->stream);
    return position < 0 ? 0 : static_cast<int64_t>(position);
}

int64_t r3aFileGetSize(r3aFile* file) {
    if (file == nullptr) {
        return 0;
    }
    // A file only read is measured without moving the position: seeking to the end and back
    // would drop the stream's buffer, and a loader that asks before each string it reads would
    // read its file again, a block at a time.
    struct stat st {};
    if (file->readOnly && fstat(fileno(file->stream), &st) == 0 && S_ISREG(st.st_mode)) {
        return static_cast<int64_t>(st.st_size);
    }
    off_t position = ftello(file->stream);
    if (position < 0 || fseeko(file->stream, 0, SEEK_END) != 0) {
        return 0;
    }
    off_t size = ftello(file->stream);
    fseeko(file->stream, position, SEEK_SET);
    return size < 0 ? 0 : static_cast<int64_t>(size);
}

int r3aFileEOF(r3aFile* file) {
    return file == nullptr ? 1 : feof(file->stream);
}

char* r3aFileGetS(char* buffer, int size, r3aFile* file) {
    if (file != nullptr && buffer != nullptr && size > 0) {
        // fgets leaves the buffer unchanged at the end of the file; its null result is not passed on.
        const char* read = fgets(buffer, size, file->stream);
        static_cast<void>(read);
    }
    return buffer;
}

int r3aFilePutC(int c, r3aFile* file) {
    if (file == nullptr) {
        return 0;
    }
    return fputc(c, file->stream);
}

int r3aFileFlush(r3aFile* file) {
    return file == nullptr ? 0 : fflush(file->stream);
}

int r3aFileError(r3aFile* file) {
    return file == nullptr ? 0 : ferror(file->stream);
}

int r3aFilePrintf(r3aFile* file, const char* format, ...) {
    if (file == nullptr || format == nullptr) {
        return 0;
    }
    char buffer[512];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (length > 0) {
        size_t written =
            static_cast<size_t>(length) < sizeof(buffer) ? static_cast<size_t>(length) : sizeof(buffer) - 1;
        fwrite(buffer, 1, written, file->stream);
    }
    return 0;
}

void r3aFileInit(void) {
    std::string home = r3a::GetUserDirectory();
    if (!home.empty()) {
        for (const char* sub : {"/Documents", "/Library/Caches/Upgrade", "/Log"}) {
            r3aCreateDirectories((home + sub).c_str());
        }
        // Nothing of this process is being written yet: every temporary found is a leftover.
        for (const std::string& removed :
             host::SweepTemporaries(home, host::kTemporarySweepDepth, host::TemporarySweep::Stale)) {
            r3aLog("r3aFileInit: removed %s, left by a save that never completed", removed.c_str());
        }
    }
    r3aFileReloadUpdateList();
}

void r3aFileReloadUpdateList(void) {
    std::string home = r3a::GetUserDirectory();
    std::shared_ptr<r3aLiveUpdateConstraint> index =
        home.empty() ? std::make_shared<r3aLiveUpdateConstraint>() : ReadUpdateList(home);
    index->Finish();
    if (index->Truncated()) {
        r3aLog("r3aFileReloadUpdateList: only the first %u bytes of the update list are read",
               r3aLiveUpdateConstraint::kMaxListBytes);
    }
    if (index->DroppedEntries() > 0) {
        r3aLog("r3aFileReloadUpdateList: %u names beyond the first %d are ignored", index->DroppedEntries(),
               r3aLiveUpdateConstraint::kMaxEntries);
    }
    if (index->SkippedLongLines() > 0) {
        r3aLog("r3aFileReloadUpdateList: %u lines longer than %u bytes are ignored",
               index->SkippedLongLines(), r3aLiveUpdateConstraint::kMaxLineBytes);
    }
    PublishIndex(std::move(index));
}

} // extern "C"
