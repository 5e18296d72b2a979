/*
 * Shows the hall's hints one at a time and turns a click on one into an event. A show operation
 * first calls ShowGuide, which stores the type, raises the page and clears the hint panels, and
 * then opens its own panel with ShowHint. A button press posts its event to the entity manager, if
 * it has one, and hides the page; OnHide then resets the type and tells the GUI manager that the
 * hint is closed.
 */
#include "GuideGUIImpl.h"

#include "EntityEvent.h"
#include "LocalSaveHelper.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabelCondition.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "PanelCenter.h"
#include "ResManager.h"
#include "RunEventPost.h"
#include "TPlatformUtil.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(GuideGUIImpl, ::GuideGUIDesign)

GuideGUIImpl::GuideGUIImpl() = default;

GuideGUIImpl::~GuideGUIImpl() {
    ClearOwner();
}

GuideGUIImpl* GuideGUIImpl::Get() {
    return PanelCenter::self != nullptr
               ? dynamic_cast<GuideGUIImpl*>(PanelCenter::self->GetPanel(kPanelType, true))
               : nullptr;
}

GuideGUIImpl* GuideGUIImpl::Find() {
    return PanelCenter::self != nullptr
               ? dynamic_cast<GuideGUIImpl*>(PanelCenter::self->GetPanel(kPanelType, false))
               : nullptr;
}

void GuideGUIImpl::ShowGuide(GuideType type) {
    m_GuideType = type;
    BringToFront();
    Show(false);
    SetVisibleNow(m_PicMask, true);
    NPGUIPanel* const hints[] = {m_StartGamePanel,    m_GotoMailPanel, m_ReceiveHeartPanel,
                                 m_HeartIntroPanel,   m_LevelUpPanel,  m_GiveHeartPanel,
                                 m_InviteFriendPanel, m_UseToolPanel,  m_ForceInvitePanel};
    // The page is kept between hints, so the panel of an earlier hint may still be visible;
    // without this loop it would appear beside the new one.
    for (NPGUIPanel* hint : hints) {
        SetVisibleNow(hint, false);
    }
}

void GuideGUIImpl::ShowHint(NPGUIPanel* panel) {
    SetVisibleNow(panel, true);
}

uint32_t GuideGUIImpl::InviteFaceIndex() {
    // Index 0 belongs to the one platform tested here and index 1 to every other answer, so the
    // conditional labels and pictures need two faces.
    return TPlatformUtil::GetIns()->GetLoginPlatform() == TPlatformUtil::kPlatformOstrell ? 0 : 1;
}

void GuideGUIImpl::ShowGotoMail() {
    ShowGuide(kGuideGotoMail);
    ShowHint(m_GotoMailPanel);
}

void GuideGUIImpl::ShowReceiveHeart() {
    ShowGuide(kGuideReceiveHeart);
    ShowHint(m_ReceiveHeartPanel);
}

void GuideGUIImpl::ShowComsumeHeart() {
    ShowGuide(kGuideComsumeHeart);
    ShowHint(m_HeartIntroPanel);
}

// Uses the same panel as ShowGiveHeart. Only the stored type tells the two apart, and the OK
// button and the click on the mask depend on it.
void GuideGUIImpl::ShowSendHeart() {
    ShowGuide(kGuideSendHeart);
    ShowHint(m_GiveHeartPanel);
}

void GuideGUIImpl::ShowLevelUpPanel() {
    ShowGuide(kGuideLevelUp);
    ShowHint(m_LevelUpPanel);
}

void GuideGUIImpl::ShowGiveHeart() {
    ShowGuide(kGuideGiveHeart);
    ShowHint(m_GiveHeartPanel);
}

