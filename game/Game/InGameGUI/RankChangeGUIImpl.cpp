/*
 * Runs the rank change page after a run. UpdateUI fills both boxes from the profile's rank data
 * and the overtaken friend at the current index. A click on the close button moves to the next
 * friend and fills the page again, or closes the page through its owner after the last one.
 * Pictures arrive later through UserImageMgr, whose callback looks the page up again before
 * touching it. Update lights the stars on its own clock, independently of which friend is shown.
 */
#include "RankChangeGUIImpl.h"

#include <iterator>

#include "EntityEvent.h"
#include "GUIUtils.h"
#include "GameData.h"
#include "GameStrDef.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRemotePicture.h"
#include "PanelCenter.h"
#include "ProfileManager.h"
#include "RankChangeUIComp.h"
#include "RankData.h"
#include "RunEventPost.h"
#include "TPlatformUtil.h"
#include "UserImageMgr.h"

// Defined here, where the behaviour class is complete; the design class only hands on this
// function's address.
NPGUIWindow* RankChangeGUIDesign::Create() {
    return new HalvornGame::RankChangeGUIImpl();
}

namespace HalvornGame {

namespace {

void RankChangeSetLabel(NPGUILabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetTextA(text);
    }
}

// The rank type comes from a cast game mode, so it is checked before it indexes the score array; a
// mode outside the table scores 0.
uint32_t RankChangeScore(const RankData& entry, int32_t rankType) {
    return rankType >= 0 && rankType < RANK_TYPE_COUNT ? entry.score[rankType] : 0u;
}

} // namespace

NP_IMPLEMENT_RTTI(RankChangeGUIImpl, ::RankChangeGUIDesign)

RankChangeGUIImpl::RankChangeGUIImpl() = default;

// The picture requests were filed under this page's pointer, so they are withdrawn before the page
// goes. The manager may already be gone at that point.
RankChangeGUIImpl::~RankChangeGUIImpl() {
    if (UserImageMgr::self != nullptr) {
        UserImageMgr::self->RemoveTasksOf(this);
    }
    ClearOwner();
}

int32_t RankChangeGUIImpl::RunRankType() {
    return ProfileManager::self != nullptr
               ? static_cast<int32_t>(ProfileManager::self->GetGameData().gameMode)
               : 0;
}

// The count is 0 without a profile manager, which lets ExceededFriend use it as its only guard.
int32_t RankChangeGUIImpl::ExceededCount() {
    return ProfileManager::self != nullptr
               ? static_cast<int32_t>(ProfileManager::self->GetGameData().exceededFriends.size())
               : 0;
}

const RankData* RankChangeGUIImpl::ExceededFriend(int32_t index) {
    if (index < 0 || index >= ExceededCount()) {
        return nullptr;
    }
    // The manager needs no check of its own here: without one the count is 0 and every index has
    // already been turned away. The result points into the game data itself, so it is good only as
    // long as that entry stays in place.
    const auto& friends = ProfileManager::self->GetGameData().exceededFriends;
    return &*std::next(friends.begin(), index);
}

int32_t RankChangeGUIImpl::GetShownStars() const {
    int32_t shown = 0;
    // The list holds only stars that were found, so no null check is needed.
    for (NPGUIControl* star : mStars) {
        shown += star->GetVisible() ? 1 : 0;
    }
    return shown;
}

void RankChangeGUIImpl::RequestPicture(NPGUIRemotePicture* picture, const RankData& entry) {
    if (picture == nullptr) {
        return;
    }
    // The box is tagged with the user before the request goes out, because SetImageContent
    // compares this text when the picture arrives. The old texture is dropped so that the previous
    // friend's face does not stay beside the new name.
    picture->SetUserText(entry.openId);
    picture->DeleteTexture();
    if (UserImageMgr::self == nullptr) {
        return;
    }
    UserImageMgr::self->SetContent(
        [](const std::string& uin, int32_t result) {
            (void)result;
            // The page is looked up afresh instead of being captured, so a picture that arrives
            // after the page has closed finds null and is ignored.
            auto* page =
                PanelCenter::self != nullptr
                    ? NPDynamicCast<RankChangeGUIImpl>(PanelCenter::self->GetPanel(kPanelType, false))
                    : nullptr;
            if (page != nullptr) {
                page->SetImageContent(uin);
            }
        },
        entry.openId, entry.GetLogoUrl(false), this);
}

