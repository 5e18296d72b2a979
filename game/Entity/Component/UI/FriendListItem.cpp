/*
 * Fills one row of the friend ranking from a RankData entry, or turns it into the invitation row
 * when there is none. UpdateDisplay sets role, rank, picture, name and score, then ends in
 * UpdateSendSwing, which can also run alone to refresh the heart button and its countdown. Both
 * tell the player's own row by comparing the entry's openId with the profile's account. A row can
 * be filled again with another entry, so each pass sets both the shown and the hidden controls.
 */
#include "FriendListItem.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "GUIUtils.h"
#include "HallGUIImpl.h"
#include "NPCSSocketService.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIPanel.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRemotePicture.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "StrUtils.h"
#include "UserImageMgr.h"

namespace HalvornGame {

namespace {

// The role pictures of the row: role types 1 to 9.
constexpr int32_t kFriendRowLastRolePicture = 8;
// Ranks 0 to 2 show a medal with the top-rank number instead of the plain number.
constexpr int32_t kFriendRowMedalRanks = 3;

// The cast gives null when the child found is of another type, so a layout mistake shows up as a
// control that is never filled.
template <class T> T* FriendRowFind(const NPGUIControl* under, const char* name) {
    return NPDynamicCast<T>(under->RecChildByName(name));
}

void FriendRowIndex(NPGUIPictureCondition* picture, uint32_t index) {
    if (picture != nullptr) {
        picture->SetIndex(index);
    }
}

// Figures are shown whole, drawn smaller when a long one is wider than its column.
void FriendRowText(NPGUILabel* label, const std::string& text) {
    GUIUtils::SetFittedLabel(label, text);
}

// The connection's local-minus-server difference, which turns a server time into a wall-clock one.
int64_t FriendRowServerOffset() {
    // Local minus server is added to a server time: with the local clock 30 seconds ahead, server
    // time 1000 becomes 1030. Without a connection the offset is 0 and server times are taken as
    // local ones.
    return NPCSSocketService::self != nullptr ? NPCSSocketService::self->GetServerTimeDiff() : 0;
}

} // namespace

NP_IMPLEMENT_RTTI(FriendListItem, NPGUIListBoxAdvItem)

FriendListItem::~FriendListItem() = default;

NPGUIListBoxAdvItem* FriendListItem::Create() {
    return new FriendListItem();
}

void FriendListItem::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIListBoxAdvItem::OnLoadChildren(args);
    // Clearing the flag forces a new lookup. If an earlier call had already bound the row,
    // BindChildren would return at once and keep the pointers found then.
    mBound = false;
    BindChildren();
}

void FriendListItem::BindChildren() {
    if (mBound) {
        return;
    }
    // Set before the lookups, so a child that is not found stays null and is not searched for
    // again until OnLoadChildren runs.
    mBound = true;
    mPicSendNormal = FriendRowFind<NPGUIPictureCondition>(this, "pic_SendNormal");
    mPicSendDown = FriendRowFind<NPGUIPictureCondition>(this, "pic_SendDown");
    mBottomList = FriendRowFind<NPGUIPictureCondition>(this, "bottomlist");
    mPicRank = FriendRowFind<NPGUIPictureCondition>(this, "Pic_Rank");
    mBtnSend = FriendRowFind<NPGUIButton>(this, "btn_send");
    mAvatar = FriendRowFind<NPGUIRemotePicture>(this, "RemPic_Avatar");
    mLabName = FriendRowFind<NPGUILabelCondition>(this, "lab_Name");
    mLabScoreOther = FriendRowFind<NPGUILabel>(this, "lab_ScoreOther");
    mLabScoreSelf = FriendRowFind<NPGUILabel>(this, "lab_ScoreSelf");
    mLabCDTime = FriendRowFind<NPGUILabel>(this, "lab_CDTime");
    mRankingLabel = FriendRowFind<NPGUILabel>(this, "RankingLabel");
    mRankingTop = FriendRowFind<NPGUILabel>(this, "RankingTop");
    mLBCNoScore = FriendRowFind<NPGUILabelCondition>(this, "LBC_no_score");
    mPanInvite = FriendRowFind<NPGUIPanel>(this, "pan_Invite");
    mPanNormal = FriendRowFind<NPGUIPanel>(this, "pan_normal");
    mCharacterPicture = FriendRowFind<NPGUIPictureCondition>(this, "Character_PictureCondition");
    mLabLevel = FriendRowFind<NPGUILabel>(this, "lab_level");
}

