#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MilestoneGUIDesign.h"

namespace HalvornGame {

struct PlayerAchievementReqData;

// The player card (page type 17): one player's achievements and pets, a message to them, and
// for a friend from the hall the offer to mask them. What it shows is read when it is shown.
class MilestoneGUIImpl : public ::MilestoneGUIDesign {
public:
    NP_DECLARE_RTTI

    MilestoneGUIImpl() = default;
    ~MilestoneGUIImpl() override;

    // Whose card to show; the request lives on its sender's stack, so it is copied.
    void Init(const PlayerAchievementReqData& request);
    // The pet list again, from the pets the server listed for the shown player.
    void RefreshPetInfoList();
    void HideAchieveDetailWnd();
    // The message went out: its input is emptied.
    void OnSendMessageSuccess(uint64_t messageId);
    // The friend is masked: told, left out of the friend rankings, and the card closes.
    void OnMaskFriendSuccess();

    const std::string& GetOpenId() const { return m_OpenId; }
    int32_t GetReqType() const { return m_ReqType; }
    const std::string& GetReqText() const { return m_ReqText; }
    int32_t GetReqValue() const { return m_ReqValue; }
    // The lines the card lists: one per described achievement, one per pet.
    const std::vector<std::string>& GetAchieveLines() const { return m_AchieveLines; }
    const std::vector<std::string>& GetPetLines() const { return m_PetLines; }
    uint64_t GetLastSentMessageId() const { return m_LastSentMessageId; }

    void OnShow(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;

    // Fills the card for the player it was given: achievements, pets, the mask offer.
    void RefreshCard();

private:
    void RefreshAchieveList();
    void SendMessage();
    void QueryMask();
    std::string ShownName() const;

    std::string m_OpenId;
    int32_t m_ReqType = 0;
    std::string m_ReqText;
    int32_t m_ReqValue = 0;
    std::vector<std::string> m_AchieveLines;
    std::vector<std::string> m_PetLines;
    uint64_t m_LastSentMessageId = 0;
};

} // namespace HalvornGame
