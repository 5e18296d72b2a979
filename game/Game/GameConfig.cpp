/*
 * Holds the game's settings: servers, account, screen scaling, frame limit and optimization flags.
 * LoadConfig fills them from the configuration file, adds the saved account and derives the
 * scaling; LoadBackUpQAServer may then redirect the servers, so it has to run second. The readers
 * change only what a file names, which lets built-in values and earlier reads show through. The
 * frame-limit fields are shared with the frame limiter, and the visual-effect switch also selects
 * the threshold set of the frame-rate analysis.
 */
#include "GameConfig.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "HostNumbers.h"
#include "HostPaths.h"
#include "LocalSaveHelper.h"
#include "NPRender.h"
#include "NPXmlHelper.h"
#include "ProfileManager.h"
#include "r3aDeviceCap.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace HalvornGame {

// Fixed when the program is built, unlike mVersion, which LoadConfig reads from the configuration
// file.
std::string GameConfig::BuildVersion() {
    return HALVORN_VERSION;
}

namespace {

#ifdef NDEBUG
// Builds with NDEBUG ignore the backup server file unless AllowBackupServerFile turns it on; the
// others read it by default.
bool sBackupServerFileAllowed = false;
#else
bool sBackupServerFileAllowed = true;
#endif
bool sDebugLoginOffered = false;

constexpr const char* kDocumentsFolder = "/Documents/";

// home + "/Documents/" + file; empty when the home directory is unknown.
std::string DocumentsPath(const char* file) {
    const std::string home = r3a::GetUserDirectory();
    if (home.empty()) {
        return {};
    }
    return home + kDocumentsFolder + file;
}

// A missing attribute leaves the field as it was; present ones read as C atoi and atof do, but a
// number beyond 32 bits leaves the field too rather than wrapping.
void ReadInt(TiXmlElement* element, const char* name, int32_t& field) {
    if (const char* text = element->Attribute(name)) {
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // reject a good number. The text 3000000000 fits 64 bits and fails the 32-bit check
        // instead. Text without digits reads as 0 and does replace the field.
        errno = 0;
        const long long value = std::strtoll(text, nullptr, 10);
        const std::optional<int32_t> number = host::CheckedInteger<int32_t>(value);
        if (errno == ERANGE || !number) {
            r3aLog("GameConfig: %s=\"%s\" is beyond 32 bits; %d kept", name, text, field);
            return;
        }
        field = *number;
    }
}

void ReadFloat(TiXmlElement* element, const char* name, float& field) {
    if (const char* text = element->Attribute(name)) {
        field = static_cast<float>(atof(text));
    }
}

// Works field by field, so an entry that gives only a Port changes the port and leaves the host
// name and timeout as they were.
void ReadHostInfo(TiXmlElement* element, NPHostInfo& info) {
    if (element == nullptr) {
        return;
    }
    if (const char* host = element->Attribute("Host")) {
        // Longer names are cut to what the field holds.
        snprintf(info.host, sizeof(info.host), "%s", host);
    }
    ReadInt(element, "Port", info.port);
    ReadInt(element, "Timeout", info.timeout);
}

// Adds to the list instead of replacing it, so reading a second file puts its hosts behind those
// of the first. Each entry starts from a fresh NPHostInfo, so nothing carries over from its
// neighbour.
void AppendHostList(TiXmlElement* list, std::vector<NPHostInfo>& hosts) {
    if (list == nullptr) {
        return;
    }
    for (TiXmlElement* e = list->FirstChildElement("HostInfo"); e != nullptr;
         e = e->NextSiblingElement("HostInfo")) {
        NPHostInfo info;
        ReadHostInfo(e, info);
        hosts.push_back(info);
    }
}

// Appends host and port, so text already in the line stays in front of them.
void AppendDebugLine(std::string& line, const NPHostInfo& host) {
    line += host.host;
    line += ":";
    line += std::to_string(host.port);
}

// A server named by hand; it answers or not within this many seconds.
NPHostInfo OverrideHost(const std::string& host, int32_t port) {
    constexpr int32_t kOverrideTimeout = 10;
    NPHostInfo info;
    snprintf(info.host, sizeof(info.host), "%s", host.c_str());
    info.port = port;
    info.timeout = kOverrideTimeout;
    return info;
}

} // namespace

