#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "TracedService.h"

struct LoginRet;
struct WakeupRet;

// What a page that shares is told by the share panel and the share services.
class ShareCallBack {
public:
    ShareCallBack() = default;
    // A copy is another page: it gets a handle of its own.
    ShareCallBack(const ShareCallBack&) {}
    ShareCallBack& operator=(const ShareCallBack&) { return *this; }
    virtual ~ShareCallBack() = default;
    // Just before and just after the panel's screenshot; nothing unless the page cares.
    virtual void OnBeforeScreenShot() {}
    virtual void OnAfterScreenShot() {}
    // A share has ended (success, or the panel was closed).
    virtual void OnShareDone() = 0;
    // The share panel is about to show its content.
    virtual void OnShowSharePanel() = 0;

    // What the share panel keeps of a requester: it expires with the page, so a share that ends
    // after a world change deleted the page calls nothing.
    using Handle = std::weak_ptr<ShareCallBack* const>;
    Handle GetShareHandle() const { return mShareAlive; }

private:
    std::shared_ptr<ShareCallBack* const> mShareAlive = std::make_shared<ShareCallBack* const>(this);
};

namespace HalvornGame {

class DataContainer;
struct ShareInfo;

// The platform bridge's operations the share services use; by default the bridge itself
// (TPlatformUtil). Replaced only where the calls must be watched.
class ShareBridge {
public:
    virtual ~ShareBridge() = default;
    virtual void InviteFriendWith(const std::string& title, const std::string& desc, const std::string& url,
                                  const std::string& mediaTag, const uint8_t* imgData, uint32_t imgDataLen);
    virtual void SendMsg2Zimo(int32_t scene, const std::string& title, const std::string& desc,
                              const std::string& url, const std::string& mediaTag, const uint8_t* imgData,
                              uint32_t imgDataLen);
    virtual void SendPhoto2Ostrell(int32_t scene, const std::string& mediaTag, const uint8_t* imgData,
                                   uint32_t imgDataLen);
    virtual void SendPhoto2Zimo(int32_t scene, const std::string& mediaTag, const uint8_t* imgData,
                                uint32_t imgDataLen);
    virtual int32_t GetPlatformRecord(LoginRet& loginRet);
};

// The share request carried by 10/428, copied by the share panel.
struct StartShareData {
    int32_t rankType = 0; // 0 classic, any other advance
    int32_t shareKind = 0; // id of a share record
    ShareCallBack* caller = nullptr; // not owned; may be null
    int32_t score = 0;
    std::string playerName;
    std::string targetAccount;
};

// Builds the share texts and hands shares to the platform bridge or to the game server.
class ShareUtils : public Zudad::Singleton<ShareUtils>, private TracedService {
public:
    ShareUtils() : TracedService("ShareUtils") {}

    void InviteFriends();
    void ShareToFriends(int32_t shareKind, const DataContainer& photo, int32_t rankType, int32_t score,
                        const std::string& name);
    void ShareToZone(int32_t shareKind, const DataContainer& photo);
    // Asks the player in a share box; its first button has the server post the share.
    void ShareToServer(int32_t shareKind, int32_t rankType, int32_t score, const std::string& name,
                       const std::string& targetAccount);
    void OnConfirmShare(int32_t button, void* userData);
    void DoShareToServer();
    // Warns when the game was woken from another messaging account or app.
    static void OnAppWakeUp(void* wakeupRet);

    // The record's content text with "$score$", "$name$" and "$RankType$" filled in.
    static std::string BuildShareText(int32_t shareKind, int32_t rankType, int32_t score, const std::string& name);
    // A score above 99999 as its ten-thousands followed by "TEXT_Wan"; otherwise in decimal.
    static std::string ScoreText(int32_t score);

    // Scenes of the messaging apps' share calls.
    static constexpr int32_t kSceneFriends = 0;
    static constexpr int32_t kSceneZone = 1;
    static constexpr int32_t kSceneZimoFriends = 2;
    // Share kinds the services treat apart.
    static constexpr int32_t kShareInvite = 1;
    static constexpr int32_t kShareSurpass = 4;

    // Where the share calls go; null restores the platform bridge. Not owned.
    static void SetBridge(ShareBridge* bridge);
    static ShareBridge& Bridge();
    // The share record of a kind, or null.
    static const ShareInfo* GetShareRecord(int32_t shareKind);

    const std::string& GetShareContent() const { return mShareContent; }
    const std::string& GetTargetAccount() const { return mTargetAccount; }
    int32_t GetShareKind() const { return mShareKind; }

private:
    std::string mTargetAccount;
    std::string mShareContent;
    int32_t mShareKind = 0;
};

} // namespace HalvornGame
