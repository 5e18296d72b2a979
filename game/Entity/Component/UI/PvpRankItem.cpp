/*
 * Fills the two kinds of list rows on the friend match page: ranking entries and challenges. Each
 * row first binds its controls by name when its children load, and UpdateDisplay then writes one
 * record into them, so data given before the load reaches no control. Controls are null-checked at
 * use or through the shared helpers, which lets a row work with part of its layout absent. The
 * account goes into the row's user text and is also the key of the avatar request, which ties a
 * picture that arrives later to its row.
 */
#include "PvpRankItem.h"

#include <algorithm>
#include <string>

#include "GUIUtils.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRemotePicture.h"
#include "NPGUISwitch.h"
#include "PVPItemData.h"
#include "PVPModel.h"
#include "PVPRankGUIImpl.h"
#include "PanelCenter.h"
#include "ProfileManager.h"
#include "PvpPageRules.h"
#include "RankData.h"
#include "RankModel.h"
#include "UserImageMgr.h"

namespace HalvornGame {

namespace {

// The panel type under which the avatar callback looks up the page holding these rows.
constexpr int32_t kFriendPagePanel = 49;
// Index into RankData::statusFlags; a set flag means the player takes challenges.
constexpr size_t kRankAcceptsChallenges = 1;
// Serves both as the index into RankData::score and as the list asked of the rank model.
constexpr int32_t kRankMatchList = 2;

// Searches below the row and casts to the wanted class; callers treat the result as possibly null.
template <class T> T* RankRowFind(const NPGUIControl& row, const std::string& name) {
    return NPDynamicCast<T>(row.RecChildByName(name));
}

// Passes false where PvpAnimate passes true, so filling a row plays no show or hide animations.
void RankRowShow(NPGUIControl* control, bool show) {
    if (control != nullptr) {
        show ? control->Show(false) : control->Hide(false);
    }
}

// Gender 1 picks picture 0 and gender 2 picture 1; any other value hides the control. The test
// also keeps gender 0 from wrapping to a huge index in the subtraction.
void RankRowGender(NPGUIPictureCondition* picture, uint32_t gender) {
    RankRowShow(picture, gender == 1 || gender == 2);
    if (picture != nullptr && (gender == 1 || gender == 2)) {
        picture->SetIndex(gender - 1);
    }
}

// Turns a role number starting at 1 into a picture index held within 0 to 8: role 5 gives 4, role
// 12 gives 8. Role 0 is caught before the subtraction, since the unsigned wrap would otherwise end
// at 8 instead of 0.
uint32_t RoleIndex(uint32_t role) {
    return role < 1 ? 0 : std::min<uint32_t>(role - 1, 8);
}

// The row's avatar is asked for; its picture reaches the page found again, never a page gone.
void RankRowAvatar(NPGUIRemotePicture* avatar, const std::string& account, const std::string& url) {
    // The old picture goes first, so a refilled row does not show the previous player's face while
    // the new one is awaited.
    if (avatar != nullptr) {
        avatar->DeleteTexture();
    }
    if (UserImageMgr::self == nullptr) {
        return;
    }
    // The callback captures neither the row nor the avatar, as both may be destroyed before the
    // picture arrives; it carries only the account to the page.
    UserImageMgr::self->SetContent(
        [](const std::string& uin, int32_t) {
            if (PanelCenter::self == nullptr) {
                return;
            }
            if (auto* page =
                    NPDynamicCast<PVPRankGUIImpl>(PanelCenter::self->GetPanel(kFriendPagePanel, false))) {
                page->SetImageContent(uin);
            }
        },
        account, url);
}

} // namespace

NP_IMPLEMENT_RTTI(PvpRankItem, NPGUIListBoxAdvItem)

NPGUIListBoxAdvItem* PvpRankItem::Create() {
    return new PvpRankItem();
}

void PvpRankItem::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIListBoxAdvItem::OnLoadChildren(args);
    mAvatar = RankRowFind<NPGUIRemotePicture>(*this, "RemPic_Avatar");
    mLabName = RankRowFind<NPGUILabel>(*this, "Lab_Name");
    mLabWin = RankRowFind<NPGUILabel>(*this, "Lab_Win");
    mLabRank = RankRowFind<NPGUILabel>(*this, "Lab_rank");
    mLabLevel = RankRowFind<NPGUILabel>(*this, "lab_level");
    mLabRefuse = RankRowFind<NPGUILabel>(*this, "Lab_Refuse");
    mLabWait = RankRowFind<NPGUILabel>(*this, "Lab_Wait");
    mPicGender = RankRowFind<NPGUIPictureCondition>(*this, "Pic_Gender");
    mPicBg = RankRowFind<NPGUIPictureCondition>(*this, "PicCon_BG");
    mCharacter = RankRowFind<NPGUIPictureCondition>(*this, "Character_PictureCondition");
    for (int i = 0; i < 4; ++i) {
        // The star names count from 0, while the challenge buttons below count from 1, so
        // Btn_Challenge1 is held at index 0.
        mStars[i] = RankRowFind<NPGUIPictureCondition>(*this, "pic_Star" + std::to_string(i));
    }
    mPicPlus = RankRowFind<NPGUIPicture>(*this, "pic_Plus");
    mCap = RankRowFind<NPGUIPicture>(*this, "Cap");
    mBtnChallenge[0] = RankRowFind<NPGUIButton>(*this, "Btn_Challenge1");
    mBtnChallenge[1] = RankRowFind<NPGUIButton>(*this, "Btn_Challenge2");
    mClassicalPanel = RankRowFind<NPGUIPanel>(*this, "Classical_Panel");
    // The string is a lookup key and has to match the control's name in the layout letter for
    // letter.
    mAdvancePanel = RankRowFind<NPGUIPanel>(*this, "Advace_Panel");
    mSwitch = RankRowFind<NPGUISwitch>(*this, "Switch_PK_");
}

