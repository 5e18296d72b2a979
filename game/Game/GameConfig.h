#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NPHostInfo.h"
#include "NPXmlNode.h"
#include "Singleton.h"

namespace HalvornGame {

/// The login mode. Values below 3 (the undefined 2 included) are offline; 3 and above are logins
/// through a messaging platform.
enum GameVersion : int32_t {
    GameVersionGuest = 0,
    GameVersionDebug = 1,
    GameVersionZimo = 3,
    GameVersionOstrell = 4,
};

/// True for the platform logins, which talk to the game server.
inline bool IsOnlineGameVersion(GameVersion version) {
    return version >= GameVersionZimo;
}

/// The game's run-time configuration and the small settings many subsystems share: servers,
/// version, screen adaptation, the frame limiter's interval, quality levels, the login mode and
/// the option switches.
class GameConfig : public Zudad::Singleton<GameConfig> {
public:
    /// The longest carried time the frame limiter keeps, in milliseconds.
    static constexpr int32_t kMaxOffsetLimitTime = 33;
    /// The optional file that points a test build at other servers, under home + "/Documents/".
    static constexpr const char* kBackupServerFile = "EnableBackupSvrCmd.xml";
    /// The debug login's account file, under home + "/Documents/". It holds a password, so it is
    /// written owner-only and never beside the content.
    static constexpr const char* kAccountFile = "accountInfo.xml";

    enum UpdateServer {
        UpdateServerWin = 0,
        UpdateServerIOS = 1,
        UpdateServerAndroid = 2,
        UpdateServerCount = 3
    };

    GameConfig();
    virtual ~GameConfig();

    // ---- Configuration file ----

    /// Reads path + file through the file layer (update copies win). True when it was read; a
    /// missing or broken file leaves every value as it was.
    bool LoadConfig(const std::string& path, const std::string& file);
    /// Reads the backup-server file when it is allowed (AllowBackupServerFile); true when read.
    bool LoadBackUpQAServer();
    /// The backup-server file redirects the game servers and the updates, so it is honoured only
    /// when the command line asks for it or in a debug build.
    static void AllowBackupServerFile(bool allowed);
    static bool IsBackupServerFileAllowed();
    /// The login page offers its offline debug button only when the command line asks for it.
    static void OfferDebugLogin(bool offered);
    static bool IsDebugLoginOffered();

    /// Account and password of the debug login's account panel.
    bool LoadAccountInfo();
    bool SaveAccountInfo();
    const std::string& GetAccount() const { return mAccount; }
    const std::string& GetPassword() const { return mPassword; }
    void SetAccount(const std::string& account) { mAccount = account; }
    void SetPassword(const std::string& password) { mPassword = password; }

    const std::string& GetVersionCode() const { return mVersion; }
    // The version the game was built as: the bundle's CFBundleVersion, which --version prints.
    static std::string BuildVersion();
    const std::string& GetNoticeUrl() const { return mNoticeUrl; }
    void SetNoticeUrl(const std::string& url) { mNoticeUrl = url; }
    const NPHostInfo& GetUpdateServer(UpdateServer which) const {
        return sUpdateServerOverride.host[0] != '\0' ? sUpdateServerOverride : mUpdateServers[which];
    }
    /// The update server of every platform, whatever the files say (the command line's update
    /// server flag); an empty host clears it.
    static void SetUpdateServerOverride(const std::string& host, int32_t port);
    const std::vector<NPHostInfo>& GetZimoHosts() const {
        return sServerOverride.empty() ? mZimoHosts : sServerOverride;
    }
    const std::vector<NPHostInfo>& GetOstrellHosts() const {
        return sServerOverride.empty() ? mOstrellHosts : sServerOverride;
    }
    /// One game server in place of every platform's host list, whatever the files say (the command
    /// line's server flag); an empty host clears it.
    static void SetServerOverride(const std::string& host, int32_t port);
    /// Replaces the host list of a login platform (2 Zimo, any other Ostrell), as a server's
    /// redirect does.
    void SetPlatformHosts(int32_t platform, const std::vector<NPHostInfo>& hosts);
    /// Whether host:port is in the configured host lists or is the command line's server: the only
    /// places a redirect may send the game.
    bool IsKnownGameServer(const std::string& host, int32_t port) const;
    int32_t GetBaseWidth() const { return mBaseWidth; }
    int32_t GetBaseHeight() const { return mBaseHeight; }
    float GetBaseRatio() const { return mBaseRatio; }

