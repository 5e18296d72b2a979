#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "GameGUIComponent.h"
#include "PopupGUI.h"

namespace PkgCS {
struct RankMaskInfo;
}

namespace HalvornGame {

class MilestoneGUIImpl;

// Owner of the player card (page type 17): opens the card on request, hands it the replies of
// its requests, and runs the dialogs of masking a friend (removing them from the own friend
// rankings for gold or crystals).
class MilestoneGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 17;
    // Open a player's card: payload a PlayerAchievementReqData.
    static constexpr int32_t kEventShowCard = 67;
    // The masking boxes' texts: a prefix the run number 1-4 completes.
    static constexpr const char* kConfirmKey = "TEXT_Friend_Mask_Confirm_Content";
    static constexpr const char* kNotEnoughKey = "TEXT_Friend_Mask_Money_Not_Enough";
    static constexpr uint32_t kMaskLineHeight = 39;
    // User data of the lack-of-money box: which currency was short.
    static constexpr int64_t kShortOfGold = 0;
    static constexpr int64_t kShortOfCrystals = 1;
    // The currency page's purchase type for gold coins.
    static constexpr int32_t kPurchaseGold = 1;
    // Formatted texts are cut to this many bytes.
    static constexpr size_t kMaxTextBytes = 255;

    MilestoneGUIComp();

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnEvent(Zudad::Event* event) override;

    // Queue the masking boxes: the count shown, the gold price and the crystal price (a crystal
    // price of at least 1 is the price).
    void ShowMaskFriendConfirm(int32_t count, int32_t goldPrice, int32_t crystalPrice);
    void ShowMaskFriendGoldNotEnough(int32_t count, int32_t goldPrice, int32_t crystalPrice);
    // The boxes' answers: the pressed button (0 the first) and the box's user data.
    void OnConfirmMaskFriend(int32_t button, int64_t userData);
    void OnConfirmEnough(int32_t button, int64_t userData);

    MilestoneGUIImpl* GetCard() const;

private:
    MessageInfo BuildMaskBox(const char* key, const char* titleKey, int32_t count, int32_t goldPrice,
                             int32_t crystalPrice) const;
    void OnMaskReply(int32_t eventId, const void* payload);
    void OnSendMessageReply(const void* payload);
    template <class Method> MessageInfo::Slot AnswerSlot(Method method);

    // A box answered after the owner is gone must not reach it.
    std::shared_ptr<MilestoneGUIComp*> m_Alive;
};

} // namespace HalvornGame