// Static, so a server can be named before the GameConfig instance exists.
std::vector<NPHostInfo> GameConfig::sServerOverride;
NPHostInfo GameConfig::sUpdateServerOverride;

GameConfig::GameConfig() = default;

GameConfig::~GameConfig() = default;

void GameConfig::AllowBackupServerFile(bool allowed) {
    sBackupServerFileAllowed = allowed;
}

bool GameConfig::IsBackupServerFileAllowed() {
    return sBackupServerFileAllowed;
}

void GameConfig::OfferDebugLogin(bool offered) {
    sDebugLoginOffered = offered;
}

bool GameConfig::IsDebugLoginOffered() {
    return sDebugLoginOffered;
}

// The list holds one entry at most: each call drops the previous override, and an empty host just
// removes it.
void GameConfig::SetServerOverride(const std::string& host, int32_t port) {
    sServerOverride.clear();
    if (host.empty()) {
        return;
    }
    sServerOverride.push_back(OverrideHost(host, port));
}

void GameConfig::SetUpdateServerOverride(const std::string& host, int32_t port) {
    sUpdateServerOverride = host.empty() ? NPHostInfo() : OverrideHost(host, port);
}

void GameConfig::ReadUpdateServers(TiXmlElement* updateServer) {
    // The names must stay in the order of the indices of mUpdateServers; LoadBackUpQAServer picks
    // its entry by UpdateServerIOS.
    static const char* const kNames[UpdateServerCount] = {"WinServer", "IOSServer", "AndroidServer"};
    for (int i = 0; i < UpdateServerCount; ++i) {
        if (TiXmlElement* server = updateServer->FirstChildElement(kNames[i])) {
            ReadHostInfo(server->FirstChildElement("HostInfo"), mUpdateServers[i]);
        }
    }
}

void GameConfig::ReadHostLists(TiXmlElement* server) {
    AppendHostList(server->FirstChildElement("ZimoServer"), mZimoHosts);
    AppendHostList(server->FirstChildElement("OstrellServer"), mOstrellHosts);
}

// Returns false only when no Data element can be found; absent sections below it are simply
// skipped. The host lists are appended to, so a second successful call would list the shipped
// servers twice.
bool GameConfig::LoadConfig(const std::string& path, const std::string& file) {
    // An updated copy that does not read, or reads but holds no configuration, would otherwise
    // hold every later start to the built-in values: the shipped copy serves until another update
    // replaces it.
    const std::string name = path + file;
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::LoadDocument(name, R3A_UPDATE_FOLDER);
    TiXmlElement* data = doc ? doc->FirstChildElement("Data") : nullptr;
    // The second read happens only if there was an updated copy and it was really refused;
    // otherwise it would just meet the same file again.
    if (data == nullptr && r3a::HasUpdateCopy(name.c_str()) &&
        r3a::RefuseUpdateCopy(name, "it holds no configuration")) {
        doc = NPXmlHelper::LoadDocument(name, R3A_UPDATE_FOLDER);
        data = doc ? doc->FirstChildElement("Data") : nullptr;
    }
    if (data == nullptr) {
        r3aLog("GameConfig: %s%s is missing or not a configuration; built-in values kept", path.c_str(),
               file.c_str());
        return false;
    }
    if (TiXmlElement* e = data->FirstChildElement("UpdateServer")) {
        ReadUpdateServers(e);
    }
    if (TiXmlElement* e = data->FirstChildElement("VersionInfo")) {
        if (TiXmlElement* info = e->FirstChildElement("Info")) {
            if (const char* code = info->Attribute("Code")) {
                mVersion = code;
            }
        }
    }
    if (TiXmlElement* e = data->FirstChildElement("BaseScreen")) {
        if (TiXmlElement* size = e->FirstChildElement("Size")) {
            ReadInt(size, "Width", mBaseWidth);
            ReadInt(size, "Height", mBaseHeight);
            ReadFloat(size, "Ratio", mBaseRatio);
        }
    }
    // The result is ignored on purpose: a player without a saved account is no configuration
    // error.
    LoadAccountInfo();
    if (TiXmlElement* e = data->FirstChildElement("GetNoticeUrl")) {
        // GetText gives null for an element without text, and a std::string must not be assigned
        // from null.
        mNoticeUrl = e->GetText() != nullptr ? e->GetText() : "";
    }
    if (TiXmlElement* e = data->FirstChildElement("Server")) {
        ReadHostLists(e);
    }
    if (TiXmlElement* e = data->FirstChildElement("Achievement")) {
        if (TiXmlElement* c = e->FirstChildElement("Coefficient")) {
            ReadFloat(c, "Combo", mCoefCombo);
            ReadFloat(c, "Bonus", mCoefBonus);
            ReadFloat(c, "Distance", mCoefDistance);
            ReadFloat(c, "Score", mCoefScore);
            ReadFloat(c, "Overall", mCoefOverall);
        }
    }
    // Has to follow the BaseScreen section, since the scales are computed from the base width and
    // height.
    InitAdaptation();
    if (r3aGetDeviceCap() != 2) {
        UseVisualEffect(false);
    }
    return true;
}