void RankChangeGUIImpl::UpdateUI() {
    if (mBtnShare != nullptr) {
        mBtnShare->SetEnable(true);
    }
    SpawnParticle(GameStrDef::BESTRECTORD_PARTICLE_PATH);

    const int32_t rankType = RunRankType();
    const RankData* own =
        ProfileManager::self != nullptr ? ProfileManager::self->GetPlayerRankData(rankType) : nullptr;
    const RankData* passed = ExceededFriend(mFriendIndex);
    // A negative rank counts as having no place in the list, so the boxes are left alone then too.
    if (own != nullptr && own->rank >= 0 && passed != nullptr) {
        GUIUtils::SetTrimLabelWithDot(mUpName, own->nickname);
        // Ranks are stored from 0 and shown from 1: a stored 4 reads as 5.
        RankChangeSetLabel(mUpRank, std::to_string(own->rank + 1));
        RankChangeSetLabel(mUpScore, std::to_string(RankChangeScore(*own, rankType)));
        RequestPicture(mUpImage, *own);
        // The friend now stands right below the player and below the friends shown before.
        GUIUtils::SetTrimLabelWithDot(mDownName, passed->nickname);
        // With a stored own rank of 4 the player shows 5, the friend at index 0 shows 6 and the
        // one at index 1 shows 7.
        RankChangeSetLabel(mDownRank, std::to_string(own->rank + mFriendIndex + 2));
        RankChangeSetLabel(mDownScore, std::to_string(RankChangeScore(*passed, rankType)));
        RequestPicture(mDownImage, *passed);
    }

    if (mShareFace != nullptr) {
        const bool zimo = TPlatformUtil::GetIns()->GetLoginPlatform() == TPlatformUtil::kPlatformZimo;
        mShareFace->SetIndex(zimo ? 1u : 0u);
    }
    // Played on every filling, so both boxes animate again for each friend.
    for (NPGUIPanel* panel : {mDownPanel, mUpPanel}) {
        if (panel != nullptr) {
            panel->SetShowAnimPlay();
        }
    }
    PostToGUIManager(EVENT_CATEGORY_ENTITY, EVENT_SHARE_PANEL_PREPARE);
}

void RankChangeGUIImpl::Share() {
    const int32_t rankType = RunRankType();
    const RankData* own =
        ProfileManager::self != nullptr ? ProfileManager::self->GetPlayerRankData(rankType) : nullptr;
    const RankData* passed = ExceededFriend(mFriendIndex);
    // Reset as a whole, so that no name or account from an earlier share remains when there is no
    // friend to fill them in.
    mShareData = StartShareData();
    mShareData.rankType = rankType;
    mShareData.shareKind = ShareUtils::kShareSurpass;
    // The page passes itself as the ShareCallBack; OnShowSharePanel and OnShareDone below hide and
    // restore its buttons.
    mShareData.caller = this;
    mShareData.score = own != nullptr ? static_cast<int32_t>(RankChangeScore(*own, rankType)) : 0;
    if (passed != nullptr) {
        mShareData.playerName = passed->nickname;
        mShareData.targetAccount = passed->openId;
    }
    PostToGUIManager(EVENT_CATEGORY_ENTITY, EVENT_SHARE_REQUEST, &mShareData);
}

void RankChangeGUIImpl::SetImageContent(const std::string& userId) {
    if (UserImageMgr::self == nullptr) {
        return;
    }
    NPGUIRemotePicture* picture =
        mDownImage != nullptr && mDownImage->GetUserText() == userId ? mDownImage : mUpImage;
    if (picture != nullptr) {
        UserImageMgr::self->SetPictureContent(picture, userId);
    }
}

void RankChangeGUIImpl::Update(float seconds) {
    RankChangeGUIDesign::Update(seconds);
    // Stars light in list order, so once the last is visible all of them are. The empty test must
    // come first, since back() needs an element.
    if (mStars.empty() || mStars.back()->GetVisible()) {
        return;
    }
    mStarClock += seconds;
    // A long frame can light several stars: a clock at 0.5 lights two and keeps about 0.04 for the
    // next, so the pace does not depend on the frame rate.
    while (mStarClock > kStarInterval) {
        mStarClock -= kStarInterval;
        for (NPGUIControl* star : mStars) {
            if (!star->GetVisible()) {
                star->Show(false);
                break;
            }
        }
    }
}

void RankChangeGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    NPGUIControl* sender = args.sender;
    // A button the layout lacks is null as well, so a null sender would otherwise match it.
    if (sender == nullptr) {
        return;
    }
    if (sender == mBtnClose) {
        // With three friends the first two clicks show indices 1 and 2, and the third closes the
        // page. The index stays on the last friend, so it remains valid for Share.
        if (mFriendIndex + 1 < ExceededCount()) {
            ++mFriendIndex;
            UpdateUI();
        } else if (auto* owner = dynamic_cast<RankChangeUIComp*>(GetOwner())) {
            owner->Close();
        }
        return;
    }
    if (sender == mBtnShare) {
        Share();
    }
}

void RankChangeGUIImpl::OnShareDone() {
    SetVisibleNow(mButtonPanel, true);
}

// The page's own buttons give way while the share panel is up; OnShareDone brings them back.
void RankChangeGUIImpl::OnShowSharePanel() {
    SetVisibleNow(mButtonPanel, false);
}

} // namespace HalvornGame