    /// The debug overlay's switch and its three server lines.
    bool IsDebugInfo() const { return mDebugInfo; }
    void SetDebugInfo(bool on) { mDebugInfo = on; }
    const std::string& GetDebugLine(int index) const { return mDebugLines[index]; }

    // ---- Screen adaptation ----

    /// Adaptation from the base size and the renderer's resolution (the base size when there is
    /// no renderer yet).
    void InitAdaptation();
    /// The same for a given resolution.
    void InitAdaptation(int32_t width, int32_t height);
    /// max(1, (height / width) / (base height / base width)) of the renderer's resolution.
    float GetAdaptedVisualHeightScaleRatio() const;
    float GetVisualScale() const { return mVisualScale; }
    float GetSpeedScale() const { return mSpeedScale; }
    float GetVerticalScale() const { return mVerticalScale; }
    int32_t GetRunnerScreenX() const { return mRunnerScreenX; }
    int32_t GetRunnerStartX() const { return mRunnerStartX; }
    int32_t GetCameraOffsetY() const { return mCameraOffsetY; }
    int32_t GetAdaptationMode() const { return mAdaptationMode; }
    void SetAdaptationMode(int32_t mode) { mAdaptationMode = mode; }

    // ---- Frame limiter ----

    /// Pins the frame interval at 33 ms (menus, pauses, after a run): no frame-rate samples.
    void ReqLimitFrame();
    /// Frame interval 16 ms while a run is playing.
    void ResetLimitFrame();
    int32_t GetLimitFrameTime() const { return mLimitFrameTime; }
    bool IsLimitFrame() const { return mLimitFrame; }
    /// The frame limiter's carried time, stored capped at 33 ms.
    void SetOffsetLimitTime(int32_t ms);
    int32_t GetOffsetLimitTime() const { return mOffsetLimitTime; }
    /// Seconds of limiter time since the last frame-rate sample.
    void AddFpsAccumTime(float seconds) { mFpsAccumTime += seconds; }
    float GetFpsAccumTime() const { return mFpsAccumTime; }
    void ResetFpsAccumTime() { mFpsAccumTime = 0.0f; }
    float GetFpsSamplePeriod() const { return mFpsSamplePeriod; }
    void SetFpsSamplePeriod(float seconds) { mFpsSamplePeriod = seconds; }
    /// The player accepted the lower frame rate: also sets quality level 2.
    void SetForceLimitFrame(bool on);
    bool IsForceLimitFrame() const { return mForceLimitFrame; }
    bool IsLimitFrameOfferAllowed() const { return mLimitFrameOfferAllowed; }
    void SetLimitFrameOfferAllowed(bool allowed) { mLimitFrameOfferAllowed = allowed; }

    // ---- Quality levels and option switches ----

    /// Switches the visual effects; quality level 0 is the opposite of on.
    void UseVisualEffect(bool on);
    bool IsVisualEffect() const { return mVisualEffect; }
    /// Level 0 visual effects off, 1 reduced effects, 2 frame rate limited.
    bool GetOptimizationFlag(int level) const { return mOptimization[level]; }
    void SetOptimizationFlag(int level, bool on) { mOptimization[level] = on; }
    /// The first level not yet taken (0, 1 or 2), 3 when all are.
    uint16_t GetNextOptimizationLevel() const;
    /// 3, 2 or 1 for the highest level taken (2, 1 or 0), -1 for none.
    int GetCurMaxOptimizationLevel() const;
    bool IsOptimizationWarningShown() const { return mOptimizationWarningShown; }
    void SetOptimizationWarningShown(bool shown) { mOptimizationWarningShown = shown; }