void GuideGUIImpl::ShowInviteFriend() {
    ShowGuide(kGuideInviteFriend);
    // The faces are chosen while the panel is still hidden, so it does not come up with the texts
    // of the other platform.
    const uint32_t face = InviteFaceIndex();
    if (m_InviteTitle != nullptr) {
        m_InviteTitle->SetIndex(face);
    }
    if (m_InviteTitle1 != nullptr) {
        m_InviteTitle1->SetIndex(face);
    }
    if (m_InviteConfirm != nullptr) {
        m_InviteConfirm->SetIndex(face);
    }
    ShowHint(m_InviteFriendPanel);
}

void GuideGUIImpl::ShowPurchaseProps() {
    ShowGuide(kGuidePurchaseProps);
    ShowHint(m_UseToolPanel);
}

void GuideGUIImpl::ShowForceInvite() {
    ShowGuide(kGuideForceInvite);
    if (m_ForceInviteConfirm != nullptr) {
        m_ForceInviteConfirm->SetIndex(InviteFaceIndex());
    }
    ShowHint(m_ForceInvitePanel);
}

void GuideGUIImpl::HideAllGuide() {
    // A page that is not up is left alone, so no closed event is reported for a hint that was not
    // showing.
    if (GetVisible()) {
        Hide(false);
    }
}

void GuideGUIImpl::OnHide(NPGUIEventArgs& args) {
    GuideGUIDesign::OnHide(args);
    // Reset before the closed event goes out: a listener that shows the next hint from that event
    // stores a new type, which a later reset here would wipe.
    m_GuideType = kGuideNone;
    if (ResManager::self != nullptr) {
        ResManager::self->ReqReleaseMenuFiles(kMenuFilesName);
    }
    PostToGUIManager(EVENT_CATEGORY_MENU, kEventGuideClosed);
}

void GuideGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    GuideGUIDesign::OnEventMouseClick(args);
    // Of the hints, only the sending-heart one closes on a click beside it; the others wait for
    // one of their buttons.
    if (m_PicMask != nullptr && args.sender == m_PicMask && m_GuideType == kGuideSendHeart) {
        HideAllGuide();
    }
}

void GuideGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    GuideGUIDesign::OnEventButtonClick(args);
    NPGUIControl* sender = args.sender;
    if (sender == nullptr) {
        return;
    }
    if (sender == m_GamePlayButton) {
        // Posted before the page hides, so the run start goes out ahead of the closed event that
        // hiding brings.
        PostToEntityManager(EVENT_CATEGORY_ENTITY, kEventGuideStartRun);
        HideAllGuide();
    } else if (sender == m_HeartIntroButton) {
        PostToEntityManager(EVENT_CATEGORY_ENTITY, kEventGuideStartRun);
        HideAllGuide();
        if (LocalSaveHelper::self != nullptr) {
            // Cleared at the press and not when the hint appears. The hall starts a first run by
            // itself only while this flag is pending, and saving keeps the change.
            LocalSaveHelper::self->SetHallGuidePending(false);
            LocalSaveHelper::self->SaveLocalInfo();
        }
    } else if (sender == m_ReturnToHallButton) {
        PostToEntityManager(EVENT_CATEGORY_ENTITY, kEventGuideReturnToHall);
        HideAllGuide();
    } else if (sender == m_GiveHeartOkButton) {
        // The sending-heart hint shares this panel but gives nothing.
        if (m_GuideType == kGuideGiveHeart) {
            // The type has to be tested before HideAllGuide, because OnHide sets it back to
            // kGuideNone.
            PostToEntityManager(EVENT_CATEGORY_ENTITY, kEventGuideGiveHeart);
        }
        HideAllGuide();
    } else if (sender == m_InviteGoButton || sender == m_ForceInviteGoButton) {
        PostToEntityManager(EVENT_CATEGORY_ENTITY, kEventGuideInvite);
        HideAllGuide();
    } else if (sender == m_GotoMailButton || sender == m_ReceiveHeartButton || sender == m_LevelUpButton ||
               sender == m_PurchasePropsButton || sender == m_InviteCancelButton ||
               sender == m_ForceInviteCancelButton) {
        HideAllGuide();
    }
}

} // namespace HalvornGame