void FriendListItem::UpdateDisplay(int32_t rank, const RankData* entry, int32_t rankType) {
    BindChildren();
    if (entry == nullptr) {
        // The invitation row stops here, so its heart button and scores are left untouched inside
        // the hidden normal panel.
        SetUserText(kInviteUserText);
        HallGUIImpl::SetVisibleNow(mPanInvite, true);
        HallGUIImpl::SetVisibleNow(mPanNormal, false);
        return;
    }
    const int32_t role = static_cast<int32_t>(entry->attributes[RankData::kAttrRoleType]);
    // Role types start at 1 and pictures at 0: type 1 gives picture 0 and type 9 picture 8. The
    // clamp keeps odd values in range, so type 0 also shows picture 0 and type 12 picture 8.
    FriendRowIndex(mCharacterPicture,
                   static_cast<uint32_t>(std::clamp(role - 1, 0, kFriendRowLastRolePicture)));
    FriendRowText(mLabLevel, "LV." + std::to_string(entry->attributes[RankData::kAttrRoleLevel]));
    HallGUIImpl::SetVisibleNow(mPanInvite, false);
    HallGUIImpl::SetVisibleNow(mPanNormal, true);

    // Rank 0 is shown as 1. The sum is done in 64 bits so that the largest rank cannot overflow.
    const std::string number = std::to_string(static_cast<int64_t>(rank) + 1);
    FriendRowText(mRankingLabel, number);
    FriendRowText(mRankingTop, number);
    // Ranks 0, 1 and 2 get the medal and its own number label. A negative rank counts as no medal,
    // which also keeps it from becoming a huge picture index below.
    const bool medal = rank >= 0 && rank < kFriendRowMedalRanks;
    HallGUIImpl::SetVisibleNow(mPicRank, medal);
    HallGUIImpl::SetVisibleNow(mRankingTop, medal);
    HallGUIImpl::SetVisibleNow(mRankingLabel, !medal);
    if (medal) {
        FriendRowIndex(mPicRank, static_cast<uint32_t>(rank));
    }

    const bool own = ProfileManager::self != nullptr && entry->openId == ProfileManager::self->GetAccountId();
    // The background uses 0 for the player's own row, the reverse of the name and no-score labels,
    // which use 1 for it.
    FriendRowIndex(mBottomList, own ? 0u : 1u);
    SetUserText(entry->openId);
    if (mAvatar != nullptr) {
        // The old picture is dropped first, so a refilled row does not show the previous friend's
        // face while the new one is on its way.
        mAvatar->DeleteTexture();
    }
    if (UserImageMgr::self != nullptr) {
        // The callback captures nothing of the row and passes only the account to the hall, so the
        // row may be gone or show someone else when the picture arrives. The hall is told whatever
        // the result is.
        UserImageMgr::self->SetContent(
            [](const std::string& uin, int32_t result) {
                (void)result;
                HallGUIImpl::UserImage_CallBack(uin);
            },
            entry->openId, entry->GetLogoUrl(false));
    }
    GUIUtils::SetConditionText(mLabName, own ? 1u : 0u, entry->nickname, true);

    // A rank type outside the score arrays is read as score 0 and last score 0, so the row shows
    // the no-score text instead of indexing past the end.
    const bool typed = rankType >= 0 && rankType < RANK_TYPE_COUNT;
    const uint32_t score = typed ? entry->score[rankType] : 0;
    const uint32_t lastScore = typed ? entry->lastScore[rankType] : 0;
    // A score of 0 counts as none: the row then shows the last score if there is one, else the
    // plain no-score text.
    if (score != 0) {
        NPGUILabel* shown = own ? mLabScoreSelf : mLabScoreOther;
        FriendRowText(shown, std::to_string(score));
        HallGUIImpl::SetVisibleNow(mLabScoreSelf, own);
        HallGUIImpl::SetVisibleNow(mLabScoreOther, !own);
        HallGUIImpl::SetVisibleNow(mLBCNoScore, false);
    } else {
        HallGUIImpl::SetVisibleNow(mLabScoreSelf, false);
        HallGUIImpl::SetVisibleNow(mLabScoreOther, false);
        const std::string text =
            lastScore != 0 ? StrUtils::GetLocalizetionString("TEXT_LastScore") + std::to_string(lastScore)
                           : StrUtils::GetLocalizetionString("TEXT_No_Score");
        GUIUtils::SetConditionText(mLBCNoScore, own ? 1u : 0u, text, false);
        HallGUIImpl::SetVisibleNow(mLBCNoScore, true);
    }
    UpdateSendSwing(*entry);
}

