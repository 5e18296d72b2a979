#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "CrashTextWriter.h"
#include "PendingCrashFile.h"

struct ucontext_t;

/// The crash capture's home: the facts and the loaded images snapshotted while the process is sound,
/// and the crash text built from them and a crash's context without heap, locks or stdio, so that a
/// fatal-signal handler can write it into a buffer it reserved beforehand.
class LixBugReport {
public:
    /// One loaded image: where its executable segment is mapped, its build id and its architecture.
    struct MachImageInfo {
        static constexpr size_t kPathCapacity = 1024;
        char path[kPathCapacity] = {};
        /// The path's offset just after its last "/" (0 when it has none).
        size_t nameOffset = 0;
        /// Start of the image's executable segment in memory.
        uint64_t loadAddress = 0;
        /// Size of the executable segment in memory.
        uint64_t size = 0;
        /// The first 16 bytes of the GNU build id (zero filled when it is shorter).
        uint8_t uuid[16] = {};
        char arch[12] = {};
        /// The image's dynamic symbols as the loader mapped them (the ones a symbol lookup of the
        /// loader finds): table, names and how many; 0 when it has none.
        uint64_t symbolTable = 0;
        uint64_t stringTable = 0;
        uint64_t stringTableSize = 0;
        uint32_t symbolCount = 0;
        /// What the symbols' values are relative to.
        uint64_t loadBias = 0;

        const char* name() const { return path + nameOffset; }
        bool contains(uint64_t address) const {
            return address >= loadAddress && address - loadAddress < size;
        }
        /// Fills path and nameOffset from a path text (cut to the capacity).
        void setPath(const char* text);
    };

    /// A text fact; empty means unset, which the crash text writes as "nil" or leaves out.
    struct Text {
        static constexpr size_t kCapacity = 256;
        char value[kCapacity] = {};

        void set(const char* text);
        bool isSet() const { return value[0] != '\0'; }
        const char* get() const { return isSet() ? value : nullptr; }
    };

    /// The printed facts, snapshotted at install. Times are milliseconds since 1970, 0 when unset.
    struct Facts {
        Text hardwareModel;
        Text localizedModel;
        Text processName;
        uint64_t processId = 0;
        Text parentProcessName;
        uint64_t parentProcessId = 0;
        /// The executable's path; the image with this path gets the "+" marker.
        char executablePath[MachImageInfo::kPathCapacity] = {};
        Text bundleId;
        Text appVersion;
        Text osName;
        Text osVersion;
        Text deviceName;
        int64_t startTime = 0;
        int64_t backGroundTime = 0;
        int64_t resumeTime = 0;
        int64_t serverInitTime = 0;
        /// Seconds.
        int64_t serverTimeDelta = 0;
        int64_t appUseTime = 0;
        int64_t appAvaTime = 0;
        int64_t lastRecordTime = 0;
        Text appVerbuild;
        Text sdkId;
        Text sdkVersion;
        Text qua;
        Text guid;
        Text openUdid;
        Text apn;
        Text appId;
        /// Local time's offset from UTC in minutes east (UTC+8 is 480).
        int32_t zoneMinutesEast = 0;
    };

    /// The crashed thread's registers as read from its signal context.
    struct Registers {
        static constexpr uint32_t kMax = 40;
        /// "X86-64" or "ARM-64".
        const char* flavor = nullptr;
        const char* names[kMax] = {};
        uint64_t values[kMax] = {};
        uint32_t count = 0;
    };

    /// One thread's return addresses, innermost first.
    struct Thread {
        const uint64_t* frames = nullptr;
        uint32_t frameCount = 0;
    };

    /// What the handler gathered about one crash.
    struct CrashContext {
        int64_t timeMs = 0;
        int signal = 0;
        int code = 0;
        uint64_t faultAddress = 0;
        /// An uncaught exception recorded before the signal: demangled type (null when none), what().
        const char* exceptionType = nullptr;
        const char* exceptionReason = nullptr;
        /// Return addresses at the terminate point.
        const uint64_t* exceptionAddresses = nullptr;
        uint32_t exceptionAddressCount = 0;
        const Thread* threads = nullptr;
        uint32_t threadCount = 0;
        /// Index into threads, -1 when the crashed thread is not among them.
        int32_t crashedThread = -1;
        /// Null when none were read.
        const Registers* registers = nullptr;
    };

    /// Lines that open and close one crash text, so that a reader tells a finished text from one
    /// whose writer died on the way.
    static constexpr const char* kStartMark = "=== crash text start ===";
    static constexpr const char* kEndMark = "=== crash text end ===";

    LixBugReport() = default;
    ~LixBugReport();
    /// The facts and images alone; the copy is not installed and has no pending file.
    LixBugReport(const LixBugReport& other);
    LixBugReport& operator=(const LixBugReport&) = delete;

    /// Installs the capture: the first time reserves the handler's memory and its thread signal
    /// and collects the images; every time snapshots the facts, opens the pending file when it is
    /// not open and switches the capture's reporter on at the host's crash dispatcher (registered
    /// once; no signal action of its own for the fatal signals). Returns the install count, 0
    /// when the capture could not be made ready. For g_bugreport alone: the handler reports from it.
    int Init();
    /// Switches the reporter off; a later Init switches it on again. The pending file stays open.
    void Dealloc();
    bool installed() const { return installCount_.load() > 0; }

