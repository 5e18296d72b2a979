#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace testsupport {

// A fresh folder under $TMPDIR, removed with everything in it when the object goes, or at the exit
// of the process that made it when it is still (or again) there then.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return mPath; }
    // Writes a file below the folder (parents created) and returns its full path.
    std::string Write(const std::string& relative, const std::string& bytes) const;
    std::string Read(const std::string& relative) const;

private:
    std::string mPath;
};

// A folder shared by a death test and its child, which runs the test's body again in a process of
// its own: the parent makes the folder and names it in the environment variable, the child finds it
// there. The parent removes it and the variable when the object goes.
class ChildSharedDir {
public:
    explicit ChildSharedDir(const char* variable);
    ~ChildSharedDir();
    ChildSharedDir(const ChildSharedDir&) = delete;
    ChildSharedDir& operator=(const ChildSharedDir&) = delete;

    const std::string& Path() const { return mPath; }

private:
    std::string mVariable;
    std::unique_ptr<TempDir> mOwned; // null in the child
    std::string mPath;
};

// A temporary home and a temporary bundle for the file layer while it lives: the home override
// and g_AppPath point at them, and the update index is dropped on the way in and out. With
// initialise set, r3aFileInit runs on the way in.
class FileSandbox {
public:
    explicit FileSandbox(bool initialise = true);
    ~FileSandbox();
    FileSandbox(const FileSandbox&) = delete;
    FileSandbox& operator=(const FileSandbox&) = delete;

    const TempDir& Home() const { return mHome; }
    const TempDir& Bundle() const { return mBundle; }

private:
    TempDir mHome;
    TempDir mBundle;
    std::string mSavedAppPath;
};

// How long a test waits for an event another thread brings (an answer, a recorded request, a
// thread's end) before it gives up: a guard against a hang, never a measure, so it is far longer
// than the event can take on the busiest machine.
inline constexpr std::chrono::seconds kHangGuard{120};
inline constexpr uint32_t kHangGuardMs = 120000;

// Collects every r3aLog line while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    bool Contains(const std::string& fragment) const;

private:
    static void Sink(const char* line, void* user);
    mutable std::mutex mMutex;
    std::vector<std::string> mLines;
};

// Puts r3aTimerGetUST on a virtual clock while it lives.
class VirtualClock {
public:
    explicit VirtualClock(int64_t startMs = 1000000);
    ~VirtualClock();
    void Advance(int64_t ms);
    void Set(int64_t ms);
};

// What WaitChild gives for a child that had to be killed.
constexpr int kChildTimedOut = -1;
// The wait status of a forked child, or kChildTimedOut when it had not ended within limitMs: then
// it is killed (a guard against a hang, not a measure). A pid of 0 or less is never signalled.
int WaitChild(int pid, int limitMs);

// How a test damages a stored file: all its bytes replaced by as many random ones (the same ones
// every run), or the file cut to half its length.
enum class FileDamage { RandomBytes, CutInHalf };

struct NamedFileDamage {
    const char* name;
    FileDamage damage;
};

// Every kind, for tables of cases.
inline constexpr NamedFileDamage kFileDamages[] = {{"random bytes", FileDamage::RandomBytes},
                                                   {"cut in half", FileDamage::CutInHalf}};

// Damages the file at path and gives its bytes afterwards; empty when the file cannot be read or
// written.
std::string DamageFile(const std::string& path, FileDamage damage);

// Bounds how far the process's address space may grow while it lives, so that a case whose reader
// would unfold an input without limit fails at once, by name (an allocation past the bound throws
// std::bad_alloc; under the sanitizers their allocator reports it with the case's stack), instead of
// growing until the machine stops the whole run. The bound in force before is put back when it goes.
class AddressSpaceBound {
public:
    explicit AddressSpaceBound(uint64_t growth);
    ~AddressSpaceBound();
    AddressSpaceBound(const AddressSpaceBound&) = delete;
    AddressSpaceBound& operator=(const AddressSpaceBound&) = delete;

private:
    rlimit mSaved{};
    bool mSet = false;
};

} // namespace testsupport
