/*
 * Fills one list row from a WorldPVPItem. OnLoadChildren has to run before UpdateItem, because it
 * looks up the controls that UpdateItem writes to, and UpdateItem skips those that are null. Texts
 * and picture indexes are set directly on the row, while the rival's picture is requested from
 * UserImageMgr, whose callback goes to the arena page and not to the row.
 */
#include "BattleResultItem.h"

#include <string>

#include "NPGUILabel.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRemotePicture.h"
#include "PVPModel.h"
#include "PanelCenter.h"
#include "ProfileManager.h"
#include "PvpPageRules.h"
#include "UserImageMgr.h"
#include "WorldBattleEntranGUIImpl.h"
#include "WorldPVPItem.h"

namespace HalvornGame {

namespace {

// The panel type under which the picture callback looks for the arena page. It has to name the
// panel that is a WorldBattleEntranGUIImpl, or the cast there gives null and the picture is
// dropped.
constexpr int32_t kArenaPanelType = 51;

} // namespace

NP_IMPLEMENT_RTTI(BattleResultItem, NPGUIListBoxAdvItem)

NPGUIListBoxAdvItem* BattleResultItem::Create() {
    return new BattleResultItem();
}

void BattleResultItem::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIListBoxAdvItem::OnLoadChildren(args);
    mLabName = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Name"));
    mLabLevel = NPDynamicCast<NPGUILabel>(RecChildByName("lab_level"));
    mLabReward = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Reward"));
    mLabJifen = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Jifen"));
    mLabMyScore = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_MyScore"));
    mAvatar = NPDynamicCast<NPGUIRemotePicture>(RecChildByName("RemPic_Avatar"));
    mPicGender = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("Pic_Gender"));
    mCharacter = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("Character_PictureCondition"));
    mPicConReward = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("PicCon_Reward"));
    mMode = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("Mode_PictureCondition"));
    mBg = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("BG_PictureCondition"));
    mModeBg = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("ModeBG_PictureCondition"));
}

void BattleResultItem::UpdateItem(const WorldPVPItem& item) {
    if (mLabName != nullptr) {
        mLabName->SetTextA(item.rival.name);
    }
    if (mCharacter != nullptr) {
        // Roles count from 1 and picture indexes from 0: role 3 shows index 2, while role 0 or a
        // negative one falls back to index 0.
        mCharacter->SetIndex(item.rival.role > 0 ? item.rival.role - 1 : 0);
    }
    if (mLabLevel != nullptr) {
        mLabLevel->SetTextA("LV." + std::to_string(item.rivalLevel));
    }
    // The same account id is the key of the picture request below, which ties this row to the uin
    // the callback receives.
    SetUserText(item.rival.accountId);
    if (UserImageMgr::self != nullptr) {
        UserImageMgr::self->SetContent(
            [](const std::string& uin, int32_t) {
                // The page is found again: a row gone with its page is never reached.
                if (PanelCenter::self == nullptr) {
                    return;
                }
                // Passing false looks the page up without building it, so a late picture does not
                // open the arena again.
                if (auto* page = NPDynamicCast<WorldBattleEntranGUIImpl>(
                        PanelCenter::self->GetPanel(kArenaPanelType, false))) {
                    page->SetImageContent(uin);
                }
            },
            item.rival.accountId, item.rival.logoUrl);
    }
    if (ProfileManager::self != nullptr) {
        const PkgCS::PvpMatchRewardData record =
            ProfileManager::self->GetPVPModel().GetMatchRewardData(item.rewardId);
        // A value8 of 2 or more picks the crystal prize, from value3 and value5, with picture
        // index 1. At 1 or less the prize comes from value2 and value4, with index 0.
        const bool crystal = record.value8 > 1;
        if (mLabReward != nullptr) {
            mLabReward->SetTextA(
                std::to_string(crystal ? PvpPageRules::ArenaPrize(record.value3, record.value5)
                                       : PvpPageRules::ArenaPrize(record.value2, record.value4)));
        }
        if (mPicConReward != nullptr) {
            mPicConReward->SetIndex(crystal ? 1 : 0);
        }
        if (mLabJifen != nullptr) {
            mLabJifen->SetTextA(std::to_string(record.value6));
        }
    }
    if (mLabMyScore != nullptr) {
        mLabMyScore->SetTextA(std::to_string(static_cast<int32_t>(item.firstRun[0])));
    }
    // One arena type indexes all three pictures, so their image lists must keep the same order.
    for (NPGUIPictureCondition* picture : {mMode, mBg, mModeBg}) {
        if (picture != nullptr) {
            picture->SetIndex(item.arenaType);
        }
    }
}

} // namespace HalvornGame