// Appends the test servers to lists that LoadConfig already filled and then drops the first entry
// of each, so it relies on LoadConfig having run before. The update servers are overwritten in
// place instead.
bool GameConfig::LoadBackUpQAServer() {
    if (!sBackupServerFileAllowed) {
        return false;
    }
    const std::string path = DocumentsPath(kBackupServerFile);
    if (path.empty()) {
        return false;
    }
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::LoadDocument(path, nullptr);
    TiXmlElement* data = doc ? doc->FirstChildElement("Data") : nullptr;
    if (data == nullptr) {
        return false;
    }
    if (TiXmlElement* e = data->FirstChildElement("UpdateServer")) {
        ReadUpdateServers(e);
    }
    if (TiXmlElement* e = data->FirstChildElement("Server")) {
        ReadHostLists(e);
        // The shipped first entry gives way to the test servers.
        for (std::vector<NPHostInfo>* hosts : {&mZimoHosts, &mOstrellHosts}) {
            // A list with a single entry keeps it, so this step cannot leave a list empty.
            if (hosts->size() >= 2) {
                hosts->erase(hosts->begin());
            }
        }
    }
    mDebugInfo = true;
    // Done after the erase, so the overlay names the servers that are now first in their lists.
    if (!mZimoHosts.empty()) {
        AppendDebugLine(mDebugLines[0], mZimoHosts.front());
    }
    if (!mOstrellHosts.empty()) {
        AppendDebugLine(mDebugLines[1], mOstrellHosts.front());
    }
    AppendDebugLine(mDebugLines[2], mUpdateServers[UpdateServerIOS]);
    r3aLog("GameConfig: servers and updates redirected by %s", path.c_str());
    return true;
}

// Account and Password are taken separately; one that is absent keeps its current value. False
// means that there was no AccountInfo to read.
bool GameConfig::LoadAccountInfo() {
    const std::string path = DocumentsPath(kAccountFile);
    if (path.empty()) {
        return false;
    }
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::LoadDocument(path, nullptr);
    TiXmlElement* data = doc ? doc->FirstChildElement("Data") : nullptr;
    TiXmlElement* info = data ? data->FirstChildElement("AccountInfo") : nullptr;
    if (info == nullptr) {
        return false;
    }
    if (const char* account = info->Attribute("Account")) {
        mAccount = account;
    }
    if (const char* password = info->Attribute("Password")) {
        mPassword = password;
    }
    return true;
}