    /// Takes the printed facts and the device state anew (the engine's times, the user id, the
    /// guid change after install). Not for a signal handler; cheap enough for every change. An
    /// installed capture does so by itself on the application's activation, resignation and trip
    /// to the background, and on every change of the network.
    void refreshFacts();

    /// The pending file in use, or the one the next Init opens.
    std::string pendingPath() const;
    /// Points the capture at another pending file (tests, a home chosen late); an empty path
    /// goes back to Documents/.analytics.crash under the home. False while installed.
    bool setPendingPath(const std::string& path);
    /// Hands the pending file's entries, in order, to take, which returns how many of the leading
    /// ones it dealt with; only those then leave the file, which keeps the others and whatever a
    /// crash appended meanwhile (rewritten through a new file renamed into place; the capture
    /// moves its descriptor over). A file too large to ever be read is emptied. Returns how many
    /// entries left the file.
    size_t takePendingCrashes(const std::function<size_t(const std::vector<PendingCrash>&)>& take);
    /// A pending file larger than this is damage, not crashes.
    static constexpr size_t kMaxPendingFileBytes = 64u << 20;

    /// Replaces the facts; a crash meanwhile sees the old or the new ones whole.
    void setFacts(const Facts& facts);
    const Facts& facts() const { return facts_[factsIndex_.load()]; }
    void setImages(std::vector<MachImageInfo> images) { images_ = std::move(images); }
    const std::vector<MachImageInfo>& images() const { return images_; }

    /// The printed facts as they are now: the client's facts, the process's and the host's, the local
    /// zone. Not for a signal handler: it takes the facts' locks and allocates.
    static Facts SnapshotFacts();

    /// The whole crash text between the start and end marks. Allocates nothing and takes no lock.
    void generateCrashText(const CrashContext& context, CrashTextWriter& out) const;

    /// Appends the process's loaded images in the loader's order (the executable first); images
    /// without an executable segment or a build id are left out. Not for a signal handler: the
    /// loader's iteration takes its lock.
    static void CollectImages(std::vector<MachImageInfo>& images);
    /// The host's registers from a signal context (x86-64, or arm64). Async-signal-safe.
    static void CaptureRegisters(const ucontext_t& context, Registers& out);

    /// The signal's and its code's names by their Linux values; a value outside the tables is
    /// written in decimal into buffer (which needs 32 bytes) and named from there.
    static void MapSigName(int signal, int code, char* buffer, const char** signalName,
                           const char** codeName);
    /// "%d-%02d-%02d %02d:%02d:%02d.%03d %+05d" of a time in the given zone.
    static void WriteDateTime(int64_t timeMs, int32_t zoneMinutesEast, CrashTextWriter& out);
    /// "yyyy-MM-dd HH:mm:ss" of a time in the given zone.
    static void WriteDate(int64_t timeMs, int32_t zoneMinutesEast, CrashTextWriter& out);

    /// The last image holding address, null when none does. Async-signal-safe.
    const MachImageInfo* imageFor(uint64_t address) const;
    /// One frame line without its end: "%-2d %-30s %#010llx %#010llx + %lu"; with symbols in
    /// process on, a frame of a library that names a symbol for it "%-2d %-30s %#010llx %s".
    /// Async-signal-safe.
    void writeFrame(uint32_t number, uint64_t address, CrashTextWriter& out) const;

    /// Whether frames of the libraries are named by their symbols while the process crashes; off
    /// unless the host turns it on. Frames of the executable keep their offsets.
    static bool SymbolicateInProcess();
    static void SetSymbolicateInProcess(bool on);
    /// The name of the dynamic symbol that holds address in image into out (at most capacity - 1
    /// bytes and a terminating zero); out stays as it is when no symbol holds it. The loader's
    /// lookup would take its lock, which a crashed process may never get back: this reads the
    /// symbol table the loader mapped. Async-signal-safe.
    static void Symbolicate(const MachImageInfo& image, uint64_t address, char* out, size_t capacity);

private:
    // Follows the application's life cycle and the network while installed.
    void followChanges();
    void stopFollowingChanges();
    void refreshWhileInstalled();

    void writeFacts(const CrashContext& context, CrashTextWriter& out) const;
    void printNSExceptionStack(const CrashContext& context, CrashTextWriter& out) const;
    void printThreadStacks(const CrashContext& context, CrashTextWriter& out) const;
    static void PrintThreadContextAndRgState(uint32_t threadIndex, const Registers& registers,
                                             CrashTextWriter& out);
    void printImages(CrashTextWriter& out) const;

    // Two copies so that a refresh never tears the facts a crash is reading.
    Facts facts_[2];
    std::atomic<int> factsIndex_{0};
    std::vector<MachImageInfo> images_;

    mutable std::mutex mutex_;
    std::atomic<int> installCount_{0};
    bool prepared_ = false;
    int reporterId_ = -1;
    int pendingFd_ = -1;
    std::string pendingPathOverride_;
    std::string pendingPathOpen_;
    std::vector<uint64_t> appObservers_;
    uint64_t networkObserver_ = 0;
};

/// The process's one crash capture. Never destroyed: a crash during the program's exit still
/// finds its images and facts.
extern LixBugReport& g_bugreport;

extern "C" {
/// Installs the capture on g_bugreport.
void InitBugReport();
/// Switches the capture off.
void uninstallBugReport();
}
