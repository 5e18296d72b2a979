// Server configuration asked for whole, without a cached copy: the global values, the login days'
// gifts, the flags of the described roles, the maximum levels of the described mounts, and the
// world-match opening hours and rewards.

#include <cstddef>
#include <cstdint>
#include <map>

#include "ConfigCenter.h"
#include "GameConfig.h"
#include "LocalSaveHelper.h"
#include "LoginRewardModel.h"
#include "MountsModel.h"
#include "NetworkOpManager.h"
#include "NetworkOpUtils.h"
#include "PVPModel.h"
#include "PkgCS.h"
#include "PlayerData.h"
#include "PlayerModel.h"
#include "ProfileManager.h"
#include "PvpTimeInfo.h"
#include "TPlatformUtil.h"
#include "r3aLog.h"

namespace HalvornGame {

using namespace netops;

namespace {

constexpr uint32_t kCmdGetConfig = 126;

constexpr uint32_t kKindCommon = 0;
constexpr uint32_t kKindLoginRewards = 5;
constexpr uint32_t kKindRoleInfo = 6;
constexpr uint32_t kKindMountInfo = 7;
constexpr uint32_t kKindWorldTimes = 10;
constexpr uint32_t kKindWorldRewards = 11;

constexpr uint32_t kDefaultPageSize = 20;
constexpr uint32_t kWorldTimesPageSize = 64;
constexpr uint32_t kWorldRewardsPageSize = 16;

constexpr uint32_t kEventCommon = 258;
constexpr uint32_t kEventLoginRewards = 274;
constexpr uint32_t kEventRoleInfo = 275;
constexpr uint32_t kEventMountInfo = 276;

// A reply without a usable record of the kind asked for counts as this server code.
constexpr int32_t kNoReply = -1;

// Asks for a whole set: the first page, no cached copy named.
uint32_t SendConfigRequest(NetworkOpManager& ops, uint32_t kind, uint32_t pageSize,
                           NetworkOpManager::SuccessHandler success) {
    PkgCS::CSGetConfigReq request;
    request.construct();
    request.kind = kind;
    request.start = 0;
    request.pageSize = pageSize;
    return ops.Send<kCmdGetConfig>(request, success);
}

// The reply when it carries the data of the kind asked for; otherwise null, with the code to
// report. Only the kind the reply names was unpacked: any other member of its data is not to be
// read.
const PkgCS::CSGetConfigRes* ConfigReply(const unsigned char* data, uint32_t kind, int32_t& code) {
    const auto* reply = reinterpret_cast<const PkgCS::CSGetConfigRes*>(data);
    if (reply == nullptr || (reply->result == 0 && reply->kind != kind)) {
        code = kNoReply;
        return nullptr;
    }
    if (reply->result != 0) {
        code = reply->result;
        return nullptr;
    }
    return reply;
}

void ApplyCommonConfig(const PkgCS::CommonCfg& cfg) {
    if (ProfileManager* profile = Profile()) {
        PlayerData& player = profile->GetPlayerData();
        player.SetActiveThreshold(static_cast<int32_t>(cfg.value1));
        player.SetActiveValue2(cfg.value4);
        player.SetInviteFriendThreshold(cfg.value5);
        player.SetInviteLimitSmall(cfg.value6);
        player.SetInviteLimitLarge(cfg.value7);
        const bool zimo = TPlatformUtil::GetIns()->GetLoginPlatform() == TPlatformUtil::kPlatformZimo;
        player.SetPlatformValue(zimo ? cfg.value3 : cfg.value16);
        player.SetGameVersion(cfg.value2);
        player.SetConfigText(Text(cfg.text2));
        // value11 carries the two percentages, one in each half.
        const uint32_t limits[PlayerData::kConfigLimitCount] = {
            cfg.value8, cfg.value9, cfg.value10, cfg.value11 & 0xFFFFu, cfg.value11 >> 16, cfg.value12};
        for (int32_t i = 0; i < PlayerData::kConfigLimitCount; ++i) {
            player.SetConfigLimit(i, limits[i]);
        }
        player.SetAutoUseItems(cfg.value13);
        player.SetReviveNoCountdown(cfg.value14);
        player.SetPointDrawCost(cfg.value17);
        const size_t pages = Bounded(cfg.urlList.count, cfg.urlList.urls);
        for (size_t i = 0; i < pages; ++i) {
            const PkgCS::UrlInfo& page = cfg.urlList.urls[i];
            player.SetURLConfig(static_cast<URLType>(page.urlType),
                                URLConfig{Text(page.url), page.flag != 0});
        }
        player.SetReviveConfig(cfg.revive);
        player.AddRoleRevive(cfg.revive2);
        player.SetAdvanceModeNeed(cfg.pvex.value1);
        player.SetConfigB(cfg.pvex.value2);
        player.SetAdvanceModeOpen(cfg.pvex.value3 != 0);
        profile->GetFpsAnalyzeModel().SetSampleParamters(cfg.fpsControl.value3, cfg.fpsControl.value4);
        // A new challenge reward is not claimed yet.
        const uint32_t challenge[PlayerData::kPvpConfigCount] = {0,
                                                                 cfg.value15,
                                                                 cfg.challengeReward.value1,
                                                                 cfg.challengeReward.value2,
                                                                 cfg.challengeReward.value3,
                                                                 cfg.challengeReward.value4};
        for (int32_t i = 0; i < PlayerData::kPvpConfigCount; ++i) {
            player.SetPvpConfig(i, challenge[i]);
        }
    }
    if (GameConfig::self != nullptr) {
        GameConfig::self->SetFpsSamplePeriod(static_cast<float>(cfg.fpsControl.value2 / 1000.0));
    }
    if (LocalSaveHelper::self != nullptr) {
        const uint32_t versions[3] = {cfg.newFlag.value1, cfg.newFlag.value2, cfg.newFlag.value3};
        LocalSaveHelper::self->UpdateListVersions(versions);
    }
}

// Each (type, value) entry sets the flag byte of the description of that type, when there is one.
template <class Model, class Entry, size_t N>
void SetDescFlags(Model* model, uint32_t count, const Entry (&entries)[N]) {
    if (model == nullptr) {
        return;
    }
    const size_t n = Bounded(count, entries);
    for (size_t i = 0; i < n; ++i) {
        model->SetDescFlag(static_cast<uint8_t>(entries[i].value1), static_cast<uint8_t>(entries[i].value2));
    }
}

ConfigCenter* Config() {
    return ConfigCenter::self;
}

// A reply of a kind whose data apply takes, then eventId; a refusal, or another kind's data, is
// reported as a server error and changes nothing.
template <class Apply>
void AnswerWhole(const unsigned char* data, uint32_t kind, uint32_t eventId, Apply apply) {
    int32_t code = 0;
    const PkgCS::CSGetConfigRes* reply = ConfigReply(data, kind, code);
    if (reply == nullptr) {
        NetworkOpManager::SendServerErrorEvent(eventId, code);
        return;
    }
    apply(reply->data);
    NetworkOpManager::SendSuccessEvent(eventId);
}

} // namespace

void NetworkOpManager::UpdateActiveThreshold() {
    FileRequest(SendConfigRequest(*this, kKindCommon, kDefaultPageSize,
                                  &NetworkOpManager::HandleActiveThresholdSuccess),
                kEventCommon);
}

void NetworkOpManager::HandleActiveThresholdSuccess(unsigned char* data, unsigned int length,
                                                    unsigned int requestId) {
    (void)length;
    (void)requestId;
    int32_t code = 0;
    const PkgCS::CSGetConfigRes* reply = ConfigReply(data, kKindCommon, code);
    if (reply == nullptr) {
        SendNetWorkErrorEvent(kEventCommon, code);
        return;
    }
    ApplyCommonConfig(reply->data.mCommonCfg);
    SendSuccessEvent(kEventCommon);
}

void NetworkOpManager::RequestLoginRewardList() {
    FileRequest(SendConfigRequest(*this, kKindLoginRewards, kDefaultPageSize,
                                  &NetworkOpManager::HandleUpdateLoginRewardInfoSuccess),
                kEventLoginRewards);
}

void NetworkOpManager::HandleUpdateLoginRewardInfoSuccess(unsigned char* data, unsigned int length,
                                                          unsigned int requestId) {
    (void)length;
    (void)requestId;
    AnswerWhole(data, kKindLoginRewards, kEventLoginRewards, [](const PkgCS::ConfigData& config) {
        LoginRewardModel* model = Config() != nullptr ? Config()->GetLoginRewardModel() : nullptr;
        if (model == nullptr) {
            return;
        }
        const PkgCS::DailyRewardList& list = config.mDailyRewardList;
        const size_t n = Bounded(list.count, list.rewards);
        // The server's days replace the shipped table's; the days it does not send stay.
        for (size_t i = 0; i < n; ++i) {
            model->AddReward(LoginRewardModel::FromServer(list.rewards[i]));
        }
    });
}

void NetworkOpManager::UpdateRoleInfoConfig() {
    FileRequest(SendConfigRequest(*this, kKindRoleInfo, kDefaultPageSize,
                                  &NetworkOpManager::HandleGetRoleInfoConfigSuccess),
                kEventRoleInfo);
}

void NetworkOpManager::HandleGetRoleInfoConfigSuccess(unsigned char* data, unsigned int length,
                                                      unsigned int requestId) {
    (void)length;
    (void)requestId;
    AnswerWhole(data, kKindRoleInfo, kEventRoleInfo, [](const PkgCS::ConfigData& config) {
        const PkgCS::RoleConfigList& list = config.mRoleConfigList;
        SetDescFlags(Config() != nullptr ? Config()->GetPlayerModel() : nullptr, list.count, list.roles);
    });
}

void NetworkOpManager::UpdateMountsInfoConfig() {
    FileRequest(SendConfigRequest(*this, kKindMountInfo, kDefaultPageSize,
                                  &NetworkOpManager::HandleGetMountsInfoConfigSuccess),
                kEventMountInfo);
}

void NetworkOpManager::HandleGetMountsInfoConfigSuccess(unsigned char* data, unsigned int length,
                                                        unsigned int requestId) {
    (void)length;
    (void)requestId;
    AnswerWhole(data, kKindMountInfo, kEventMountInfo, [](const PkgCS::ConfigData& config) {
        // (mount id, maximum level) pairs; an id is compared as a byte, and one without a
        // description is passed over.
        MountsModel* mounts = Config() != nullptr ? Config()->GetMountsModel() : nullptr;
        if (mounts == nullptr) {
            return;
        }
        const PkgCS::HorseConfigList& list = config.mHorseConfigList;
        const size_t n = Bounded(list.count, list.horses);
        for (size_t i = 0; i < n; ++i) {
            mounts->SetMaxLevel(static_cast<uint8_t>(list.horses[i].value1),
                                static_cast<uint8_t>(list.horses[i].value2));
        }
    });
}

void NetworkOpManager::RequestWorldPVPTimeConfig() {
    SendConfigRequest(*this, kKindWorldTimes, kWorldTimesPageSize,
                      &NetworkOpManager::HandleWorldPVPTimeConfigSuccess);
}

void NetworkOpManager::HandleWorldPVPTimeConfigSuccess(unsigned char* data, unsigned int length,
                                                       unsigned int requestId) {
    (void)length;
    (void)requestId;
    int32_t code = 0;
    const PkgCS::CSGetConfigRes* reply = ConfigReply(data, kKindWorldTimes, code);
    if (reply == nullptr || Profile() == nullptr) {
        r3aLog("NetworkOpManager: the world-match times were not given (%d)", static_cast<int>(code));
        return;
    }
    std::map<uint32_t, PvpTimeInfo>& table = Profile()->GetPVPModel().GetTimeTable();
    const PkgCS::PvpMatchTimeList& list = reply->data.mPvpMatchTimeList;
    const size_t n = Bounded(list.count, list.times);
    for (size_t i = 0; i < n; ++i) {
        const PkgCS::PvpTimeData& time = list.times[i];
        // The texts of a slot come from the shipped table only.
        PvpTimeInfo& info = table[time.value1];
        info.slot = time.value1;
        info.openFlag = time.value2;
        info.baseCount = time.value3;
        info.shownCount1 = time.value4;
        info.shownCount2 = time.value5;
    }
}

void NetworkOpManager::RequestWorldPVPRewardConfig() {
    SendConfigRequest(*this, kKindWorldRewards, kWorldRewardsPageSize,
                      &NetworkOpManager::HandleWorldPVPRewardConfigSuccess);
}

void NetworkOpManager::HandleWorldPVPRewardConfigSuccess(unsigned char* data, unsigned int length,
                                                         unsigned int requestId) {
    (void)length;
    (void)requestId;
    int32_t code = 0;
    const PkgCS::CSGetConfigRes* reply = ConfigReply(data, kKindWorldRewards, code);
    if (reply == nullptr || Profile() == nullptr) {
        r3aLog("NetworkOpManager: the world-match rewards were not given (%d)", static_cast<int>(code));
        return;
    }
    std::map<uint32_t, PkgCS::PvpMatchRewardData> table;
    const PkgCS::PvpMatchRewardList& list = reply->data.mPvpMatchRewardList;
    const size_t n = Bounded(list.count, list.rewards);
    for (size_t i = 0; i < n; ++i) {
        table[list.rewards[i].value1] = list.rewards[i];
    }
    // An empty answer is no reason to forget the rewards the pages show.
    if (!table.empty()) {
        Profile()->GetPVPModel().GetRewardTable() = std::move(table);
    }
}

} // namespace HalvornGame