// Builds a fresh document with nothing but the account, in the layout LoadAccountInfo reads; it
// does not merge with what an earlier file held.
bool GameConfig::SaveAccountInfo() {
    const std::string home = r3a::GetUserDirectory();
    if (home.empty() || r3aCreateDirectories((home + kDocumentsFolder).c_str()) != 0) {
        return false;
    }
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::NewDocument();
    TiXmlElement* data = NPXmlHelper::ExportValue(doc.get(), "Data");
    TiXmlElement* info = NPXmlHelper::ExportValue(data, "AccountInfo");
    info->SetAttribute("Account", mAccount.c_str());
    info->SetAttribute("Password", mPassword.c_str());
    tinyxml2::XMLPrinter printer;
    doc->Print(&printer);
    const std::string path = home + kDocumentsFolder + kAccountFile;
    if (!host::WritePrivateFile(
            path, std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1)), "account")) {
        r3aLog("GameConfig: the account file %s could not be written", path.c_str());
        return false;
    }
    return true;
}

// Without a renderer the base size stands in for the screen, which gives a scale of 1 and no
// camera offset.
void GameConfig::InitAdaptation() {
    if (NPRender::sInstance != nullptr) {
        InitAdaptation(static_cast<int32_t>(NPRender::sInstance->GetResolutionW()),
                       static_cast<int32_t>(NPRender::sInstance->GetResolutionH()));
    } else {
        InitAdaptation(mBaseWidth, mBaseHeight);
    }
}

// Mode 0 fits the height and mode 1 the width; in any other mode, or at the base size, the scale
// stays 1. The results overwrite the earlier ones, so it can be called again for another size.
void GameConfig::InitAdaptation(int32_t width, int32_t height) {
    const float rw = static_cast<float>(width);
    const float rh = static_cast<float>(height);
    const float bw = static_cast<float>(mBaseWidth);
    const float bh = static_cast<float>(mBaseHeight);
    float scale = 1.0f;
    mCameraOffsetY = 0;
    mRunnerScreenX = static_cast<int32_t>(rw * 0.204f);
    if ((width != mBaseWidth || height != mBaseHeight) && mBaseWidth > 0 && mBaseHeight > 0) {
        if (mAdaptationMode == 0) {
            scale = rh / bh;
            // The base size comes from the configuration file: a wide one must not overflow.
            mRunnerScreenX = std::max(host::SaturatedInteger<int32_t>(rw - 0.796f * bw * scale),
                                      static_cast<int32_t>(rw * 0.16f));
        } else if (mAdaptationMode == 1) {
            scale = rw / bw;
            // Half the height by which the screen exceeds the scaled base, as a negative offset:
            // base 960x640 on 1024x768 gives -384 * (1.2 - 1.0667), cut to -51.
            mCameraOffsetY = static_cast<int32_t>(-0.5f * rh * (rh / bh - scale));
        }
    }
    mVisualScale = scale;
    mSpeedScale = scale;
    mVerticalScale = scale;
    mRunnerStartX = static_cast<int32_t>(100.0f * mVisualScale);
}

// Tells how much taller in proportion the screen is than the base: 1024x768 against 960x640 gives
// 0.75 / 0.6667 = 1.125. Wider screens give 1, as does a size that would divide by zero.
float GameConfig::GetAdaptedVisualHeightScaleRatio() const {
    if (NPRender::sInstance == nullptr || NPRender::sInstance->GetResolutionW() == 0 || mBaseHeight <= 0 ||
        mBaseWidth <= 0) {
        return 1.0f;
    }
    const float screen = static_cast<float>(NPRender::sInstance->GetResolutionH()) /
                         static_cast<float>(NPRender::sInstance->GetResolutionW());
    const float base = static_cast<float>(mBaseHeight) / static_cast<float>(mBaseWidth);
    return std::max(1.0f, screen / base);
}

// An interval of 33 ms is about 30 frames a second, and the 16 ms of ResetLimitFrame about 60. The
// carried time is cleared because it was built up against the previous interval.
void GameConfig::ReqLimitFrame() {
    mLimitFrameTime = 33;
    mOffsetLimitTime = 0;
    mLimitFrame = true;
}

void GameConfig::ResetLimitFrame() {
    mLimitFrameTime = 16;
    mOffsetLimitTime = 0;
    mLimitFrame = false;
}