    /// Whether a touch at x (render pixels) jumps: the left half when the jump area is on the
    /// left, else the right half.
    bool IsTouchInJumpArea(float x) const;
    /// The side in force: the player's choice, unless a lesson holds the jump area on the right.
    bool IsJumpAreaLeft() const { return mJumpAreaLeft && !mJumpAreaHeldRight; }
    void SetJumpAreaLeft(bool left) { mJumpAreaLeft = left; }
    /// The player's own choice, which the options file keeps even while a lesson overrides it.
    bool GetJumpAreaChoice() const { return mJumpAreaLeft; }
    void HoldJumpAreaRight(bool hold) { mJumpAreaHeldRight = hold; }
    bool IsOperationAreaShown() const { return mOperationAreaShown; }
    void SetOperationAreaShown(bool shown) { mOperationAreaShown = shown; }

    // ---- Login mode and small run-time settings ----

    /// Stores the version; true when it changed.
    bool SwitchGameVersion(GameVersion version);
    GameVersion GetGameVersion() const { return mGameVersion; }
    bool IsOnline() const { return IsOnlineGameVersion(mGameVersion); }

    bool IsShopItemsReceived() const { return mShopItemsReceived; }
    void SetShopItemsReceived(bool received) { mShopItemsReceived = received; }
    uint16_t GetTalkTipIndex() const { return mTalkTipIndex; }
    void SetTalkTipIndex(uint16_t index) { mTalkTipIndex = index; }
    int32_t GetNearbyRankFilter() const { return mNearbyRankFilter; }
    void SetNearbyRankFilter(int32_t filter) { mNearbyRankFilter = filter; }
    /// Local activity ids minus the ids already seen; 0 without the local options.
    uint16_t GetUnshownLocalActCount() const;
    std::vector<uint16_t>& GetLocalActIds() { return mLocalActIds; }

private:
    void ReadUpdateServers(TiXmlElement* updateServer);
    void ReadHostLists(TiXmlElement* server);

    int32_t mBaseWidth = 960;
    int32_t mBaseHeight = 640;
    float mBaseRatio = 0.8f;
    float mCoefCombo = 0.0f;
    float mCoefBonus = 0.0f;
    float mCoefDistance = 0.0f;
    float mCoefScore = 0.0f;
    float mCoefOverall = 0.0f;
    bool mDebugInfo = false;
    bool mShopItemsReceived = false;
    uint16_t mTalkTipIndex = 0;
    std::string mAccount;
    std::string mPassword;
    std::string mDebugLines[3] = {"Zimo: ", "Ostrell: ", "Update: "};
    std::string mNoticeUrl = "http://127.0.0.1/m/notice/index.xml";
    static std::vector<NPHostInfo> sServerOverride;
    static NPHostInfo sUpdateServerOverride;
    std::vector<NPHostInfo> mZimoHosts;
    std::vector<NPHostInfo> mOstrellHosts;
    // Hosts a redirect replaced: still known servers.
    std::vector<NPHostInfo> mReplacedHosts;
    NPHostInfo mUpdateServers[UpdateServerCount];
    int32_t mLimitFrameTime = 33;
    int32_t mOffsetLimitTime = 0;
    float mFpsAccumTime = 0.0f;
    bool mLimitFrame = true;
    bool mForceLimitFrame = false;
    int32_t mNearbyRankFilter = 0;
    bool mJumpAreaLeft = false;
    bool mJumpAreaHeldRight = false;
    bool mVisualEffect = true;
    bool mOperationAreaShown = true;
    float mVisualScale = 1.0f;
    float mSpeedScale = 1.0f;
    float mVerticalScale = 1.0f;
    int32_t mRunnerScreenX = 0;
    int32_t mRunnerStartX = 0;
    int32_t mCameraOffsetY = 0;
    int32_t mAdaptationMode = 0;
    bool mOptimization[3] = {false, false, false};
    bool mOptimizationWarningShown = false;
    bool mLimitFrameOfferAllowed = true;
    GameVersion mGameVersion = GameVersionDebug;
    // The build's version (the bundle's) until a configuration names another.
    std::string mVersion = BuildVersion();
    std::vector<uint16_t> mLocalActIds;
    float mFpsSamplePeriod = 1.0f;
};

} // namespace HalvornGame
