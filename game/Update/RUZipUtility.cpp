#include "RUZipUtility.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

#include "HostPaths.h"
#include "RUFileUtility.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace client_update_protocpl_old {

namespace {

// The update list is rewritten after every package and names every file of the folder but itself.
constexpr const char* kUpdateListName = "Upgrade.list";
constexpr const char* kStagingSuffix = ".staging";
// Compressed bytes are read from the archive in pieces of this size.
constexpr uint32_t kReadBytes = 64 * 1024;
// The file type bits a Unix archiver keeps in the high half of an entry's external attributes.
constexpr uint32_t kUnixTypeMask = 0170000;
constexpr uint32_t kUnixLink = 0120000;
constexpr uint16_t kFlagEncrypted = 1;

// The parts of a name between '/': true when none is empty, ".", or "..".
bool HasPlainParts(const std::string& name) {
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find('/', start);
        const std::string part =
            name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
        start = slash + 1;
    }
}

// Why the name of an entry is refused; null when it stays below the folder it is unpacked to.
// A folder entry's name comes without its final '/'.
const char* RefuseName(const std::string& name) {
    if (name.empty()) {
        return "an empty name";
    }
    if (name.find('\0') != std::string::npos) {
        return "a NUL in its name";
    }
    if (name.find('\\') != std::string::npos) {
        return "a backslash in its name";
    }
    if (name.size() >= 2 && name[1] == ':') {
        return "a drive prefix";
    }
    if (!r3a::IsContainedName(name.c_str())) {
        return "an absolute name or a \"..\" part";
    }
    if (!HasPlainParts(name)) {
        return "an empty or \".\" part in its name";
    }
    return nullptr;
}

using Fault = RUZipUtility::Fault;

const RUZipUtility::FileCalls kSystemCalls = {&::lstat, &::read};
const RUZipUtility::FileCalls* gCalls = &kSystemCalls;

// The package is read through these, so that a read the disk failed is told from an archive that
// ends early: minizip reports both as the same error.
struct PackageFile {
    int fd = -1;
    int error = 0; // the first errno of an open, read or seek that failed
};

voidpf OpenPackageFile(voidpf opaque, const void* name, int mode) {
    auto* file = static_cast<PackageFile*>(opaque);
    if (name == nullptr || (mode & ZLIB_FILEFUNC_MODE_READ) == 0 || file->fd >= 0) {
        return nullptr;
    }
    file->fd = open(static_cast<const char*>(name), O_RDONLY | O_CLOEXEC);
    if (file->fd < 0) {
        file->error = errno;
        return nullptr;
    }
    return file;
}

