/*
 * Looks up the controls of a page's share strip by name, then switches their looks and sorts
 * clicks into friend and social-space targets. Bind has to run first, since until then the
 * pointers are null and the other methods find nothing to act on. Missing controls are tolerated
 * throughout: SetShown skips null, and the button tests reject it. The static helpers fall back to
 * a neutral value when the platform layer or photo creator is absent.
 */
#include "ShareTargetControls.h"

#include <string>

#include "DataContainer.h"
#include "GUIUtils.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "PhotoCreator.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "TPlatformUtil.h"

namespace HalvornGame {

// The pointers are borrowed from the page and never deleted here, so they must not be used after
// its controls are gone. Binding again overwrites all of them.
void ShareTargetControls::Bind(NPGUIControl* root) {
    const auto find = [root](const char* name) {
        return root != nullptr ? root->RecChildByName(name) : nullptr;
    };
    panShareto = NPDynamicCast<NPGUIPanel>(find("Pan_Shareto"));
    returnButton = NPDynamicCast<NPGUIButton>(find("ReturnButton"));
    panOstrell = NPDynamicCast<NPGUIPanel>(find("pan_Ostrell"));
    btnOstrellFriend = NPDynamicCast<NPGUIButton>(find("btn_OstrellFriend"));
    btnOstrellZone = NPDynamicCast<NPGUIButton>(find("btn_OstrellZone"));
    panOstrellZone = NPDynamicCast<NPGUIPanel>(find("pan_OstrellZone"));
    panOstrellZoneUn = NPDynamicCast<NPGUIPanel>(find("pan_OstrellZoneUn"));
    panZimo = NPDynamicCast<NPGUIPanel>(find("pan_Zimo"));
    btnZimoFriend = NPDynamicCast<NPGUIButton>(find("btn_ZimoFriend"));
    btnVistra = NPDynamicCast<NPGUIButton>(find("btn_Vistra"));
    panVistra = NPDynamicCast<NPGUIPanel>(find("pan_Vistra"));
    panVistraUn = NPDynamicCast<NPGUIPanel>(find("pan_VistraUn"));
    panLogo = NPDynamicCast<NPGUIPanel>(find("pan_Logo"));
    labUsername = NPDynamicCast<NPGUILabel>(find("lab_username"));
    picClip = NPDynamicCast<NPGUIPicture>(find("pic_Clip"));
    cameraTake = NPDynamicCast<NPGUIPicture>(find("cameraTakeLabel"));
}

// Each app has a pair of panels of which one shows at a time: used turns on the two Un panels and
// turns off their counterparts.
void ShareTargetControls::ShowZoneTargets(bool used) const {
    SetShown(panOstrellZoneUn, used);
    SetShown(panVistraUn, used);
    SetShown(panVistra, !used);
    SetShown(panOstrellZone, !used);
}

// A platform that is neither of the two hides both panels.
void ShareTargetControls::ShowAppTargets(int32_t platform) const {
    SetShown(panOstrell, platform == TPlatformUtil::kPlatformOstrell);
    SetShown(panZimo, platform == TPlatformUtil::kPlatformZimo);
}

void ShareTargetControls::WriteUserName() const {
    if (labUsername == nullptr) {
        return;
    }
    const RankData* own =
        ProfileManager::self != nullptr ? ProfileManager::self->GetPlayerRankData(0) : nullptr;
    // Written even without a ranking entry, so that a name left from earlier is cleared.
    GUIUtils::SetTrimLabelWithDot(labUsername, own != nullptr ? own->nickname : std::string());
}

bool ShareTargetControls::IsFriendButton(const NPGUIControl* sender) const {
    // A button the layout lacks is null, so without the first test a null sender would match it.
    return sender != nullptr && (sender == btnZimoFriend || sender == btnOstrellFriend);
}

bool ShareTargetControls::IsZoneButton(const NPGUIControl* sender) const {
    return sender != nullptr && (sender == btnVistra || sender == btnOstrellZone);
}

int32_t ShareTargetControls::LoginPlatform() {
    const TPlatformUtil* platform = TPlatformUtil::GetIns();
    return platform != nullptr ? platform->GetLoginPlatform() : TPlatformUtil::kPlatformNone;
}

void ShareTargetControls::SetShown(NPGUIControl* control, bool visible) {
    // A control already in the wanted state is left alone, so repeated calls do not show or hide
    // it again.
    if (control == nullptr || control->GetVisible() == visible) {
        return;
    }
    if (visible) {
        control->Show(false);
    } else {
        control->Hide(false);
    }
}

DataContainer& ShareTargetControls::Photo() {
    // Static because a reference is returned and has to outlive the call. All callers share this
    // one container, so bytes written into it would show up for the next.
    static DataContainer none(0, 1);
    return PhotoCreator::self != nullptr ? PhotoCreator::self->GetPhoto() : none;
}

} // namespace HalvornGame
