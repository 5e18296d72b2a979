#include "PvpStartGUIImpl.h"

#include "Game.h"
#include "GameData.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "PVPModel.h"
#include "ProfileManager.h"
#include "PvpPageRules.h"
#include "PvpStartGUIComp.h"
#include "RankData.h"
#include "WorldLoader.h"

NPGUIWindow* PvpStartGUIDesign::Create() {
    return new HalvornGame::PvpStartGUIImpl();
}

namespace HalvornGame {

namespace {

constexpr uint32_t kWorldMatchKind = 2;

} // namespace

NP_IMPLEMENT_RTTI(PvpStartGUIImpl, ::PvpStartGUIDesign)

PvpStartGUIImpl::~PvpStartGUIImpl() {
    ClearOwner();
}

void PvpStartGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    PvpStartGUIDesign::OnLoadChildren(args);
    BindSides(*this);
}

void PvpStartGUIImpl::OnShow(NPGUIEventArgs& args) {
    PvpStartGUIDesign::OnShow(args);
    if (ProfileManager::self == nullptr) {
        return;
    }
    ProfileManager& profile = *ProfileManager::self;
    // The player's own entry of the classic list names the left side; without one only the
    // account is known.
    PlayerDetailData me;
    me.accountId = profile.GetAccountId();
    if (const RankData* own = profile.GetPlayerRankData(0)) {
        me.name = own->nickname;
        me.logoUrl = own->GetLogoUrl(false);
    }
    SetPlayerInfo(0, me);
    PvpAnimate(mPanLeft, true);
    for (NPGUIControl* action :
         {mActionMatch, mActionMatchTime, mActionFind, mActionSouxun, mActionMashang}) {
        PvpAnimate(action, false);
    }
    const ChanllengeData& match = profile.GetGameData().match;
    if (match.matchKind == kWorldMatchKind) {
        const PkgCS::PvpMatchRewardData reward = profile.GetPVPModel().GetMatchRewardData(match.rewardId);
        const bool crystal = reward.value8 > 1;
        if (mPicConGoldDiamond != nullptr) {
            mPicConGoldDiamond->SetIndex(crystal ? 1 : 0);
        }
        if (mLabReward != nullptr) {
            mLabReward->SetTextA(
                std::to_string(crystal ? PvpPageRules::ArenaPrize(reward.value3, reward.value5)
                                       : PvpPageRules::ArenaPrize(reward.value2, reward.value4)));
        }
        SetVisibleNow(mPanBonus, true);
        SetVisibleNow(mPanBonus2, false);
        SetVisibleNow(mLabScore, reward.value6 != 0);
        if (mLabScore != nullptr) {
            mLabScore->SetTextA(std::to_string(reward.value6));
        }
        PvpAnimate(mActionSouxun, true);
        PvpAnimate(mActionFind, true);
    } else {
        SetPlayerInfo(1, match.sideA.accountId != me.accountId ? match.sideA : match.sideB);
        if (mPicConGoldDiamond2 != nullptr) {
            mPicConGoldDiamond2->SetIndex(match.rewardCurrency);
        }
        if (mLabReward2 != nullptr) {
            mLabReward2->SetTextA("+" + std::to_string(static_cast<int32_t>(match.rewardAmount)));
        }
        SetVisibleNow(mPanBonus, false);
        SetVisibleNow(mPanBonus2, true);
        PvpAnimate(mPanLeft, false);
    }
}

void PvpStartGUIImpl::UpdateMatchInfo() {
    if (ProfileManager::self != nullptr) {
        const ChanllengeData& match = ProfileManager::self->GetGameData().match;
        const std::string& me = ProfileManager::self->GetAccountId();
        SetPlayerInfo(1, match.sideA.accountId != me ? match.sideA : match.sideB);
    }
    for (NPGUIControl* searching :
         {static_cast<NPGUIControl*>(mActionFind), static_cast<NPGUIControl*>(mActionSouxun),
          static_cast<NPGUIControl*>(mPanLeft)}) {
        PvpAnimate(searching, false);
    }
    // Without the animation it has ended at once.
    if (auto* owner = dynamic_cast<PvpStartGUIComp*>(GetOwner())) {
        owner->ShowMatchAnimFinish();
    }
}

void PvpStartGUIImpl::PlayReadyAnim() {
    // Without the animation it has ended at once.
    if (auto* owner = dynamic_cast<PvpStartGUIComp*>(GetOwner())) {
        owner->StartBattle();
    }
}

void PvpStartGUIImpl::StartChallenge() {
    // The run and its waiting panel know a world match by its kind.
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->GetGameData().match.matchKind = kWorldMatchKind;
    }
    if (Game::self != nullptr && Game::self->GetWorldLoader() != nullptr) {
        Game::self->GetWorldLoader()->Load(LOAD_GAME, true);
    }
}

} // namespace HalvornGame
