/*
 * Declares the looks of the player card: a pointer for each control the code works with, the
 * layout file, the panel type and the factories. OnLoadChildren fills the pointers after the
 * layout has loaded, and the derived behaviour class reads them from then on. They start as null
 * and stay so where the layout has no matching control.
 */
#pragma once

#include "GameGUIWinInterface.h"

// Forward declarations are enough because the members are plain pointers; the casts in the source
// file need the full types.
class NPGUIButton;
class NPGUICheckBox;
class NPGUIEditBox;
class NPGUILabel;
class NPGUIListBoxCol;
class NPGUIPanel;
class NPGUIPicture;
class NPGUIPictureCondition;
class NPGUIRemotePicture;
class NPGUIListBoxAdvItem;

// The player card's looks: the controls of its layout, bound by name.
// A design class is only ever built as its behaviour class, which defines Create.
class MilestoneGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/PlayersAchievements_new_3.npLayout";
    // The picture callbacks ask PanelCenter for the open card by this number.
    static constexpr int32_t kPanelType = 17;

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    // Create takes no arguments so that it can be passed on as a factory; the request reaches the
    // card separately through Init.
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    MilestoneGUIDesign() = default;

    // Player panel: base info, counters, notes.
    NPGUILabel* m_LabName = nullptr;
    NPGUILabel* m_LabRecordScore = nullptr;
    NPGUILabel* m_LabDistance = nullptr;
    NPGUILabel* m_LabCoins = nullptr;
    NPGUILabel* m_LabMi = nullptr;
    // Shares its index with m_LabQuantityTitle and the list of counter achievements.
    NPGUILabel* m_LabQuantity[3] = {};
    // The titles beside the figures, which go when their figure is unknown.
    NPGUILabel* m_LabDistanceTitle = nullptr;
    NPGUILabel* m_LabCoinsTitle = nullptr;
    NPGUILabel* m_LabQuantityTitle[3] = {};
    NPGUILabel* m_LabTalk[3] = {};
    NPGUILabel* m_LabLeftNum = nullptr;
    NPGUILabel* m_LabCheer = nullptr;
    NPGUILabel* m_LabNoPets = nullptr;
    NPGUILabel* m_LabNoAchieve = nullptr;
    // Achievement detail.
    NPGUILabel* m_LabTitle = nullptr;
    NPGUILabel* m_LabAchieName = nullptr;
    NPGUILabel* m_LabCurLevelDesc = nullptr;
    NPGUILabel* m_LabNextLevelDesc = nullptr;
    NPGUILabel* m_LabLock = nullptr;
    NPGUILabel* m_LabLockDesc = nullptr;
    // Takes turns with m_LabMedalNow on another player's card: this one for a hidden value, that
    // one for a visible value.
    NPGUILabel* m_LabNoSee = nullptr;
    NPGUILabel* m_LabMedalNow = nullptr;

    NPGUIButton* m_BtnCancel = nullptr;
    NPGUIButton* m_BtnThrowMessage = nullptr;
    NPGUIButton* m_BtnSend = nullptr;
    NPGUIButton* m_BtnCloseDetail = nullptr;
    NPGUIButton* m_BtnShield = nullptr;
    NPGUIButton* m_BtnAchieve = nullptr;
    NPGUIButton* m_BtnExitAchieve = nullptr;

    NPGUIPanel* m_PanBestRecord = nullptr;
    NPGUIPanel* m_PanMessage = nullptr;
    NPGUIPanel* m_PanThrow = nullptr;
    NPGUIPanel* m_PanUnlock = nullptr;
    NPGUIPanel* m_PanLock = nullptr;
    NPGUIPanel* m_PanOther = nullptr;
    NPGUIPanel* m_PanMedalMore = nullptr;
    NPGUIPanel* m_PanRoleInfo = nullptr;
    // Stands in for m_BtnSend while there is no text to send.
    NPGUIPanel* m_PanGraySend = nullptr;
    NPGUIPanel* m_PanHeadPreview = nullptr;
    NPGUIPanel* m_PanShield = nullptr;
    NPGUIPanel* m_PanAchievements = nullptr;
    NPGUIPanel* m_PanPlayerInfo = nullptr;

    NPGUIPicture* m_PicRoleRun = nullptr;
    NPGUIPicture* m_PicMountRun = nullptr;
    NPGUIPicture* m_PicCrawlPetRun = nullptr;
    NPGUIPicture* m_PicFlyPetRun = nullptr;
    NPGUIPicture* m_PicAchieIcon = nullptr;
    NPGUIPicture* m_PicReply = nullptr;
    NPGUIPicture* m_PicThrowNote = nullptr;

    NPGUIRemotePicture* m_RemAvatar = nullptr;
    NPGUIRemotePicture* m_RemPreview = nullptr;
    NPGUIPictureCondition* m_GenderPicture = nullptr;
    NPGUIListBoxCol* m_AchieveList = nullptr;
    NPGUIListBoxCol* m_PetList = nullptr;
    NPGUIEditBox* m_EditInput = nullptr;
    // Checked means the achievement is visible to others, the reverse of the item's hidden flag.
    NPGUICheckBox* m_AllSeenBox = nullptr;
};
