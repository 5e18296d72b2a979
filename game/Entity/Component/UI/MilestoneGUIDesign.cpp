/*
 * Connects the player card's members to the controls of its loaded layout and supplies the two
 * ways of making the card. Once the layout's children are loaded, each one is searched for by name
 * and cast to the type its member expects, so a control that is absent or of another type leaves
 * its slot null and users of the members have to reckon with that. CreateInstance hands the layout
 * file and the Create factory to LoadOrBarePage, and Create builds the behaviour class rather than
 * this one.
 */
#include "MilestoneGUIDesign.h"

#include <string>

#include "MilestoneGUIImpl.h"
#include "NPGUIButton.h"
#include "NPGUICheckBox.h"
#include "NPGUIEditBox.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRemotePicture.h"

NP_IMPLEMENT_RTTI(MilestoneGUIDesign, HalvornGame::GameGUIWinInterface)

namespace {

// The control type is deduced from the slot, so changing a member's type in the header also
// changes the cast made here. The slot is overwritten whatever the search gives, so a second load
// keeps no pointer from the first.
template <class Control> void MilestoneBind(const NPGUIControl* parent, const char* name, Control*& slot) {
    slot = NPDynamicCast<Control>(parent->RecChildByName(name));
}

} // namespace

void MilestoneGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    MilestoneBind(this, "Name", m_LabName);
    MilestoneBind(this, "RecordScoresLabel", m_LabRecordScore);
    MilestoneBind(this, "DistanceScoresLabel", m_LabDistance);
    MilestoneBind(this, "QuantityOfCoinLabel", m_LabCoins);
    MilestoneBind(this, "mi", m_LabMi);
    // The layout counts from 1 and the array from 0, so QuantityLabel1 goes to slot 0; the counter
    // titles and talk labels below shift the same way. Slot i has to fit entry i of
    // kCounterAchievements, as UpdateBaseInfo uses one index for both.
    MilestoneBind(this, "QuantityLabel1", m_LabQuantity[0]);
    MilestoneBind(this, "QuantityLabel2", m_LabQuantity[1]);
    MilestoneBind(this, "QuantityLabel3", m_LabQuantity[2]);
    MilestoneBind(this, "lab_DistTitle", m_LabDistanceTitle);
    MilestoneBind(this, "lab_CoinTitle", m_LabCoinsTitle);
    MilestoneBind(this, "lab_CounterName1", m_LabQuantityTitle[0]);
    MilestoneBind(this, "lab_CounterName2", m_LabQuantityTitle[1]);
    MilestoneBind(this, "lab_CounterName3", m_LabQuantityTitle[2]);
    MilestoneBind(this, "lab_talkcon1", m_LabTalk[0]);
    MilestoneBind(this, "lab_talkcon2", m_LabTalk[1]);
    MilestoneBind(this, "lab_talkcon3", m_LabTalk[2]);
    MilestoneBind(this, "lab_leftnum", m_LabLeftNum);
    MilestoneBind(this, "title", m_LabTitle);
    MilestoneBind(this, "lab_AchieName", m_LabAchieName);
    MilestoneBind(this, "lab_CurLevelDesc", m_LabCurLevelDesc);
    MilestoneBind(this, "lab_NextLevelDesc", m_LabNextLevelDesc);
    MilestoneBind(this, "lab_lock", m_LabLock);
    MilestoneBind(this, "lab_lockDesc", m_LabLockDesc);
    MilestoneBind(this, "lab_nosee", m_LabNoSee);
    MilestoneBind(this, "lab_medalnow", m_LabMedalNow);
    MilestoneBind(this, "Cheer_Label", m_LabCheer);
    MilestoneBind(this, "lab_noPets", m_LabNoPets);
    MilestoneBind(this, "lab_noAchieve", m_LabNoAchieve);

    MilestoneBind(this, "CancelBtn", m_BtnCancel);
    MilestoneBind(this, "btn_throwMessage", m_BtnThrowMessage);
    MilestoneBind(this, "btn_Send", m_BtnSend);
    MilestoneBind(this, "Btn_Close", m_BtnCloseDetail);
    MilestoneBind(this, "Shield_Button", m_BtnShield);
    MilestoneBind(this, "Achive_Button", m_BtnAchieve);
    MilestoneBind(this, "ExitAchievementBtn", m_BtnExitAchieve);

    MilestoneBind(this, "BestRecordPanel", m_PanBestRecord);
    MilestoneBind(this, "pan_Message", m_PanMessage);
    MilestoneBind(this, "pan_Throw", m_PanThrow);
    MilestoneBind(this, "pan_unlock", m_PanUnlock);
    MilestoneBind(this, "pan_lock", m_PanLock);
    MilestoneBind(this, "pan_other", m_PanOther);
    MilestoneBind(this, "pan_medalmore", m_PanMedalMore);
    MilestoneBind(this, "pan_RoleInfo", m_PanRoleInfo);
    MilestoneBind(this, "pan_graySend", m_PanGraySend);
    // This panel is also compared with the sender of a mouse click, which is how a tap ends the
    // avatar preview.
    MilestoneBind(this, "pan_HeadPreview", m_PanHeadPreview);
    MilestoneBind(this, "Shield_Panel", m_PanShield);
    MilestoneBind(this, "Pan_Achievements", m_PanAchievements);
    MilestoneBind(this, "Pan_PlayerInfo", m_PanPlayerInfo);

    MilestoneBind(this, "pic_RoleRun", m_PicRoleRun);
    MilestoneBind(this, "pic_MountRun", m_PicMountRun);
    MilestoneBind(this, "pic_CrawlPetRun", m_PicCrawlPetRun);
    MilestoneBind(this, "pic_FlyPetRun", m_PicFlyPetRun);
    MilestoneBind(this, "picc_AchieIcon", m_PicAchieIcon);
    MilestoneBind(this, "pic_reply", m_PicReply);
    MilestoneBind(this, "pic_throw_note", m_PicThrowNote);

    MilestoneBind(this, "RemPic_Avatar", m_RemAvatar);
    MilestoneBind(this, "RemPic_Preview", m_RemPreview);
    MilestoneBind(this, "GenderPictureCondition", m_GenderPicture);
    MilestoneBind(this, "AchieveList", m_AchieveList);
    MilestoneBind(this, "PetListBox", m_PetList);
    MilestoneBind(this, "edi_Input", m_EditInput);
    MilestoneBind(this, "AllSeenBox", m_AllSeenBox);
}

NPGUIWindow* MilestoneGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

// The design class has a protected constructor, so the derived class has to be built here, and
// that is why its header is included above.
NPGUIWindow* MilestoneGUIDesign::Create() {
    return new HalvornGame::MilestoneGUIImpl();
}