uLong ReadPackageFile(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* file = static_cast<PackageFile*>(stream);
    uLong done = 0;
    while (done < size) {
        const ssize_t n = gCalls->read(file->fd, static_cast<char*>(buffer) + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            file->error = file->error != 0 ? file->error : errno;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<uLong>(n);
    }
    return done;
}

uLong WritePackageFile(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T TellPackageFile(voidpf, voidpf stream) {
    auto* file = static_cast<PackageFile*>(stream);
    const off_t at = lseek(file->fd, 0, SEEK_CUR);
    if (at < 0) {
        file->error = file->error != 0 ? file->error : errno;
        return static_cast<ZPOS64_T>(-1);
    }
    return static_cast<ZPOS64_T>(at);
}

long SeekPackageFile(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* file = static_cast<PackageFile*>(stream);
    const int whence = origin == ZLIB_FILEFUNC_SEEK_CUR   ? SEEK_CUR
                       : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END
                                                          : SEEK_SET;
    if (lseek(file->fd, static_cast<off_t>(offset), whence) < 0) {
        file->error = file->error != 0 ? file->error : errno;
        return -1;
    }
    return 0;
}

int ClosePackageFile(voidpf, voidpf stream) {
    auto* file = static_cast<PackageFile*>(stream);
    const int result = close(file->fd);
    file->fd = -1;
    return result;
}

int PackageFileError(voidpf, voidpf stream) {
    return static_cast<PackageFile*>(stream)->error != 0 ? 1 : 0;
}

// Opens the archive at path, read through file; null when it cannot be opened (file.error set when
// the disk refused it).
unzFile OpenPackage(const std::string& path, PackageFile& file) {
    zlib_filefunc64_def calls{};
    calls.zopen64_file = &OpenPackageFile;
    calls.zread_file = &ReadPackageFile;
    calls.zwrite_file = &WritePackageFile;
    calls.ztell64_file = &TellPackageFile;
    calls.zseek64_file = &SeekPackageFile;
    calls.zclose_file = &ClosePackageFile;
    calls.zerror_file = &PackageFileError;
    calls.opaque = &file;
    unzFile archive = unzOpen2_64(path.c_str(), &calls);
    if (archive == nullptr && file.fd >= 0) {
        close(file.fd);
        file.fd = -1;
    }
    return archive;
}

// A file system call failed with err: a name of the archive that clashes with another of its names
// is the archive's fault, anything else (no room, no permission, an input or output error) the
// disk's.
Fault FaultOf(int err) {
    return err == EEXIST || err == ENOTDIR || err == EISDIR || err == ELOOP || err == ENAMETOOLONG ? Fault::kArchive
                                                                                                   : Fault::kDisk;
}

std::string Parent(const std::string& name) {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// What an archive brought, as names relative to the staging folder.
struct Staged {
    std::set<std::string> files;
    std::set<std::string> folders;
};

bool Refuse(const std::string& archivePath, uint64_t entry, const char* why) {
    r3aLog("RUZipUtility: %s is refused at entry %llu (%s)", archivePath.c_str(),
           static_cast<unsigned long long>(entry), why);
    return false;
}

// Unpacks every entry of the archive below staging; fault says what refused it.
bool Extract(const std::string& archivePath, const std::string& staging, Staged& staged, Fault& fault) {
    fault = Fault::kArchive;
    PackageFile file;
    unzFile archive = OpenPackage(archivePath, file);
    if (archive == nullptr) {
        if (file.error != 0) {
            fault = Fault::kDisk;
            r3aLog("RUZipUtility: %s cannot be read (%s)", archivePath.c_str(), strerror(file.error));
        } else {
            r3aLog("RUZipUtility: %s is not a readable archive", archivePath.c_str());
        }
        return false;
    }
    uint64_t declaredTotal = 0;
    uint64_t entry = 0;
    bool ok = unzGoToFirstFile(archive) == UNZ_OK;
    if (!ok) {
        Refuse(archivePath, entry, "no first entry");
    }
    while (ok) {
        unz_file_info64 info{};
        char buffer[RUZipUtility::kMaxNameBytes + 1] = {};
        if (unzGetCurrentFileInfo64(archive, &info, buffer, sizeof(buffer), nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            ok = Refuse(archivePath, entry, "an unreadable entry");
            break;
        }
        if (info.size_filename > RUZipUtility::kMaxNameBytes) {
            ok = Refuse(archivePath, entry, "a name over 255 bytes");
            break;
        }
        std::string name(buffer, info.size_filename);
        const bool folder = !name.empty() && name.back() == '/';
        if (folder) {
            name.pop_back();
        }
        if (const char* why = RefuseName(name)) {
            ok = Refuse(archivePath, entry, why);
            break;
        }
        if (((info.external_fa >> 16) & kUnixTypeMask) == kUnixLink) {
            ok = Refuse(archivePath, entry, "a link");
            break;
        }
        const std::string target = staging + "/" + name;
        if (folder) {
            ok = host::CreateDirectories(target);
            if (!ok) {
                fault = FaultOf(errno);
                Refuse(archivePath, entry, "a folder that cannot be made");
            }
            staged.folders.insert(name);
        } else {
            staged.files.insert(name);
            declaredTotal += info.uncompressed_size;
            if (staged.files.size() > static_cast<size_t>(RUZipUtility::kMaxFiles)) {
                ok = Refuse(archivePath, entry, "too many files");
            } else if (info.uncompressed_size > RUZipUtility::kMaxUnpackedBytes ||
                       declaredTotal > RUZipUtility::kMaxUnpackedBytes) {
                ok = Refuse(archivePath, entry, "more unpacked bytes than a package may hold");
            } else if (!Parent(name).empty() && !host::CreateDirectories(staging + "/" + Parent(name))) {
                fault = FaultOf(errno);
                ok = Refuse(archivePath, entry, "a folder that cannot be made");
            } else if (bool diskFault = false;
                       !RUZipUtility::UnZipFile(archive, target, info.uncompressed_size, &diskFault)) {
                fault = diskFault ? Fault::kDisk : Fault::kArchive;
                ok = Refuse(archivePath, entry,
                            diskFault ? "its data cannot be written" : "its data does not unpack whole");
            }
        }
        if (!ok) {
            break;
        }
        ++entry;
        const int next = unzGoToNextFile(archive);
        if (next == UNZ_END_OF_LIST_OF_FILE) {
            break;
        }
        if (next != UNZ_OK) {
            ok = Refuse(archivePath, entry, "an unreadable directory");
        }
    }
    const bool closed = unzClose(archive) == UNZ_OK;
    if (ok && closed) {
        fault = Fault::kNone;
    } else if (file.error != 0) {
        // What the archive seemed to hold may be a read the disk broke off.
        fault = Fault::kDisk;
        r3aLog("RUZipUtility: %s could not be read whole (%s)", archivePath.c_str(), strerror(file.error));
    }
    return ok && closed;
}

// What the destination holds at one path, links included; Unknown when the file system would not
// say (no permission, an input or output error, a loop or an overlong path above it).
enum class Kind { Missing, Folder, File, Other, Unknown };

Kind KindAt(const std::string& path) {
    struct stat st {};
    if (gCalls->lstat(path.c_str(), &st) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? Kind::Missing : Kind::Unknown;
    }
    return S_ISDIR(st.st_mode) ? Kind::Folder : S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
}

// True when every folder of name's path is a real folder in dest or missing; last gets what is at
// name itself (Missing when a folder above it is missing).
bool FoldersClear(const std::string& dest, const std::string& name, Kind& last) {
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find('/', start);
        last = KindAt(dest + "/" + name.substr(0, slash));
        if (slash == std::string::npos) {
            return true;
        }
        if (last == Kind::Missing || last == Kind::Unknown) {
            return true;
        }
        if (last != Kind::Folder) {
            return false;
        }
        start = slash + 1;
    }
}

// Moves what was staged into dest, once it is sure every move can be made; fault says what refused
// it (what dest already holds counts with the archive: another try would meet it again).
bool Install(const std::string& archivePath, const std::string& staging, const std::string& dest,
             const Staged& staged, Fault& fault) {
    fault = Fault::kArchive;
    size_t files = 0;
    for (const std::string& path : RUFileUtility::GenerateFileList(dest)) {
        files += path != dest + "/" + kUpdateListName ? 1 : 0;
    }
    // A place the file system would not show is no fault of the archive: it may show at another try.
    const auto unseen = [&](const std::string& name, Kind kind) {
        if (kind != Kind::Unknown) {
            return false;
        }
        r3aLog("RUZipUtility: %s is not unpacked: %s/%s cannot be looked at (%s)", archivePath.c_str(), dest.c_str(),
               name.c_str(), strerror(errno));
        fault = Fault::kDisk;
        return true;
    };
    for (const std::string& name : staged.folders) {
        Kind kind = Kind::Missing;
        const bool clear = FoldersClear(dest, name, kind);
        if (unseen(name, kind)) {
            return false;
        }
        if (!clear || (kind != Kind::Missing && kind != Kind::Folder)) {
            r3aLog("RUZipUtility: %s is refused: %s/%s is not a folder", archivePath.c_str(), dest.c_str(),
                   name.c_str());
            return false;
        }
    }
    for (const std::string& name : staged.files) {
        Kind kind = Kind::Missing;
        const bool clear = FoldersClear(dest, name, kind);
        if (unseen(name, kind)) {
            return false;
        }
        if (!clear || (kind != Kind::Missing && kind != Kind::File)) {
            r3aLog("RUZipUtility: %s is refused: %s/%s is not a plain file", archivePath.c_str(),
                   dest.c_str(), name.c_str());
            return false;
        }
        files += kind == Kind::Missing && name != kUpdateListName ? 1 : 0;
    }
    if (files > static_cast<size_t>(RUZipUtility::kMaxFiles)) {
        r3aLog("RUZipUtility: %s is refused: the update folder would hold %zu files", archivePath.c_str(),
               files);
        return false;
    }
    // Past the checks only a failing file system stops a move; what was moved then stays.
    fault = Fault::kDisk;
    for (const std::string& name : staged.folders) {
        if (!host::CreateDirectories(dest + "/" + name)) {
            r3aLog("RUZipUtility: %s/%s cannot be made", dest.c_str(), name.c_str());
            return false;
        }
    }
    for (const std::string& name : staged.files) {
        const std::string parent = Parent(name);
        if ((!parent.empty() && !host::CreateDirectories(dest + "/" + parent)) ||
            rename((staging + "/" + name).c_str(), (dest + "/" + name).c_str()) != 0) {
            r3aLog("RUZipUtility: %s/%s cannot be moved into place (%s)", dest.c_str(), name.c_str(),
                   strerror(errno));
            return false;
        }
    }
    fault = Fault::kNone;
    return true;
}

// Clears whatever a crash or an earlier refusal left at the staging path.
bool ClearStaging(const std::string& staging) {
    struct stat st {};
    return lstat(staging.c_str(), &st) != 0 || RUFileUtility::DeleteDirectoryRecusively(staging) == 0;
}

// destDir without its trailing '/'; empty for none or the root.
std::string Destination(const std::string& destDir) {
    std::string dest = destDir;
    while (dest.size() > 1 && dest.back() == '/') {
        dest.pop_back();
    }
    return dest == "/" ? std::string() : dest;
}

} // namespace

bool RUZipUtility::ClearLeftovers(const std::string& destDir) {
    const std::string dest = Destination(destDir);
    if (dest.empty()) {
        return false;
    }
    const std::string staging = dest + kStagingSuffix;
    struct stat st {};
    if (lstat(staging.c_str(), &st) != 0) {
        return true;
    }
    if (!ClearStaging(staging)) {
        r3aLog("RUZipUtility: %s, left by an unpacking that never ended, could not be removed", staging.c_str());
        return false;
    }
    r3aLog("RUZipUtility: removed %s, left by an unpacking that never ended", staging.c_str());
    return true;
}

bool RUZipUtility::UnZip(const std::string& archivePath, const std::string& destDir, Fault* fault) {
    Fault ignored = Fault::kNone;
    Fault& why = fault != nullptr ? *fault : ignored;
    why = Fault::kDisk;
    const std::string dest = Destination(destDir);
    if (dest.empty()) {
        return false;
    }
    const std::string staging = dest + kStagingSuffix;
    if (!host::CreateDirectories(dest) || !ClearStaging(staging) || mkdir(staging.c_str(), 0700) != 0) {
        r3aLog("RUZipUtility: %s cannot be prepared for unpacking", staging.c_str());
        return false;
    }
    Staged staged;
    const bool ok = Extract(archivePath, staging, staged, why) && Install(archivePath, staging, dest, staged, why);
    if (!ClearStaging(staging)) {
        r3aLog("RUZipUtility: %s could not be removed", staging.c_str());
    }
    return ok;
}

void RUZipUtility::SetFileCallsForTesting(const FileCalls* calls) {
    gCalls = calls != nullptr ? calls : &kSystemCalls;
}

bool RUZipUtility::DeclaredSize(const std::string& archivePath, uint64_t& total) {
    total = 0;
    PackageFile file;
    unzFile archive = OpenPackage(archivePath, file);
    if (archive == nullptr) {
        return false;
    }
    bool ok = unzGoToFirstFile(archive) == UNZ_OK;
    int step = UNZ_OK;
    while (ok && step == UNZ_OK) {
        unz_file_info64 info{};
        ok = unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK;
        // Sums of 64-bit sizes are held at the top rather than wrapped past a limit.
        total =
            ok && info.uncompressed_size > UINT64_MAX - total ? UINT64_MAX : total + info.uncompressed_size;
        step = ok ? unzGoToNextFile(archive) : step;
    }
    ok = ok && step == UNZ_END_OF_LIST_OF_FILE;
    unzClose(archive);
    return ok;
}

bool RUZipUtility::UnZipFile(void* archive, const std::string& path, uint64_t size, bool* diskFault) {
    bool ignored = false;
    bool& disk = diskFault != nullptr ? *diskFault : ignored;
    disk = false;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        (info.flag & kFlagEncrypted) != 0) {
        return false;
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        disk = FaultOf(errno) == Fault::kDisk;
        return false;
    }
    int method = 0;
    int level = 0;
    // The entry is read raw and inflated here: minizip's own reads stop quietly at the declared
    // size, and a stream that goes on past it must be refused, not cut.
    if (unzOpenCurrentFile2(archive, &method, &level, 1) != UNZ_OK) {
        close(fd);
        unlink(path.c_str());
        return false;
    }
    bool ok = method == 0 || method == Z_DEFLATED;
    z_stream stream{};
    const bool inflating = ok && method == Z_DEFLATED;
    if (inflating) {
        ok = inflateInit2(&stream, -MAX_WBITS) == Z_OK;
    }
    // Small entries, the most of a package, need no more than their own size.
    std::vector<uint8_t> input(
        static_cast<size_t>(std::max<uint64_t>(1, std::min<uint64_t>(kReadBytes, info.compressed_size))));
    std::vector<uint8_t> piece(static_cast<size_t>(std::min<uint64_t>(kPieceBytes, size + 1)));
    uint64_t written = 0;
    uLong crc = crc32(0, nullptr, 0);
    bool ended = !inflating;
    // Writes the n bytes of out; false when they go past the declared size or cannot be written.
    auto put = [&](const uint8_t* out, size_t n) {
        if (n > size - written) {
            return false;
        }
        size_t done = 0;
        while (done < n) {
            const ssize_t w = write(fd, out + done, n - done);
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w <= 0) {
                disk = true;
                return false;
            }
            done += static_cast<size_t>(w);
        }
        crc = crc32(crc, out, static_cast<uInt>(n));
        written += n;
        return true;
    };
    // Every read takes compressed bytes the archive holds, so the loop ends with them at the latest.
    while (ok) {
        const int n = unzReadCurrentFile(archive, input.data(), static_cast<unsigned>(input.size()));
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!inflating) {
            ok = put(input.data(), static_cast<size_t>(n));
            continue;
        }
        stream.next_in = input.data();
        stream.avail_in = static_cast<uInt>(n);
        while (ok && !ended && stream.avail_in > 0) {
            // One byte of room beyond the declared size shows an entry that outgrows it.
            const uInt room = static_cast<uInt>(std::min<uint64_t>(piece.size(), size - written + 1));
            stream.next_out = piece.data();
            stream.avail_out = room;
            const int result = inflate(&stream, Z_NO_FLUSH);
            ok = (result == Z_OK || result == Z_STREAM_END) && put(piece.data(), room - stream.avail_out);
            ended = result == Z_STREAM_END;
        }
        if (ended) {
            break;
        }
    }
    if (inflating) {
        inflateEnd(&stream);
    }
    const bool closedEntry = unzCloseCurrentFile(archive) == UNZ_OK;
    ok = ok && ended && closedEntry && written == size && crc == info.crc;
    if (close(fd) != 0) {
        disk = true;
        ok = false;
    }
    if (!ok) {
        unlink(path.c_str());
    }
    return ok;
}

} // namespace client_update_protocpl_old
