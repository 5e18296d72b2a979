/*
 * Exports an installed font into the caches folder on a background thread, opens addresses through
 * the host, and turns location answers into entity events. CreateSystemFont either finds the
 * target file or hands a job to the export thread, whose success shows up later through
 * IsSystemFontReady. The mutex guards the thread handle and its running flag, while two atomics
 * carry the outcome back from the thread. A finished thread still has to be joined, either by a
 * later CreateSystemFont or by JoinSystemFontExport.
 */
#include "SystemUtil.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "EntityManager.h"
#include "Event.h"
#include "HostLocation.h"
#include "HostOpenURL.h"
#include "NPSfnt.h"
#include "m3ethread.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// Atomic because the export thread sets it while the game polls it without a lock.
std::atomic<bool> m_isSystemFontReady{false};

std::mutex gExportMutex; // guards the two below
pthread_t gExportThread;
// True from the start of the thread until it is joined, not until its work ends; gExportThread is
// a valid handle just for that time.
bool gExportRunning = false;
// Tells CreateSystemFont that a join will not have to wait for an export.
std::atomic<bool> gExportDone{false};

// Holds copies of the strings, so the thread needs nothing from the stack of the call that started
// it.
struct ExportJob {
    std::string mSource;
    int mFaceIndex = 0;
    std::string mTarget;
};

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void* ExportThread(void* argument) {
    // The game draws its first frames meanwhile: on two cores this thread alone steps back (nice 10).
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
    std::unique_ptr<ExportJob> job(static_cast<ExportJob*>(argument));
    // An earlier export may have finished this file after CreateSystemFont looked for it; then it
    // is not written again.
    if (FileExists(job->mTarget)) {
        m_isSystemFontReady = true;
    } else if (NPSfnt::ExportFontFile(job->mSource, job->mFaceIndex, job->mTarget)) {
        m_isSystemFontReady = true;
    }
    // Set last and without taking gExportMutex: JoinSystemFontExport holds that mutex while it
    // waits, so locking it here would deadlock.
    gExportDone = true;
    return nullptr;
}

} // namespace

bool SystemUtil::GetSystemFontFile(const std::string& fontName, std::string& file, int& faceIndex) {
    // The names the game asks for, mapped to the installed Debian font packages.
    struct Entry {
        const char* mName;
        const char* mFile;
        int mFace;
    };
    static const Entry kFonts[] = {
        {"STHeitiSC-Medium", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0},
        {"wqy-microhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0},
        {"DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
    };
    // The match is exact, and for an unknown name both outputs keep the values the caller gave
    // them.
    for (const Entry& e : kFonts) {
        if (fontName == e.mName) {
            file = e.mFile;
            faceIndex = e.mFace;
            return true;
        }
    }
    return false;
}

bool SystemUtil::CreateSystemFont(const std::string& fontName, std::string& outPath) {
    const std::string caches = r3a::GetUserDirectory() + R3A_CACHES_FOLDER;
    outPath = caches + fontName;
    // The name becomes a file name in the caches folder: nothing that could leave it.
    if (fontName.empty() || fontName.find('/') != std::string::npos || fontName == "." || fontName == "..") {
        // Cleared so that a true left by an earlier font is not taken for this one.
        m_isSystemFontReady = false;
        r3aLog("SystemUtil: refused system font name \"%s\"", fontName.c_str());
        return false;
    }
    // Looked at before the name is mapped, so a file already in the caches counts as ready even
    // under a name kFonts lacks.
    if (FileExists(outPath)) {
        m_isSystemFontReady = true;
        return true;
    }
    // Cleared before the thread starts; doing it later could wipe out the true the thread has set.
    m_isSystemFontReady = false;
    auto job = std::make_unique<ExportJob>();
    if (!GetSystemFontFile(fontName, job->mSource, job->mFaceIndex)) {
        r3aLog("SystemUtil: no installed font for \"%s\"", fontName.c_str());
        return false;
    }
    job->mTarget = outPath;
    r3aCreateDirectories(caches.c_str());

    std::lock_guard<std::mutex> lock(gExportMutex);
    // The old thread has done its work but still holds its handle, which must be joined before
    // gExportThread is reused.
    if (gExportRunning && gExportDone) {
        pthread_join(gExportThread, nullptr);
        gExportRunning = false;
    }
    if (gExportRunning) {
        return false; // the running export writes the same file
    }
    // Reset before the start, since a short export can end before m3ethread_create returns and its
    // mark would then be lost.
    gExportDone = false;
    // ExportThread takes ownership of the job; if no thread starts, it is freed here instead.
    ExportJob* raw = job.release();
    if (m3ethread_create(&gExportThread, nullptr, ExportThread, raw) != 0) {
        delete raw;
        r3aLog("SystemUtil: cannot start the font export");
        return false;
    }
    gExportRunning = true;
    return false;
}

bool SystemUtil::IsSystemFontReady() {
    return m_isSystemFontReady;
}

void SystemUtil::JoinSystemFontExport() {
    std::lock_guard<std::mutex> lock(gExportMutex);
    if (gExportRunning) {
        pthread_join(gExportThread, nullptr);
        gExportRunning = false;
    }
}

bool SystemUtil::OpenWebView(const std::string& address) {
    // The query may carry a session token: only the address before it is logged.
    switch (host::OpenURL(address)) {
    case host::OpenURLResult::kOpened:
        r3aLog("Opening %s", host::RedactURLForLog(address).c_str());
        return true;
    case host::OpenURLResult::kRefused:
        r3aLog("Not opening %s: only http, https and mailto addresses are opened",
               host::RedactURLForLog(address).c_str());
        break;
    case host::OpenURLResult::kNoOpener:
        r3aLog("Cannot open %s: no browser can be started here", host::RedactURLForLog(address).c_str());
        break;
    }
    return false;
}

} // namespace HalvornGame

void DeviceGetLocation(std::function<void()> success, std::function<void(int32_t code)> failure) {
    host::RequestLocation(std::move(success), std::move(failure));
}

namespace HalvornGame {

namespace {

// The entity manager delivers this category to every entity.
constexpr int32_t kCategoryEntityEvents = 10;

void SendLocationEvent(int32_t id, int32_t value) {
    // Checked when the answer arrives, not when it is asked for: the manager can go away in
    // between.
    if (Zudad::EntityManager::self == nullptr) {
        r3aLog("Location answer %d dropped: no entity manager", static_cast<int>(id));
        return;
    }
    // The payload lives on this stack; the delivery is synchronous.
    int32_t payload = value;
    Zudad::Event event(kCategoryEntityEvents, id, &payload);
    Zudad::EntityManager::self->OnEvent(&event);
}

} // namespace

void SystemUtil::Locating() {
    // The callbacks capture nothing, so they can outlive this call without holding on to anything.
    DeviceGetLocation([] { SendLocationEvent(kEventLocationSucceeded, 1); },
                      [](int32_t code) { SendLocationEvent(kEventLocationFailed, code); });
}

void SystemUtil::GetLocation(double& longitude, double& latitude) {
    longitude = GetLongitude();
    latitude = GetLatitude();
}

double SystemUtil::GetLongitude() {
    return host::LocationLongitude();
}

double SystemUtil::GetLatitude() {
    return host::LocationLatitude();
}

} // namespace HalvornGame
