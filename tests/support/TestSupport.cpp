#include "TestSupport.h"

#include "HostPaths.h"
#include "r3aAppPath.h"
#include "r3aFile.h"
#include "r3aLog.h"
#include "r3aTimer.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <ftw.h>
#include <random>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {
// Goes on past an entry it cannot remove, so that one entry does not keep the rest.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    (void)::remove(path);
    return 0;
}

void RemoveTree(const std::string& path) {
    nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Every folder this process made, each with the process that made it. Whatever of them is there
// when the process exits goes then: a folder a test keeps for the whole process, the folders of a
// death test's child, which runs the test's fixture again and exits in the middle of it, and one a
// thread of the code under test wrote to again after its test removed it. A child forked without a
// new program leaves its parent's folders alone.
struct MadeFolders {
    std::mutex mutex;
    std::map<std::string, pid_t> made;
};

MadeFolders& Made() {
    // Never destroyed: the exit handler may outlive the statics.
    static MadeFolders* const made = new MadeFolders();
    return *made;
}

void RemoveMadeFolders() {
    MadeFolders& made = Made();
    std::lock_guard<std::mutex> lock(made.mutex);
    for (const auto& [path, pid] : made.made) {
        if (pid == getpid()) {
            RemoveTree(path);
        }
    }
}

// Registered before any test runs, so that it runs after every exit handler and static destructor
// registered by the code under test, which may still write to a folder.
const bool gRemoveAtExit = atexit(RemoveMadeFolders) == 0;

void Track(const std::string& path) {
    (void)gRemoveAtExit;
    MadeFolders& made = Made();
    std::lock_guard<std::mutex> lock(made.mutex);
    made.made[path] = getpid();
}
} // namespace

TempDir::TempDir() {
    const char* base = getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/halvorn-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    mPath = buffer.data();
    Track(mPath);
}

TempDir::~TempDir() {
    RemoveTree(mPath);
}

ChildSharedDir::ChildSharedDir(const char* variable) : mVariable(variable) {
    if (const char* inherited = getenv(variable)) {
        mPath = inherited;
        return;
    }
    mOwned = std::make_unique<TempDir>();
    mPath = mOwned->Path();
    setenv(variable, mPath.c_str(), 1);
}

ChildSharedDir::~ChildSharedDir() {
    if (mOwned) {
        unsetenv(mVariable.c_str());
    }
}

std::string TempDir::Write(const std::string& relative, const std::string& bytes) const {
    std::string full = mPath + "/" + relative;
    size_t slash = full.rfind('/');
    host::CreateDirectories(full.substr(0, slash));
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full;
}

std::string TempDir::Read(const std::string& relative) const {
    std::ifstream in(mPath + "/" + relative, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

FileSandbox::FileSandbox(bool initialise) : mSavedAppPath(g_AppPath) {
    host::SetHomeOverride(mHome.Path());
    r3a::SetAppPath(mBundle.Path().c_str());
    r3a::FileShutdown();
    if (initialise) {
        r3aFileInit();
    }
}

FileSandbox::~FileSandbox() {
    r3a::FileShutdown();
    host::SetHomeOverride("");
    if (mSavedAppPath.empty()) {
        g_AppPath[0] = '\0';
    } else {
        r3a::SetAppPath(mSavedAppPath.c_str());
    }
}

LogCapture::LogCapture() {
    r3a::LogSetSink(&LogCapture::Sink, this);
}

LogCapture::~LogCapture() {
    r3a::LogSetSink(nullptr, nullptr);
}

void LogCapture::Sink(const char* line, void* user) {
    auto* self = static_cast<LogCapture*>(user);
    std::lock_guard<std::mutex> lock(self->mMutex);
    self->mLines.emplace_back(line);
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mLines;
}

bool LogCapture::Contains(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(mMutex);
    for (const std::string& line : mLines) {
        if (line.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

VirtualClock::VirtualClock(int64_t startMs) {
    r3a::TimerUseVirtualClock(startMs);
}

VirtualClock::~VirtualClock() {
    r3a::TimerUseSystemClock();
}

void VirtualClock::Advance(int64_t ms) {
    r3a::TimerAdvanceVirtual(ms);
}

void VirtualClock::Set(int64_t ms) {
    r3a::TimerSetVirtual(ms);
}

std::string DamageFile(const std::string& path, FileDamage damage) {
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            return "";
        }
        std::ostringstream all;
        all << in.rdbuf();
        bytes = all.str();
    }
    if (damage == FileDamage::CutInHalf) {
        bytes.resize(bytes.size() / 2);
    } else {
        std::mt19937 random(0x5eed);
        for (char& byte : bytes) {
            byte = static_cast<char>(random() & 0xFF);
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        return "";
    }
    return bytes;
}

int WaitChild(int pid, int limitMs) {
    if (pid <= 0) {
        return kChildTimedOut;
    }
    for (int waited = 0; waited < limitMs; waited += 10) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return status;
        }
        if (done < 0) {
            return kChildTimedOut;
        }
        usleep(10 * 1000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return kChildTimedOut;
}

AddressSpaceBound::AddressSpaceBound(uint64_t growth) {
    // The first field of statm: the address space in use, in pages.
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    if (!(statm >> pages) || getrlimit(RLIMIT_AS, &mSaved) != 0) {
        return;
    }
    const uint64_t bound = pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) + growth;
    if (mSaved.rlim_cur != RLIM_INFINITY && mSaved.rlim_cur <= bound) {
        return; // already bounded at least as tightly
    }
    rlimit limit = mSaved;
    limit.rlim_cur = static_cast<rlim_t>(bound);
    mSet = setrlimit(RLIMIT_AS, &limit) == 0;
}

AddressSpaceBound::~AddressSpaceBound() {
    if (mSet) {
        setrlimit(RLIMIT_AS, &mSaved);
    }
}

} // namespace testsupport
