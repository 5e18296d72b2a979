#include "PvpPlayerSides.h"

#include "GUIUtils.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRemotePicture.h"
#include "NPGUIWindow.h"
#include "PanelCenter.h"
#include "PlayerDetailData.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "UserImageMgr.h"
#include "r3aLog.h"

namespace HalvornGame {

void PvpAnimate(NPGUIControl* control, bool show) {
    if (control != nullptr) {
        show ? control->Show(true) : control->Hide(true);
    }
}

void PvpListRowsPicture(NPGUIListBoxCol* list, const std::string& uin) {
    if (list == nullptr || UserImageMgr::self == nullptr) {
        return;
    }
    for (NPGUIControl* child : list->GetChildren()) {
        auto* row = NPDynamicCast<NPGUIListBoxAdvItem>(child);
        if (row != nullptr && row->GetUserText() == uin) {
            if (auto* avatar = NPDynamicCast<NPGUIRemotePicture>(row->RecChildByName("RemPic_Avatar"))) {
                UserImageMgr::self->SetPictureContent(avatar, uin);
            }
        }
    }
}

void PvpPlayerSides::BindSides(const NPGUIControl& root) {
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        mAvatar[i] = NPDynamicCast<NPGUIRemotePicture>(root.RecChildByName("RemPic_Avatar" + n));
        mPicGender[i] = NPDynamicCast<NPGUIPictureCondition>(root.RecChildByName("PicCon_Gender" + n));
        mLabName[i] = NPDynamicCast<NPGUILabel>(root.RecChildByName("Lab_Name" + n));
    }
}

void PvpPlayerSides::SetPlayerInfo(int side, const PlayerDetailData& detail) {
    if (side < 0 || side > 1) {
        return;
    }
    // The match record carries no gender, and a side the server filled from its own lists may
    // come without a name: both are taken from the player's entry in the friends' match ranking,
    // else in the classic one.
    const RankData* entry = nullptr;
    if (ProfileManager::self != nullptr && !detail.accountId.empty()) {
        entry = ProfileManager::self->GetRankData(detail.accountId, 2);
        entry = entry != nullptr ? entry : ProfileManager::self->GetRankData(detail.accountId, 0);
    }
    if (mLabName[side] != nullptr) {
        const std::string& name = detail.name.empty() && entry != nullptr ? entry->nickname : detail.name;
        // A page filled before its first layout has no width to cut the name to yet.
        if (mLabName[side]->GetRenderRealSZ().x > 0.0f) {
            GUIUtils::SetTrimLabelWithDot(mLabName[side], name);
        } else {
            mLabName[side]->SetTextA(name);
        }
    }
    const uint32_t gender = entry != nullptr ? entry->gender : 0;
    if (mPicGender[side] != nullptr) {
        const bool known = gender == 1 || gender == 2;
        known ? mPicGender[side]->Show(false) : mPicGender[side]->Hide(false);
        if (known) {
            mPicGender[side]->SetIndex(gender - 1);
        }
    }
    if (mAvatar[side] != nullptr) {
        // The pages are kept between matches: the side drops the picture of whoever it showed
        // before, so that a player without a picture, or one whose picture has not come yet,
        // shows the placeholder rather than someone else's face.
        if (mAvatar[side]->GetTextureID() != NPGUIRemotePicture::kNoTexture) {
            mAvatar[side]->DeleteTexture();
            mAvatar[side]->Redraw();
        }
        mAvatar[side]->SetUserText(detail.accountId);
        if (UserImageMgr::self != nullptr) {
            const int32_t panel = SidesPanelType();
            UserImageMgr::self->SetContent(
                [panel](const std::string& uin, int32_t) { UserImage_CallBack(panel, uin); },
                detail.accountId, detail.logoUrl);
        }
    }
}

void PvpPlayerSides::SetImageContent(const std::string& uin) {
    for (int side = 0; side < 2; ++side) {
        NPGUIRemotePicture* avatar = mAvatar[side];
        if (avatar != nullptr && avatar->GetUserText() == uin && UserImageMgr::self != nullptr &&
            UserImageMgr::self->SetPictureContent(avatar, uin) != 0) {
            r3aLog("PvpPlayerSides: side %d shows the picture of %s", side, uin.c_str());
        }
    }
}

void PvpPlayerSides::UserImage_CallBack(int32_t panel, const std::string& uin) {
    if (PanelCenter::self == nullptr) {
        return;
    }
    if (auto* page = dynamic_cast<PvpPlayerSides*>(PanelCenter::self->GetPanel(panel, false))) {
        page->SetImageContent(uin);
    }
}

} // namespace HalvornGame