void FriendListItem::UpdateSendSwing(const RankData& entry) {
    UpdateSendSwing(entry, static_cast<int64_t>(std::time(nullptr)));
}

// The own row ignores the times, and a friend who does not accept hearts is refused even when one
// is due. The moment itself counts as due: with next at 100, now at 100 gives kHeartSend and now
// at 99 gives kHeartCoolDown.
FriendListItem::HeartFrame FriendListItem::GetHeartFrame(bool own, bool accepts, int64_t next, int64_t now) {
    if (own) {
        return accepts ? kHeartReceiveOn : kHeartReceiveOff;
    }
    if (!accepts) {
        return kHeartRefused;
    }
    return next <= now ? kHeartSend : kHeartCoolDown;
}

std::string FriendListItem::FormatCoolDown(int64_t seconds) {
    // A time already past is shown as 00:00. For example, 3599 seconds give "59:59", 3600 give
    // "01:00:00" and 3725 give "01:02:05". Hours are not wrapped into days, so 100 hours read
    // "100:00:00".
    const auto left = static_cast<uint64_t>(std::max<int64_t>(seconds, 0));
    char text[32];
    if (left >= 3600) {
        std::snprintf(text, sizeof(text), "%02u:%02u:%02u", static_cast<unsigned>(left / 3600),
                      static_cast<unsigned>(left / 60 % 60), static_cast<unsigned>(left % 60));
    } else {
        std::snprintf(text, sizeof(text), "%02u:%02u", static_cast<unsigned>(left / 60),
                      static_cast<unsigned>(left % 60));
    }
    return text;
}

void FriendListItem::UpdateSendSwing(const RankData& entry, int64_t now) {
    BindChildren();
    // The countdown is hidden and the button enabled first, so nothing is left over from an
    // earlier cool-down. The cases below only switch on what they need.
    HallGUIImpl::SetVisibleNow(mLabCDTime, false);
    if (mBtnSend != nullptr) {
        mBtnSend->SetEnable(true);
    }
    // The ticket state is the server time at which the next heart may go; the clamp keeps a
    // state far below the offset from turning into a time before the epoch.
    const int64_t next =
        std::max<int64_t>(static_cast<int64_t>(entry.ticketState) + FriendRowServerOffset(), 0);
    const bool own = ProfileManager::self != nullptr && entry.openId == ProfileManager::self->GetAccountId();
    const bool accepts = entry.statusFlags[0];
    const HeartFrame k = GetHeartFrame(own, accepts, next, now);
    if (k == kHeartCoolDown) {
        // The cool-down frame is chosen only when next is later than now, so at least one second
        // is left here.
        FriendRowText(mLabCDTime, FormatCoolDown(next - now));
        HallGUIImpl::SetVisibleNow(mLabCDTime, true);
    }
    if ((k == kHeartCoolDown || k == kHeartRefused) && mBtnSend != nullptr) {
        mBtnSend->SetEnable(false);
    }
    ShowHeartFrame(k);
}

void FriendListItem::ShowHeartFrame(uint32_t k) {
    mHeartFrame = k;
    if (mBtnSend == nullptr) {
        return;
    }
    // A frame index the picture does not have leaves the button's current frame in place, and the
    // two pictures are checked apart because their lists may differ in length.
    if (mPicSendNormal != nullptr && k < mPicSendNormal->GetRenderDataList().size()) {
        mBtnSend->SetBackFrame(mPicSendNormal->GetRenderDataList()[k].GetFrameRef());
    }
    if (mPicSendDown != nullptr && k < mPicSendDown->GetRenderDataList().size()) {
        mBtnSend->SetDownFrame(mPicSendDown->GetRenderDataList()[k].GetFrameRef());
    }
}

} // namespace HalvornGame
