#pragma once

#include <cstdint>
#include <string>

#include "ResourceUpdateServiceCallbackCTS.h"
#include "TracedService.h"

namespace HalvornGame {

class UpdateGUIComp;

// The start-up's update step: derives the application version from the bundle, asks the update
// service for an offer, turns it into the update page, a silent download or a dialog, retries on
// the player's request, shows the progress, and when the step ends builds the table models and
// posts 10/359 so that the start-up moves on. Every listener call arrives on the main thread
// (the service delivers them from its per-frame pump, which Update runs).
class ResourceUpdateManager : public Zudad::Singleton<ResourceUpdateManager>,
                              public client_update_protocpl_old::ResourceUpdateServiceCallbackCTS,
                              private TracedService {
public:
    enum State : int32_t {
        kStateIdle = 0,
        kStateWaitingOffer = 1,
        kStateDownloading = 2,
        kStateAppOpened = 3,
        kStateFinished = 4, // the end-of-step work runs on the next frame
    };
    enum WaitReason : int32_t {
        kWaitNone = 0,
        kWaitRequestFailed = 1,
        kWaitVersionLimit = 2,
        kWaitResourceOffer = 3,
        kWaitAppOffer = 4,
    };
    // The bundle version a phone reads from its application package.
    static constexpr size_t kMaxBundleVersion = 100;
    // The offer's size text is formatted into this many bytes.
    static constexpr size_t kSizeTextBytes = 200;
    // Offers below this many KB are told in KB, larger ones in MB.
    static constexpr uint32_t kKBTextLimit = 100;

    ResourceUpdateManager();
    ~ResourceUpdateManager() override;

    // clientVersion and buildNumber from the bundle version, then the service's version check.
    void InitVersion();
    // The "Update" entity, the update server and the listener. Once.
    void Init();
    // Asks for the offer; once only. Without an update server the step ends at once.
    void StartUpdate();
    // Dialogs and the page may show from now on; a waiting offer or failure is shown.
    void SetCanShowUI(bool canShow);
    // The page's close button: ends the step, recording the offer as skipped when asked.
    void EndUpdate(bool ignore);
    // The page's confirm for a resource update.
    void StartDownRes();
    // The page's confirm for an application update: opens the application's link.
    void StartDownAPP();
    // Per frame: the service's pump, the end of the step, the page's progress.
    void Update(float dt);

    void ResourceUpdateSuccess() override;
    void ResourceUpdateFailure(client_update_protocpl_old::ResourceUpdateError error) override;
    void RequestUpdateInfoSuccess(const client_update_protocpl_old::UpdateInfo& info) override;
    void RequestUpdateInfoFailure(client_update_protocpl_old::RequestUpdateInfoError error) override;

    // The end-of-step work is done (10/359 posted).
    bool IsFinished() const { return mFinished; }
    // The build number the debug overlay shows after "CIVersion:"; empty when the bundle has none.
    const std::string& GetCIVersion() const { return mBuildNumber; }
    const std::string& GetClientVersion() const { return mClientVersion; }
    int32_t GetState() const { return mState; }
    int32_t GetWaitReason() const { return mWaitReason; }

    // clientVersion: the text before the first "Build" (all of it without one); buildNumber: the
    // text after the last of the letters B, u, i, l, d (empty without any).
    static void SplitBundleVersion(const std::string& bundle, std::string& clientVersion,
                                   std::string& buildNumber);
    // The offer's size told with kbFormat (below 100 KB) or mbFormat (whole MB, at least 1). A
    // format that is not exactly one integer conversion is not used: the number alone is.
    static std::string SizeText(int32_t totalSize, const std::string& kbFormat, const std::string& mbFormat);
    // Only web links are handed to the browser for an application update.
    static bool IsOpenableAppLink(const std::string& link);

private:
    void InitEntity();
    void ProcessWaitState();
    void PerpareForDowning(const client_update_protocpl_old::UpdateInfo& info);
    void PerpareForUpdateAPP(const client_update_protocpl_old::UpdateInfo& info);
    void StartSilentUpdate();
    // Starts (or resumes) the front package; a download that cannot start fails as one would.
    void StartDownload();
    void OnRequestRetry(int32_t button);
    void OnUpdateResRetry(int32_t button);
    void RetryReqUpdateResource();
    void FinishStep();
    void EndOfStep();
    bool IsSilentOffer() const;
    UpdateGUIComp* GetPage() const;

    uint32_t mEntityId = 0; // the "Update" entity; looked up each time, a world change may free it
    std::string mClientVersion = "1.0.0.0";
    std::string mBuildNumber;
    std::string mAppLink;
    int32_t mState = kStateIdle;
    bool mDownloading = false;
    bool mForced = false;
    bool mStarted = false;
    bool mInited = false;
    bool mCanShowUI = false;
    bool mHasHost = false;
    bool mFinished = false;
    int32_t mWaitReason = kWaitNone;
    client_update_protocpl_old::UpdateInfo mInfo;
};

} // namespace HalvornGame