// rankIndex counts from 0 and is shown plus one, so index 0 reads "1". A null entry leaves the row
// as it was. The action area depends on whether the entry is the player's own, then on whether the
// friend takes challenges, then on whether one is already open.
void PvpRankItem::UpdateDisplay(int32_t rankIndex, const RankData* entry, int32_t gameMode) {
    if (entry == nullptr) {
        return;
    }
    RankRowGender(mPicGender, entry->gender);
    if (mLabName != nullptr) {
        GUIUtils::SetTrimLabelWithDot(mLabName, entry->nickname);
    }
    const uint32_t wins = entry->score[kRankMatchList];
    if (mLabWin != nullptr) {
        mLabWin->SetTextA(std::to_string(wins));
    }
    if (mLabRank != nullptr) {
        mLabRank->SetTextA(std::to_string(rankIndex + 1));
    }
    // Set before the avatar is asked for, so that an arriving picture already finds the row under
    // its new account.
    SetUserText(entry->openId);
    RankRowAvatar(mAvatar, entry->openId, entry->GetLogoUrl(false));
    // Without a profile manager no row counts as the player's own, and each is drawn as a
    // friend's.
    const bool own = ProfileManager::self != nullptr && entry->openId == ProfileManager::self->GetAccountId();
    if (mPicBg != nullptr) {
        mPicBg->SetIndex(own ? 0 : 1);
    }
    const bool accepts = entry->statusFlags[kRankAcceptsChallenges];
    // Each branch sets the switch, both challenge panels, the refusal and the wait label, so
    // nothing lingers from an earlier fill. A new branch must do the same.
    if (own) {
        RankRowShow(mSwitch, true);
        RankRowShow(mAdvancePanel, false);
        RankRowShow(mClassicalPanel, false);
        if (mSwitch != nullptr) {
            mSwitch->SetTurnon(accepts, false);
        }
        RankRowShow(mLabRefuse, false);
        RankRowShow(mLabWait, false);
    } else {
        RankRowShow(mSwitch, false);
        if (!accepts) {
            RankRowShow(mLabWait, false);
            RankRowShow(mLabRefuse, true);
            RankRowShow(mAdvancePanel, false);
            RankRowShow(mClassicalPanel, false);
        } else {
            RankRowShow(mLabRefuse, false);
            // When CanChallengeTo says no, the wait label replaces the button. Otherwise mode 0
            // shows the classical panel and mode 1 the advance panel; any other mode shows
            // neither.
            const bool open = ProfileManager::self != nullptr &&
                              !ProfileManager::self->GetPVPModel().CanChallengeTo(entry->openId);
            RankRowShow(mAdvancePanel, !open && gameMode == 1);
            RankRowShow(mClassicalPanel, !open && gameMode == 0);
            RankRowShow(mLabWait, open);
        }
    }
    if (mCharacter != nullptr) {
        mCharacter->SetIndex(RoleIndex(entry->attributes[RankData::kAttrRoleType]));
    }
    if (mLabLevel != nullptr) {
        mLabLevel->SetTextA("LV." + std::to_string(entry->attributes[RankData::kAttrRoleLevel]));
    }
    UpdateLevelDisplay(wins);
}

// The first badge.shown stars appear, each with its own picture: with shown at 2, stars 0 and 1
// show and 2 and 3 are hidden. Hidden stars keep their old index, which is set again before they
// next show.
void PvpRankItem::UpdateLevelDisplay(uint32_t wins) {
    const PvpPageRules::StarBadge badge = PvpPageRules::BadgeForWins(wins);
    for (uint32_t i = 0; i < 4; ++i) {
        RankRowShow(mStars[i], i < badge.shown);
        if (mStars[i] != nullptr && i < badge.shown) {
            mStars[i]->SetIndex(badge.index[i]);
        }
    }
    RankRowShow(mPicPlus, badge.plus);
    RankRowShow(mCap, badge.cap);
}

