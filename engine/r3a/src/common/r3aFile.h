#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

/// An open file of the platform file layer. Opaque: made by r3aFileOpen, released by
/// r3aFileClose, used by one thread at a time.
struct r3aFile;

/// The folder under the home directory that holds downloaded replacements of shipped files.
#define R3A_UPDATE_FOLDER "/Library/Caches/Upgrade/"
/// The folder under the home directory for local saves and caches.
#define R3A_CACHES_FOLDER "/Library/Caches/"

extern "C" {

// ---- Directories -------------------------------------------------------------------------

/// Copies the home directory (no trailing '/') with its terminator into buffer. 0 on success;
/// 1 when buffer is null or the path does not fit.
int r3aGetUserDirectory(void* ignored, char* buffer, unsigned size);
/// home + sub + file into buffer (either may be null for nothing). 0 on success; 1 when the home
/// directory is unavailable; 2 when the joined path does not fit (the buffer is then empty).
int r3aGetAppDirectory(const char* sub, const char* file, char* buffer, unsigned size);
/// Creates path and every missing parent (mode 0700). 0 on success, also when it already exists;
/// 1 on failure.
int r3aCreateDirectories(const char* path);

// ---- Files -------------------------------------------------------------------------------

/// Opens path with an fopen mode. With a folder (e.g. R3A_UPDATE_FOLDER) the copy under
/// home + folder is tried first: for the update folder only when the update list names path and
/// that copy was not refused (r3a::RefuseUpdateCopy, or read larger than the bound of its kind,
/// r3a::UpdateCopyByteLimit), for any other folder always; otherwise, or when that copy does not
/// open, the shipped file (path under the bundle) is opened. Before r3aFileInit and with a null
/// folder only the shipped file is tried.
///
/// Names may come from data files, so a name with a ".." component, or an absolute name outside
/// the home directory and the bundle, is refused (null). An absolute name inside them is opened as
/// given. Write modes ("w...") write a temporary file beside the target that r3aFileClose syncs
/// and renames over it, so a crash never leaves a half-written file.
r3aFile* r3aFileOpen(const char* path, const char* mode, const char* folder);
/// Closes and frees the handle; null does nothing. 0 on success; -1 when a write-mode file could
/// not be completed (the old file is then left in place).
int r3aFileClose(r3aFile* file);
/// Whole items read or written; 0 for a null handle.
size_t r3aFileRead(void* buffer, size_t size, size_t count, r3aFile* file);
size_t r3aFileWrite(const void* data, size_t size, size_t count, r3aFile* file);
/// Reads up to size bytes from offset, leaving the position where it was: a file opened only for
/// reading is read with one call and its stream's buffer kept, whatever the offsets of the reads
/// before (a font rasteriser reads its file so); one opened for reading and writing has its
/// unflushed writes flushed first. The bytes read; 0 at or past the end, for a null handle, a file
/// opened only for writing and on failure.
size_t r3aFileReadAt(r3aFile* file, int64_t offset, void* buffer, size_t size);
/// whence: 0 from the start, 1 from the current position, 2 from the end. 0 when the seek
/// succeeded, non-zero when it failed or the handle is null.
int r3aFileSeek(r3aFile* file, int64_t offset, int whence);
/// The position; 0 for a null handle.
int64_t r3aFileTell(r3aFile* file);
/// The size in bytes; the position is unchanged. 0 for a null handle.
int64_t r3aFileGetSize(r3aFile* file);
/// The end-of-file indicator (set only after a read met the end); true for a null handle.
int r3aFileEOF(r3aFile* file);
/// Reads one line of at most size - 1 bytes, keeping its line feed, as fgets does. Always
/// returns buffer, which is left unchanged at the end of the file.
char* r3aFileGetS(char* buffer, int size, r3aFile* file);
/// The written character; 0 for a null handle.
int r3aFilePutC(int c, r3aFile* file);
int r3aFileFlush(r3aFile* file);
int r3aFileError(r3aFile* file);
/// printf into a 512-byte buffer; writes the text (at most 511 bytes). Returns 0.
int r3aFilePrintf(r3aFile* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// ---- Update index ------------------------------------------------------------------------

/// Creates the home layout (Documents/, Library/Caches/, Library/Caches/Upgrade/, Log/), removes
/// the temporary files of writes a crash cut short before their close (with a log line each) and
/// builds the update index. Called once at engine start, before files are opened via a folder.
void r3aFileInit(void);
/// Builds a new index from home + "/Library/Caches/Upgrade/Upgrade.list" and then swaps it in.
/// Opens on other threads keep using the previous index until the swap; a missing list gives an
/// empty index. Refusals of update-folder copies are forgotten: the new list may name new files.
void r3aFileReloadUpdateList(void);

} // extern "C"

namespace r3a {

/// The home directory as a string (no trailing '/'); empty when unavailable.
std::string GetUserDirectory();
/// True for a name that stays inside the folder it is joined to: not empty, not absolute and
/// without a ".." component.
bool IsContainedName(const char* name);
/// True when name, a contained name (IsContainedName), opens for reading through folder as
/// r3aFileOpen opens it (refusing what it refuses); the file is closed again.
bool Opens(const std::string& name, const char* folder);
/// Reads the whole file (opened as r3aFileOpen does with folder) into bytes. False when it does
/// not open, is larger than maxBytes or cannot be read whole; bytes is then empty.
bool ReadWholeFile(const std::string& path, const char* folder, std::string& bytes, int64_t maxBytes);
/// Replaces the file at path whole: it is written beside the target and renamed over it at
/// close, so a failed write leaves the previous file as it was.
bool WriteWholeFile(const std::string& path, const std::string& bytes);
/// Drops the update index, as before r3aFileInit (engine shutdown and tests).
void FileShutdown();

// ---- Update-folder copies ------------------------------------------------------------------
// A download may leave a damaged, cut or oversized copy in the update folder. The shipped file of
// the same name then serves, so that a bad update never costs more than the update itself.

/// The most bytes an update-folder copy of path may hold, by the kind its name ends in: XML and
/// other text content 4 MiB, textures and sounds 16 MiB, tables and binary twins (".bin") and
/// fonts 32 MiB, anything else 64 MiB. Shipped files stay far below these.
int64_t UpdateCopyByteLimit(const char* path);
/// The bound of XML and the other text kinds (UpdateCopyByteLimit).
constexpr int64_t kMaxUpdateTextBytes = 4 << 20;
/// The largest width or height of a texture read from the update folder (shipped ones stay far
/// below it); a larger one is refused before it is decoded.
constexpr uint32_t kMaxUpdateTextureSide = 4096;
/// True when the handle reads an update-folder copy in place of a shipped file.
bool IsUpdateCopy(const r3aFile* file);
/// True when an open of path through the update folder reads the update folder's copy: the list
/// names it, it was not refused and it is there.
bool HasUpdateCopy(const char* path);
/// True when the update folder's copy of path was refused since the update list was last read.
bool IsUpdateCopyRefused(const char* path);
/// Refuses the update folder's copy of path until the update list is reloaded: later opens
/// through the update folder read the shipped file. Logs once per copy why, and whether the
/// shipped file serves or none is shipped (path is then missing). True when a shipped file of that
/// name exists to read instead.
bool RefuseUpdateCopy(const std::string& path, const std::string& why);
/// read() opens path through the update folder and gives a result that tests false on failure.
/// When it fails on the update folder's copy, that copy is refused for why and read() runs again
/// on the shipped file.
template <typename Read> auto ReadWithShippedFallback(const std::string& path, const char* why, Read read) {
    const bool updated = HasUpdateCopy(path.c_str());
    auto result = read();
    if (!result && updated && RefuseUpdateCopy(path, why)) {
        result = read();
    }
    return result;
}

// ---- What a read opened ---------------------------------------------------------------------
// Work done ahead of its use (on the start helper) must give what the use would have read at its
// own moment: the update folder may be deleted, refused or changed in between.

/// Which file an open for reading gave, told apart from every other file: the update folder's copy
/// or not, and the file's device, inode, size and change times. NotOpened: none opened (missing or
/// refused); NotTried: no open was made.
struct FileStamp {
    enum Kind : uint8_t { NotTried, NotOpened, Opened };
    Kind kind = NotTried;
    bool updateCopy = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;

    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

/// The stamp of an open file; NotOpened for null.
FileStamp StampOf(const r3aFile* file);
/// The stamp of the file an open of path for reading through folder would give now (opened and
/// closed again, as that open refuses what it refuses).
FileStamp CurrentStamp(const std::string& path, const char* folder);

/// While one lives on a thread, each open for reading of that thread notes by name the file it
/// gave (the last open of a name counts): what a piece of work read is known after it.
class OpenedFiles {
public:
    OpenedFiles();
    ~OpenedFiles();
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    /// What the last open of path gave; NotTried when none was made.
    FileStamp Of(const std::string& path) const;
    /// Notes an open on the thread's innermost living record, if any.
    static void Note(const char* path, const FileStamp& stamp);
    /// Notes on the thread's living records a fault that is no file's own: a read error, an
    /// allocation refused. A piece of work that failed so tells its use nothing about the file.
    static void NoteFault();
    /// Whether such a fault was noted while this record lived.
    bool Faulted() const { return mFaulted; }

private:
    OpenedFiles* mOuter;
    std::map<std::string, FileStamp> mOpened;
    bool mFaulted = false;
};

} // namespace r3a