void GameConfig::SetOffsetLimitTime(int32_t ms) {
    // A tick can add 40 ms while a due frame spends only 16 or 33, so on a slow device the surplus
    // would grow with every tick. Only the upper end is bounded.
    mOffsetLimitTime = std::min(ms, kMaxOffsetLimitTime);
}

// Optimization flag 2 mirrors this switch, as flag 0 mirrors the visual effects in inverted form;
// setting one without the other would make the level queries below wrong.
void GameConfig::SetForceLimitFrame(bool on) {
    mForceLimitFrame = on;
    mOptimization[2] = on;
}

void GameConfig::UseVisualEffect(bool on) {
    mVisualEffect = on;
    mOptimization[0] = !on;
    // Game creates this object before ProfileManager, so an early call can set the flags only.
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->GetFpsAnalyzeModel().SetMode(on ? FpsAnalyzeModel::FA_MODE_HIGH
                                                              : FpsAnalyzeModel::FA_MODE_NORMAL);
    }
}

// Gives the index of the first flag still off, counted from 0, or 3 when all are on.
// GetCurMaxOptimizationLevel counts from 1 and looks from the top: with flags 0 and 2 on, this
// returns 1 and that one 3.
uint16_t GameConfig::GetNextOptimizationLevel() const {
    for (uint16_t level = 0; level < 3; ++level) {
        if (!mOptimization[level]) {
            return level;
        }
    }
    return 3;
}

int GameConfig::GetCurMaxOptimizationLevel() const {
    if (mOptimization[2]) {
        return 3;
    }
    if (mOptimization[1]) {
        return 2;
    }
    return mOptimization[0] ? 1 : -1;
}

bool GameConfig::IsTouchInJumpArea(float x) const {
    const float width = NPRender::sInstance != nullptr
                            ? static_cast<float>(NPRender::sInstance->GetResolutionW())
                            : static_cast<float>(mBaseWidth);
    // True when the touched half is the jump half, whichever side that is. The exact middle counts
    // as right: x 480 of 960 is not below 480.
    return (x < width * 0.5f) == IsJumpAreaLeft();
}

// Platform 2 selects the Zimo list, any other value the Ostrell list. The old entries must be
// saved before the assignment overwrites them.
void GameConfig::SetPlatformHosts(int32_t platform, const std::vector<NPHostInfo>& hosts) {
    std::vector<NPHostInfo>& list = platform == 2 ? mZimoHosts : mOstrellHosts;
    // A server the game was configured with stays one it may be sent back to.
    mReplacedHosts.insert(mReplacedHosts.end(), list.begin(), list.end());
    list = hosts;
}

// Host and port must both match exactly, letter case included. A name that was cut to fit its
// field matches only in its cut form.
bool GameConfig::IsKnownGameServer(const std::string& host, int32_t port) const {
    const std::vector<NPHostInfo>* lists[] = {&mZimoHosts, &mOstrellHosts, &mReplacedHosts, &sServerOverride};
    for (const std::vector<NPHostInfo>* list : lists) {
        for (const NPHostInfo& known : *list) {
            if (known.port == port && host == known.host) {
                return true;
            }
        }
    }
    return false;
}

// The return value tells the caller whether anything changed; setting the current version again
// gives false.
bool GameConfig::SwitchGameVersion(GameVersion version) {
    const bool changed = version != mGameVersion;
    mGameVersion = version;
    return changed;
}

uint16_t GameConfig::GetUnshownLocalActCount() const {
    if (LocalSaveHelper::self == nullptr) {
        return 0;
    }
    // A seen list may repeat an id (the file is the player's to edit); more seen than listed is
    // nothing left to show, not a count wrapped round to thousands.
    const size_t seen = LocalSaveHelper::self->GetRecord().seenActivities.size();
    // With 5 listed and 2 seen the result is 3; with 2 listed and 3 seen it is 0, where a plain
    // subtraction would give 65535.
    return seen >= mLocalActIds.size() ? 0 : static_cast<uint16_t>(mLocalActIds.size() - seen);
}

} // namespace HalvornGame