NP_IMPLEMENT_RTTI(PvpChallengeItem, NPGUIListBoxAdvItem)

NPGUIListBoxAdvItem* PvpChallengeItem::Create() {
    return new PvpChallengeItem();
}

void PvpChallengeItem::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIListBoxAdvItem::OnLoadChildren(args);
    mAvatar = RankRowFind<NPGUIRemotePicture>(*this, "RemPic_Avatar");
    mLabName = RankRowFind<NPGUILabel>(*this, "Lab_Name");
    mLabWait = RankRowFind<NPGUILabel>(*this, "Lab_Wait");
    mLabLevel = RankRowFind<NPGUILabel>(*this, "lab_level");
    mLabMyScore = RankRowFind<NPGUILabel>(*this, "Lab_MyScore");
    mNumberLabel = RankRowFind<NPGUILabel>(*this, "Number_Label");
    mPicGender = RankRowFind<NPGUIPictureCondition>(*this, "Pic_Gender");
    mCharacter = RankRowFind<NPGUIPictureCondition>(*this, "Character_PictureCondition");
    mBg = RankRowFind<NPGUIPictureCondition>(*this, "BG_PictureCondition");
    mMode = RankRowFind<NPGUIPictureCondition>(*this, "Mode_PictureCondition");
    mModeBg = RankRowFind<NPGUIPictureCondition>(*this, "ModeBG_PictureCondition");
    mPanelChallenge = RankRowFind<NPGUIPanel>(*this, "Panel_Challenge");
    mPanelRecieve = RankRowFind<NPGUIPanel>(*this, "Panel_RecieveChallenge");
    mBtnPoke = RankRowFind<NPGUIButton>(*this, "Poke_Button");
    mBtnRecieve = RankRowFind<NPGUIButton>(*this, "Recieve_Button");
    mPicPoke = RankRowFind<NPGUIPicture>(*this, "pic_poke");
}

// The name, score, picture and mode come from the challenge itself; gender, role, level and win
// count need the friend's ranking entry, which may be null.
void PvpChallengeItem::UpdateDisplay(const PVPItemData& item) {
    SetUserText(item.key);
    RankData* entry = ProfileManager::self != nullptr
                          ? ProfileManager::self->GetRankModel().GetPlayerInfo(item.key, kRankMatchList)
                          : nullptr;
    RankRowGender(mPicGender, entry != nullptr ? entry->gender : 0);
    // The poke controls stay hidden and the wait label shown for sent and received challenges
    // alike.
    RankRowShow(mPicPoke, false);
    RankRowShow(mBtnPoke, false);
    RankRowShow(mLabWait, true);
    if (mLabName != nullptr) {
        GUIUtils::SetTrimLabelWithDot(mLabName, item.nickname);
    }
    if (mLabMyScore != nullptr) {
        mLabMyScore->SetTextA(std::to_string(static_cast<int32_t>(item.firstRun[0])));
    }
    RankRowAvatar(mAvatar, item.key, RankData::GetLogoUrl(item.logoUrl, item.key, false));
    // Exactly one of the two panels shows, chosen by the direction of the challenge.
    RankRowShow(mPanelChallenge, item.sent);
    RankRowShow(mPanelRecieve, !item.sent);
    for (NPGUIPictureCondition* picture : {mMode, mModeBg}) {
        if (picture != nullptr) {
            // Any mode other than 0 maps to picture 1, so the index stays within 0 and 1.
            picture->SetIndex(item.mode != 0 ? 1 : 0);
        }
    }
    if (mBg != nullptr) {
        mBg->SetIndex(1);
    }
    // Hidden without an entry, so a reused row does not keep the role and level of the friend it
    // showed before.
    RankRowShow(mCharacter, entry != nullptr);
    RankRowShow(mLabLevel, entry != nullptr);
    if (entry != nullptr) {
        if (mCharacter != nullptr) {
            mCharacter->SetIndex(RoleIndex(entry->attributes[RankData::kAttrRoleType]));
        }
        if (mLabLevel != nullptr) {
            mLabLevel->SetTextA("LV." + std::to_string(entry->attributes[RankData::kAttrRoleLevel]));
        }
    }
    if (mNumberLabel != nullptr) {
        // This label is emptied rather than hidden when there is no entry, which clears an earlier
        // win count.
        mNumberLabel->SetTextA(entry != nullptr ? std::to_string(entry->score[kRankMatchList])
                                                : std::string());
    }
}

} // namespace HalvornGame
