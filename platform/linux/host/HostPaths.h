#pragma once

#include <optional>
#include <string>

// The phone's two roots on Linux: the bundle (content folder, read-only) and the home folder
// (the sandbox home, with Documents/, Library/Caches/, Log/ below it).
namespace host {

// The folder the program was started in, before the launch changes into the content folder:
// relative folders from the environment mean what the caller meant. Until it is set the current
// folder stands in for it.
void SetLaunchDirectory(const std::string& dir);
// path when it is absolute, else the launch folder + "/" + path; empty stays empty.
std::string FromLaunchDirectory(const std::string& path);
// The value of an environment variable naming a folder, relative ones against the launch folder;
// nullopt when it is unset or empty.
std::optional<std::string> FolderFromEnvironment(const char* name);

// --home DIR; an empty string clears the override.
void SetHomeOverride(const std::string& dir);

// The home folder: --home, else $HALVORN_HOME, else $XDG_DATA_HOME/halvorn (an unset or empty
// XDG_DATA_HOME means ~/.local/share). Created on first use with mode 0700. No trailing '/'.
std::string HomeDirectory();

// Creates dir and its missing parents with mode 0700. True when it exists afterwards.
bool CreateDirectories(const std::string& dir);

// dir as a folder only its owner may use, made (with its parents) 0700 when missing: nullopt, with
// a log line naming subject and ending "; no " + what, when it is a link, not a folder, another
// user's or open to others. A trailing '/' is dropped.
std::optional<std::string> OwnPrivateFolder(std::string dir, const char* subject, const char* what);

// Opening files whose place outside input may have filled with something else: a link out of
// the home, a FIFO that blocks every read, a device that never ends. Each returns a file
// descriptor (close-on-exec, O_NONBLOCK set: a regular file's reads and writes never wait for a
// peer, so it changes nothing), or -1 with errno set and, when why is given,
// a short reason for a log line ("a symbolic link", "not a regular file" or the system's text).
// A missing file gives ENOENT.

// Opens path with open(2) flags (O_CREAT creates it 0666 less the umask) only when it is a
// regular file. A FIFO or a device is refused without blocking. With followLinks false a link as
// the last component is refused.
int OpenRegularFile(const std::string& path, int flags, bool followLinks, std::string* why = nullptr);

// As OpenRegularFile for root + "/" + relative, where no component of relative may be a link or
// "..": what is found below root stays below it. root itself may be a link.
int OpenRegularFileBelow(const std::string& root, const std::string& relative, int flags,
                         std::string* why = nullptr);

// Creates path as a new empty file with exactly mode, first removing whatever is there: a link is
// removed, never written through. -1 with errno set when that fails.
int CreateFreshFile(const std::string& path, unsigned mode);

// Creates a new file for writing in the folder of path, under a hidden name unique to this process
// (tempPath), for a caller who renames it over path. O_EXCL makes sure nothing already there (a
// link, a device) is opened in its place. Refused (EINVAL, "not a regular file") at once when path
// holds anything but a regular file or a link: a folder, a device or a FIFO keeps its place. label
// names the writer in the temporary's name (host::TemporaryPath), which the start-up sweep knows.
int CreateFileBeside(const std::string& path, const char* label, std::string& tempPath,
                     std::string* why = nullptr);

// Reads fd to its end into bytes (a read interrupted by a signal goes on). False when a read fails
// or the file holds more than maxBytes: it stops one buffer past the bound, never reading it whole.
bool ReadBoundedFile(int fd, size_t maxBytes, std::string& bytes);

// Writes bytes over path through a new file beside it (CreateFileBeside) that is owner-only (0600)
// before its first byte, flushed to disk and renamed into place: the contents are never readable by
// others, and a crash leaves the old file or the new one. False, with a reason in why, on failure.
// With synced false the new file is renamed into place without waiting for the disk: a crash of
// the process still leaves the old file or the new one, a crash of the machine may leave neither
// (for what need not outlive the machine's run, such as the pasteboards).
bool WritePrivateFile(const std::string& path, const std::string& bytes, const char* label,
                      std::string* why = nullptr, bool synced = true);

} // namespace host
