#pragma once

#include <cstdint>

#include "GuideGUIDesign.h"

namespace HalvornGame {

// The hall guide (page type 41, no owner): one-time hints laid over the hall and its pop-ups, each a
// panel over a dimming picture, some with a button that does the thing at once. The screens that
// decide a hint is due fetch the page from PanelCenter and call one of the show operations.
class GuideGUIImpl : public ::GuideGUIDesign {
public:
    NP_DECLARE_RTTI

    enum GuideType : int32_t {
        kGuideNone = -1,
        kGuideGotoMail = 1,
        kGuideReceiveHeart = 2,
        kGuideComsumeHeart = 3,
        kGuideSendHeart = 4,
        kGuideLevelUp = 5,
        kGuideGiveHeart = 6,
        kGuideInviteFriend = 7,
        kGuidePurchaseProps = 8,
        kGuideForceInvite = 9,
    };

    // Events the hints post: to the entity manager a run start, the way back to the hall, the
    // heart given and the invitation; to the GUI manager the end of a hint.
    static constexpr int32_t kEventGuideStartRun = 371;
    static constexpr int32_t kEventGuideReturnToHall = 372;
    static constexpr int32_t kEventGuideGiveHeart = 373;
    static constexpr int32_t kEventGuideInvite = 374;
    static constexpr int32_t kEventGuideClosed = 375;
    // The resource group released when a hint closes.
    static constexpr const char* kMenuFilesName = "GuideGuiImpl";

    GuideGUIImpl();
    ~GuideGUIImpl() override;

    // The guide page, built on first request; null without a desktop or its layout.
    static GuideGUIImpl* Get();
    // The guide page when it exists, else null.
    static GuideGUIImpl* Find();

    void ShowGotoMail();
    void ShowReceiveHeart();
    void ShowComsumeHeart();
    void ShowSendHeart();
    void ShowLevelUpPanel();
    void ShowGiveHeart();
    void ShowInviteFriend();
    void ShowPurchaseProps();
    void ShowForceInvite();
    void HideAllGuide();

    GuideType GetGuideType() const { return m_GuideType; }

    void OnHide(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;

protected:
    // Stores the type, brings the page up over the dimming picture with every hint hidden.
    void ShowGuide(GuideType type);
    void ShowHint(NPGUIPanel* panel);
    // The invitation's texts and button face follow the platform the player logged in with.
    static uint32_t InviteFaceIndex();

    GuideType m_GuideType = kGuideNone;
};

} // namespace HalvornGame
