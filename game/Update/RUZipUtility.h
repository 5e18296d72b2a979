#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "r3aLiveUpdateConstraint.h"

namespace client_update_protocpl_old {

// Unpacks a downloaded package (a zip archive) into the update folder.
//
// The archive comes from the network, so nothing of it is trusted: it is unpacked into a staging
// folder beside the destination first, and its files are moved into the destination only once
// every entry has been read whole and checked. Any refusal leaves the destination as it was.
class RUZipUtility {
public:
    // Names longer than the update list's lines could never be read back from the update folder.
    static constexpr uint32_t kMaxNameBytes = r3aLiveUpdateConstraint::kMaxLineBytes;
    // The update list names at most this many files: the folder may hold no more after a package.
    static constexpr int32_t kMaxFiles = r3aLiveUpdateConstraint::kMaxEntries;
    // The most one package may unpack to, by the sizes its entries declare and by what they hold:
    // far above any real package, and as much as the download of a package may bring.
    static constexpr uint64_t kMaxUnpackedBytes = 256ull * 1024 * 1024;
    // Each entry is inflated through one buffer of this size.
    static constexpr uint32_t kPieceBytes = 1024 * 1024;

    // What refused an unpacking: the archive itself, which would be refused again whatever the
    // disk, or the file system, which may take it at another try (no room, a read-only or failing
    // disk, a package that could not be read, an update folder that could not be looked at).
    enum class Fault { kNone, kArchive, kDisk };

    // The calls through which the update folder is looked at and the package read; a test puts
    // failing ones in their place to play a failing disk. Default: the C library's.
    struct FileCalls {
        int (*lstat)(const char*, struct stat*);
        ssize_t (*read)(int, void*, size_t);
    };
    static void SetFileCallsForTesting(const FileCalls* calls);

    // Unpacks archivePath into destDir (made when missing). False, with a log line, when the file
    // is not a whole, readable archive or when any entry is refused: a name that is empty,
    // absolute, has a "..", "." or empty part, a backslash, a NUL or a drive prefix, or is
    // longer than kMaxNameBytes; a link; an encrypted entry or one stored other than plain or
    // deflated; data that ends before its declared size, outgrows it or fails its CRC; a name
    // whose place in destDir holds a link or a thing of another kind; more than kMaxFiles files
    // in destDir afterwards or a declared total over kMaxUnpackedBytes; or when a file or folder
    // cannot be written, the package cannot be read or what destDir holds cannot be looked at.
    // fault, when given, says which of the two refused it: only a package that reads whole and is
    // refused for what it holds is the archive's fault.
    // Folder entries make their folders; files below a folder make the folders above them.
    static bool UnZip(const std::string& archivePath, const std::string& destDir, Fault* fault = nullptr);
    // Removes the staging folder an unpacking into destDir left when the game was stopped in it
    // (a partial package may weigh as much as kMaxUnpackedBytes); true when none is left.
    static bool ClearLeftovers(const std::string& destDir);
    // The sum of the sizes the archive's entries declare, which bounds what UnZip writes; false
    // when the archive cannot be read.
    static bool DeclaredSize(const std::string& archivePath, uint64_t& total);
    // Writes the current entry of the open archive (an unzFile) to path as a new file: true when
    // exactly size bytes came out and their CRC matches the entry's. A refused entry leaves no
    // file at path; diskFault, when given, is set when the file system refused it.
    static bool UnZipFile(void* archive, const std::string& path, uint64_t size, bool* diskFault = nullptr);
};

} // namespace client_update_protocpl_old
