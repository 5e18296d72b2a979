/*
 * Fills one row of the weekly ranking from a RankData entry. OnLoadChildren finds the row's
 * controls once, and UpdateDisplay then writes them all for a given place, telling the player's
 * own row from the others by account id. The avatar comes separately: the request names the
 * account, and the answer goes through the panel center to the page, not to the row, so no row
 * pointer is held while a picture is on its way.
 */
#include "WeekRankItem.h"

#include <string>

#include "GUIUtils.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRemotePicture.h"
#include "PanelCenter.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "UserImageMgr.h"
#include "WeekRankRules.h"
#include "WeekRankUIImpl.h"

namespace HalvornGame {

namespace {

// The row card's picture and the name's text entry of the player's own row and of the others.
constexpr uint32_t kWeekCardOwn = 0;
constexpr uint32_t kWeekCardOther = 1;
// The name's entries run opposite to the card's: the player's own row takes card 0 but name entry
// 1.
constexpr uint32_t kWeekNameOwn = 1;
constexpr uint32_t kWeekNameOther = 0;

// Null when the row has no such child or it is of another type, so each control is checked before
// use.
template <class T> T* WeekRowFind(const NPGUIControl* row, const char* name) {
    return NPDynamicCast<T>(row->RecChildByName(name));
}

void WeekRowVisible(NPGUIControl* control, bool visible) {
    if (control != nullptr) {
        visible ? control->Show(false) : control->Hide(false);
    }
}

// A picture that arrives after the page closed is dropped: the page is looked up, never kept.
void WeekRowPictureArrived(const std::string& account, int32_t) {
    if (PanelCenter::self == nullptr) {
        return;
    }
    // The false argument goes with a plain lookup; a null result, or a panel of another type,
    // drops the picture.
    if (auto* page =
            NPDynamicCast<WeekRankUIImpl>(PanelCenter::self->GetPanel(WeekRankUIImpl::kPanelType, false))) {
        page->SetImageContent(account);
    }
}

} // namespace

NP_IMPLEMENT_RTTI(WeekRankItem, NPGUIListBoxAdvItem)

NPGUIListBoxAdvItem* WeekRankItem::Create() {
    return new WeekRankItem();
}

void WeekRankItem::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIListBoxAdvItem::OnLoadChildren(args);
    mBottom = WeekRowFind<NPGUIPictureCondition>(this, "bottomlist");
    mPicRank = WeekRowFind<NPGUIPictureCondition>(this, "Pic_Rank");
    mCharacter = WeekRowFind<NPGUIPictureCondition>(this, "Character_PictureCondition");
    mAvatar = WeekRowFind<NPGUIRemotePicture>(this, "RemPic_Avatar");
    mName = WeekRowFind<NPGUILabelCondition>(this, "lab_Name");
    mScoreOther = WeekRowFind<NPGUILabel>(this, "lab_ScoreOther");
    mScoreSelf = WeekRowFind<NPGUILabel>(this, "lab_ScoreSelf");
    mRanking = WeekRowFind<NPGUILabel>(this, "RankingLabel");
    mLevel = WeekRowFind<NPGUILabel>(this, "lab_level");
}

// Safe to call again on a filled row, since each part is either set anew or hidden. A rankType
// outside 0 to RANK_TYPE_COUNT - 1 shows a score of 0 instead of reading past lastScore.
void WeekRankItem::UpdateDisplay(int32_t place, const RankData& entry, int32_t rankType) {
    if (mCharacter != nullptr) {
        mCharacter->SetIndex(static_cast<uint32_t>(WeekRankRules::CharacterPictureIndex(
            static_cast<int32_t>(entry.attributes[RankData::kAttrRoleType]))));
    }
    if (mLevel != nullptr) {
        mLevel->SetTextA("LV." + std::to_string(entry.attributes[RankData::kAttrRoleLevel]));
    }
    if (mRanking != nullptr) {
        // Places count from 0 and the label from 1, so place 0 reads "1".
        mRanking->SetTextA(std::to_string(place + 1));
    }
    const int32_t medal = WeekRankRules::RankPictureIndex(place);
    // Places without a medal get kNone, which is no picture index: the picture is hidden and its
    // index left alone.
    WeekRowVisible(mPicRank, medal != WeekRankRules::kNone);
    if (mPicRank != nullptr && medal != WeekRankRules::kNone) {
        mPicRank->SetIndex(static_cast<uint32_t>(medal));
    }
    // An empty id is ruled out first; otherwise an entry without an account would pass for the
    // player's own row whenever the local account id is empty too.
    const bool own = ProfileManager::self != nullptr && !entry.openId.empty() &&
                     entry.openId == ProfileManager::self->GetAccountId();
    if (mBottom != nullptr) {
        mBottom->SetIndex(own ? kWeekCardOwn : kWeekCardOther);
    }
    // The account is kept on the row as its user text, so the row can be matched to an entry
    // later.
    SetUserText(entry.openId);
    if (mAvatar != nullptr) {
        // The old avatar goes before the new one is requested. A refilled row would otherwise keep
        // the previous player's face until the picture arrives, and deleting later could wipe a
        // picture that came at once.
        mAvatar->DeleteTexture();
    }
    if (UserImageMgr::self != nullptr) {
        UserImageMgr::self->SetContent(&WeekRowPictureArrived, entry.openId, entry.GetLogoUrl(false));
    }
    GUIUtils::SetConditionText(mName, own ? kWeekNameOwn : kWeekNameOther, entry.nickname, true);
    WeekRowVisible(mScoreSelf, own);
    WeekRowVisible(mScoreOther, !own);
    // The week's list is in the order of last week's scores, so that is the figure a row shows: a
    // best score of all time would put 12,000 above 39,000.
    const uint32_t week = rankType >= 0 && rankType < RANK_TYPE_COUNT ? entry.lastScore[rankType] : 0;
    // Both labels get the figure, though only the one matching own is visible, so the hidden one
    // never holds an older score.
    for (NPGUILabel* score : {mScoreSelf, mScoreOther}) {
        GUIUtils::SetFittedLabel(score, std::to_string(week));
    }
}

} // namespace HalvornGame
